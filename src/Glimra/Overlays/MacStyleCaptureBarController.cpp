/*
 * Runs the capture bar from its opening to the single choice it ends with. present() ends an
 * earlier bar, picks a screen, has the still taken off the GUI thread and then waits on the
 * session's outcome, while show() builds the canvas and the dock and wires their callbacks back to
 * the controller. A running bar ends through finish(), which takes the windows down and resolves
 * that outcome. dockState_ belongs to the controller and carries over from bar to bar, with the
 * dock reading and writing it by reference; session_ is what tells a callback whether its bar is
 * still the current one.
 */
#include "Glimra/Overlays/MacStyleCaptureBarController.hpp"

#include <cmath>

#include <QCursor>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QTimer>

#include "Glimra/Overlays/CaptureCanvasView.hpp"
#include "Glimra/Overlays/MacCaptureDockBarView.hpp"
#include "Glimra/Overlays/ScreenMonitors.hpp"
#include "Platform/Async/OneShot.hpp"
#include "Platform/Async/RunOnPool.hpp"

namespace {

Q_LOGGING_CATEGORY(lcCaptureBar, "glimra.overlays.capturebar")

using glimra::overlays::CaptureBarChoice;
using glimra::overlays::CaptureBarScreen;
using glimra::overlays::monitorFor;
using glimra::overlays::pixelsOn;

// Qt's screens carry no display id, so the two lists are matched by frame. Without a match the
// first listed display stands in, and with an empty list, as after a failed listing, the id is 0.
std::uint32_t displayIDFor(const QRect& geometry, const std::vector<CaptureDisplayInfo>& displays) {
    for (const auto& d : displays)
        if (glimra::overlays::sameFrame(d.frame, geometry)) return d.id;
    return displays.empty() ? 0 : displays.front().id;
}

} // namespace

// One showing of the bar. It is shared by session_ and the waiting present(), so the outcome can
// still be awaited after finish() has cleared session_. The views have no parent and are held as
// plain pointers until finish() deletes them; they are null before show() and after finish(). The
// monitors are kept so that the windows can be shown again in the same place.
struct MacStyleCaptureBarController::Session {
    platform::OneShot<CaptureBarChoice> outcome;
    CaptureCanvasView* canvas = nullptr;
    MacCaptureDockBarView* dock = nullptr;
    std::unique_ptr<platform::InputGrab> grab;
    platform::Monitor canvasMonitor, dockMonitor;
};

MacStyleCaptureBarController::MacStyleCaptureBarController(platform::WindowSystem& windowSystem, ListDisplays displays,
                                                           CaptureStill still, std::int64_t ownPid)
    : windowSystem_(windowSystem), displays_(std::move(displays)), still_(std::move(still)), ownPid_(ownPid) {}

MacStyleCaptureBarController::~MacStyleCaptureBarController() { finish(); }

std::optional<QRect> MacStyleCaptureBarController::dockPixels() const {
    if (!session_ || !session_->dock) return std::nullopt;
    // In pixels and with the shadow's margin; it follows the dock when dragged. While the still is
    // being taken there is no dock yet, so the answer is nothing.
    return session_->dockMonitor.geometry;
}

CaptureCanvasView* MacStyleCaptureBarController::canvas() const { return session_ ? session_->canvas : nullptr; }

MacCaptureDockBarView* MacStyleCaptureBarController::dock() const { return session_ ? session_->dock : nullptr; }

