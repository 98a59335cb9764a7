/*
 * Maps the dock's state to strings and to the next state. The functions keep nothing between
 * calls, so the caller holds the current action, frame rate and timer and passes them in. Titles
 * that differ by language go through veskText with an English and a Turkish version.
 */
#include "Glimra/Overlays/CaptureDockTexts.hpp"

#include "VeskKit/Localization/VeskText.hpp"

namespace glimra::overlays {

std::string primaryButtonTitle(QuickCaptureTool tool, CaptureOutputAction action, VeskLanguage language) {
    using vesk::veskText;
    // These three tools have one fixed title and ignore the output action; the others go on to the
    // choice between recording and capturing.
    switch (tool) {
    case QuickCaptureTool::quickOCR: return veskText("Copy OCR", "Metni Al", language);
    case QuickCaptureTool::scrollingCapture: return veskText("Start Scroll", "Uzun Çek", language);
    case QuickCaptureTool::colorPicker: return veskText("Pick HEX", "Renk Seç", language);
    default: break;
    }
    const bool record = glimra::isVideoMode(tool);
    switch (action) {
    case CaptureOutputAction::copyToClipboard:
        return record ? veskText("Record (Ctrl+V)", "Kaydet (Ctrl+V)", language)
                      : veskText("Capture (Ctrl+V)", "Yakala (Ctrl+V)", language);
    case CaptureOutputAction::downloadToFolder:
        return record ? veskText("Record & Save", "Kaydet & İndir", language)
                      : veskText("Capture & Save", "Yakala & İndir", language);
    case CaptureOutputAction::copyAndDownload:
        return record ? veskText("Record (Ctrl+V+↓)", "Kaydet (Ctrl+V+↓)", language)
                      : veskText("Capture (Ctrl+V+↓)", "Yakala (Ctrl+V+↓)", language);
    }
    return {};
}

// A plain click selects just the clicked output. With Shift, when both are on, the clicked one is
// dropped: Shift on copy leaves downloadToFolder. From a single output Shift gives both, whichever
// toggle was clicked, so a click cannot leave no output selected.
CaptureOutputAction outputActionAfterClick(CaptureOutputToggle toggle, bool shift, CaptureOutputAction current) {
    const bool copy = toggle == CaptureOutputToggle::copy;
    if (!shift) return copy ? CaptureOutputAction::copyToClipboard : CaptureOutputAction::downloadToFolder;
    if (current == CaptureOutputAction::copyAndDownload)
        return copy ? CaptureOutputAction::downloadToFolder : CaptureOutputAction::copyToClipboard;
    return CaptureOutputAction::copyAndDownload;
}

std::int64_t nextFrameRate(std::int64_t fps) { return fps == 60 ? 30 : 60; }

std::string aspectPresetTitle(CaptureAspectPreset preset, VeskLanguage language) {
    switch (preset) {
    case CaptureAspectPreset::free: return vesk::veskText("Freeform", "Serbest", language);
    case CaptureAspectPreset::ratio16x9: return "16:9 (HD / YouTube)";
    case CaptureAspectPreset::ratio4x3: return "4:3";
    case CaptureAspectPreset::ratio1x1: return "1:1 (Square)";
    case CaptureAspectPreset::ratio9x16: return "9:16 (Reels / Shorts)";
    }
    return {};
}

std::string timerItemTitle(std::int64_t seconds, VeskLanguage language) {
    // Negative values count as no timer, as they do in the two functions below.
    if (seconds <= 0) return vesk::veskText("None", "Yok", language);
    return std::to_string(seconds) + "s";
}

std::string timerMenuTitle(std::int64_t seconds, VeskLanguage language) {
    const std::string n = std::to_string(seconds);
    if (seconds <= 0) return vesk::veskText("Timer: None", "Zamanlayıcı: Yok", language);
    return vesk::veskText("Timer: " + n + "s", "Zamanlayıcı: " + n + " sn", language);
}

std::string optionsButtonLabel(std::int64_t seconds, VeskLanguage language) {
    // The short form with "s" is used in both languages, while the timer menu's Turkish title uses
    // "sn".
    if (seconds > 0) return std::to_string(seconds) + "s";
    return vesk::veskText("Options", "Ayar", language);
}

} // namespace glimra::overlays
