#pragma once
// The video track of a recording file: its even pixel size and its average
// bit rate for the chosen codec. Pure; any thread.

#include <cstdint>

#include <QSize>
#include <QSizeF>

#include "Platform/Media/MP4Writer.hpp"

struct RecordingVideoFormat {
    QSize size;
    platform::media::VideoCodec codec = platform::media::VideoCodec::h264;
    std::int64_t bitRate = 0; // bit/s

    static constexpr std::int64_t kMinBitRate = 3'500'000;
    static constexpr int kSystemAudioBitRate = 128'000;
    static constexpr int kMicrophoneBitRate = 96'000;
    // Live encoding has to keep up with the grabber on one core; exports,
    // which can take their time, use the writer's slower default.
    static constexpr const char* kLiveEncoderPreset = "superfast";

    // Width and height are the integer parts of the natural size, at least 2,
    // rounded down to even; bits per pixel 4 for H.264 and 3 for HEVC, never
    // below the floor. A size that is not finite counts as 2 x 2.
    static RecordingVideoFormat make(QSizeF naturalSize, bool useHEVC);
};
