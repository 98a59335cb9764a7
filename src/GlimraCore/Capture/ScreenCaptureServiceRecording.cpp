// The recording side of ScreenCaptureService: one session at a time, its
// webcam feed and its click and shortcut monitors.

#include <algorithm>

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include "GlimraCore/Capture/RecordingBackends.hpp"
#include "GlimraCore/Capture/RecordingStreamPlan.hpp"
#include "GlimraCore/Capture/ScreenCaptureService.hpp"
#include "GlimraCore/Capture/ShortcutLabel.hpp"
#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraCore/Recording/StreamRecordingSession.hpp"
#include "GlimraCore/Recording/WebcamCaptureSession.hpp"
#include "Platform/Capture/ScreenCaptureBackend.hpp"

// What the recording calls share: the lock, the backends to build with and the parts of the
// running session. A non-null session is what counts as recording; webcam, monitor and receiver
// belong to that session and leave together with it in stopRecording().
struct RecordingControl {
    mutable std::mutex mutex;
    // Kept across recordings; a start copies them under the lock, so replacing them affects the
    // next recording and not one already starting.
    RecordingBackends backends = RecordingBackends::system();
    // Reserves the single recording slot while a start is still building its parts and session is
    // still null.
    bool starting = false;
    std::shared_ptr<StreamRecordingSession> session;
    std::shared_ptr<WebcamCaptureSession> webcam;
    std::unique_ptr<platform::InputEventMonitor> monitor;
    QPointer<QObject> receiver; // on the application's main thread
    // Screen area of the latest recording, in the coordinates the input monitor reports. It isn't
    // cleared on stop, so it means something only while session is set.
    QRect recordedArea;
    bool paused = false;
};

namespace {

// An error that already is a GlimraError keeps its own kind; anything else becomes captureFailed
// with the original message.
GlimraError asGlimraError(const std::exception& error) {
    if (const auto* glimra = dynamic_cast<const GlimraError*>(&error)) return *glimra;
    return GlimraError::captureFailed(error.what());
}

// Maps a screen position to fractions of the area: with x 100 and width 200, position 150 gives
// 0.25. The area must not be empty, so both callers test isEmpty() first. Positions outside give
// values below 0 or above 1.
GlimraPoint normalizedIn(const QRect& area, QPoint position) {
    return {(position.x() - area.x()) / double(area.width()), (position.y() - area.y()) / double(area.height())};
}

// Runs `task` on the main thread through its event loop; without an
// application object, here and now.
void onMainThread(QObject* receiver, std::function<void()> task) {
    // The direct call runs on whichever thread the input event came in on.
    if (!receiver) {
        task();
        return;
    }
    // Queued, so the caller returns at once and the task runs later on the thread the receiver
    // lives on. Qt drops tasks still pending when the receiver is destroyed.
    QMetaObject::invokeMethod(receiver, std::move(task), Qt::QueuedConnection);
}

} // namespace

RecordingBackends RecordingBackends::system() {
    RecordingBackends backends;
    backends.screen = platform::makeScreenFrameGrabber;
    backends.audio = platform::makeAudioCaptureSource;
    backends.input = platform::makeInputEventMonitor;
    backends.requestCameraAccess = &WebcamCaptureSession::requestAccessIfNeeded;
    backends.webcam = [] { return std::make_shared<WebcamCaptureSession>(); };
    return backends;
}

std::shared_ptr<RecordingControl> ScreenCaptureService::makeRecordingControl() {
    return std::make_shared<RecordingControl>();
}

void ScreenCaptureService::setRecordingBackends(RecordingBackends backends) {
    std::lock_guard lock(recording_->mutex);
    recording_->backends = std::move(backends);
}

// False while startRecording() is still building, because the session is published as its last
// step.
bool ScreenCaptureService::isRecording() const {
    std::lock_guard lock(recording_->mutex);
    return recording_->session != nullptr;
}

bool ScreenCaptureService::isPaused() const {
    std::lock_guard lock(recording_->mutex);
    return recording_->paused;
}

void ScreenCaptureService::startRecording(const RecordingConfig& config, std::optional<std::uint32_t> displayID,
                                          const std::filesystem::path& outputURL, PreviewCallback onPreviewFrame) {
    // No audio-level or failure callback is passed on this path.
    startRecording(RecordingTarget::display(displayID), config, outputURL, std::move(onPreviewFrame));
}

