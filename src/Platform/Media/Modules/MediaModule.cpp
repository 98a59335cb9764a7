// The media module: the FFmpeg side of Platform/Media behind one table
// (MediaModule.hpp), for programs that load FFmpeg only when a video is
// first read, written or drawn.

#include "Platform/Media/Modules/MediaModule.hpp"

namespace {

using namespace platform::media;

// Fills one table with entries that forward to the video reader, audio reader, MP4 writer and
// decoded frame classes, and hands out its address. Readers and writers travel as void* handles:
// an open entry creates the object, the other entries cast the handle back, and the matching close
// entry deletes it. The casts check nothing, so a handle must go only to entries of its own kind,
// and not after its close. Exceptions are not caught here; they pass through the entries to the
// caller.
VideoReader* videoReader(void* reader) { return static_cast<VideoReader*>(reader); }
AudioReader* audioReader(void* reader) { return static_cast<AudioReader*>(reader); }
MP4Writer* writer(void* object) { return static_cast<MP4Writer*>(object); }
// Chosen for entries that take a const handle; it lets them call only the writer's const methods.
const MP4Writer* writer(const void* object) { return static_cast<const MP4Writer*>(object); }

// Each entry is assigned by hand, so one added to MediaModuleAPI needs its line here too; the
// compiler does not report a missing one.
MediaModuleAPI makeAPI() {
    MediaModuleAPI api;
    // If the constructor throws, `new` releases the memory and the caller gets no handle, so there
    // is nothing to close.
    api.openVideoReader = [](const std::filesystem::path& file) -> void* { return new VideoReader(file); };
    api.closeVideoReader = [](void* reader) { delete videoReader(reader); };
    // The return type is written out because a lambda would otherwise deduce a plain VideoInfo and
    // return a copy.
    api.videoInfo = [](const void* reader) -> const VideoInfo& {
        return static_cast<const VideoReader*>(reader)->info();
    };
    api.setMaximumSize = [](void* reader, QSize size) { videoReader(reader)->setMaximumSize(size); };
    api.seekVideo = [](void* reader, double seconds) { videoReader(reader)->seek(seconds); };
    api.seekToShownFrame = [](void* reader, double seconds) { videoReader(reader)->seekToShownFrame(seconds); };
    api.nextVideoFrame = [](void* reader) { return videoReader(reader)->next(); };
    api.nextDecodedFrame = [](void* reader) { return videoReader(reader)->nextDecoded(); };

    api.openAudioReader = [](const std::filesystem::path& file) -> void* { return new AudioReader(file); };
    // Deleting a null handle does nothing, here as in the other close entries.
    api.closeAudioReader = [](void* reader) { delete audioReader(reader); };
    api.hasAudio = [](const void* reader) { return static_cast<const AudioReader*>(reader)->hasAudio(); };
    api.seekAudio = [](void* reader, double seconds) { audioReader(reader)->seek(seconds); };
    api.nextAudioChunk = [](void* reader) { return audioReader(reader)->next(); };

    api.openWriter = [](const std::filesystem::path& file, const MP4WriterSettings& settings) -> void* {
        return new MP4Writer(file, settings);
    };
    // Same writer class as openWriter, through the constructor that takes a descriptor; both
    // handles work with the same entries and end in closeWriter.
    api.openWriterOnDescriptor = [](int fd, const MP4WriterSettings& settings) -> void* {
        return new MP4Writer(fd, settings);
    };
    api.closeWriter = [](void* object) { delete writer(object); };
    api.writeImage = [](void* object, const QImage& frame, double timeSeconds) {
        return writer(object)->writeVideoFrame(frame, timeSeconds);
    };
    api.prepareVideoFrame = [](const void* object, const QImage& frame) {
        return writer(object)->prepareVideoFrame(frame);
    };
    api.prepareScaledVideoFrame = [](const void* object, const DecodedVideoFrame& frame, QRect source) {
        return writer(object)->prepareScaledVideoFrame(frame, source);
    };
    // Calls the same method name as writeImage; the overload is picked by the frame's type,
    // MP4VideoFrame here and QImage there.
    api.writePrepared = [](void* object, const MP4VideoFrame& frame, double timeSeconds) {
        return writer(object)->writeVideoFrame(frame, timeSeconds);
    };
    api.writeAudio = [](void* object, const float* interleaved, std::size_t frameCount,
                        std::optional<double> timeSeconds) {
        writer(object)->writeAudio(interleaved, frameCount, timeSeconds);
    };
    api.writeMicrophoneAudio = [](void* object, const float* samples, std::size_t frameCount,
                                  std::optional<double> timeSeconds) {
        writer(object)->writeMicrophoneAudio(samples, frameCount, timeSeconds);
    };
    // Leaves the handle alive: only closeWriter deletes the writer, so it is still due after this.
    api.finish = [](void* object) { writer(object)->finish(); };
    api.videoFramesWritten = [](const void* object) { return writer(object)->videoFramesWritten(); };
    api.audioSecondsWritten = [](const void* object) { return writer(object)->audioSecondsWritten(); };

    // From here on the entries take no handle: they work on the frames, images or paths passed in,
    // so no reader or writer has to be open for them.
    api.frameFromImage = [](const QImage& image, double timeSeconds) {
        return DecodedVideoFrame::fromImage(image, timeSeconds);
    };
    api.frameSize = [](const DecodedVideoFrame& frame) { return frame.size(); };
    api.drawScaled = [](const DecodedVideoFrame& frame, QRect source, QImage& destination, QRect target) {
        frame.drawScaled(source, destination, target);
    };
    api.frameToImage = [](const DecodedVideoFrame& frame) { return frame.toImage(); };
    api.releaseThreadScratch = [] { DecodedVideoFrame::releaseThreadScratch(); };

    api.remuxToFaststartMP4 = [](const std::filesystem::path& source, const std::filesystem::path& destination,
                                 std::optional<double> endSeconds) {
        return platform::media::remuxToFaststartMP4(source, destination, endSeconds);
    };
    return api;
}

} // namespace

extern "C" __attribute__((visibility("default"))) const MediaModuleAPI* glimra_media_api() {
    // Built on the first call, once even if several threads arrive together. Later calls return
    // the same address; the table belongs to the module, so callers must not free it or use it
    // after unloading the module.
    static const MediaModuleAPI api = makeAPI();
    return &api;
}
