#pragma once
// Runs the capture bar: takes one still of the chosen screen, then shows the
// dimming canvas over that screen (unmanaged, holding keyboard and pointer
// with owner events on, so the dock gets its clicks) and the dock above it
// near the bottom, and returns the one outcome the user chose. A second
// present, finish() or a refused grab ends the running bar as cancelled. The
// options menu and the folder chooser borrow the input meanwhile. GUI
// thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QObject>
#include <QRect>

#include "Glimra/Overlays/CaptureBarModel.hpp"
#include "Glimra/Overlays/CaptureBarTypes.hpp"
#include "Glimra/Overlays/CaptureCanvasPainter.hpp"
#include "GlimraCore/Capture/ScreenCaptureService.hpp"
#include "Platform/WindowSystem/WindowSystem.hpp"

class CaptureCanvasView;
class MacCaptureDockBarView;

class MacStyleCaptureBarController final : public QObject, public CaptureBarPort {
public:
    // The displays with their identifiers and frames.
    using ListDisplays = std::function<std::vector<CaptureDisplayInfo>()>;
    // A still of one display without the cursor and our windows; runs on a pool thread; may throw.
    using CaptureStill = std::function<QImage(std::uint32_t displayID)>;

    MacStyleCaptureBarController(platform::WindowSystem& windowSystem, ListDisplays displays, CaptureStill still,
                                 std::int64_t ownPid);
    ~MacStyleCaptureBarController() override;

    QCoro::Task<MacCaptureBarOutcome> present(QuickCaptureTool initialTool, std::optional<InitialRegion> initialRegion,
                                              CaptureOutputAction outputAction, CaptureBarOptionsSnapshot options,
                                              std::vector<CaptureWindowInfo> windows, VeskLanguage language) override;
    void finish() override { finish(MacCaptureBarOutcome::Cancelled{}); }
    // Closes what is shown and resumes the pending present once.
    void finish(glimra::overlays::CaptureBarChoice choice);

    const CaptureDockBarState& dockState() const { return dockState_; }
    CaptureCanvasView* canvas() const;
    MacCaptureDockBarView* dock() const;
    // Where the dock is shown, in the window system's pixels; follows a drag.
    std::optional<QRect> dockPixels() const;
    const std::optional<FrontmostApp>& previousFrontmostApp() const { return previousFrontmostApp_; }

    // Called once canvas and dock are up and the input is held.
    std::function<void()> onPresented;

    // Answers to the canvas and the dock, also for tests.
    void switchTool(QuickCaptureTool tool);
    void toggleOutput();
    void selectOutputAction(CaptureOutputAction action);
    void selectAspectPreset(CaptureAspectPreset preset);
    void executeCurrentTool();
    void chooseDownloadFolder();

private:
    struct Session;
    void show(Session& session, const glimra::overlays::CaptureBarScreen& screen, qreal scale,
              CaptureCanvasBackdrop still, const QRectF& selection, std::vector<CaptureWindowInfo> windows,
              VeskLanguage language);
    void grab(Session& session);
    void setInputLent(bool lent);

    platform::WindowSystem& windowSystem_;
    ListDisplays displays_;
    CaptureStill still_;
    std::int64_t ownPid_;
    CaptureDockBarState dockState_;
    std::shared_ptr<Session> session_;
    std::uint32_t activeDisplayID_ = 0;
    std::optional<FrontmostApp> previousFrontmostApp_;
};
