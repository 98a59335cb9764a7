/*
 * Turns desktop, tray and view-model events into actions on the studio window, the capture bar and
 * the recording commands. The tray item exists only from applicationDidFinishLaunching on; icon
 * updates before that are dropped, and the launch then reads the current recording state. Paths
 * that may need to create the studio window go through showStudioWindow, which makes it once and
 * keeps it. Coroutine commands are started detached, so the callers return before the work is
 * done, and code that resumes or fires later checks a weak pointer to the delegate first.
 */
#include "Glimra/App/GlimraAppDelegate.hpp"

#include <chrono>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "Glimra/App/GlimraStatusItem.hpp"
#include "Glimra/App/StudioWindow.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "Platform/Async/Scheduler.hpp"

namespace {

// Adapts a task with a bool result to the plain task type that the tray's start helper takes. The
// task is a by-value parameter, so the coroutine frame owns it for as long as it is awaited.
QCoro::Task<> discardResult(QCoro::Task<bool> task) { co_await std::move(task); }

} // namespace

GlimraAppDelegate::GlimraAppDelegate(GlimraStudioViewModel& viewModel, Environment environment, LaunchOrigin origin)
    : viewModel_(viewModel), environment_(std::move(environment)), origin_(origin) {
    // QPointer turns null when the delegate is destroyed, so a callback still stored elsewhere
    // does nothing instead of using a dead object.
    const QPointer<GlimraAppDelegate> weak(this);
    viewModel_.onRequestOpenStudioWindow = [weak] {
        if (weak) weak->showStudioWindow();
    };
    viewModel_.onRecordingStateChanged = [weak](bool recording, bool paused) {
        if (weak) weak->updateStatusItemIcon(recording, paused);
    };
    // The cast gives null when no GUI application exists; activation then never triggers a
    // permission refresh. With `this` as context, the connection ends with the delegate.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) applicationDidBecomeActive();
        });
}

GlimraAppDelegate::~GlimraAppDelegate() {
    // The view model is held by reference, so it must still be alive when the delegate is
    // destroyed.
    viewModel_.onRequestOpenStudioWindow = nullptr;
    viewModel_.onRecordingStateChanged = nullptr;
}

void GlimraAppDelegate::applicationDidFinishLaunching() {
    // Both closures hold a plain `this`. That holds because the delegate owns the item, and
    // statusItem_, declared last, is destroyed before the other members the closures read.
    statusItem_ = std::make_unique<GlimraStatusItem>([this] { return statusMenuState(); },
                                                     [this](const StatusMenuRow& row) { runStatusMenuCommand(row); });
    updateStatusItemIcon(viewModel_.isRecording(), viewModel_.isRecordingPaused());
    // The desktop started us at login: the screen is the user's, the tray waits.
    if (origin_ == LaunchOrigin::login) return;
    if (viewModel_.preferences().launchBehavior == AppLaunchBehavior::openStudioPanel) {
        showStudioWindow();
        return;
    }
    const QPointer<GlimraAppDelegate> weak(this);
    // The delegate may be gone when the 120 ms have passed, so the pointer is checked when the
    // timer fires, not when it is set.
    environment_.scheduler.after(std::chrono::milliseconds(kCaptureBarLaunchDelayMs), this, [weak] {
        if (weak) platform::startDetached(weak->viewModel_.openMacStyleCaptureBar(std::nullopt), "launch capture bar");
    });
}

// Tries four outcomes in order: a visible studio comes to the front whatever the preference says,
// then the preference may open the studio, then a capture bar already showing is left alone, and
// only then is one opened. The parameter is ignored in favour of the studio window's own
// visibility. A minimised window still counts as visible to Qt, and bringToFront restores it.
bool GlimraAppDelegate::applicationShouldHandleReopen(bool) {
    if (studioWindow_ && studioWindow_->isVisible()) {
        bringToFront(*studioWindow_);
        return true;
    }
    if (viewModel_.preferences().launchBehavior == AppLaunchBehavior::openStudioPanel) {
        showStudioWindow();
        return true;
    }
    // Without an isCaptureBarShowing function the bar counts as closed, so it is opened.
    if (environment_.isCaptureBarShowing && environment_.isCaptureBarShowing()) return true;
    platform::startDetached(viewModel_.openMacStyleCaptureBar(std::nullopt), "reopen capture bar");
    return true;
}

void GlimraAppDelegate::applicationDidBecomeActive() { viewModel_.refreshPermissionStatus(); }

