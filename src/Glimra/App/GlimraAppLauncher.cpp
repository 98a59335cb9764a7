#include "Glimra/App/GlimraAppLauncher.hpp"

#include <cstdlib>
#include <cstring>
#include <iostream>

#include <QApplication>

#include "Glimra/App/GlimraAppComposition.hpp"
#include "Platform/X11/X11DisplayProbe.hpp"
#include "VeskKit/Permissions/VeskLaunchAtLogin.hpp"
#include "VeskKitUI/App/VeskAppKitLauncher.hpp"
#include "VeskKitUI/Emblems/VeskAppEmblem.hpp"

namespace {

constexpr const char* kAppName = "Glimra";

// Qt's xcb plugin ends the process when it cannot connect; say why first.
bool hasX11Display() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::cerr << "Glimra needs an X11 display, and DISPLAY is not set.\n";
        return false;
    }
    if (!platform::X11DisplayProbe::canConnect(display)) {
        std::cerr << "Glimra cannot connect to the X11 display " << display << ".\n";
        return false;
    }
    return true;
}

bool startedAtLogin(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], VeskLaunchAtLogin::kArgument) == 0) return true;
    return false;
}

} // namespace

int GlimraAppLauncher::main(int& argc, char** argv) {
    if (!hasX11Display()) return EXIT_FAILURE;
    // The overlays, key grabs and window levels work on X11 only, also
    // inside a Wayland session (XWayland).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication application(argc, argv);
    // The studio window hides instead of closing; only a quit ends the application.
    QApplication::setQuitOnLastWindowClosed(false);
    VeskAppEmblem::installInBrandMark();

    const auto origin =
        startedAtLogin(argc, argv) ? GlimraAppDelegate::LaunchOrigin::login : GlimraAppDelegate::LaunchOrigin::user;
    std::unique_ptr<GlimraAppComposition> composition;
    const std::optional<int> early = VeskAppKitLauncher::start(
        application, kAppName,
        [&composition, origin] {
            composition = std::make_unique<GlimraAppComposition>(origin);
            return VeskAppKitLauncher::Launch{composition->delegate(), composition->mainMenu()};
        },
        origin == GlimraAppDelegate::LaunchOrigin::user);
    if (early) return *early;
    const int status = QApplication::exec();
    VeskAppKitLauncher::reset();
    composition.reset();
    return status;
}
