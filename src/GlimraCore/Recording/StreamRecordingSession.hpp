#pragma once
// One screen recording in progress: grabs the screen at a constant frame
// rate, takes system audio and the microphone, and writes them into one MP4
// file (H.264 High or HEVC, AAC). Paused stretches are cut out of the file,
// the webcam bubble is drawn into every frame when it is on, a throttled
// preview frame and audio level go to the caller, and clicks and shortcuts
// are logged on the recording's own clock. stop() finishes the file.
//
// While it runs the recording goes into a hidden work file beside the output
// (RecordingWorkFile) as a fragmented MP4, so a crash or a kill keeps all
// but about the last second of it for salvageInterruptedRecordings; stop() makes
// the plain MP4 at the output from it. A writer failure (a full disk) is
// told through the failure callback at once, and the work file is kept.
//
// Threads: a capture thread grabs frames on the monotonic clock and hands
// them over through a bounded queue (a tick that finds it full is counted
// as dropped and not grabbed; the capture thread never waits). The audio sources deliver from threads of
// their own. One writer thread encodes everything in order; the preview and
// audio-level callbacks are called there. setPaused, recordClick and
// recordKeystroke may be called from any thread; start and stop from one
// controlling thread, once each.

#include <atomic>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <QImage>
#include <QSizeF>

#include "GlimraCore/Model/Geometry.hpp"
#include "GlimraCore/Model/RecordingConfig.hpp"
#include "GlimraCore/Recording/RecordingEventLog.hpp"
#include "GlimraCore/Recording/RecordingResult.hpp"
#include "GlimraCore/Recording/RecordingStatistics.hpp"
#include "Platform/Audio/AudioCaptureSource.hpp"
#include "Platform/Capture/ScreenFrameGrabber.hpp"

class RecordingWorkFile;
class WebcamCaptureSession;

class StreamRecordingSession {
public:
    using PreviewCallback = std::function<void(const QImage&)>;
    using AudioLevelCallback = std::function<void(float)>;
    // Called once, on the writer thread, with the media layer's text.
    using FailureCallback = std::function<void(const std::string&)>;

    struct Sources {
        std::unique_ptr<platform::ScreenFrameGrabber> screen;
        // Absent: the file has no such track.
        std::unique_ptr<platform::AudioCaptureSource> systemAudio;
        std::unique_ptr<platform::AudioCaptureSource> microphone;
    };

    using Statistics = RecordingStatistics;

    static constexpr double kPreviewIntervalSeconds = 0.14;
    static constexpr double kAudioLevelIntervalSeconds = 0.09;
    // Frames waiting for the writer: three quarters of a second of them
    // within a memory budget, at least this many.
    static constexpr std::size_t kMinFrameQueueCapacity = 8;

    // Creates the output folder, replaces an existing file and makes the work
    // file. Throws GlimraError::videoWriteFailed when the file can't be made.
    StreamRecordingSession(Sources sources, const RecordingConfig& config, std::filesystem::path outputURL,
                           QSizeF videoSize, std::shared_ptr<WebcamCaptureSession> webcamSession,
                           PreviewCallback onPreviewFrame, AudioLevelCallback onAudioLevel,
                           FailureCallback onFailure = {});
    // A session dropped without stop() ends its threads and removes its
    // unfinished file.
    ~StreamRecordingSession();
    StreamRecordingSession(const StreamRecordingSession&) = delete;
    StreamRecordingSession& operator=(const StreamRecordingSession&) = delete;

    // Starts the capture and the audio, then opens the encoder and starts the
    // writer; frames and audio of the meantime wait in the queue. Throws
    // GlimraError::videoWriteFailed when the encoder can't be opened (the
    // capture is then stopped and the work file removed).
    void start();
    // The same state again changes nothing.
    void setPaused(bool paused);
    // Logged at the given monotonic time (now when none), unless paused.
    void recordClick(GlimraPoint normalizedPoint, std::optional<double> monotonicTime = std::nullopt);
    void recordKeystroke(const std::string& label, std::optional<double> monotonicTime = std::nullopt);
    // Finishes the file. Throws GlimraError::videoWriteFailed ("Recording
    // stopped before any video frames arrived." when none came; the file is
    // then removed; after a writer failure the work file stays for salvage)
    // and recordingNotActive when called a second time.
    RecordingResult stop();

    Statistics statistics() const;

private:
    struct Writer;
    void grabLoop();
    void writeLoop();
    void halt();
    void releaseCapture();

    Sources sources_;
    RecordingConfig config_;
    std::filesystem::path outputURL_;
    QSizeF videoSize_;
    std::shared_ptr<WebcamCaptureSession> webcam_;
    RecordingEventLog events_;
    std::unique_ptr<RecordingWorkFile> workFile_;
    std::unique_ptr<Writer> writer_;

    std::mutex pauseMutex_;
    bool pauseRequested_ = false;
    std::atomic<bool> pausedForGrabber_{false};
    std::atomic<bool> stopGrabbing_{false};
    // When stop() was called (or the session dropped); nothing grabbed or
    // heard later is written. Taken under `stopMutex_` with the stop of the
    // grabbing, as each frame's time is.
    std::mutex stopMutex_;
    std::atomic<double> stopTime_{std::numeric_limits<double>::infinity()};
    // The stop on the file's clock; NaN until stop() has found it.
    std::atomic<double> endSeconds_{std::numeric_limits<double>::quiet_NaN()};
    std::atomic<std::int64_t> framesGrabbed_{0};
    std::atomic<std::int64_t> framesDropped_{0};
    std::thread grabThread_;
    std::thread writerThread_;
    bool started_ = false;
    bool stopped_ = false;
};
