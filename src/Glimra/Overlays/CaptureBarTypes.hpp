#pragma once
// The capture bar's aspect presets and the dock's state. The state outlives
// presentations: each present overwrites the tool, output action, options
// and language but keeps the preset the user ticked last. GUI thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "GlimraCore/Model/CaptureSettings.hpp"
#include "GlimraViewModel/Ports/CaptureOverlayPorts.hpp"
#include "Platform/EnumTable.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

enum class CaptureAspectPreset { free, ratio16x9, ratio4x3, ratio1x1, ratio9x16 };

template <> struct platform::RawValueTable<CaptureAspectPreset> {
    static constexpr EnumRawValues<CaptureAspectPreset, 5> table{{{
        {CaptureAspectPreset::free, "free"},
        {CaptureAspectPreset::ratio16x9, "ratio16x9"},
        {CaptureAspectPreset::ratio4x3, "ratio4x3"},
        {CaptureAspectPreset::ratio1x1, "ratio1x1"},
        {CaptureAspectPreset::ratio9x16, "ratio9x16"},
    }}};
};

struct CaptureDockBarState {
    QuickCaptureTool selectedTool = QuickCaptureTool::captureArea;
    CaptureOutputAction outputAction = CaptureOutputAction::copyToClipboard;
    CaptureAspectPreset aspectPreset = CaptureAspectPreset::free;
    std::int64_t timerSeconds = 0;
    bool includeCursor = false;
    bool systemAudio = true;
    bool microphone = false;
    bool webcamPiP = false;
    std::int64_t fps = 60;
    ClipboardImageMode clipboardMode = ClipboardImageMode::nativeRetinaPNG;
    std::string downloadFolderName = "Downloads";
    VeskLanguage language = VeskLanguage::current();

    CaptureBarOptionsSnapshot options() const;
    void applyOptions(const CaptureBarOptionsSnapshot& options);
};

namespace glimra::overlays {

// Width over height; nothing for `free`.
std::optional<double> aspectRatio(CaptureAspectPreset preset);

} // namespace glimra::overlays
