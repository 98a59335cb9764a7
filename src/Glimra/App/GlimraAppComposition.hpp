#pragma once
// Everything the running application is made of, in the order it is built
// and torn down: the window system and scheduler, the engines, the windows
// that implement the view model's ports, the view model, its delegate, and
// the quit path with its triggers (the tray, Ctrl+Q, the session manager,
// SIGTERM and SIGINT). GUI thread only; made after the QApplication.

#include <memory>

#include <QObject>

#include "Glimra/App/AppDesktopOpener.hpp"
#include "Glimra/App/AppNotifier.hpp"
#include "Glimra/App/AppQuitTarget.hpp"
#include "Glimra/App/CanberraCaptureSound.hpp"
#include "Glimra/App/DialogFileChooser.hpp"
#include "Glimra/App/GlimraAppDelegate.hpp"
#include "Glimra/App/IdleMemoryTrim.hpp"
#include "Glimra/App/MessageBoxAlerts.hpp"
#include "Glimra/App/PinnedScreenshotPins.hpp"
#include "Glimra/App/QuitCoordinator.hpp"
#include "Glimra/App/UnixSignalNotifier.hpp"
#include "Glimra/Overlays/CountdownHUDController.hpp"
#include "Glimra/Overlays/MacStyleCaptureBarController.hpp"
#include "Glimra/Overlays/PinnedScreenshotManager.hpp"
#include "Glimra/Overlays/QuickCaptureHUDController.hpp"
#include "Glimra/Overlays/RecordingControlHUDController.hpp"
#include "Glimra/Overlays/RegionSelectionController.hpp"
#include "Glimra/Overlays/ScrollingCaptureHUDController.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Async/QtScheduler.hpp"
#include "Platform/WindowSystem/WindowSystem.hpp"
#include "VeskKit/Menus/VeskMainMenu.hpp"
#include "VeskKitUI/App/VeskQtApplicationWindows.hpp"

class GlimraAppComposition final : public QObject {
public:
    explicit GlimraAppComposition(GlimraAppDelegate::LaunchOrigin origin = GlimraAppDelegate::LaunchOrigin::user);
    ~GlimraAppComposition() override;

    // The main menu for the kit's launcher.
    VeskMainMenuConfiguration mainMenu();
    // The one way to quit; `userPresent` false for signals and a logout that
    // allows no questions.
    void requestQuit(bool userPresent);

    std::shared_ptr<GlimraAppDelegate> delegate() const { return delegate_; }
    GlimraStudioViewModel& viewModel() const { return *viewModel_; }
    QuitCoordinator& quitCoordinator() { return *quit_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cleanUp();
    void terminate();
    // Hands what this process still owns on the clipboard to the keeper.
    void keepClipboard();

    std::unique_ptr<platform::WindowSystem> windowSystem_;
    // Raises our windows through the desktop's activation request.
    VeskQtApplicationWindows applicationWindows_;
    platform::QtScheduler scheduler_;
    IdleMemoryTrim memoryTrim_{scheduler_};
    GlimraServices services_;
    WindowSystemFrontmostTracker tracker_;
    MacStyleCaptureBarController captureBar_;
    RegionSelectionController regionSelector_;
    CountdownHUDController countdown_;
    AppDesktopOpener desktop_;
    QuickCaptureHUDController quickHUD_;
    RecordingControlHUDController recordingPill_;
    ScrollingCaptureHUDController scrollingPill_;
    PinnedScreenshotManager pinnedManager_;
    PinnedScreenshotPins pins_;
    MessageBoxAlerts alerts_;
    MessageBoxAlerts quitAlerts_;
    DialogFileChooser fileChooser_;
    AppNotifier notifier_;
    CanberraCaptureSound sound_;
    std::unique_ptr<GlimraStudioViewModel> viewModel_;
    std::shared_ptr<GlimraAppDelegate> delegate_;
    std::unique_ptr<AppQuitTarget> quitTarget_;
    std::unique_ptr<QuitCoordinator> quit_;
    std::unique_ptr<UnixSignalNotifier> signals_;
    bool terminating_ = false;
};
