#pragma once
// The Record menu's entries and the Stop button's text, as plain values.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "GlimraCore/Capture/ScreenCaptureService.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

namespace glimra::studio {

struct RecordMenuItem {
    enum class Kind { fullScreen, area, window } kind;
    QString title;
    std::uint32_t windowID = 0;
    bool separatorBefore = false;
};

inline constexpr std::size_t kRecordMenuWindowLimit = 8;

// Full screen, area, then the first eight windows after a separator.
std::vector<RecordMenuItem> recordMenuItems(const std::vector<CaptureWindowInfo>& windows, VeskLanguage language);

// "Stop 00:07", "Bitir 1:02:05".
QString stopButtonText(double elapsedSeconds, VeskLanguage language);

} // namespace glimra::studio
