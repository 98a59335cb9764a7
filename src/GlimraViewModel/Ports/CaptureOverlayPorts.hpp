#pragma once
// What the view model asks of the capture overlays: the frozen-screen capture
// bar, the region selector and the countdown. Each call shows its overlay and
// returns the user's choice when it closes; the outcome names the application
// that was in front when the overlay opened. Implemented by the application's
// overlays; GUI thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QCoro/QCoroTask>
#include <QRectF>

#include "GlimraCore/Capture/ScreenCaptureService.hpp"
#include "GlimraCore/Model/CaptureSettings.hpp"
#include "GlimraViewModel/Ports/FrontmostAppTracker.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

enum class OverlayInitialMode { area, window, colorPicker };

struct SmartSelectionOutcome {
    struct Region {
        QRectF localRect; // points, display-local, top-left origin
        std::uint32_t displayID = 0;
    };
    struct Window {
        CaptureWindowInfo window;
    };
    struct PickedColor {
        std::string hex;
    };
    struct Cancelled {};

    std::variant<Region, Window, PickedColor, Cancelled> choice = Cancelled{};
    std::optional<FrontmostApp> previousFrontmostApp;
};

struct CaptureBarOptionsSnapshot {
    std::int64_t timerSeconds = 0;
    bool includeCursor = false;
    bool systemAudio = true;
    bool microphone = false;
    bool webcamPiP = false;
    std::int64_t fps = 60;
    ClipboardImageMode clipboardMode = ClipboardImageMode::nativeRetinaPNG;
    std::string downloadFolderName;
};

struct MacCaptureBarOutcome {
    struct ExecuteArea {
        QuickCaptureTool tool = QuickCaptureTool::captureArea;
        QRectF localRect;
        std::uint32_t displayID = 0;
    };
    struct ExecuteWindow {
        CaptureWindowInfo window;
    };
    struct ExecuteFullScreen {
        QuickCaptureTool tool = QuickCaptureTool::captureFullScreen;
        std::uint32_t displayID = 0;
    };
    struct PickedColor {
        std::string hex;
    };
    struct OpenStudio {};
    struct Cancelled {};

    std::variant<ExecuteArea, ExecuteWindow, ExecuteFullScreen, PickedColor, OpenStudio, Cancelled> choice =
        Cancelled{};
    std::optional<FrontmostApp> previousFrontmostApp;
};

class CaptureBarPort {
public:
    struct InitialRegion {
        QRectF rect;
        std::uint32_t displayID = 0;
    };

    virtual ~CaptureBarPort() = default;
    virtual QCoro::Task<MacCaptureBarOutcome>
    present(QuickCaptureTool initialTool, std::optional<InitialRegion> initialRegion, CaptureOutputAction outputAction,
            CaptureBarOptionsSnapshot options, std::vector<CaptureWindowInfo> windows, VeskLanguage language) = 0;
    // Closes a bar still open, as on quit; its pending present() ends cancelled.
    virtual void finish() = 0;

    std::function<void(QuickCaptureTool)> onToolChanged;
    std::function<void(CaptureOutputAction)> onOutputActionChanged;
    std::function<void(const CaptureBarOptionsSnapshot&)> onOptionsChanged;
    // Returns the name the dock shows for the download folder.
    std::function<std::string()> onChooseDownloadFolder;
};

class RegionSelectorPort {
public:
    virtual ~RegionSelectorPort() = default;
    virtual QCoro::Task<SmartSelectionOutcome> selectTarget(OverlayInitialMode initialMode,
                                                            std::vector<CaptureWindowInfo> windows,
                                                            VeskLanguage language,
                                                            std::optional<std::string> hintOverride) = 0;
};

class CountdownPort {
public:
    virtual ~CountdownPort() = default;
    // True when the countdown ran out (or `seconds` was under 1), false when
    // the user cancelled it.
    virtual QCoro::Task<bool> runCountdown(std::int64_t seconds, std::string label) = 0;
};