QCoro::Task<MacCaptureBarOutcome>
MacStyleCaptureBarController::present(QuickCaptureTool initialTool, std::optional<InitialRegion> initialRegion,
                                      CaptureOutputAction outputAction, CaptureBarOptionsSnapshot options,
                                      std::vector<CaptureWindowInfo> windows, VeskLanguage language) {
    finish();
    const auto front = windowSystem_.frontmostApplication();
    // Three cases: with no front application the memory is cleared, with another process in front
    // that one is remembered, and with this process in front the earlier one stays. Opening the
    // bar from one of our own windows therefore still reports the application used before it.
    if (!front)
        previousFrontmostApp_.reset();
    else if (front->pid != ownPid_)
        previousFrontmostApp_ = front;

    std::vector<CaptureDisplayInfo> displays;
    try {
        if (displays_) displays = displays_();
    } catch (const std::exception& error) {
        qCWarning(lcCaptureBar) << "listing the displays failed:" << error.what();
    }
    const auto screenList = QGuiApplication::screens();
    std::vector<CaptureBarScreen> screens;
    std::optional<std::size_t> primary;
    for (QScreen* s : screenList) {
        // The index about to be filled. `screens` is built in the order of screenList, so the
        // chosen index serves for both lists below.
        if (s == QGuiApplication::primaryScreen()) primary = screens.size();
        screens.push_back(
            {displayIDFor(s->geometry(), displays), QRectF(s->geometry()), QRectF(s->availableGeometry())});
    }
    const auto chosen = glimra::overlays::chooseCaptureBarScreen(
        screens, initialRegion ? std::optional(initialRegion->displayID) : std::nullopt, QCursor::pos(), primary);
    MacCaptureBarOutcome result;
    result.previousFrontmostApp = previousFrontmostApp_;
    if (!chosen) co_return result; // no screen: cancelled at once
    const CaptureBarScreen screen = screens[*chosen];
    QScreen* qscreen = screenList[int(*chosen)];
    const qreal scale = std::max<qreal>(1.0, qscreen->devicePixelRatio());
    activeDisplayID_ = screen.displayID;

    auto session = std::make_shared<Session>();
    // Set before the wait for the still, so that finish() or a newer present() can end this bar
    // while it has no windows yet.
    session_ = session;
    // The work below runs on another thread, so it gets copies and does not reach into the
    // controller.
    auto capture = still_;
    const std::uint32_t id = screen.displayID;
    const bool compositor = windowSystem_.hasCompositor();
    // The still is made ready to paint (and dimmed, without a compositor) off the GUI thread too.
    auto work = [capture, id, compositor, scale]() -> CaptureCanvasBackdrop {
        CaptureCanvasBackdrop backdrop;
        backdrop.hasCompositor = compositor;
        try {
            backdrop.clear = capture ? capture(id) : QImage();
        } catch (const std::exception& error) {
            qCWarning(lcCaptureBar) << "the still failed; the bar opens without it:" << error.what();
        }
        if (backdrop.clear.isNull()) return backdrop;
        backdrop.clear.convertTo(QImage::Format_ARGB32_Premultiplied);
        backdrop.clear.setDevicePixelRatio(scale);
        if (!compositor) backdrop.dimmed = CaptureCanvasBackdrop::dimmedStill(backdrop.clear);
        return backdrop;
    };
    CaptureCanvasBackdrop still = co_await platform::runOnPool(this, work);

    // Finished while the still was taken (a newer bar or a quit): the dock
    // state is the newer bar's now and stays as it is.
    if (!session->outcome.isResolved()) {
        // The state is filled before show(), which reads the tool and the aspect preset from it
        // for the canvas and hands it to the dock.
        dockState_.selectedTool = initialTool;
        dockState_.outputAction = outputAction;
        dockState_.applyOptions(options);
        dockState_.language = language;
        const QRectF selection = glimra::overlays::initialCaptureSelection(screen.geometry.size(), id, initialRegion);
        try {
            show(*session, screen, scale, std::move(still), selection, std::move(windows), language);
        } catch (const std::exception& error) {
            qCWarning(lcCaptureBar) << "the capture bar could not take the screen:" << error.what();
            // Resolves the outcome, so the wait below ends and the caller gets a result instead of
            // an exception.
            finish();
        }
    }
    result.choice = co_await session->outcome;
    // Read again, since a newer present() may have changed it during the wait.
    result.previousFrontmostApp = previousFrontmostApp_;
    co_return result;
}

