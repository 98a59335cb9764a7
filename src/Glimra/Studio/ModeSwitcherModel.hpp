#pragma once
// The mode switcher's trailing status, as a plain value: the recording pill,
// the clipboard pill or the shortcut hint, in that order of precedence.

#include <cstdint>
#include <optional>

#include <QString>

#include "VeskKit/Localization/VeskLanguage.hpp"

namespace glimra::studio {

enum class ModeStatusKind { recording, paused, clipboard, hint };

struct ModeStatus {
    ModeStatusKind kind = ModeStatusKind::hint;
    QString text;
};

ModeStatus modeSwitcherStatus(bool isRecording, bool isPaused, std::int64_t fps,
                              const std::optional<QString>& clipboardSummary, VeskLanguage language);

} // namespace glimra::studio