void ScreenCaptureService::startRecording(const RecordingTarget& target, const RecordingConfig& config,
                                          const std::filesystem::path& outputURL, PreviewCallback onPreviewFrame,
                                          AudioLevelCallback onAudioLevel, FailureCallback onFailure) {
    RecordingControl& control = *recording_;
    RecordingBackends backends;
    {
        // Test and reservation happen under one lock, so of two simultaneous starts one throws.
        // The lock is then released, since the steps below can be slow and the status calls need
        // it.
        std::lock_guard lock(control.mutex);
        if (control.session || control.starting) throw GlimraError::recordingAlreadyActive();
        control.starting = true;
        backends = control.backends;
    }
    // Declared outside the try block so that the catch at the end can stop a camera that is
    // already running.
    std::shared_ptr<WebcamCaptureSession> webcam;
    const auto finishStarting = [&control] {
        std::lock_guard lock(control.mutex);
        control.starting = false;
    };

    try {
        RecordingStreamPlan plan;
        try {
            const auto displays = displayGeometry();
            std::vector<platform::CaptureWindow> windows;
            // Windows are listed only for a window target; the other targets are planned from the
            // displays alone.
            if (std::holds_alternative<RecordingTarget::Window>(target.value)) windows = backend()->windows();
            plan = RecordingStreamPlan::make(target, config, displays, windows);
        } catch (const platform::ScreenCaptureError& error) {
            // A lost connection drops the shared backend so the next call connects anew. That
            // pointer is guarded by mutex_, not by the recording's lock.
            if (error.kind() == platform::ScreenCaptureError::Kind::unavailable) {
                std::lock_guard lock(mutex_);
                backend_.reset();
            }
            throw asGlimraError(error);
        }

        // Camera access is asked for only when the bubble is enabled; a refusal leaves webcam null
        // and the recording goes on.
        if (config.webcamPiP.enabled && backends.requestCameraAccess()) {
            webcam = backends.webcam();
            try {
                webcam->start();
            } catch (const std::exception&) {
                // A camera that won't start leaves the bubble out; the recording goes on.
            }
        }

        StreamRecordingSession::Sources sources;
        // Our windows that show up while it records (alerts, choosers, the
        // studio called back) stay out of the frames.
        plan.source.excludedWindows = [this] { return providedOwnWindows(); };
        // The screen is the one source a recording can't do without, so a failure here ends the
        // start, unlike the audio sources below.
        try {
            sources.screen = backends.screen(plan.source);
        } catch (const std::exception& error) {
            throw asGlimraError(error);
        }
        // A sound server that refuses leaves that track out of the file.
        if (config.captureSystemAudio) try {
                sources.systemAudio = backends.audio(platform::AudioCaptureDevice::systemOutput);
            } catch (const platform::AudioCaptureError&) {
            }
        if (config.captureMicrophone) try {
                sources.microphone = backends.audio(platform::AudioCaptureDevice::microphone);
            } catch (const platform::AudioCaptureError&) {
            }

        auto session = std::make_shared<StreamRecordingSession>(
            std::move(sources), config, outputURL, QSizeF(plan.pixelSize), webcam, std::move(onPreviewFrame),
            std::move(onAudioLevel), std::move(onFailure));
        // Started before the input monitor exists, so the first click already finds a running
        // session.
        session->start();

        // Clicks and shortcuts are handled on the main thread, against the
        // area as it was when the recording started.
        QPointer<QObject> receiver;
        if (auto* app = QCoreApplication::instance()) {
            // Made on the calling thread and then handed to the application's thread, because Qt
            // lets an object be moved only from the thread it lives on.
            receiver = new QObject();
            receiver->moveToThread(app->thread());
        }
        // The handlers hold the session weakly, so an event still queued after a stop can't keep
        // the session alive; it finds nothing and returns.
        const std::weak_ptr<StreamRecordingSession> weak = session;
        const QRect area = plan.recordedArea;
        platform::InputMonitorHandlers handlers;
        handlers.onClick = [weak, area, receiver](const platform::PointerClick& click) {
            onMainThread(receiver, [weak, area, click] {
                const auto live = weak.lock();
                // Clicks outside the area are dropped, not moved to its edge. For an area 200 wide
                // the last pixel inside maps to 199/200, so recorded fractions stay below 1.
                if (!live || area.isEmpty() || !area.contains(click.position)) return;
                // The time comes from the event itself, so waiting in the main thread's queue
                // doesn't shift the click in the recording.
                live->recordClick(normalizedIn(area, click.position), click.monotonicTime);
            });
        };
        if (config.recordKeystrokes)
            handlers.onKeyChord = [weak, receiver](const platform::KeyChord& chord) {
                onMainThread(receiver, [weak, chord] {
                    const auto live = weak.lock();
                    if (!live) return;
                    // Keys without a label, such as plain typing without Ctrl, Alt or Super, are
                    // not logged.
                    if (const auto label = glimra::capture::formatShortcutLabel(chord.keysym, chord.modifiers))
                        live->recordKeystroke(*label, chord.monotonicTime);
                });
            };
        std::unique_ptr<platform::InputEventMonitor> monitor;
        try {
            monitor = backends.input(std::move(handlers));
        } catch (const std::exception&) {
            // Without a way to watch input the recording still runs, without clicks.
        }

        // Publishes everything in one step, so other calls see either no recording or a complete
        // one. The lock ends with the try block, before the catch could take it again through
        // finishStarting.
        std::lock_guard lock(control.mutex);
        control.starting = false;
        control.session = std::move(session);
        control.webcam = std::move(webcam);
        control.monitor = std::move(monitor);
        control.receiver = receiver;
        control.recordedArea = area;
        control.paused = false;
    } catch (...) {
        // Gives back the camera and the reserved slot, so a failed start doesn't block the next
        // one, then passes the error on unchanged.
        if (webcam) webcam->stop();
        finishStarting();
        throw;
    }
}

