#pragma once
// The error of the media layer: a file that can't be opened, decoded or written.

#include <stdexcept>
#include <string>

namespace platform::media {

class MediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that opens but holds no video stream.
class NoVideoStreamError : public MediaError {
public:
    NoVideoStreamError() : MediaError("Source video has no video track.") {}
};

} // namespace platform::media