void MacStyleCaptureBarController::show(Session& session, const CaptureBarScreen& screen, qreal scale,
                                        CaptureCanvasBackdrop still, const QRectF& selection,
                                        std::vector<CaptureWindowInfo> windows, VeskLanguage language) {
    CaptureCanvasModel::Config config;
    config.viewSize = screen.geometry.size();
    config.screenOrigin = screen.geometry.topLeft();
    config.backingScale = scale;
    config.windows = std::move(windows);
    config.tool = dockState_.selectedTool;
    config.selection = selection;
    config.aspectLock = dockState_.aspectPreset; // the ticked preset is the one in force
    config.language = language;
    CaptureCanvasBackdrop backdrop = std::move(still);
    // Sampled here because the next step may drop the clear image and the backdrop is then moved
    // into the canvas. Without a still the canvas gets no sampler.
    if (!backdrop.clear.isNull()) config.sampler.emplace(backdrop.clear, screen.geometry.height(), scale);
    // With a compositor the live screen shows through: the still serves the loupe only.
    if (backdrop.hasCompositor) backdrop.clear = QImage();

    const std::weak_ptr<Session> weak = session_;
    auto* canvas = new CaptureCanvasView(std::move(config), std::move(backdrop));
    canvas->setWindowTitle(QStringLiteral("Glimra Capture Bar"));
    session.canvas = canvas;
    canvas->onRequest = [this, weak](const CaptureCanvasModel::Request& request) {
        if (!weak.lock()) return;
        std::visit(
            [this](const auto& r) {
                using R = std::decay_t<decltype(r)>;
                // The last branch takes any other request and reads its `window`, so a new kind of
                // request without that member will not compile until it has a branch of its own.
                if constexpr (std::is_same_v<R, CaptureCanvasModel::TriggerPrimary>)
                    executeCurrentTool();
                else if constexpr (std::is_same_v<R, CaptureCanvasModel::ToggleOutput>)
                    toggleOutput();
                else if constexpr (std::is_same_v<R, CaptureCanvasModel::SwitchTool>)
                    switchTool(r.tool);
                else if constexpr (std::is_same_v<R, CaptureCanvasModel::Cancel>)
                    finish();
                else if constexpr (std::is_same_v<R, CaptureCanvasModel::PickColor>)
                    finish(MacCaptureBarOutcome::PickedColor{r.hex});
                else
                    finish(MacCaptureBarOutcome::ExecuteWindow{r.window});
            },
            request);
    };

    auto* dock = new MacCaptureDockBarView(dockState_);
    dock->setWindowTitle(QStringLiteral("Glimra Capture Dock"));
    session.dock = dock;
    dock->onSelectTool = [this](QuickCaptureTool tool) { switchTool(tool); };
    dock->onSelectOutputAction = [this](CaptureOutputAction action) { selectOutputAction(action); };
    dock->onSelectAspectPreset = [this](CaptureAspectPreset preset) { selectAspectPreset(preset); };
    dock->onOptionsUpdated = [this] {
        if (onOptionsChanged) onOptionsChanged(dockState_.options());
    };
    // On a turn of its own: the chooser's dialog must not run inside the
    // menu's event handling, which the bar's end would delete under it.
    dock->onPickDownloadFolder = [this, weak] {
        QTimer::singleShot(0, this, [this, weak] {
            // Both tests count: the bar may have ended before this turn came, and a finished
            // session can still be alive in the present() that waits on it.
            if (const auto session = weak.lock(); session && session == session_) chooseDownloadFolder();
        });
    };
    dock->onExecute = [this] { executeCurrentTool(); };
    dock->onOpenStudio = [this] { finish(MacCaptureBarOutcome::OpenStudio{}); };
    dock->onClose = [this] { finish(); };
    dock->onMenuShown = [this](bool shown) { setInputLent(shown); };
    // Ahead of the placing below, which asks the dock for its margins; they are zero without a
    // compositor.
    dock->setShadowShown(windowSystem_.hasCompositor());

    // Looked up again by geometry, as the screens may have changed while the still was taken. If
    // it is gone, the canvas gets a monitor made up from the remembered geometry and scale.
    QScreen* qscreen = nullptr;
    for (QScreen* s : QGuiApplication::screens())
        if (QRectF(s->geometry()) == screen.geometry) qscreen = s;
    const QRect geometry = screen.geometry.toRect();
    session.canvasMonitor = qscreen ? monitorFor(*qscreen, windowSystem_.monitors())
                                    : platform::Monitor{"capture-bar", pixelsOn(screen.geometry, geometry, scale)};
    // The dock is unmanaged too, over exactly its own rectangle (with its
    // shadow's margin), so it stacks above the canvas.
    const QRectF dockPoints = QRectF(glimra::overlays::captureDockOrigin(screen), glimra::overlays::kCaptureDockSize)
                                  .marginsAdded(QMarginsF(dock->shadowMargins()));
    // The window is grown outwards by the margins so that the bar itself lands on
    // captureDockOrigin(). For an origin of (400, 800) with the shadow shown, the window starts at
    // (378, 788).
    session.dockMonitor = {"capture-dock", pixelsOn(dockPoints, geometry, scale), false};
    // Dragged, the dock stays where it was put when it is shown again.
    dock->onMoved = [this, weak, geometry, scale](QPoint topLeft) {
        const auto session = weak.lock();
        if (!session || session != session_ || !session->dock) return;
        session->dockMonitor.geometry =
            pixelsOn(QRectF(QPointF(topLeft), QSizeF(session->dock->size())), geometry, scale);
    };

    // winId() makes the native windows; before that windowHandle() returns null and the calls
    // below would dereference it.
    canvas->winId();
    dock->winId();
    windowSystem_.setLevel(*canvas->windowHandle(), platform::WindowLevel::overlay);
    windowSystem_.setLevel(*dock->windowHandle(), platform::WindowLevel::overlayControls);
    windowSystem_.showOverlay(*canvas->windowHandle(), session.canvasMonitor);
    windowSystem_.showOverlay(*dock->windowHandle(), session.dockMonitor);
    dock->raise();
    // Keys go to the canvas, although the dock lies above it.
    canvas->activateWindow();
    canvas->setFocus(Qt::OtherFocusReason);
    // Taken once both windows are up. If this throws, present() catches it and ends the bar, and
    // onPresented is not called.
    grab(session);
    if (onPresented) onPresented();
}

