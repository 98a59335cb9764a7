#pragma once
// What the history store needs to know of a recording it finds on disk, and
// the reader that learns it with FFmpeg. The store takes the reader as a
// function, so a program that only lists the history never loads FFmpeg.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

struct RecordingFileInfo {
    std::int64_t width = 0;
    std::int64_t height = 0;
    double durationSeconds = 0;
};

// Nothing when the file is no readable recording.
using RecordingProber = std::function<std::optional<RecordingFileInfo>(const std::filesystem::path&)>;

namespace glimra::history {

// Opens the file's first video stream with FFmpeg.
std::optional<RecordingFileInfo> probeRecordingFile(const std::filesystem::path& file);

} // namespace glimra::history
