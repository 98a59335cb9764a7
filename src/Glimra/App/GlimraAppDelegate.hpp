#pragma once
// The application's delegate: what happens when the launch has finished
// (a start at login waits in the tray; the user's own start opens the studio
// or the capture bar), when the application becomes active, and when the
// user starts it again (reopen); it owns the studio window (made on first
// use, hidden instead of closed) and the tray item. Holds the view model;
// the view model reaches it only through two callbacks that hold it weakly.
// GUI thread only.

#include <functional>
#include <memory>

#include <QCoro/QCoroTask>
#include <QObject>

#include "Glimra/App/StatusMenuModel.hpp"
#include "VeskKit/App/VeskApplicationDelegate.hpp"

class GlimraStatusItem;
class GlimraStudioViewModel;
class QMenuBar;
class QWidget;
class StudioWindow;

namespace platform {
class Scheduler;
}

class GlimraAppDelegate final : public QObject, public VeskApplicationDelegate {
    Q_OBJECT

public:
    static constexpr int kCaptureBarLaunchDelayMs = 120;

    struct Environment {
        platform::Scheduler& scheduler;
        // The capture bar is open.
        std::function<bool()> isCaptureBarShowing;
        // The main menu bar for the studio window; may give null.
        std::function<QMenuBar*()> takeMenuBar;
        // Brings a window of ours to the front (the window manager's activation).
        std::function<void(QWidget&)> raise;
        // The quit request of the tray's Quit row.
        std::function<void()> requestQuit;
    };

    // Who started the application: the user, or the desktop at login.
    enum class LaunchOrigin { user, login };

    GlimraAppDelegate(GlimraStudioViewModel& viewModel, Environment environment,
                      LaunchOrigin origin = LaunchOrigin::user);
    ~GlimraAppDelegate() override;

    void applicationDidFinishLaunching() override;
    bool applicationShouldHandleReopen(bool hasVisibleWindows) override;
    void applicationDidBecomeActive();

    void showStudioWindow();
    void updateStatusItemIcon(bool isRecording, bool isPaused);
    void runStatusMenuCommand(const StatusMenuRow& row);
    StatusMenuState statusMenuState() const;

    StudioWindow* studioWindow() const { return studioWindow_.get(); }
    GlimraStatusItem* statusItem() const { return statusItem_.get(); }

private:
    void bringToFront(QWidget& window);
    // The studio once a recording or a scrolling capture has let our windows back.
    QCoro::Task<> showStudioWithOwnWindows();

    GlimraStudioViewModel& viewModel_;
    Environment environment_;
    LaunchOrigin origin_;
    std::unique_ptr<StudioWindow> studioWindow_;
    std::unique_ptr<GlimraStatusItem> statusItem_;
};
