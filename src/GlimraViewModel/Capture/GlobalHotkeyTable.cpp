#include "GlimraViewModel/Capture/GlobalHotkeyTable.hpp"

namespace {

constexpr std::uint32_t kCommandOption = VeskHotkeyDescriptor::cmdOptionFlag;

// Key codes of the key positions on an ANSI keyboard; the digit row is not
// in numeric order (5 sits at 0x17, 6 at 0x16).
constexpr std::array<GlobalHotkeyBinding, glimra::kGlobalHotkeyCount> kTable{{
    {{0x12, kCommandOption}, GlobalHotkeyCommand::captureFullScreen, "1"},
    {{0x13, kCommandOption}, GlobalHotkeyCommand::captureRegionInteractive, "2"},
    {{0x14, kCommandOption}, GlobalHotkeyCommand::quickOCRCapture, "3"},
    {{0x15, kCommandOption}, GlobalHotkeyCommand::toggleRecording, "4"},
    {{0x17, kCommandOption}, GlobalHotkeyCommand::captureDelayedFullScreen, "5"},
    {{0x16, kCommandOption}, GlobalHotkeyCommand::captureLastRegion, "6"},
    {{0x1A, kCommandOption}, GlobalHotkeyCommand::startRegionRecordingInteractive, "7"},
    {{0x1C, kCommandOption}, GlobalHotkeyCommand::pickScreenColorInteractive, "8"},
    {{0x31, kCommandOption}, GlobalHotkeyCommand::openCaptureBar, "Space"},
}};

} // namespace

namespace glimra {

const std::array<GlobalHotkeyBinding, kGlobalHotkeyCount>& globalHotkeyTable() { return kTable; }

std::string chordText(const GlobalHotkeyBinding& binding) { return std::string("Ctrl+Alt+") + binding.keyName; }

} // namespace glimra
