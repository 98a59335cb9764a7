#pragma once
// Starts a suite application: the QApplication with the organisation and
// application names our folders use, one instance per user (a second launch
// asks the first to reopen and returns 0 at once), the application's delegate
// and the main menu, then the event loop. GUI thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "VeskKit/App/VeskApplicationDelegate.hpp"
#include "VeskKit/Menus/VeskMainMenu.hpp"

class QApplication;
class VeskAppMenuController;

class VeskAppKitLauncher {
public:
    // What the application makes once the QApplication exists and this is
    // the only instance: its delegate and its menus (`appName` is filled in).
    struct Launch {
        std::shared_ptr<VeskApplicationDelegate> delegate;
        VeskMainMenuConfiguration menus;
    };
    using Prepare = std::function<Launch()>;

    static constexpr const char* kOrganizationName = "tavrel";

    VeskAppKitLauncher() = delete;

    // Blocks in the event loop; returns the process's exit status.
    static int run(int& argc, char** argv, const std::string& appName, const Prepare& prepare);

    // The steps of run() after the QApplication exists; nothing when another
    // instance took the launch (the exit status is then 0). With
    // `reopenRunning` false a running instance is left as it is.
    static std::optional<int> start(QApplication& application, const std::string& appName, const Prepare& prepare,
                                    bool reopenRunning = true);

    // The controller of the running application; null before start().
    static VeskAppMenuController* menuController();
    // Drops the delegate, the controller and the bus name; for tests and shutdown.
    static void reset();
};
