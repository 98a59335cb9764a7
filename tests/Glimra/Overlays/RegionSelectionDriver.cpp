// Runs one real region selection on the display it is started on and prints
// what the caller received, for the X11 tests: "ready" once the overlay holds
// the input, then one outcome line ("region <display> <x> <y> <w> <h>",
// "window <id>", "color <hex>" or "cancelled"). Stays up until its standard
// input closes, so the test can look at the screen after the outcome.
//   RegionSelectionDriver area|window

#include <iostream>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include "Glimra/Overlays/RegionSelectionController.hpp"
#include "Platform/Async/DetachedTask.hpp"

namespace {

constexpr int kLifetimeMs = 60000;

std::string num(qreal v) { return QString::number(v).toStdString(); }

std::string describe(const SmartSelectionOutcome& outcome) {
    if (const auto* r = std::get_if<SmartSelectionOutcome::Region>(&outcome.choice)) {
        const QRectF& l = r->localRect;
        return "region " + std::to_string(r->displayID) + " " + num(l.x()) + " " + num(l.y()) + " " + num(l.width()) +
               " " + num(l.height());
    }
    if (const auto* w = std::get_if<SmartSelectionOutcome::Window>(&outcome.choice))
        return "window " + std::to_string(w->window.id);
    if (const auto* c = std::get_if<SmartSelectionOutcome::PickedColor>(&outcome.choice)) return "color " + c->hex;
    return "cancelled";
}

QCoro::Task<> select(RegionSelectionController& controller, OverlayInitialMode mode) {
    const SmartSelectionOutcome outcome = co_await controller.selectTarget(mode, {}, VeskLanguage::en, std::nullopt);
    std::cout << describe(outcome) << std::endl;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const OverlayInitialMode mode =
        argc > 1 && std::string(argv[1]) == "window" ? OverlayInitialMode::window : OverlayInitialMode::area;
    auto windowSystem = platform::makeWindowSystem();
    RegionSelectionController controller(
        *windowSystem, [] { return ScreenCaptureService::shared().captureDisplays(false, true); }, getpid());
    controller.onPresented = [] { std::cout << "ready" << std::endl; };

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char byte;
        if (::read(STDIN_FILENO, &byte, 1) <= 0) app.quit();
    });
    QTimer::singleShot(kLifetimeMs, &app, &QApplication::quit);
    QTimer::singleShot(0, &app, [&] { platform::startDetached(select(controller, mode), "selection"); });
    return app.exec();
}
