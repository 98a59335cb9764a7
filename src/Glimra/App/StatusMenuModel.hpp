#pragma once
// The tray menu as values: the rows for one opening, built from the view
// model's state at that moment, in the interface language. The tray widget
// turns the rows into a QMenu and runs each row's command. Pure; any thread.

#include <optional>
#include <string>
#include <vector>

#include "GlimraCore/Model/CaptureHistoryEntry.hpp"
#include "GlimraCore/Model/CaptureSettings.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

enum class StatusMenuCommand {
    none, // a separator or the recent-captures submenu
    stopRecording,
    togglePauseRecording,
    openCaptureBar,
    captureRegionInteractive,
    captureFullScreen,
    captureWindowInteractive,
    captureLastRegion,
    captureDelayedFullScreen,
    quickOCRCapture,
    startLiveScrollingCapture,
    pickScreenColor,
    startFullScreenRecording,
    startRegionRecording,
    copyHistoryEntry,
    setCaptureOutputAction,
    openStudio,
    openSettings,
    quit,
};

struct StatusMenuState {
    VeskLanguage language = VeskLanguage::en;
    bool isRecording = false;
    bool isRecordingPaused = false;
    double recordingElapsedSeconds = 0;
    QuickCaptureTool lastUsedCaptureTool = QuickCaptureTool::captureArea;
    std::int64_t defaultDelaySeconds = 3;
    CaptureOutputAction captureOutputAction = CaptureOutputAction::copyToClipboard;
    std::vector<CaptureHistoryEntry> historyEntries; // newest first
};

struct StatusMenuRow {
    enum class Kind { item, separator, submenu };
    Kind kind = Kind::separator;
    std::string title; // plain text; "&" is not a mnemonic
    StatusMenuCommand command = StatusMenuCommand::none;
    std::optional<CaptureHistoryEntry> historyEntry;
    std::optional<CaptureOutputAction> outputAction;
    std::vector<StatusMenuRow> children; // the submenu's rows
};

namespace glimra {

inline constexpr std::size_t kStatusMenuRecentCaptures = 6;

std::vector<StatusMenuRow> statusMenuRows(const StatusMenuState& state);

} // namespace glimra
