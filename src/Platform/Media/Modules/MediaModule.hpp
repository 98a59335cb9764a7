#pragma once
// The entry of the media module (glimra-media.so in
// platform::SharedModule::directory()): the FFmpeg readers, writer, frame
// drawing and remuxer. The desktop application links MediaModuleClient.cpp in
// their place, which loads the module on the first use of any of them, so
// FFmpeg and the eighty-odd libraries it names stay out of its start. Both
// sides are built from this tree with the same compiler and share Qt and the
// C++ runtime, so the table passes C++ values; the module's MediaError
// exceptions reach the application's handlers as they are.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include <QImage>
#include <QRect>
#include <QSize>

#include "Platform/Media/AudioReader.hpp"
#include "Platform/Media/DecodedVideoFrame.hpp"
#include "Platform/Media/MP4Remuxer.hpp"
#include "Platform/Media/MP4Writer.hpp"
#include "Platform/Media/VideoReader.hpp"

namespace platform::media {

inline constexpr const char* kMediaModuleFile = "glimra-media.so";
inline constexpr const char* kMediaModuleEntryName = "glimra_media_api";
// Raised whenever the table changes, so a stale module is refused.
inline constexpr int kMediaModuleVersion = 4;

// One function per member of the classes above; a `void*` is the module's own
// object, made by the matching open function and freed by its close.
struct MediaModuleAPI {
    int version = kMediaModuleVersion;

    void* (*openVideoReader)(const std::filesystem::path& file);
    void (*closeVideoReader)(void* reader);
    const VideoInfo& (*videoInfo)(const void* reader);
    void (*setMaximumSize)(void* reader, QSize size);
    void (*seekVideo)(void* reader, double seconds);
    void (*seekToShownFrame)(void* reader, double seconds);
    std::optional<VideoFrame> (*nextVideoFrame)(void* reader);
    std::optional<DecodedVideoFrame> (*nextDecodedFrame)(void* reader);

    void* (*openAudioReader)(const std::filesystem::path& file);
    void (*closeAudioReader)(void* reader);
    bool (*hasAudio)(const void* reader);
    void (*seekAudio)(void* reader, double seconds);
    std::optional<AudioChunk> (*nextAudioChunk)(void* reader);

    void* (*openWriter)(const std::filesystem::path& file, const MP4WriterSettings& settings);
    void* (*openWriterOnDescriptor)(int fd, const MP4WriterSettings& settings);
    void (*closeWriter)(void* writer);
    bool (*writeImage)(void* writer, const QImage& frame, double timeSeconds);
    MP4VideoFrame (*prepareVideoFrame)(const void* writer, const QImage& frame);
    std::optional<MP4VideoFrame> (*prepareScaledVideoFrame)(const void* writer, const DecodedVideoFrame& frame,
                                                            QRect source);
    bool (*writePrepared)(void* writer, const MP4VideoFrame& frame, double timeSeconds);
    void (*writeAudio)(void* writer, const float* interleaved, std::size_t frameCount,
                       std::optional<double> timeSeconds);
    void (*writeMicrophoneAudio)(void* writer, const float* samples, std::size_t frameCount,
                                 std::optional<double> timeSeconds);
    void (*finish)(void* writer);
    std::int64_t (*videoFramesWritten)(const void* writer);
    double (*audioSecondsWritten)(const void* writer);

    DecodedVideoFrame (*frameFromImage)(const QImage& image, double timeSeconds);
    QSize (*frameSize)(const DecodedVideoFrame& frame);
    void (*drawScaled)(const DecodedVideoFrame& frame, QRect source, QImage& destination, QRect target);
    QImage (*frameToImage)(const DecodedVideoFrame& frame);
    void (*releaseThreadScratch)();

    RemuxedMP4 (*remuxToFaststartMP4)(const std::filesystem::path& source, const std::filesystem::path& destination,
                                      std::optional<double> endSeconds);
};

} // namespace platform::media

extern "C" {
using GlimraMediaAPIEntry = const platform::media::MediaModuleAPI* (*)();
}
