/*
 * Runs one selection at a time as a coroutine that prepares stills on a pool thread, puts up a
 * window per screen and then waits on the session's outcome. User choices, cancellation,
 * destruction and failures in presenting all go through finish, which undoes what the session
 * holds before resolving that outcome. The coroutine keeps its own reference to the session, so it
 * can still read the result after session_ has been cleared.
 */
#include "Glimra/Overlays/RegionSelectionController.hpp"

#include <cmath>

#include <QCursor>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>

#include "Glimra/Overlays/RegionSelectionView.hpp"
#include "Glimra/Overlays/ScreenMonitors.hpp"
#include "Platform/Async/OneShot.hpp"
#include "Platform/Async/RunOnPool.hpp"

namespace {

Q_LOGGING_CATEGORY(lcRegion, "glimra.overlays.region")

} // namespace

// Records what must be undone as it is acquired, so finish can clean up a presentation that
// stopped halfway.
struct RegionSelectionController::Session {
    platform::OneShot<decltype(SmartSelectionOutcome::choice)> outcome;
    std::vector<RegionSelectionView*> windows;
    std::unique_ptr<platform::InputGrab> grab;
    bool pushedCursor = false;
};

RegionSelectionController::RegionSelectionController(platform::WindowSystem& windowSystem, FreezeDisplays freeze,
                                                     std::int64_t ownPid)
    : windowSystem_(windowSystem), freeze_(std::move(freeze)), ownPid_(ownPid) {}

RegionSelectionController::~RegionSelectionController() {
    if (session_) finish(session_, SmartSelectionOutcome::Cancelled{});
}

// The result points into `stills` and is valid only while that vector is unchanged; null means no
// frame matched the screen.
const DisplayStill* RegionSelectionController::displayForScreen(const QRect& screenGeometry,
                                                                const std::vector<DisplayStill>& stills) {
    for (const auto& still : stills)
        if (glimra::overlays::sameFrame(still.display.frame, screenGeometry)) return &still;
    return nullptr;
}

std::vector<RegionSelectionView*> RegionSelectionController::overlayWindows() const {
    return session_ ? session_->windows : std::vector<RegionSelectionView*>{};
}

void RegionSelectionController::cancel() {
    if (session_) finish(session_, SmartSelectionOutcome::Cancelled{});
}

QCoro::Task<SmartSelectionOutcome> RegionSelectionController::selectTarget(OverlayInitialMode initialMode,
                                                                           std::vector<CaptureWindowInfo> windows,
                                                                           VeskLanguage language,
                                                                           std::optional<std::string> hintOverride) {
    if (session_) finish(session_, SmartSelectionOutcome::Cancelled{});
    const auto screenList = QGuiApplication::screens();
    // With no screen the default outcome is returned before any session exists, which also lets
    // present take the first window without checking.
    if (screenList.isEmpty()) co_return SmartSelectionOutcome{};
    const std::vector<QScreen*> screens(screenList.begin(), screenList.end());

    auto session = std::make_shared<Session>();
    session_ = session;
    const auto front = windowSystem_.frontmostApplication();
    // When this process is in front, the application remembered from an earlier selection stays.
    // When no front application is reported, the memory is cleared.
    if (!front || front->pid != ownPid_) previousFrontmostApp_ = front;

    // The worker captures a copy of the function, not the controller, so the pool thread reads no
    // members.
    auto freeze = freeze_;
    // The stills are made ready to paint here too, off the GUI thread.
    auto work = [freeze]() -> std::vector<PreparedStill> {
        std::vector<PreparedStill> prepared;
        // A failed freeze does not end the selection: the overlay goes up with whatever stills
        // were finished, possibly none. An unset freeze function likewise gives an empty list.
        try {
            for (auto& still : freeze ? freeze() : std::vector<DisplayStill>{}) {
                still.image.convertTo(RegionSelectionView::kPaintFormat);
                QImage dimmed = RegionSelectionView::dimmedStill(still.image);
                // The still is moved only after its dimmed copy has been made from it.
                prepared.push_back({std::move(still), std::move(dimmed)});
            }
        } catch (const std::exception& error) {
            qCWarning(lcRegion) << "freezing the displays failed:" << error.what();
        }
        return prepared;
    };
    const std::vector<PreparedStill> stills = co_await platform::runOnPool(this, work);

    // A newer selection or a cancel came while the displays froze.
    if (!session->outcome.isResolved()) {
        // present may throw after some windows are already up, and finish then removes those
        // recorded in the session.
        try {
            present(*session, screens, stills, initialMode, windows, language, hintOverride);
        } catch (const std::exception& error) {
            qCWarning(lcRegion) << "the overlay could not take the screen:" << error.what();
            finish(session, SmartSelectionOutcome::Cancelled{});
        }
    }
    SmartSelectionOutcome result;
    // The outcome may already be resolved here, by a cancel during the freeze or by the failure
    // path above.
    result.choice = co_await session->outcome;
    result.previousFrontmostApp = previousFrontmostApp_;
    co_return result;
}

