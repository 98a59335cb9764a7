/*
 * Tests application start-up on the session bus, the hand-over when the name is already taken, and
 * the Qt window list used to bring the application forward. The launcher tests change process-wide
 * state: the names kept by QCoreApplication and the launcher's own statics, so names and
 * connections are put back at the end. In the first test this process is the running instance and
 * is called over a second connection; in the second, RunningInstance owns the name before start is
 * called. The window tests leave the bus out and work on real widgets, the last one with a fake
 * window system that records activations.
 */
#include <memory>
#include <string>

#include <unistd.h>

#include <atomic>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QMenu>
#include <QMenuBar>
#include <QThread>

#include <gtest/gtest.h>

#include "VeskKit/App/VeskAppActivationDelegate.hpp"
#include "VeskKit/App/VeskSingleInstance.hpp"
#include "VeskKitUI/App/VeskAppKitLauncher.hpp"
#include "VeskKitUI/App/VeskQtApplicationWindows.hpp"
#include "VeskKitUI/Menus/VeskAppMenuController.hpp"
#include "support/EventLoopWait.hpp"
#include "support/fakes/FakeWindowSystem.hpp"

// An instance already running: owns the name on a connection of its own and
// answers Activate on a thread of its own, as another process would.
class RunningInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.tavrel.Application")
public:
    // Atomic because Activate runs on the worker thread while the test reads the count from its
    // own.
    std::atomic<int> activations{0};

public slots:
    // ExportAllSlots makes the slot's name the D-Bus method name, so renaming it would break the
    // call.
    void Activate() { ++activations; }
};

namespace {

// Keeps the argument of each reopen call, so a test can check both that the call came and what it
// said about visible windows.
struct RecordingDelegate : VeskApplicationDelegate {
    int launched = 0;
    std::vector<bool> reopens;
    void applicationDidFinishLaunching() override { ++launched; }
    bool applicationShouldHandleReopen(bool hasVisibleWindows) override {
        reopens.push_back(hasVisibleWindows);
        return true;
    }
};

TEST(VeskAppKitLauncher, StartsOnceAndAnswersAReopenFromTheBus) {
    // The cast gives null when there is no application object or only a plain QCoreApplication;
    // the test runner has to create a QApplication first.
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    // Our own name, so tests running beside this one never meet it.
    const std::string appName = "Launcher Probe " + std::to_string(getpid());
    auto delegate = std::make_shared<RecordingDelegate>();
    // A placeholder that start must overwrite, so the check for "tavrel" cannot pass on a value
    // left from earlier.
    QCoreApplication::setOrganizationName(QStringLiteral("unset"));
    const auto started = VeskAppKitLauncher::start(*application, appName, [&] {
        VeskAppKitLauncher::Launch launch;
        launch.delegate = delegate;
        return launch;
    });
    const QString organization = QCoreApplication::organizationName();
    // An empty result means the launch went through and the caller should run its event loop; a
    // number, as in the next test, is an exit code.
    ASSERT_EQ(started, std::nullopt);
    EXPECT_EQ(organization, "tavrel");
    EXPECT_EQ(QCoreApplication::applicationName().toStdString(), appName);
    ASSERT_NE(VeskAppKitLauncher::menuController(), nullptr);
    EXPECT_EQ(VeskAppKitLauncher::menuController()->mainMenu()->actions().at(0)->menu()->title().toStdString(),
              appName);

    EXPECT_EQ(delegate->launched, 0); // not during the launch itself
    // The delegate hears of the launch only once events are processed, so code after start still
    // runs before applicationDidFinishLaunching.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return delegate->launched == 1; }));

    // A shown window is what makes the reopen below arrive with true.
    QWidget window;
    window.show();
    const std::string service = VeskSingleInstance::serviceName(appName);
    // A separately named connection sends the call through the bus, as another process would,
    // instead of sharing the launcher's connection.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("probe"));
    ASSERT_TRUE(other.isConnected());
    // Asynchronous because this same thread must process events before the delegate is called; a
    // blocking call would hold up its own answer.
    other.asyncCall(QDBusMessage::createMethodCall(
        QString::fromStdString(service), QString::fromStdString(VeskSingleInstance::objectPath(service)),
        QString::fromLatin1(VeskSingleInstance::kInterface), QStringLiteral("Activate")));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !delegate->reopens.empty(); }));
    EXPECT_EQ(delegate->reopens, std::vector<bool>{true});

    // Clears the launcher's static state; the next test expects menuController() to be null.
    VeskAppKitLauncher::reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("probe"));
    QCoreApplication::setApplicationName(QStringLiteral("GlimraTests"));
    QCoreApplication::setOrganizationName(organization);
}

