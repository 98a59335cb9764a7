// Runs one real capture bar on the display it is started on and prints what
// the caller received, for the X11 tests: "ready" once canvas and dock are up
// and the input is held, then one outcome line ("area <display> <x> <y> <w>
// <h>", "window <id>", "full <display>", "color <hex>", "studio" or
// "cancelled"). With "compositing" it first prints "compositor yes" or
// "compositor no". Stays up until its standard input closes.

#include <iostream>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include "Glimra/Overlays/MacStyleCaptureBarController.hpp"
#include "Platform/Async/DetachedTask.hpp"

namespace {

constexpr int kLifetimeMs = 60000;

std::string num(qreal v) { return QString::number(v).toStdString(); }

std::string describe(const MacCaptureBarOutcome& outcome) {
    if (const auto* a = std::get_if<MacCaptureBarOutcome::ExecuteArea>(&outcome.choice)) {
        const QRectF& l = a->localRect;
        return "area " + std::to_string(a->displayID) + " " + num(l.x()) + " " + num(l.y()) + " " + num(l.width()) +
               " " + num(l.height());
    }
    if (const auto* w = std::get_if<MacCaptureBarOutcome::ExecuteWindow>(&outcome.choice))
        return "window " + std::to_string(w->window.id);
    if (const auto* f = std::get_if<MacCaptureBarOutcome::ExecuteFullScreen>(&outcome.choice))
        return "full " + std::to_string(f->displayID);
    if (const auto* c = std::get_if<MacCaptureBarOutcome::PickedColor>(&outcome.choice)) return "color " + c->hex;
    if (std::holds_alternative<MacCaptureBarOutcome::OpenStudio>(outcome.choice)) return "studio";
    return "cancelled";
}

QCoro::Task<> present(MacStyleCaptureBarController& controller) {
    CaptureBarOptionsSnapshot options;
    std::vector<CaptureWindowInfo> windows;
    auto call = controller.present(QuickCaptureTool::captureArea, std::nullopt, CaptureOutputAction::copyToClipboard,
                                   std::move(options), std::move(windows), VeskLanguage::en);
    const MacCaptureBarOutcome outcome = co_await std::move(call);
    std::cout << describe(outcome) << std::endl;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    auto windowSystem = platform::makeWindowSystem();
    MacStyleCaptureBarController controller(
        *windowSystem, [] { return ScreenCaptureService::shared().listShareableTargets().displays; },
        [](std::uint32_t id) { return ScreenCaptureService::shared().captureDisplay(id, false, true); }, getpid());
    if (argc > 1 && std::string(argv[1]) == "compositing")
        std::cout << "compositor " << (windowSystem->hasCompositor() ? "yes" : "no") << std::endl;
    controller.onPresented = [] { std::cout << "ready" << std::endl; };

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char byte;
        if (::read(STDIN_FILENO, &byte, 1) <= 0) app.quit();
    });
    QTimer::singleShot(kLifetimeMs, &app, &QApplication::quit);
    QTimer::singleShot(0, &app, [&] { platform::startDetached(present(controller), "capture bar"); });
    return app.exec();
}
