#pragma once
// The suite's ready-made application delegate: logs the launch, brings the
// main window to the front shortly after launch, and at a reopen raises it
// again or, with no window shown, posts kReopenStudioWindow so the
// application can create one. GUI thread only.

#include <string>
#include <string_view>

#include "Platform/Async/Scheduler.hpp"
#include "Platform/Bundle.hpp"
#include "VeskKit/App/VeskApplicationDelegate.hpp"
#include "VeskKit/App/VeskApplicationWindows.hpp"

class VeskAppLogger;

class VeskAppActivationDelegate : public VeskApplicationDelegate {
public:
    static constexpr std::string_view kReopenStudioWindow = "com.tavrel.reopenStudioWindow";

    // `windows` and `scheduler` must outlive the delegate. Without a logger the
    // shared logger of the application's name is used.
    VeskAppActivationDelegate(VeskApplicationWindows& windows, platform::Scheduler& scheduler,
                              const platform::Bundle& bundle = platform::Bundle::main(),
                              VeskAppLogger* logger = nullptr);

    void applicationDidFinishLaunching() override;
    bool applicationShouldHandleReopen(bool hasVisibleWindows) override;

    // Restores and raises the first window that can be the main one and is
    // not a panel; nothing when there is none.
    static void bringStudioWindowToFront(VeskApplicationWindows& windows);

    // Display name, bundle name, else the executable's name.
    static std::string applicationName(const platform::Bundle& bundle);
    // "<name> v<version> (<build>) launched (Linux <release> (<machine>))".
    static std::string launchMessage(const platform::Bundle& bundle);

private:
    VeskApplicationWindows& windows_;
    platform::Scheduler& scheduler_;
    const platform::Bundle& bundle_;
    VeskAppLogger* logger_;
};
