#pragma once
// The file a recording writes while it runs: hidden beside the name it gets
// when finished ("." + that name + ".recording"), so the history's sweeps and
// rebuilds pass it by, and held under an exclusive flock for as long as this
// object lives, so a rescue in this or any other process leaves a live
// recording alone (the lock goes with the process, also on a kill -9).
// One owner; not thread-safe.

#include <filesystem>
#include <optional>

#include "Platform/Media/MP4Remuxer.hpp"

class RecordingWorkFile {
public:
    static constexpr const char* kSuffix = ".recording";

    // Creates the work file for `finalPath` (never over an existing one) and
    // locks it. Throws GlimraError::videoWriteFailed.
    explicit RecordingWorkFile(const std::filesystem::path& finalPath);
    // Unlocks; the file stays unless removed.
    ~RecordingWorkFile();
    RecordingWorkFile(const RecordingWorkFile&) = delete;
    RecordingWorkFile& operator=(const RecordingWorkFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    const std::filesystem::path& finalPath() const { return finalPath_; }
    void remove();

    static std::filesystem::path workPathFor(const std::filesystem::path& finalPath);
    // The finished name of a work file; nothing when `workPath` is not named
    // as one ("." + a recording name + ".recording").
    static std::optional<std::filesystem::path> finalPathFor(const std::filesystem::path& workPath);

    // Makes the plain MP4 at `finalPath` from a work file: copied into a
    // temporary file beside it, then renamed over it, so a crash never leaves
    // a half-made file under the final name. `endSeconds`: where the
    // recording stopped in the file, when known; nothing runs past it.
    // Throws MediaError.
    static platform::media::RemuxedMP4 publish(const std::filesystem::path& workPath,
                                               const std::filesystem::path& finalPath,
                                               std::optional<double> endSeconds = std::nullopt);

private:
    std::filesystem::path finalPath_;
    std::filesystem::path path_;
    int fd_ = -1;
};
