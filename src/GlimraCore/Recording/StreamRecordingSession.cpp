#include "GlimraCore/Recording/StreamRecordingSession.hpp"

#include <cmath>
#include <ctime>
#include <system_error>
#include <utility>
#include <vector>

#include "GlimraCore/History/RecordingFileInfo.hpp"
#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraCore/Recording/AudioLevel.hpp"
#include "GlimraCore/Recording/RecordingTimeline.hpp"
#include "GlimraCore/Recording/RecordingVideoFormat.hpp"
#include "GlimraCore/Recording/RecordingWorkFile.hpp"
#include "GlimraCore/Recording/RecordingWorkQueue.hpp"
#include "GlimraCore/Recording/WebcamBubble.hpp"
#include "GlimraCore/Recording/WebcamCaptureSession.hpp"
#include "Platform/Capture/ScreenCaptureBackend.hpp"
#include "Platform/Media/MediaError.hpp"
#include "Platform/MonotonicClock.hpp"

using glimra::recording::AudioItem;
using glimra::recording::FrameItem;
using glimra::recording::PauseItem;
using glimra::recording::StopItem;

namespace {

constexpr int kAudioSampleRate = 48000;
constexpr std::size_t kAudioQueueCapacity = 1000; // 10 s of 10 ms chunks
constexpr std::size_t kSpareFrames = 4;
// The writer may fall this far behind before ticks go ungrabbed: the frames
// of the start wait while the encoder opens, x264 has its moments, and a busy
// machine's encoder runs behind for long stretches. Within a memory budget
// for the waiting frames. The pool makes a quarter second of buffers at the
// start and keeps what the queue needed since.
constexpr double kFrameQueueSeconds = 0.75;
constexpr std::size_t kFrameQueueBudgetBytes = 256u << 20;
constexpr double kWarmFramesSeconds = 0.25;
constexpr double kMinDurationSeconds = 0.1;
constexpr double kCatchUpFrames = 3;
constexpr const char* kNoFrames = "Recording stopped before any video frames arrived.";
constexpr const char* kFinalizationFailed = "Recording finalization failed.";

void sleepUntil(double monotonic) {
    timespec at{};
    at.tv_sec = static_cast<time_t>(std::floor(monotonic));
    at.tv_nsec = static_cast<long>((monotonic - std::floor(monotonic)) * 1e9);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

} // namespace

// The writer thread's side: the file and every media-clock field.
struct StreamRecordingSession::Writer {
    std::unique_ptr<platform::media::MP4Writer> file;
    RecordingVideoFormat format;
    std::unique_ptr<glimra::recording::RecordingWorkQueue> queue;
    std::unique_ptr<glimra::recording::RecordingFramePool> pool;
    PreviewCallback onPreview;
    AudioLevelCallback onAudioLevel;
    FailureCallback onFailure;
    WebcamPiPStyle webcamStyle;