void MacStyleCaptureBarController::grab(Session& session) {
    session.grab = windowSystem_.grabInput(*session.canvas->windowHandle());
}

void MacStyleCaptureBarController::setInputLent(bool lent) {
    // The local copy keeps the session alive if finish() runs below. When finish() hides a dock
    // with its menu open, the menu's closing lands here with session_ already null, so the grab is
    // not taken back for a bar that is ending.
    const auto session = session_;
    if (!session || !session->canvas) return;
    if (lent) {
        if (session->grab) session->grab->release();
        session->grab.reset();
        return;
    }
    try {
        grab(*session);
        session->canvas->activateWindow();
        session->canvas->setFocus(Qt::OtherFocusReason);
    } catch (const std::exception& error) {
        qCWarning(lcCaptureBar) << "the input could not be taken back:" << error.what();
        // Without its input the bar would stay over the screen and not answer the keyboard, so it
        // ends instead.
        finish();
    }
}

void MacStyleCaptureBarController::switchTool(QuickCaptureTool tool) {
    // Written first, because the dock repaints from this state. Both ways in, a click in the dock
    // and a request from the canvas, pass here, so the two views stay on the same tool.
    dockState_.selectedTool = tool;
    if (const auto session = session_) {
        if (session->canvas) session->canvas->setTool(tool);
        if (session->dock) session->dock->refresh();
    }
    if (onToolChanged) onToolChanged(tool);
}

