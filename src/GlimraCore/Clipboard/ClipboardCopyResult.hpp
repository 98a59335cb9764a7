#pragma once
// What one image copy put on the clipboard, and the line the user is shown.

#include <chrono>
#include <cstdint>
#include <string>

#include "GlimraCore/Model/CaptureSettings.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

struct ClipboardCopyResult {
    int pixelWidth = 0;
    int pixelHeight = 0;
    std::int64_t pngByteCount = 0;
    ClipboardImageMode mode = ClipboardImageMode::nativeRetinaPNG;
    std::chrono::system_clock::time_point copiedAt{};

    // "Ready for Ctrl+V (2880×1800 · 1.2 MB PNG)" in the given language.
    std::string summary(VeskLanguage language) const;

    bool operator==(const ClipboardCopyResult&) const = default;
};
