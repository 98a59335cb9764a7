#pragma once
// How a recording's frames fared so far.

#include <cstdint>

struct RecordingStatistics {
    std::int64_t framesGrabbed = 0;
    std::int64_t framesWritten = 0;
    // Refused by a full queue, or never grabbed because the capture thread
    // fell a whole frame behind.
    std::int64_t framesDropped = 0;
};
