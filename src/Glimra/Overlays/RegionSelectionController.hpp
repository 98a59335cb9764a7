#pragma once
// Runs the region selection overlay: freezes every display in one grab off
// the GUI thread, shows one unmanaged overlay window per screen with its
// still, grabs keyboard and pointer, sets the crosshair, and returns the
// user's choice. Grabs and the cursor are released and every window goes
// away before the caller resumes; a second selection ends the running one
// as cancelled first. GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>

#include "GlimraCore/Capture/ScreenCaptureService.hpp"
#include "GlimraViewModel/Ports/CaptureOverlayPorts.hpp"
#include "Platform/WindowSystem/WindowSystem.hpp"

class QScreen;
class RegionSelectionView;

class RegionSelectionController final : public QObject, public RegionSelectorPort {
public:
    // Captures every display; runs on a pool thread.
    using FreezeDisplays = std::function<std::vector<DisplayStill>()>;

    // `ownPid` is this process: it is never remembered as the previous application.
    RegionSelectionController(platform::WindowSystem& windowSystem, FreezeDisplays freeze, std::int64_t ownPid);
    ~RegionSelectionController() override;

    QCoro::Task<SmartSelectionOutcome> selectTarget(OverlayInitialMode initialMode,
                                                    std::vector<CaptureWindowInfo> windows, VeskLanguage language,
                                                    std::optional<std::string> hintOverride) override;

    // The application in front when the last selection started, unless it was this one.
    const std::optional<FrontmostApp>& previousFrontmostApp() const { return previousFrontmostApp_; }
    // The overlay windows of the running selection, in screen order.
    std::vector<RegionSelectionView*> overlayWindows() const;
    // Ends a running selection as cancelled (quit).
    void cancel();

    // Called once the overlay windows are up and hold the input.
    std::function<void()> onPresented;

    // The display a screen shows: the one whose frame is the screen's geometry.
    static const DisplayStill* displayForScreen(const QRect& screenGeometry, const std::vector<DisplayStill>& stills);

private:
    struct Session;
    struct PreparedStill {
        DisplayStill still;
        QImage dimmed;
    };
    void present(Session& session, const std::vector<QScreen*>& screens, const std::vector<PreparedStill>& prepared,
                 OverlayInitialMode mode, const std::vector<CaptureWindowInfo>& windows, VeskLanguage language,
                 const std::optional<std::string>& hint);
    void finish(std::shared_ptr<Session> session, decltype(SmartSelectionOutcome::choice) choice);

    platform::WindowSystem& windowSystem_;
    FreezeDisplays freeze_;
    std::int64_t ownPid_;
    std::shared_ptr<Session> session_;
    std::optional<FrontmostApp> previousFrontmostApp_;
};
