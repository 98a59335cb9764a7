// A real recording on the test desktop (Xvfb, PulseAudio null sink) through
// the studio: filed in the history and opened with its duration.

#include <QElapsedTimer>
#include <QThread>

#include "../Capture/CaptureFixture.hpp"
#include "GlimraViewModel/Recording/RecordingActivity.hpp"
#include "Platform/MonotonicClock.hpp"

using testsupport::CaptureFixture;

namespace {

class RecordingOnTheDesktopTest : public CaptureFixture {};

TEST_F(RecordingOnTheDesktopTest, ATwoSecondRecordingLandsInTheHistoryAndOpensWithItsDuration) {
    ScreenCaptureService screen;
    // The studio goes before the service it holds.
    struct ReleaseStudio {
        std::unique_ptr<GlimraStudioViewModel>& studio;
        ~ReleaseStudio() { studio.reset(); }
    } release{viewModel};
    const GlimraServices fake = engines.services();
    const GlimraServices services{fake.appVersion,       fake.appLogger,         screen,
                                  fake.clipboardService, fake.pasteboard,        fake.renderer,
                                  fake.redactor,         fake.compositor,        fake.stitchService,
                                  fake.historyStore,     fake.preferencesStore,  fake.bookmarkStore,
                                  fake.hotkeyManager,    fake.primaryScreenScale};
    viewModel = std::make_unique<GlimraStudioViewModel>(services, ui.ports());
    GlimraStudioViewModel& vm = *viewModel;
    settle();
    RecordingConfig config = vm.recordingConfig();
    config.fps = 30;
    config.showsCursor = false;
    config.captureSystemAudio = true;
    vm.setRecordingConfig(config);

    // The recording runs from some time in the start call (after the
    // display query and the grabber's set-up, before the input monitor's) to
    // the stop call. On a busy machine either end of those calls may take
    // most of a second, so the file is held to them, not to the wait between.
    const double startCalled = platform::monotonicSeconds();
    run(vm.startRecording());
    const double startReturned = platform::monotonicSeconds();
    ASSERT_TRUE(vm.isRecording()) << (vm.toastMessage() ? vm.toastMessage()->toStdString() : "");
    QElapsedTimer wall;
    wall.start();
    while (wall.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    bool stored = false;
    auto watched = [](QCoro::Task<bool> inner, bool& result) -> QCoro::Task<> { result = co_await std::move(inner); };
    const double stopCalled = platform::monotonicSeconds();
    run(watched(vm.stopRecording(), stored));

    EXPECT_TRUE(stored);
    ASSERT_EQ(vm.historyEntries().size(), 1u);
    EXPECT_EQ(vm.historyEntries().front().kind(), CaptureMediaKind::video);
    EXPECT_EQ(vm.mode(), StudioMode::videoStudio);
    const double file = vm.videoDuration();
    const double history = vm.historyEntries().front().durationSeconds().value_or(0);
    RecordProperty("fileSeconds", std::to_string(file));
    RecordProperty("historySeconds", std::to_string(history));
    RecordProperty("waitedSeconds", std::to_string(stopCalled - startReturned));
    RecordProperty("startCallToStopCallSeconds", std::to_string(stopCalled - startCalled));
    // Nothing after the stop was asked for (a frame and an audio block of
    // slack), and at least the time the test waited less the frames a busy
    // writer may drop at the end.
    constexpr double kEndSlackSeconds = 0.1;
    constexpr double kDroppedEndSeconds = 0.4;
    EXPECT_LE(file, stopCalled - startCalled + kEndSlackSeconds);
    EXPECT_GE(file, stopCalled - startReturned - kDroppedEndSeconds);
    // The file is as long as the recorder says it recorded (its last frame
    // plus that frame, and the sound to the end).
    EXPECT_NEAR(file, history, 0.3);
    EXPECT_EQ(vm.videoEditConfig().trimEnd, vm.videoDuration());
    EXPECT_FALSE(vm.videoPreviewImage().isNull());
    EXPECT_EQ(vm.recordingActivity().openCount(), 0u);
}

} // namespace
