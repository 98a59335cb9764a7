#pragma once
// The nine system-wide shortcuts of the application, in the order they are
// registered (so a fresh manager gives them the ids 1 to 9). All use Command
// and Option, which this desktop reads as Ctrl+Alt. Data only; any thread.

#include <array>
#include <string>

#include "VeskKit/HotKeys/VeskHotkeyDescriptor.hpp"

enum class GlobalHotkeyCommand {
    captureFullScreen,
    captureRegionInteractive,
    quickOCRCapture,
    toggleRecording,
    captureDelayedFullScreen,
    captureLastRegion,
    startRegionRecordingInteractive,
    pickScreenColorInteractive,
    openCaptureBar,
};

struct GlobalHotkeyBinding {
    VeskHotkeyDescriptor descriptor;
    GlobalHotkeyCommand command;
    const char* keyName; // the key as the user sees it: "1" ... "8", "Space"
};

namespace glimra {

inline constexpr std::size_t kGlobalHotkeyCount = 9;

const std::array<GlobalHotkeyBinding, kGlobalHotkeyCount>& globalHotkeyTable();

// "Ctrl+Alt+3", as this desktop writes the shortcut.
std::string chordText(const GlobalHotkeyBinding& binding);

} // namespace glimra