void ScreenCaptureService::togglePauseRecording() {
    std::lock_guard lock(recording_->mutex);
    if (!recording_->session) return;
    recording_->paused = !recording_->paused;
    recording_->session->setPaused(recording_->paused);
}

void ScreenCaptureService::dropLiveZoomBookmark() {
    std::lock_guard lock(recording_->mutex);
    const RecordingControl& control = *recording_;
    // Needs a running, unpaused session and a monitor to ask for the pointer; when input watching
    // couldn't start, the bookmark is silently ignored.
    if (!control.session || control.paused || control.recordedArea.isEmpty() || !control.monitor) return;
    const auto position = control.monitor->pointerPosition();
    if (!position) return;
    const GlimraPoint point = normalizedIn(control.recordedArea, *position);
    // Unlike a real click, a pointer outside the area is moved to the nearest edge: -0.25 becomes
    // 0 and 1.3 becomes 1.
    control.session->recordClick({std::clamp(point.x, 0.0, 1.0), std::clamp(point.y, 0.0, 1.0)});
}

RecordingResult ScreenCaptureService::stopRecording() {
    std::shared_ptr<StreamRecordingSession> session;
    std::shared_ptr<WebcamCaptureSession> webcam;
    std::unique_ptr<platform::InputEventMonitor> monitor;
    QPointer<QObject> receiver;
    {
        std::lock_guard lock(recording_->mutex);
        RecordingControl& control = *recording_;
        if (!control.session) throw GlimraError::recordingNotActive();
        // Moving the parts out makes the service idle before the slow shutdown, so it stays idle
        // even if session->stop() throws.
        session = std::move(control.session);
        webcam = std::move(control.webcam);
        monitor = std::move(control.monitor);
        receiver = control.receiver;
        control.receiver = nullptr;
        control.paused = false;
    }
    // The monitor goes first so that no new events are posted to the receiver. The receiver lives
    // on the main thread, hence deleteLater() and not a direct delete.
    monitor.reset();
    if (receiver) receiver->deleteLater();
    if (webcam) webcam->stop();
    return session->stop();
}

std::optional<RecordingStatistics> ScreenCaptureService::recordingStatistics() const {
    std::lock_guard lock(recording_->mutex);
    if (!recording_->session) return std::nullopt;
    return recording_->session->statistics();
}