void GlimraAppDelegate::showStudioWindow() {
    if (!studioWindow_) {
        // Asked for once only, as the window is created once; without a function the window gets a
        // null menu bar.
        QMenuBar* menuBar = environment_.takeMenuBar ? environment_.takeMenuBar() : nullptr;
        studioWindow_ = std::make_unique<StudioWindow>(viewModel_, menuBar);
        // Centres only on creation, so a later call keeps the place the user chose. With an
        // available area of 1920x1040 at (0,0) and a frame of 1200x800, the centre is (959,519)
        // and the window moves to (360,120).
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = studioWindow_->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            studioWindow_->move(frame.topLeft());
        }
    }
    // While our windows are kept hidden, the request goes to the view model first and this call
    // returns before the window appears.
    if (viewModel_.ownWindowsKeptHidden()) {
        platform::startDetached(showStudioWithOwnWindows(), "show the studio");
        return;
    }
    bringToFront(*studioWindow_);
}

QCoro::Task<> GlimraAppDelegate::showStudioWithOwnWindows() {
    const QPointer<GlimraAppDelegate> self(this);
    co_await viewModel_.showOwnWindowsOnRequest();
    // The delegate may have been destroyed during the wait, so `self` is tested before any member
    // is touched.
    if (self && studioWindow_) bringToFront(*studioWindow_);
}

void GlimraAppDelegate::bringToFront(QWidget& window) {
    // show() alone would leave a minimised window minimised.
    if (window.isMinimized()) window.showNormal();
    window.show();
    window.raise();
    // The desktop's own activation request when the application gives one.
    if (environment_.raise)
        environment_.raise(window);
    else
        window.activateWindow();
}

void GlimraAppDelegate::updateStatusItemIcon(bool isRecording, bool isPaused) {
    if (statusItem_) statusItem_->updateIcon(isRecording, isPaused);
}

// Takes a new snapshot on each call. The tray item calls it whenever it rebuilds its menu, so
// nothing here has to tell the menu about changes.
StatusMenuState GlimraAppDelegate::statusMenuState() const {
    StatusMenuState state;
    state.language = viewModel_.language();
    state.isRecording = viewModel_.isRecording();
    state.isRecordingPaused = viewModel_.isRecordingPaused();
    state.recordingElapsedSeconds = viewModel_.recordingElapsed();
    state.lastUsedCaptureTool = viewModel_.preferences().lastUsedCaptureTool;
    state.defaultDelaySeconds = viewModel_.preferences().defaultDelaySeconds;
    state.captureOutputAction = viewModel_.preferences().captureOutputAction;
    state.historyEntries = viewModel_.historyEntries();
    return state;
}

void GlimraAppDelegate::runStatusMenuCommand(const StatusMenuRow& row) {
    GlimraStudioViewModel& vm = viewModel_;
    // Shared by the commands that return a coroutine; the pause toggle, the output action and the
    // window commands run directly.
    const auto start = [](QCoro::Task<> task) { platform::startDetached(std::move(task), "status menu command"); };
    switch (row.command) {
    case StatusMenuCommand::none: return;
    case StatusMenuCommand::stopRecording: start(discardResult(vm.stopRecording())); return;
    case StatusMenuCommand::togglePauseRecording: vm.togglePauseRecording(); return;
    case StatusMenuCommand::openCaptureBar: start(vm.openMacStyleCaptureBar(std::nullopt)); return;
    case StatusMenuCommand::captureRegionInteractive: start(vm.captureRegionInteractive()); return;
    case StatusMenuCommand::captureFullScreen: start(vm.captureFullScreen()); return;
    case StatusMenuCommand::captureWindowInteractive: start(vm.captureWindowInteractive()); return;
    case StatusMenuCommand::captureLastRegion: start(vm.captureLastRegion()); return;
    case StatusMenuCommand::captureDelayedFullScreen: start(vm.captureDelayedFullScreen(std::nullopt)); return;
    case StatusMenuCommand::quickOCRCapture: start(vm.quickOCRCapture()); return;
    case StatusMenuCommand::startLiveScrollingCapture: start(vm.startLiveScrollingRegionCapture()); return;
    case StatusMenuCommand::pickScreenColor: start(vm.pickScreenColorInteractive()); return;
    case StatusMenuCommand::startFullScreenRecording: start(vm.startRecording(std::nullopt)); return;
    case StatusMenuCommand::startRegionRecording: start(vm.startRegionRecordingInteractive()); return;
    // The row carries the entry to copy; a row without one does nothing. The output action below
    // follows the same rule.
    case StatusMenuCommand::copyHistoryEntry:
        if (row.historyEntry) start(vm.copyHistoryEntryToClipboard(*row.historyEntry));
        return;
    case StatusMenuCommand::setCaptureOutputAction:
        if (row.outputAction) vm.setCaptureOutputAction(*row.outputAction);
        return;
    case StatusMenuCommand::openStudio: showStudioWindow(); return;
    case StatusMenuCommand::openSettings:
        // The mode is set before the window is shown, so the studio comes up already in settings.
        vm.setMode(StudioMode::settings);
        showStudioWindow();
        return;
    case StatusMenuCommand::quit:
        if (environment_.requestQuit) environment_.requestQuit();
        return;
    }
}