void RegionSelectionController::present(Session& session, const std::vector<QScreen*>& screens,
                                        const std::vector<PreparedStill>& prepared, OverlayInitialMode mode,
                                        const std::vector<CaptureWindowInfo>& windows, VeskLanguage language,
                                        const std::optional<std::string>& hint) {
    // Same order and length as `prepared`, which the index lookup for the dimmed image below
    // depends on.
    std::vector<DisplayStill> stills;
    for (const auto& p : prepared) stills.push_back(p.still);
    const auto monitors = windowSystem_.monitors();
    const bool translucent = windowSystem_.hasCompositor();
    const QPoint pointer = QCursor::pos();
    // Stands in as the display id for a screen without a matching still; 0 when there are no
    // stills.
    const std::uint32_t mainDisplay = stills.empty() ? 0 : stills.front().display.id;
    RegionSelectionView* keyWindow = nullptr;
    // The window callbacks hold the session weakly, so a choice arriving after it is gone is
    // dropped and a window does not keep its session alive.
    const std::weak_ptr<Session> weak = session_;
    for (QScreen* screen : screens) {
        const QRect geometry = screen->geometry();
        const DisplayStill* still = displayForScreen(geometry, stills);
        RegionSelectionModel::Config config;
        config.viewSize = geometry.size();
        config.screenOrigin = geometry.topLeft();
        config.displayID = still ? still->display.id : mainDisplay;
        config.windows = windows;
        config.mode = mode;
        config.language = language;
        config.hintOverride = hint;
        if (still && !still->image.isNull())
            config.sampler.emplace(still->image, geometry.height(), screen->devicePixelRatio());

        QImage dimmed;
        // The pointer's distance from the start of `stills` is its index, so the third still picks
        // the third dimmed image.
        if (still) dimmed = prepared[std::size_t(still - stills.data())].dimmed;
        auto* view = new RegionSelectionView(std::move(config), translucent, dimmed);
        view->setWindowTitle(QStringLiteral("Glimra Region Selection"));
        view->setScreen(screen);
        view->onChoice = [this, weak](const RegionSelectionModel::Choice& choice) {
            if (const auto running = weak.lock()) finish(running, choice);
        };
        // Recorded before it is shown, so a throw from showOverlay still leaves the window where
        // finish will find it.
        session.windows.push_back(view);
        // Asking for the id makes Qt create the native window; until then windowHandle() can be
        // null.
        view->winId();
        windowSystem_.showOverlay(*view->windowHandle(), glimra::overlays::monitorFor(*screen, monitors));
        if (geometry.contains(pointer)) keyWindow = view;
    }
    // The pointer was inside no screen's geometry, so the first screen's window takes the
    // keyboard.
    if (!keyWindow) keyWindow = session.windows.front();
    keyWindow->raise();
    keyWindow->activateWindow();
    keyWindow->setFocus(Qt::OtherFocusReason);
    session.grab = windowSystem_.grabInput(*keyWindow->windowHandle());
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    // Set only once the cursor is pushed. If the grab throws first, finish must not pop an
    // override cursor this session never set.
    session.pushedCursor = true;
    if (onPresented) onPresented();
}

// The session is taken by value because callers pass session_ itself, which is reset below. A
// second call on the same session finds no cursor, grab or windows left to undo.
void RegionSelectionController::finish(std::shared_ptr<Session> session,
                                       decltype(SmartSelectionOutcome::choice) choice) {
    if (session->pushedCursor) {
        QGuiApplication::restoreOverrideCursor();
        session->pushedCursor = false;
    }
    if (session->grab) session->grab->release();
    session->grab.reset();
    // Deletion is deferred because this can run inside a view's own onChoice call, and deleting
    // the view there would destroy it while its code is still running.
    for (RegionSelectionView* view : std::exchange(session->windows, {})) {
        view->hide();
        view->deleteLater();
    }
    // Only the current session clears the member, so finishing an older one cannot drop its
    // successor.
    if (session_ == session) session_.reset();
    // Comes last because resolving can let the waiting coroutine go on, and by then session_ must
    // be free for another selection.
    session->outcome.resolve(std::move(choice));
}
