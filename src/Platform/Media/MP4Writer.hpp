#pragma once
// Encodes RGBA frames (H.264 High or HEVC tagged hvc1), interleaved float
// stereo audio (AAC, 48 kHz, 128 kb/s) and, as a further track, mono
// microphone audio (AAC, 48 kHz) into an MP4 file. Video times are kept
// on a 1/600 s clock. One writer per thread; not thread-safe.
//
// A plain file keeps its index at the front ("faststart") and is playable
// only once finish() has run. A fragmented file (`fragmented`) is written
// as a run of self-contained fragments of at most half a second each and goes to
// disk as they close, so a process killed while writing leaves everything
// up to the last fragment readable; remuxToFaststartMP4 turns it into a
// plain file.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QImage>
#include <QRect>
#include <QSize>

#include "Platform/Media/DecodedVideoFrame.hpp"

namespace platform::media {

enum class VideoCodec { h264, hevc };

struct MP4WriterSettings {
    QSize size; // even width and height
    VideoCodec codec = VideoCodec::h264;
    std::int64_t bitRate = 8'000'000; // average video bit rate, bit/s
    double frameRate = 30;            // nominal rate, for rate control and keyframe spacing
    bool audio = false;
    int audioBitRate = 128'000;
    std::string preset = "veryfast"; // encoder speed preset
    bool microphone = false;         // a mono track after the stereo one
    int microphoneBitRate = 96'000;
    bool fragmented = false; // see the comment above
};

// A frame already converted for the encoder; see MP4Writer::prepareVideoFrame.
class MP4VideoFrame {
public:
    struct Data;
    MP4VideoFrame() = default;
    explicit MP4VideoFrame(std::shared_ptr<Data> data) : data_(std::move(data)) {}
    const std::shared_ptr<Data>& data() const { return data_; }

private:
    std::shared_ptr<Data> data_;
};

class MP4Writer {
public:
    static constexpr int kTimeScale = 600;

    // Creates the file; throws MediaError when an encoder or the file can't be opened.
    MP4Writer(const std::filesystem::path& file, const MP4WriterSettings& settings);
    // Writes into the empty file `fd`, open for reading and writing (the index
    // is moved to the front by reading back), through a copy of the
    // descriptor; the caller keeps its own. The file is never opened by name.
    MP4Writer(int fd, const MP4WriterSettings& settings);
    ~MP4Writer();
    MP4Writer(const MP4Writer&) = delete;
    MP4Writer& operator=(const MP4Writer&) = delete;

    // Appends a frame shown from `timeSeconds`; frames whose time does not move
    // forward on the 1/600 s clock are dropped (returns false).
    bool writeVideoFrame(const QImage& frame, double timeSeconds);
    // Converts a frame for this writer's encoder. Safe to call from any
    // thread while the writer is in use, so conversion can run in parallel.
    MP4VideoFrame prepareVideoFrame(const QImage& frame) const;
    // Scales the `source` part of a decoded frame straight into the encoder's
    // format, like prepareVideoFrame of the drawn crop; nothing when the frame
    // is rotated or its format or colour matrix differ from the encoder's.
    std::optional<MP4VideoFrame> prepareScaledVideoFrame(const DecodedVideoFrame& frame, QRect source) const;
    bool writeVideoFrame(const MP4VideoFrame& frame, double timeSeconds);
    // Appends audio. With a time, a gap before it is filled with silence and
    // samples overlapping audio already written are dropped; without one the
    // samples follow the previous ones.
    void writeAudio(const float* interleaved, std::size_t frameCount, std::optional<double> timeSeconds = {});
    // The same for the mono microphone track.
    void writeMicrophoneAudio(const float* samples, std::size_t frameCount, std::optional<double> timeSeconds = {});
    // Fills the audio tracks with silence to the end of the last frame, then
    // flushes the encoders and completes the file. Throws MediaError.
    void finish();

    std::int64_t videoFramesWritten() const;
    double audioSecondsWritten() const;

private:
    void start(const MP4WriterSettings& settings);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::media
