#pragma once
// Decodes the first video stream of a media file into RGBA images, with the
// stream's display rotation applied. One reader per thread; not thread-safe.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QImage>
#include <QSize>

#include "Platform/Media/DecodedVideoFrame.hpp"

namespace platform::media {

struct VideoInfo {
    QSize size;              // as displayed, rotation applied
    QSize codedSize;         // as stored
    int rotationDegrees = 0; // clockwise turn applied to stored frames: 0, 90, 180 or 270
    double frameRate = 0;    // nominal frames per second
    double durationSeconds = 0;
    bool hasAudio = false;
    std::string codecName; // "h264", "hevc", ...
    int profile = -1;      // the codec's profile number, -1 when unknown
    std::string codecTag;  // four characters, e.g. "avc1", "hvc1"
};

struct VideoFrame {
    QImage image;           // Format_RGBA8888_Premultiplied, opaque
    double timeSeconds = 0; // presentation time on the file's timeline
};

class VideoReader {
public:
    // Throws MediaError when the file can't be opened or holds no video stream.
    explicit VideoReader(const std::filesystem::path& file);
    ~VideoReader();
    VideoReader(const VideoReader&) = delete;
    VideoReader& operator=(const VideoReader&) = delete;

    const VideoInfo& info() const;
    // Scales decoded frames down to fit inside `size` (aspect kept); an empty size
    // means full size.
    void setMaximumSize(QSize size);
    // The next frame at or after `seconds` comes next.
    void seek(double seconds);
    // The frame on screen at `seconds` (the last one starting at or before
    // it; the last frame for a time past the end) comes next, then the ones
    // after it.
    void seekToShownFrame(double seconds);
    // The next frame, or nothing at the end of the stream. Throws MediaError when
    // reading or decoding fails part-way (a damaged file is never a short success).
    std::optional<VideoFrame> next();
    // The same, left in the decoder's pixel format (setMaximumSize does not
    // apply); the frame may outlive the reader.
    std::optional<DecodedVideoFrame> nextDecoded();

    // How many readers this process has open now: each holds a decoder with
    // its threads and frame pool. For tests of who keeps one.
    static int openCount();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::media
