/*
 * Carries a launch from claiming the single instance to the event loop and back. start() claims
 * first, and only a launch that goes on calls prepare() and fills the process-wide state(), which
 * the later callbacks read. run() empties that state through reset() after the loop ends, while
 * the QApplication still exists.
 */
#include "VeskKitUI/App/VeskAppKitLauncher.hpp"

#include <QApplication>
#include <QTimer>

#include "VeskKit/App/VeskSingleInstance.hpp"
#include "VeskKit/Foundation/VeskAppLogger.hpp"
#include "VeskKitUI/App/VeskQtApplicationWindows.hpp"
#include "VeskKitUI/Menus/VeskAppMenuController.hpp"

namespace {

constexpr const char* kLogCategory = "lifecycle";

// Kept for the life of the process: Qt holds none of them.
struct LaunchState {
    std::shared_ptr<VeskApplicationDelegate> delegate;
    std::unique_ptr<VeskAppMenuController> controller;
    std::unique_ptr<VeskSingleInstance> instance;
};

LaunchState& state() {
    static LaunchState launched;
    return launched;
}

} // namespace

int VeskAppKitLauncher::run(int& argc, char** argv, const std::string& appName, const Prepare& prepare) {
    QApplication application(argc, argv);
    const std::optional<int> early = start(application, appName, prepare);
    // Tests for the presence of a status, not its value: a launch that gives way to another
    // instance yields 0, which is still a result, and ends here before the event loop.
    if (early) return *early;
    const int status = QApplication::exec();
    reset();
    return status;
}

std::optional<int> VeskAppKitLauncher::start(QApplication& application, const std::string& appName,
                                             const Prepare& prepare, bool reopenRunning) {
    application.setOrganizationName(QString::fromLatin1(kOrganizationName));
    application.setApplicationName(QString::fromStdString(appName));

    auto instance = std::make_unique<VeskSingleInstance>(VeskSingleInstance::serviceName(appName));
    switch (instance->claim(reopenRunning)) {
    case VeskSingleInstance::Outcome::activatedOther:
        VeskAppLogger::shared(appName).info("Another instance is running; asked it to reopen", kLogCategory);
        return 0;
    case VeskSingleInstance::Outcome::otherRunning:
        VeskAppLogger::shared(appName).info("Another instance is running; left it as it is", kLogCategory);
        return 0;
    case VeskSingleInstance::Outcome::activationFailed:
        VeskAppLogger::shared(appName).warn("Another instance owns the bus name but did not answer; starting anyway",
                                            kLogCategory);
        break;
    case VeskSingleInstance::Outcome::noBus:
        VeskAppLogger::shared(appName).warn("No session bus; a second instance is not refused", kLogCategory);
        break;
    case VeskSingleInstance::Outcome::primary: break;
    }

    // Runs after the claim, so a second launch that gives way never builds a delegate or menus.
    Launch launch = prepare ? prepare() : Launch{};
    launch.menus.appName = appName;
    if (!launch.menus.language) launch.menus.language = [] { return VeskLanguage::current(); };
    LaunchState& launched = state();
    launched.delegate = launch.delegate;
    launched.controller = std::make_unique<VeskAppMenuController>(std::move(launch.menus));
    // Looks the delegate up at call time, so an activation that comes after reset() finds null and
    // does nothing.
    instance->onActivate = [] {
        if (state().delegate)
            state().delegate->applicationShouldHandleReopen(VeskQtApplicationWindows::hasVisibleWindows());
    };
    launched.instance = std::move(instance);
    // The zero delay holds applicationDidFinishLaunching() back until the event loop runs, when
    // start() has returned. The controller is the context object, so a reset() before then cancels
    // the call.
    if (launched.delegate)
        QTimer::singleShot(0, launched.controller.get(), [] {
            if (state().delegate) state().delegate->applicationDidFinishLaunching();
        });
    return std::nullopt;
}

VeskAppMenuController* VeskAppKitLauncher::menuController() { return state().controller.get(); }

void VeskAppKitLauncher::reset() {
    LaunchState& launched = state();
    // The instance goes first, so that its activation callback is gone before the controller and
    // delegate are taken down.
    launched.instance.reset();
    launched.controller.reset();
    launched.delegate.reset();
}
