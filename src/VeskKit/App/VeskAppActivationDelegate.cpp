/*
 * Both entry points end in the same static raise: launch gets there through a delayed callback, a
 * reopen directly when windows are visible. A reopen with nothing visible posts a notification
 * instead, so whoever observes it has to create the window. The delegate keeps no state between
 * calls, only the references it was built with and an optional logger.
 */
#include "VeskKit/App/VeskAppActivationDelegate.hpp"

#include <chrono>

#include "Platform/NotificationCenter.hpp"
#include "VeskKit/Feedback/VeskFeedbackService.hpp"
#include "VeskKit/Foundation/VeskAppLogger.hpp"
#include "VeskKit/Foundation/VeskAppVersion.hpp"

namespace {

constexpr auto kRaiseAfterLaunchDelay = std::chrono::milliseconds(100);
constexpr const char* kFallbackVersion = "1.0.0";
constexpr const char* kFallbackBuild = "100";
constexpr const char* kLogCategory = "lifecycle";

} // namespace

VeskAppActivationDelegate::VeskAppActivationDelegate(VeskApplicationWindows& windows, platform::Scheduler& scheduler,
                                                     const platform::Bundle& bundle, VeskAppLogger* logger)
    : windows_(windows), scheduler_(scheduler), bundle_(bundle), logger_(logger) {}

std::string VeskAppActivationDelegate::applicationName(const platform::Bundle& bundle) {
    return VeskFeedbackService::resolvedCurrentAppName(bundle, "Application");
}

std::string VeskAppActivationDelegate::launchMessage(const platform::Bundle& bundle) {
    const VeskAppVersion version = VeskAppVersion::current(bundle, kFallbackVersion, kFallbackBuild);
    // With name "Glimra", version 1.2.0 and build 345 the line starts "Glimra v1.2.0 (345)
    // launched (".
    return applicationName(bundle) + " v" + version.shortVersion + " (" + version.buildNumber + ") launched (" +
           VeskFeedbackService::currentOSDescription() + ")";
}

void VeskAppActivationDelegate::applicationDidFinishLaunching() {
    VeskAppLogger& logger = logger_ ? *logger_ : VeskAppLogger::shared(applicationName(bundle_));
    logger.log(VeskLogLevel::info, kLogCategory, launchMessage(bundle_));
    // Every window the application opens while launching exists by then.
    VeskApplicationWindows* windows = &windows_;
    // The callback captures the windows object and not the delegate, so it is the windows object
    // that must still exist when the 100 ms have passed.
    scheduler_.after(kRaiseAfterLaunchDelay, nullptr, [windows] {
        windows->activateApplication();
        bringStudioWindowToFront(*windows);
    });
}

bool VeskAppActivationDelegate::applicationShouldHandleReopen(bool hasVisibleWindows) {
    windows_.activateApplication();
    if (hasVisibleWindows)
        bringStudioWindowToFront(windows_);
    else
        platform::NotificationCenter::defaultCenter().post(std::string(kReopenStudioWindow));
    return true;
}

void VeskAppActivationDelegate::bringStudioWindowToFront(VeskApplicationWindows& windows) {
    for (const auto& window : windows.windows()) {
        // The list's order decides: the first window that passes is raised and the loop ends, so
        // later candidates stay where they are.
        if (!window.canBecomeMain || window.isPanel) continue;
        // A minimized window is restored first, so that the raise acts on a window that can be
        // shown.
        if (window.isMinimized) windows.restore(window.id);
        windows.makeKeyAndOrderFront(window.id);
        return;
    }
}
