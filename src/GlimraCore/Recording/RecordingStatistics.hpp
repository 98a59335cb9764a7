#pragma once
// How a recording's frames fared so far.

#include <cstdint>
#include <optional>

struct RecordingStatistics {
    std::int64_t framesGrabbed = 0;
    std::int64_t framesWritten = 0;
    // Every frame lost on the way: ticks the capture thread fell too far
    // behind to grab, failed grabs, frames refused by a full queue and
    // grabbed frames the writer could not place.
    std::int64_t framesDropped = 0;
    // From the first frame to the stop on the file's clock (pauses cut out):
    // the most the file holds. Known once the recording has stopped.
    std::optional<double> recordedSeconds;
};