    // Owned by the writer thread until it is joined.
    RecordingTimeline timeline;
    bool anyFrame = false;
    // Sound that came before the first frame was written: the capture starts
    // first, but a slow first grab may reach the queue after sound heard later.
    std::vector<AudioItem> earlyAudio;
    std::optional<double> lastWritten; // media time of the last written frame
    double lastPreview = 0;
    double lastAudioLevel = 0;
    std::optional<std::string> failure;
    std::atomic<std::int64_t> framesWritten{0};
    platform::media::MP4WriterSettings settings; // the file is opened by start()
    std::size_t warmFrames = 0;                  // buffers made before they are asked for
};

StreamRecordingSession::StreamRecordingSession(Sources sources, const RecordingConfig& config,
                                               std::filesystem::path outputURL, QSizeF videoSize,
                                               std::shared_ptr<WebcamCaptureSession> webcamSession,
                                               PreviewCallback onPreviewFrame, AudioLevelCallback onAudioLevel,
                                               FailureCallback onFailure)
    : sources_(std::move(sources)), config_(config), outputURL_(std::move(outputURL)), videoSize_(videoSize),
      webcam_(std::move(webcamSession)), writer_(std::make_unique<Writer>()) {
    if (!sources_.screen) throw GlimraError::videoWriteFailed("No screen source to record.");
    Writer& w = *writer_;
    w.onPreview = std::move(onPreviewFrame);
    w.onAudioLevel = std::move(onAudioLevel);
    w.onFailure = std::move(onFailure);
    w.webcamStyle = config.webcamPiP;
    w.format = RecordingVideoFormat::make(videoSize, config.useHEVC);
    const QSize frameSize = sources_.screen->frameSize();
    const std::size_t frameBytes = std::max<std::size_t>(1, std::size_t(frameSize.width()) * frameSize.height() * 4);
    const auto framesFor = [&](double seconds) {
        const auto forTime = static_cast<std::size_t>(std::lround(double(config.fps) * seconds));
        return std::max<std::size_t>(
            2, std::min(std::max(kMinFrameQueueCapacity, forTime), kFrameQueueBudgetBytes / frameBytes));
    };
    const std::size_t frameCapacity = framesFor(kFrameQueueSeconds);
    w.warmFrames = std::min(frameCapacity, framesFor(kWarmFramesSeconds)) + kSpareFrames;
    w.queue = std::make_unique<glimra::recording::RecordingWorkQueue>(frameCapacity, kAudioQueueCapacity);
    w.pool = std::make_unique<glimra::recording::RecordingFramePool>(frameSize, frameCapacity + kSpareFrames);

    std::error_code error;
    if (outputURL_.has_parent_path()) std::filesystem::create_directories(outputURL_.parent_path(), error);
    if (error) throw GlimraError::videoWriteFailed(error.message());
    std::filesystem::remove(outputURL_, error);
    if (error) throw GlimraError::videoWriteFailed(error.message());
    workFile_ = std::make_unique<RecordingWorkFile>(outputURL_);

    platform::media::MP4WriterSettings& settings = w.settings;
    settings.size = w.format.size;
    settings.codec = w.format.codec;
    settings.bitRate = w.format.bitRate;
    settings.frameRate = static_cast<double>(config.fps);
    settings.preset = RecordingVideoFormat::kLiveEncoderPreset;
    // A sound stream asked for but refused still leaves its track in the
    // file, silent: a recording with sound switched on never lacks it.
    settings.audio = sources_.systemAudio != nullptr || config.captureSystemAudio;
    settings.audioBitRate = RecordingVideoFormat::kSystemAudioBitRate;
    settings.microphone = sources_.microphone != nullptr || config.captureMicrophone;
    settings.microphoneBitRate = RecordingVideoFormat::kMicrophoneBitRate;
    settings.fragmented = true;
}

StreamRecordingSession::~StreamRecordingSession() {
    if (stopped_) return;
    halt();
    writer_->file.reset();
    workFile_->remove();
}

void StreamRecordingSession::start() {
    if (started_) return;
    started_ = true;
    Writer& w = *writer_;
    // The capture and the audio start first: the file begins with the screen
    // as it was now. What they deliver while the encoder opens waits in the
    // queue, with the times it was grabbed and heard; the writer catches up
    // from there. The pool makes its buffers behind the first frames.
    w.pool->warmInBackground(w.warmFrames);
    grabThread_ = std::thread([this] { grabLoop(); });
    const auto deliver = [this](bool microphone) {
        return [this, microphone](platform::CapturedAudio audio) {
            writer_->queue->pushAudio({std::move(audio), microphone});
        };
    };
    if (sources_.systemAudio) sources_.systemAudio->start(deliver(false));
    if (sources_.microphone) sources_.microphone->start(deliver(true));
    try {
        w.file = std::make_unique<platform::media::MP4Writer>(workFile_->path(), w.settings);
    } catch (const platform::media::MediaError& failure) {
        halt();
        stopped_ = true;
        releaseCapture();
        workFile_->remove();
        throw GlimraError::videoWriteFailed(failure.what());
    }
    writerThread_ = std::thread([this] { writeLoop(); });
}

// The writer thread: encodes frames and audio in queue order until the stop
// item; after a failure it only drains the queue.
void StreamRecordingSession::writeLoop() {
    Writer& w = *writer_;
    const auto writeAudio = [this, &w](AudioItem& audio) {
        auto& chunk = audio.audio;
        const int channels = std::max(1, chunk.channels);
        const double now = platform::monotonicSeconds();
        if (!w.timeline.isPaused() && w.onAudioLevel && now - w.lastAudioLevel >= kAudioLevelIntervalSeconds) {
            w.lastAudioLevel = now;
            w.onAudioLevel(glimra::recording::computeNormalizedAudioLevel(chunk.samples.data(), chunk.samples.size()));
        }
        // Placed by when it was heard: nothing before the first frame,
        // nothing inside a cut, nothing from the stop on.
        if (const double stop = stopTime_.load(); std::isfinite(stop)) w.timeline.end(stop);
        for (const auto& piece : w.timeline.placeAudio(chunk.monotonicTime, chunk.frameCount(), kAudioSampleRate)) {
            const float* samples = chunk.samples.data() + piece.skipFrames * channels;
            if (audio.microphone)
                w.file->writeMicrophoneAudio(samples, piece.frameCount, piece.mediaTime);
            else
                w.file->writeAudio(samples, piece.frameCount, piece.mediaTime);
        }
    };
    for (;;) {
        auto item = w.queue->pop();
        if (std::holds_alternative<StopItem>(item)) return;
        if (auto* pause = std::get_if<PauseItem>(&item)) {
            if (pause->paused)
                w.timeline.pause(pause->time);
            else
                w.timeline.resume();
            continue;
        }
        if (w.failure) {
            if (const auto* frame = std::get_if<FrameItem>(&item); frame && !frame->image.isNull()) ++framesDropped_;
            continue;
        }
        try {
            if (auto* frame = std::get_if<FrameItem>(&item)) {
                // Frames of a pause only mark where the cut begins.
                const bool grabbed = !frame->image.isNull();
                if (!grabbed && !w.timeline.isPaused()) continue;
                const auto at = w.timeline.placeFrame(frame->time);
                if (!at || !grabbed) {
                    w.pool->giveBack(std::move(frame->image));
                    continue;
                }
                if (!w.anyFrame) {
                    w.anyFrame = true;
                    events_.markFirstFrame(frame->time);
                }
                if (w.lastWritten && *at <= *w.lastWritten) {
                    ++framesDropped_;
                    w.pool->giveBack(std::move(frame->image));
                    continue;
                }
                QImage& picture = frame->image;
                if (w.webcamStyle.enabled && webcam_) {
                    if (const auto camera = webcam_->currentImage()) {
                        if (std::abs(picture.width() - w.format.size.width()) > 1 ||
                            std::abs(picture.height() - w.format.size.height()) > 1)
                            picture = picture.scaled(w.format.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                        glimra::recording::compositeWebcamBubble(picture, *camera, w.webcamStyle);
                    }
                }
                if (w.file->writeVideoFrame(picture, *at)) {
                    w.lastWritten = *at;
                    ++w.framesWritten;
                } else {
                    ++framesDropped_;
                }
                for (AudioItem& early : std::exchange(w.earlyAudio, {})) writeAudio(early);
                const double now = platform::monotonicSeconds();
                if (w.onPreview && now - w.lastPreview >= kPreviewIntervalSeconds) {
                    w.lastPreview = now;
                    w.onPreview(picture);
                }
                w.pool->giveBack(std::move(picture));
            } else if (auto* audio = std::get_if<AudioItem>(&item)) {
                if (!w.anyFrame) {
                    if (w.earlyAudio.size() < kAudioQueueCapacity) w.earlyAudio.push_back(std::move(*audio));
                    continue;
                }
                writeAudio(*audio);
            }
        } catch (const std::exception& failure) {
            // A writer that failed once writes nothing more; what reached
            // the work file before stays there.
            w.failure = failure.what();
            if (std::holds_alternative<FrameItem>(item)) ++framesDropped_;
            if (w.onFailure) w.onFailure(*w.failure);
        }
    }
}

void StreamRecordingSession::grabLoop() {
    const double interval = 1.0 / static_cast<double>(std::max<std::int64_t>(1, config_.fps));
    double next = platform::monotonicSeconds();
    for (;;) {
        sleepUntil(next);
        double now;
        {
            // A frame is timed before the stop or not grabbed at all, however
            // long this thread waited between its check and its clock.
            std::lock_guard lock(stopMutex_);
            if (stopGrabbing_) break;
            now = platform::monotonicSeconds();
        }
        FrameItem item;
        item.time = now;
        // While paused only the tick's time matters: nothing is grabbed. A
        // tick the writer has no room for is not grabbed either: on a busy
        // machine that work goes to the encoder instead.
        if (pausedForGrabber_) {
            writer_->queue->pushFrame(std::move(item));
        } else if (!writer_->queue->hasRoomForFrame()) {
            ++framesDropped_;
        } else {
            item.image = writer_->pool->take();
            try {
                sources_.screen->grab(item.image);
                ++framesGrabbed_;
                if (!writer_->queue->pushFrame(std::move(item))) ++framesDropped_;
            } catch (const platform::ScreenCaptureError& failure) {
                if (failure.kind() == platform::ScreenCaptureError::Kind::unavailable) return;
                writer_->pool->giveBack(std::move(item.image));
                ++framesDropped_;
            }
        }
        next += interval;
        // A capture thread held up briefly catches up (each frame keeps its
        // own grab time); one further behind skips the ticks it missed.
        const double after = platform::monotonicSeconds();
        if (after > next + kCatchUpFrames * interval) {
            const auto missed = static_cast<std::int64_t>(std::floor((after - next) / interval));
            if (!pausedForGrabber_) framesDropped_ += missed;
            next += double(missed) * interval;
        }
    }
}

void StreamRecordingSession::setPaused(bool paused) {
    std::lock_guard lock(pauseMutex_);
    if (paused == pauseRequested_) return;
    pauseRequested_ = paused;
    events_.setPaused(paused, platform::monotonicSeconds());
    // Queued first: every frame grabbed after the flag flips finds the writer
    // already in the new state.
    writer_->queue->pushControl(PauseItem{paused, platform::monotonicSeconds()});
    pausedForGrabber_ = paused;
}

void StreamRecordingSession::recordClick(GlimraPoint normalizedPoint, std::optional<double> monotonicTime) {
    events_.recordClick(normalizedPoint, monotonicTime.value_or(platform::monotonicSeconds()));
}

void StreamRecordingSession::recordKeystroke(const std::string& label, std::optional<double> monotonicTime) {
    events_.recordKeystroke(label, monotonicTime.value_or(platform::monotonicSeconds()));
}

void StreamRecordingSession::halt() {
    {
        // The recording ends now: what is grabbed or heard later stays out.
        std::lock_guard lock(stopMutex_);
        stopTime_ = platform::monotonicSeconds();
        stopGrabbing_ = true;
    }
    if (webcam_) webcam_->stop();
    if (grabThread_.joinable()) grabThread_.join();
    if (sources_.systemAudio) sources_.systemAudio->stop();
    if (sources_.microphone) sources_.microphone->stop();
    writer_->queue->pushControl(StopItem{});
    if (writerThread_.joinable()) writerThread_.join();
}

// Nothing of the capture outlives the stop: the grabber (its connection and
// shared memory), the sound streams, the camera and every frame buffer go now,
// even while the caller keeps the session.
void StreamRecordingSession::releaseCapture() {
    writer_->pool->release();
    sources_.screen.reset();
    sources_.systemAudio.reset();
    sources_.microphone.reset();
    webcam_.reset();
}

RecordingResult StreamRecordingSession::stop() {
    if (stopped_) throw GlimraError::recordingNotActive();
    halt();
    stopped_ = true;
    releaseCapture();
    Writer& w = *writer_;
    if (!w.anyFrame) {
        w.file.reset();
        workFile_->remove();
        throw GlimraError::videoWriteFailed(w.failure ? *w.failure : kNoFrames);
    }
    if (w.failure) {
        // Its fragments up to the failure are left for salvage.
        w.file.reset();
        throw GlimraError::videoWriteFailed(*w.failure);
    }
    // The file ends at the stop: its last frame is shown up to there at most.
    w.timeline.end(stopTime_.load());
    const std::optional<double> end = w.timeline.endTime();
    if (end) endSeconds_ = *end;
    double duration = w.lastWritten ? *w.lastWritten : events_.elapsed(platform::monotonicSeconds());
    duration = std::max(duration, kMinDurationSeconds);
    try {
        w.file->finish();
    } catch (const platform::media::MediaError& failure) {
        w.file.reset();
        const std::string detail = failure.what();
        throw GlimraError::videoWriteFailed(detail.empty() ? kFinalizationFailed : detail);
    }
    w.file.reset();
    try {
        RecordingWorkFile::publish(workFile_->path(), outputURL_, end);
        workFile_->remove();
    } catch (const platform::media::MediaError&) {
        // No room for the plain copy: the whole fragmented file, which every
        // reader here plays as well, takes the output's name.
        std::error_code error;
        std::filesystem::rename(workFile_->path(), outputURL_, error);
        if (error) throw GlimraError::videoWriteFailed(error.message());
    }
    // The length handed on is the file's own: its last frame and its sound
    // may run on after the last frame's start, up to the stop.
    if (const auto info = glimra::history::probeRecordingFile(outputURL_); info && info->durationSeconds > 0)
        duration = std::max(info->durationSeconds, kMinDurationSeconds);
    return {outputURL_, duration, videoSize_, events_.clicks(), events_.keystrokes()};
}

StreamRecordingSession::Statistics StreamRecordingSession::statistics() const {
    const double end = endSeconds_.load();
    return {framesGrabbed_.load(), writer_->framesWritten.load(), framesDropped_.load(),
            std::isnan(end) ? std::nullopt : std::optional<double>(end)};
}
