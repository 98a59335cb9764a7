#pragma once
// What a finished screen recording hands back: the file, its length, its
// natural size and the clicks and shortcuts logged while it ran.

#include <filesystem>
#include <vector>

#include <QSizeF>

#include "GlimraCore/Model/RecordedInputEvents.hpp"

struct RecordingResult {
    std::filesystem::path fileURL;
    double durationSeconds = 0;
    QSizeF naturalSize;
    std::vector<RecordedClickEvent> clickEvents;
    std::vector<RecordedKeystrokeEvent> keystrokeEvents;
};
