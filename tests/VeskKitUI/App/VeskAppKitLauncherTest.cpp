#include <memory>
#include <string>

#include <unistd.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include "VeskKit/App/VeskSingleInstance.hpp"
#include "VeskKitUI/App/VeskAppKitLauncher.hpp"
#include "VeskKitUI/App/VeskQtApplicationWindows.hpp"
#include "VeskKitUI/Menus/VeskAppMenuController.hpp"
#include "support/EventLoopWait.hpp"

namespace {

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
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    // Our own name, so tests running beside this one never meet it.
    const std::string appName = "Launcher Probe " + std::to_string(getpid());
    auto delegate = std::make_shared<RecordingDelegate>();
    QCoreApplication::setOrganizationName(QStringLiteral("unset"));
    const auto started = VeskAppKitLauncher::start(*application, appName, [&] {
        VeskAppKitLauncher::Launch launch;
        launch.delegate = delegate;
        return launch;
    });
    const QString organization = QCoreApplication::organizationName();
    ASSERT_EQ(started, std::nullopt);
    EXPECT_EQ(organization, "tavrel");
    EXPECT_EQ(QCoreApplication::applicationName().toStdString(), appName);
    ASSERT_NE(VeskAppKitLauncher::menuController(), nullptr);
    EXPECT_EQ(VeskAppKitLauncher::menuController()->mainMenu()->actions().at(0)->menu()->title().toStdString(),
              appName);

    EXPECT_EQ(delegate->launched, 0); // not during the launch itself
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return delegate->launched == 1; }));

    QWidget window;
    window.show();
    const std::string service = VeskSingleInstance::serviceName(appName);
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("probe"));
    ASSERT_TRUE(other.isConnected());
    other.asyncCall(QDBusMessage::createMethodCall(
        QString::fromStdString(service), QString::fromStdString(VeskSingleInstance::objectPath(service)),
        QString::fromLatin1(VeskSingleInstance::kInterface), QStringLiteral("Activate")));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !delegate->reopens.empty(); }));
    EXPECT_EQ(delegate->reopens, std::vector<bool>{true});

    VeskAppKitLauncher::reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("probe"));
    QCoreApplication::setApplicationName(QStringLiteral("GlimraTests"));
    QCoreApplication::setOrganizationName(organization);
}

TEST(VeskQtApplicationWindows, ListsShownWindowsAndTellsPanelsApart) {
    QWidget main;
    QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    QWidget never;
    main.show();
    panel.show();
    VeskQtApplicationWindows windows;
    int mains = 0, panels = 0;
    for (const auto& window : windows.windows()) {
        const auto id = window.id;
        EXPECT_NE(id, reinterpret_cast<VeskApplicationWindows::WindowID>(&never));
        if (id == reinterpret_cast<VeskApplicationWindows::WindowID>(&main) && window.canBecomeMain && !window.isPanel)
            ++mains;
        if (id == reinterpret_cast<VeskApplicationWindows::WindowID>(&panel) && window.isPanel && !window.canBecomeMain)
            ++panels;
    }
    EXPECT_EQ(mains, 1);
    EXPECT_EQ(panels, 1);
    EXPECT_TRUE(VeskQtApplicationWindows::hasVisibleWindows());
    main.hide();
    EXPECT_FALSE(VeskQtApplicationWindows::hasVisibleWindows());
}

} // namespace
