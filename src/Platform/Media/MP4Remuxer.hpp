#pragma once
// Rewrites an MP4, fragmented or cut short, as a plain MP4 with its index at
// the front, copying the compressed streams without decoding them. Used to
// finish a recording written in fragments and to rescue one whose writer was
// killed. Synchronous; any thread.

#include <cstdint>
#include <filesystem>
#include <optional>

#include <QSize>

#include "Platform/Media/MediaError.hpp"

namespace platform::media {

// A source with nothing to copy: no MP4 at all, no video track, or not one
// whole video frame. A source holding fragments or media data that can't be
// read throws a plain MediaError instead (it may still hold a recording).
class NothingToRemuxError : public MediaError {
public:
    using MediaError::MediaError;
};

struct RemuxedMP4 {
    QSize videoSize;
    // From the first video frame to the start of the last one.
    double durationSeconds = 0;
    std::int64_t videoFrames = 0;
};

// Copies every video and audio stream of `source` into a new MP4 at
// `destination` (replaced when there). A source that ends inside a fragment
// gives what it holds up to there; a sample written only in part is left out,
// and a fragment whose index is cut short is left out whole.
// Throws MediaError when the source can't be read, holds no whole video
// frame, or the destination can't be written; a destination left unfinished
// is removed. NothingToRemuxError says the source itself holds nothing.
//
// The last frame is shown for a usual frame's length; with `endSeconds` (where
// the recording stopped, in seconds of the file) no longer than up to there,
// and no track of the file runs past it.
RemuxedMP4 remuxToFaststartMP4(const std::filesystem::path& source, const std::filesystem::path& destination,
                               std::optional<double> endSeconds = std::nullopt);

} // namespace platform::media