TEST(VeskAppKitLauncher, ASecondLaunchActivatesTheFirstAndMakesNothing) {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    const std::string appName = "Second Launch Probe " + std::to_string(getpid());
    const std::string service = VeskSingleInstance::serviceName(appName);
    // The test thread is busy inside start and processes no events afterwards, so the object that
    // answers needs a thread with its own event loop.
    QThread thread;
    RunningInstance running;
    running.moveToThread(&thread);
    thread.start();
    QDBusConnection owner = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("owner"));
    // The object is registered before the name, so whoever sees the name owned also finds
    // something there to call.
    ASSERT_TRUE(owner.registerObject(QString::fromStdString(VeskSingleInstance::objectPath(service)), &running,
                                     QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(owner.registerService(QString::fromStdString(service)));

    bool prepared = false;
    const auto started = VeskAppKitLauncher::start(*application, appName, [&] {
        prepared = true;
        return VeskAppKitLauncher::Launch{};
    });
    // Zero is a real exit code here, distinct from the empty optional: the second process should
    // end successfully.
    EXPECT_EQ(started, std::optional<int>(0));
    EXPECT_FALSE(prepared);
    EXPECT_EQ(VeskAppKitLauncher::menuController(), nullptr);
    // Read with no event processing in between, so the activation must have been delivered by the
    // time start returns.
    EXPECT_EQ(running.activations.load(), 1);

    owner.unregisterService(QString::fromStdString(service));
    owner.unregisterObject(QString::fromStdString(VeskSingleInstance::objectPath(service)));
    QDBusConnection::disconnectFromBus(QStringLiteral("owner"));
    // quit only asks the event loop to end; wait is needed because a QThread must not be destroyed
    // while it runs.
    thread.quit();
    thread.wait();
    running.moveToThread(QThread::currentThread());
    QCoreApplication::setApplicationName(QStringLiteral("GlimraTests"));
}

TEST(VeskQtApplicationWindows, RestoresAndRaisesAMinimisedWindow) {
    QWidget window;
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());
    VeskQtApplicationWindows windows;
    VeskAppActivationDelegate::bringStudioWindowToFront(windows);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
}

TEST(VeskQtApplicationWindows, ListsShownWindowsAndTellsPanelsApart) {
    QWidget main;
    QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    // Never shown, so it must be missing from the list even though it exists as a top-level
    // widget.
    QWidget never;
    main.show();
    panel.show();
    VeskQtApplicationWindows windows;
    int mains = 0, panels = 0;
    for (const auto& window : windows.windows()) {
        const auto id = window.id;
        // A window's ID is the address of its widget, which is how the loop tells the three apart.
        EXPECT_NE(id, reinterpret_cast<VeskApplicationWindows::WindowID>(&never));
        if (id == reinterpret_cast<VeskApplicationWindows::WindowID>(&main) && window.canBecomeMain && !window.isPanel)
            ++mains;
        if (id == reinterpret_cast<VeskApplicationWindows::WindowID>(&panel) && window.isPanel && !window.canBecomeMain)
            ++panels;
    }
    // Exactly one also rules out a window listed twice.
    EXPECT_EQ(mains, 1);
    EXPECT_EQ(panels, 1);
    EXPECT_TRUE(VeskQtApplicationWindows::hasVisibleWindows());
    main.hide();
    // The panel is still on screen here, so panels do not count as visible windows.
    EXPECT_FALSE(VeskQtApplicationWindows::hasVisibleWindows());
}

TEST(VeskQtApplicationWindows, ActivatesThroughTheWindowSystem) {
    testsupport::FakeWindowSystem windowSystem;
    QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    QWidget main;
    // The panel is created and shown before the main window, so simply taking the first one would
    // pick the wrong window.
    panel.show();
    main.show();
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    VeskQtApplicationWindows windows(&windowSystem);
    windows.activateApplication();
    EXPECT_EQ(windowSystem.activations, std::vector<WId>{main.winId()}) << "the main window, never a panel";
    windowSystem.activations.clear();
    // Bringing the window to the front reaches the same window system call, and makes it once.
    VeskAppActivationDelegate::bringStudioWindowToFront(windows);
    EXPECT_EQ(windowSystem.activations, std::vector<WId>{main.winId()});
    main.hide();
    windowSystem.activations.clear();
    windows.activateApplication();
    EXPECT_TRUE(windowSystem.activations.empty()) << "panels alone are not activated";
}

} // namespace

#include "VeskAppKitLauncherTest.moc"
