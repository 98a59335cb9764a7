#pragma once
// A studio whose capture service records from a scripted screen (flat
// colours, no sound, no input monitor, no camera) into real MP4 files, with a
// countdown the test can hold open.

#include <QThread>

#include "../Capture/CaptureFixture.hpp"
#include "GlimraCore/Capture/RecordingBackends.hpp"
#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraViewModel/Recording/RecordingActivity.hpp"
#include "support/fakes/ScriptedScreenGrabber.hpp"

namespace testsupport {

// Runs out or is cancelled when the test says so.
class HeldCountdown final : public CountdownPort {
public:
    QCoro::Task<bool> runCountdown(std::int64_t seconds, std::string label) override {
        runs.emplace_back(seconds, label);
        co_return co_await answer;
    }
    platform::OneShot<bool> answer;
    std::vector<std::pair<std::int64_t, std::string>> runs;
};

class RecordingFixture : public CaptureFixture {
protected:
    RecordingFixture() {
        RecordingBackends backends;
        backends.screen = [this](const platform::ScreenStreamSource&) -> std::unique_ptr<platform::ScreenFrameGrabber> {
            if (screenFails) throw GlimraError::noDisplayAvailable();
            hidingsWhenScreenOpened = engines.backend ? engines.backend->hidings.size() : 0;
            return std::make_unique<ScriptedScreenGrabber>(QSize(64, 48));
        };
        backends.audio = [](platform::AudioCaptureDevice) -> std::unique_ptr<platform::AudioCaptureSource> {
            throw platform::AudioCaptureError("no sound server in this test");
        };
        backends.input = [](platform::InputMonitorHandlers) { return std::unique_ptr<platform::InputEventMonitor>(); };
        backends.requestCameraAccess = [] { return false; };
        backends.webcam = [] { return std::shared_ptr<WebcamCaptureSession>(); };
        engines.captureService.setRecordingBackends(std::move(backends));
    }

    // A studio that delivers recordings as `action` says, into a download
    // folder of the test; the countdown is held when `held` is set.
    GlimraStudioViewModel& recorder(CaptureOutputAction action = CaptureOutputAction::copyToClipboard,
                                    std::int64_t countdown = 0, bool held = false) {
        GlimraPreferences preferences;
        preferences.captureOutputAction = action;
        preferences.downloadDirectoryPath = downloads().string();
        engines.preferencesStore.save(preferences);
        if (held) {
            const GlimraUIPorts fake = ui.ports();
            const GlimraUIPorts ports{fake.captureBar,       fake.regionSelector, heldCountdown,  fake.quickHUD,
                                      fake.recordingPill,    fake.scrollingPill,  fake.pins,      fake.alerts,
                                      fake.fileChooser,      fake.desktop,        fake.notifier,  fake.sound,
                                      fake.frontmostTracker, fake.clock,          fake.scheduler, fake.makeVideoPlayer};
            viewModel = std::make_unique<GlimraStudioViewModel>(engines.services(), ports);
        } else {
            makeViewModel();
        }
        settle();
        RecordingConfig config = viewModel->recordingConfig();
        config.countdownSeconds = countdown;
        config.fps = 30;
        config.captureSystemAudio = false;
        viewModel->setRecordingConfig(config);
        return *viewModel;
    }

    std::filesystem::path downloads() const { return engines.folder / "Downloads"; }
    std::filesystem::path history() const { return engines.folder / "history"; }

    // Files of the history folder besides its index.
    std::vector<std::filesystem::path> historyMedia() const {
        std::vector<std::filesystem::path> files;
        std::error_code error;
        for (const auto& item : std::filesystem::directory_iterator(history(), error))
            if (item.path().filename() != "history.json") files.push_back(item.path());
        return files;
    }

    // Starts recording and lets a few frames reach the file.
    void recordBriefly(GlimraStudioViewModel& vm) {
        run(vm.startRecording());
        ASSERT_TRUE(vm.isRecording());
        QThread::msleep(400);
    }

    // Stops and waits for the whole delivery; the stop's answer.
    bool stop(GlimraStudioViewModel& vm) {
        bool stored = false;
        auto watched = [](QCoro::Task<bool> inner, bool& result) -> QCoro::Task<> {
            result = co_await std::move(inner);
        };
        run(watched(vm.stopRecording(), stored));
        return stored;
    }

    static QCoro::Task<> watchedStop(QCoro::Task<bool> stop, bool& stored, bool& ended) {
        stored = co_await std::move(stop);
        ended = true;
    }
    // Moves time until `flag` turns true (at most five seconds of it).
    bool waitFor(const bool& flag) {
        for (int step = 0; step < 500 && !flag; ++step) {
            ui.scheduler.advance(std::chrono::milliseconds(10));
            settle();
        }
        return flag;
    }

    bool screenFails = false;
    // How many hides and restores of our windows came before the recording's
    // screen was opened.
    std::size_t hidingsWhenScreenOpened = 0;
    HeldCountdown heldCountdown;
};

} // namespace testsupport
