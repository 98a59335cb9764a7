// The application's side of the media module: the members of VideoReader,
// AudioReader, MP4Writer and DecodedVideoFrame and the remuxer, each handing
// the call to glimra-media.so, which is loaded on the first call. Linked into
// the desktop application in place of the FFmpeg code in Platform (its
// objects come first on the link line, so the archive's are never pulled in);
// every other program links that code directly. Threads as the classes say.

#include <string>

#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/Modules/MediaModule.hpp"
#include "Platform/SharedModule.hpp"

namespace platform::media {

namespace {

const MediaModuleAPI& loadAPI() {
    const std::filesystem::path module = SharedModule::file(kMediaModuleFile);
    const auto fail = [&](const std::string& reason) {
        return MediaError("Video is unavailable: the module " + module.string() + " cannot be loaded (" + reason +
                          ").");
    };
    try {
        const auto entry = reinterpret_cast<GlimraMediaAPIEntry>(SharedModule::symbol(module, kMediaModuleEntryName));
        const MediaModuleAPI* api = entry();
        if (!api || api->version != kMediaModuleVersion) throw fail("it is of another version");
        return *api;
    } catch (const SharedModuleError& error) {
        throw fail(error.what());
    }
}

// Loaded once, by the first call; a failed load is tried again next time.
const MediaModuleAPI& api() {
    static const MediaModuleAPI& loaded = loadAPI();
    return loaded;
}

} // namespace

struct VideoReader::Impl {
    void* reader;
    ~Impl() { api().closeVideoReader(reader); }
};

VideoReader::VideoReader(const std::filesystem::path& file) : impl_(new Impl{api().openVideoReader(file)}) {}
VideoReader::~VideoReader() = default;
const VideoInfo& VideoReader::info() const { return api().videoInfo(impl_->reader); }
void VideoReader::setMaximumSize(QSize size) { api().setMaximumSize(impl_->reader, size); }
void VideoReader::seek(double seconds) { api().seekVideo(impl_->reader, seconds); }
void VideoReader::seekToShownFrame(double seconds) { api().seekToShownFrame(impl_->reader, seconds); }
std::optional<VideoFrame> VideoReader::next() { return api().nextVideoFrame(impl_->reader); }
std::optional<DecodedVideoFrame> VideoReader::nextDecoded() { return api().nextDecodedFrame(impl_->reader); }

struct AudioReader::Impl {
    void* reader;
    ~Impl() { api().closeAudioReader(reader); }
};

AudioReader::AudioReader(const std::filesystem::path& file) : impl_(new Impl{api().openAudioReader(file)}) {}
AudioReader::~AudioReader() = default;
bool AudioReader::hasAudio() const { return api().hasAudio(impl_->reader); }
void AudioReader::seek(double seconds) { api().seekAudio(impl_->reader, seconds); }
std::optional<AudioChunk> AudioReader::next() { return api().nextAudioChunk(impl_->reader); }

struct MP4Writer::Impl {
    void* writer;
    ~Impl() { api().closeWriter(writer); }
};

MP4Writer::MP4Writer(const std::filesystem::path& file, const MP4WriterSettings& settings)
    : impl_(new Impl{api().openWriter(file, settings)}) {}
MP4Writer::MP4Writer(int fd, const MP4WriterSettings& settings)
    : impl_(new Impl{api().openWriterOnDescriptor(fd, settings)}) {}
MP4Writer::~MP4Writer() = default;
bool MP4Writer::writeVideoFrame(const QImage& frame, double timeSeconds) {
    return api().writeImage(impl_->writer, frame, timeSeconds);
}
MP4VideoFrame MP4Writer::prepareVideoFrame(const QImage& frame) const {
    return api().prepareVideoFrame(impl_->writer, frame);
}
std::optional<MP4VideoFrame> MP4Writer::prepareScaledVideoFrame(const DecodedVideoFrame& frame, QRect source) const {
    return api().prepareScaledVideoFrame(impl_->writer, frame, source);
}
bool MP4Writer::writeVideoFrame(const MP4VideoFrame& frame, double timeSeconds) {
    return api().writePrepared(impl_->writer, frame, timeSeconds);
}
void MP4Writer::writeAudio(const float* interleaved, std::size_t frameCount, std::optional<double> timeSeconds) {
    api().writeAudio(impl_->writer, interleaved, frameCount, timeSeconds);
}
void MP4Writer::writeMicrophoneAudio(const float* samples, std::size_t frameCount, std::optional<double> timeSeconds) {
    api().writeMicrophoneAudio(impl_->writer, samples, frameCount, timeSeconds);
}
void MP4Writer::finish() { api().finish(impl_->writer); }
std::int64_t MP4Writer::videoFramesWritten() const { return api().videoFramesWritten(impl_->writer); }
double MP4Writer::audioSecondsWritten() const { return api().audioSecondsWritten(impl_->writer); }

DecodedVideoFrame DecodedVideoFrame::fromImage(const QImage& image, double timeSeconds) {
    return api().frameFromImage(image, timeSeconds);
}
QSize DecodedVideoFrame::size() const { return isNull() ? QSize() : api().frameSize(*this); }
void DecodedVideoFrame::drawScaled(QRect source, QImage& destination, QRect target) const {
    api().drawScaled(*this, source, destination, target);
}
QImage DecodedVideoFrame::toImage() const { return isNull() ? QImage() : api().frameToImage(*this); }
void DecodedVideoFrame::releaseThreadScratch() {
    // Called from destructors; without the module there is nothing to free.
    try {
        api().releaseThreadScratch();
    } catch (const MediaError&) {
    }
}

RemuxedMP4 remuxToFaststartMP4(const std::filesystem::path& source, const std::filesystem::path& destination,
                               std::optional<double> endSeconds) {
    return api().remuxToFaststartMP4(source, destination, endSeconds);
}

} // namespace platform::media