void MacStyleCaptureBarController::toggleOutput() {
    selectOutputAction(glimra::overlays::toggledOutputAction(dockState_.outputAction));
}

void MacStyleCaptureBarController::selectOutputAction(CaptureOutputAction action) {
    dockState_.outputAction = action;
    if (session_ && session_->dock) session_->dock->refresh();
    if (onOutputActionChanged) onOutputActionChanged(action);
}

void MacStyleCaptureBarController::selectAspectPreset(CaptureAspectPreset preset) {
    dockState_.aspectPreset = preset;
    if (const auto session = session_) {
        // The canvas got its own copy of the preset in show(), so changing the state alone would
        // not reach it.
        if (session->canvas) session->canvas->setAspectPreset(preset);
        if (session->dock) session->dock->refresh();
    }
}

void MacStyleCaptureBarController::executeCurrentTool() {
    const auto session = session_;
    const CaptureCanvasModel* canvas = session && session->canvas ? &session->canvas->model() : nullptr;
    // No choice leaves the bar open. Without a canvas the model is null and the decision is made
    // from the tool and the display alone.
    if (auto choice = glimra::overlays::executeCaptureTool(dockState_.selectedTool, canvas, activeDisplayID_))
        finish(std::move(*choice));
}

void MacStyleCaptureBarController::chooseDownloadFolder() {
    if (!onChooseDownloadFolder) return;
    // A managed dialog never stacks above unmanaged windows: step aside while it runs.
    const std::weak_ptr<Session> weak = session_;
    if (const auto session = session_) {
        if (session->grab) session->grab->release();
        session->grab.reset();
        if (session->dock) session->dock->hide();
        if (session->canvas) session->canvas->hide();
    }
    const std::string name = onChooseDownloadFolder();
    // The bar may have ended or been replaced while the folder was being chosen, so it is looked
    // up afresh before its windows are touched. They come back in the order used by show(), with
    // the dock at its last dragged place and the grab taken at the end.
    if (const auto session = weak.lock(); session && session == session_) {
        try {
            windowSystem_.showOverlay(*session->canvas->windowHandle(), session->canvasMonitor);
            windowSystem_.showOverlay(*session->dock->windowHandle(), session->dockMonitor);
            session->dock->raise();
            session->canvas->activateWindow();
            session->canvas->setFocus(Qt::OtherFocusReason);
            grab(*session);
        } catch (const std::exception& error) {
            qCWarning(lcCaptureBar) << "the capture bar could not take the screen back:" << error.what();
            finish();
        }
    }
    // An empty name keeps the folder shown so far. A new one is stored even if the bar has ended,
    // for the next bar to show.
    if (!name.empty()) {
        dockState_.downloadFolderName = name;
        if (session_ && session_->dock) session_->dock->refresh();
    }
}

void MacStyleCaptureBarController::finish(CaptureBarChoice choice) {
    // Cleared before anything else: hiding the windows can call back into the controller, and
    // those calls must find no running bar. A second finish() returns at the next line, so an
    // outcome is resolved once.
    const auto session = std::exchange(session_, nullptr);
    if (!session) return;
    if (session->grab) session->grab->release();
    session->grab.reset();
    for (QWidget* w : {static_cast<QWidget*>(std::exchange(session->dock, nullptr)),
                       static_cast<QWidget*>(std::exchange(session->canvas, nullptr))})
        if (w) {
            w->hide();
            // Deferred, because the call often comes from a handler of the dock or the canvas
            // itself, which still has to return.
            w->deleteLater();
        }
    // Resolved at the end, so that when present() goes on, the grab is released and both windows
    // are hidden, and its caller can open another bar.
    session->outcome.resolve(std::move(choice));
}
