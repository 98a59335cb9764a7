#include "Glimra/App/GlimraAppLauncher.hpp"

#include <cstdlib>
#include <iostream>

#include <QApplication>

#include "Glimra/App/GlimraAppComposition.hpp"
#include "Platform/X11/X11DisplayProbe.hpp"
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

    std::unique_ptr<GlimraAppComposition> composition;
    const std::optional<int> early = VeskAppKitLauncher::start(application, kAppName, [&composition] {
        composition = std::make_unique<GlimraAppComposition>();
        return VeskAppKitLauncher::Launch{composition->delegate(), composition->mainMenu()};
    });
    if (early) return *early;
    const int status = QApplication::exec();
    VeskAppKitLauncher::reset();
    composition.reset();
    return status;
}
