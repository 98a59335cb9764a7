// A real recording on the test desktop (Xvfb, PulseAudio null sink) through
// the studio: filed in the history and opened with its duration.

#include <QElapsedTimer>
#include <QThread>

#include "../Capture/CaptureFixture.hpp"
#include "GlimraViewModel/Recording/RecordingActivity.hpp"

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

    run(vm.startRecording());
    ASSERT_TRUE(vm.isRecording()) << (vm.toastMessage() ? vm.toastMessage()->toStdString() : "");
    QElapsedTimer wall;
    wall.start();
    while (wall.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    bool stored = false;
    auto watched = [](QCoro::Task<bool> inner, bool& result) -> QCoro::Task<> { result = co_await std::move(inner); };
    run(watched(vm.stopRecording(), stored));

    EXPECT_TRUE(stored);
    ASSERT_EQ(vm.historyEntries().size(), 1u);
    EXPECT_EQ(vm.historyEntries().front().kind(), CaptureMediaKind::video);
    EXPECT_EQ(vm.mode(), StudioMode::videoStudio);
    EXPECT_NEAR(vm.videoDuration(), 2.0, 0.4);
    EXPECT_EQ(vm.videoEditConfig().trimEnd, vm.videoDuration());
    EXPECT_FALSE(vm.videoPreviewImage().isNull());
    EXPECT_EQ(vm.recordingActivity().openCount(), 0u);
}

} // namespace
