// Recording through the capture service on the test desktop: real XShm
// grabs, a PulseAudio null sink, XInput2 monitors driven by xdotool.

#include <cmath>
#include <functional>
#include <iostream>
#include <mutex>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include "GlimraCore/Capture/RecordingBackends.hpp"
#include "GlimraCore/Capture/ScreenCaptureService.hpp"
#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraCore/Recording/WebcamBubble.hpp"
#include "GlimraCore/Recording/WebcamCaptureSession.hpp"
#include "Platform/Camera/CameraFrameSource.hpp"
#include "Platform/Capture/CaptureTestDesktop.hpp"
#include "Platform/Media/AudioReader.hpp"
#include "Platform/Media/VideoReader.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"
#include "support/fakes/FakeCamera.hpp"

using platform::media::AudioReader;
using platform::media::VideoReader;

namespace {

// Lets the main thread run the queued click and key deliveries meanwhile.
void pumpFor(double seconds) {
    // The wait can overrun: each pass handles events for up to 10 ms and then sleeps 5 ms, so a
    // check that needs the real length of a wait has to use its own timer.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < seconds * 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// The assertion returns from this helper only. A failed xdotool call marks the test as failed, but
// the calling test still runs on to its next line.
void xdotool(const std::vector<std::string>& arguments) {
    const auto result = testsupport::runTool("xdotool", arguments, 10000);
    ASSERT_EQ(result.exitCode, 0) << result.err;
}

// Counts by decoding the file to its end, so the number is of frames that can really be read. The
// small maximum size is enough because the pictures are never looked at.
int countFrames(const std::filesystem::path& file) {
    VideoReader reader(file);
    reader.setMaximumSize(QSize(64, 36));
    int frames = 0;
    while (reader.next()) ++frames;
    return frames;
}

// The RMS of the loudest tenth of a second of the file's first audio track.
double loudestAudio(const std::filesystem::path& file) {
    AudioReader reader(file);
    std::vector<float> samples;
    while (auto chunk = reader.next()) samples.insert(samples.end(), chunk->samples.begin(), chunk->samples.end());
    // Samples are interleaved in stereo, hence the factor of two: at 48000 Hz a window is 48000 /
    // 10 * 2 = 9600 values.
    const std::size_t window = AudioReader::kSampleRate / 10 * 2;
    double loudest = 0;
    // Windows don't overlap, and a rest shorter than one window is skipped. A file with less than
    // a tenth of a second of sound therefore gives 0 and fails a lower bound.
    for (std::size_t start = 0; start + window <= samples.size(); start += window) {
        double sum = 0;
        for (std::size_t i = start; i < start + window; ++i) sum += double(samples[i]) * samples[i];
        loudest = std::max(loudest, std::sqrt(sum / double(window)));
    }
    return loudest;
}

// The cursor is left out so that it can't cover pixels the tests look at. A test that needs system
// audio, keystrokes or the webcam turns them on in its own copy.
RecordingConfig quietConfig(std::int64_t fps = 30) {
    RecordingConfig config;
    config.fps = fps;
    config.showsCursor = false;
    return config;
}

class ScreenRecording : public testing::Test {
protected:
    std::filesystem::path output(const std::string& name) const { return dir_ / name; }

    // Declared before the service and so destroyed after it: when a failed assertion leaves a test
    // early, the service goes first, while the folder object still exists.
    testsupport::TempDir dir_;
    ScreenCaptureService service_;
};

TEST_F(ScreenRecording, DisplayRecordingKeepsItsFramesAndTheSystemAudio) {
    // A tone into the default output: its monitor is the system audio.
    QProcess tone;
    tone.start("ffmpeg", testsupport::toneArguments("glimra_null", 30));
    ASSERT_TRUE(tone.waitForStarted());
    // A started process is not yet a playing one. Without this wait the recording could begin
    // before the tone reaches the sink.
    ASSERT_TRUE(testsupport::waitForPlayingStreamsOf({tone.processId()}));
    pumpFor(0.5);

    RecordingConfig config = quietConfig(30);
    config.captureSystemAudio = true;
    // Atomic because the callbacks may run on another thread than the one waiting in pumpFor.
    std::atomic<int> previews{0};
    std::atomic<float> loudest{0};
    const auto file = output("display.mp4");
    // Runs from before the start until after the stop, so it is an upper bound for the length of
    // the recording and for the number of previews.
    QElapsedTimer wall;
    wall.start();
    service_.startRecording(
        RecordingTarget::display(), config, file, [&](const QImage&) { ++previews; },
        [&](float level) { loudest = std::max(loudest.load(), level); });
    EXPECT_TRUE(service_.isRecording());
    pumpFor(3.0);
    // Read while the recording still runs. Frames written between here and the stop are missing
    // from it, so the file may hold more frames than it says but not fewer.
    const auto statistics = service_.recordingStatistics();
    const RecordingResult result = service_.stopRecording();
    const double seconds = wall.elapsed() / 1000.0;
    tone.kill();
    tone.waitForFinished();
    EXPECT_FALSE(service_.isRecording());
    // Checked only after the tone process has been killed and waited for, since a failure here
    // leaves the test at once.
    ASSERT_TRUE(statistics);
    std::cout << "grabbed " << statistics->framesGrabbed << ", written " << statistics->framesWritten << ", dropped "
              << statistics->framesDropped << "\n";

    EXPECT_GT(result.durationSeconds, 0.5);
    EXPECT_LE(result.durationSeconds, seconds);
    EXPECT_EQ(result.naturalSize, QSizeF(1920, 1080));
    VideoReader reader(file);
    EXPECT_EQ(reader.info().size, QSize(1920, 1080));
    EXPECT_EQ(reader.info().codecName, "h264");
    EXPECT_TRUE(reader.info().hasAudio);
    // Every frame written so far is in the file, never more than the rate
    // allows (the first may be up to three periods late).
    const int frames = countFrames(file);
    EXPECT_GE(frames, statistics->framesWritten);
    // For a recording of 3.0 s the limit is ceil(3.0 * 30) + 4 = 94 frames.
    EXPECT_LE(frames, std::ceil(result.durationSeconds * 30) + 4);
    // The tone is in the file (a busy machine may leave gaps in it).
    EXPECT_GT(loudestAudio(file), 0.04); // the tone's rms is 0.088
    // Previews at most one per 0.14 s, and a meter that saw the tone.
    EXPECT_GE(previews.load(), 1);
    // For 3.2 s of wall time, 3.2 / 0.14 is 22.9, so at most 23 + 1 = 24 previews may arrive.
    EXPECT_LE(previews.load(), std::ceil(seconds / 0.14) + 1);
    // The meter has its own scale, not that of the samples: a tone with an rms of 0.088 has to
    // lift it above 0.5.
    EXPECT_GT(loudest.load(), 0.5f);
}

TEST_F(ScreenRecording, APauseIsCutFromTheFile) {
    RecordingConfig config = quietConfig(30);
    const auto file = output("paused.mp4");
    QElapsedTimer wall;
    wall.start();
    service_.startRecording(RecordingTarget::region({0, 0, 320, 240}, 0), config, file);
    pumpFor(1.0);
    // Started before the pause and read after the resume, so it measures slightly more than the
    // time really cut. The 0.1 s of slack in the length check below makes up for that.
    QElapsedTimer paused;
    paused.start();
    service_.togglePauseRecording();
    EXPECT_TRUE(service_.isPaused());
    pumpFor(1.0);
    service_.togglePauseRecording();
    const double pauseSeconds = paused.elapsed() / 1000.0;
    EXPECT_FALSE(service_.isPaused());
    pumpFor(1.0);
    const RecordingResult result = service_.stopRecording();
    const double seconds = wall.elapsed() / 1000.0;

    // With 3.2 s of wall time and a pause of 1.05 s the limit is 2.25 s. A recording that kept the
    // pause would be about a second over it.
    EXPECT_LE(result.durationSeconds, seconds - pauseSeconds + 0.1);
    EXPECT_GT(result.durationSeconds, 0.5);
    VideoReader reader(file);
    EXPECT_NEAR(reader.info().durationSeconds, result.durationSeconds, 0.1);
    EXPECT_EQ(reader.info().size, QSize(320, 240));
    // No gap in the file is as long as the pause.
    double last = 0, widest = 0;
    // The first gap is measured from time 0, so a late first frame counts as a gap too.
    while (const auto frame = reader.next()) {
        widest = std::max(widest, frame->timeSeconds - last);
        last = frame->timeSeconds;
    }
    EXPECT_LT(widest, pauseSeconds);
}

TEST_F(ScreenRecording, LogsClicksInsideTheRegionAndChordsOnly) {
    RecordingConfig config = quietConfig(30);
    config.recordKeystrokes = true;
    const auto file = output("clicks.mp4");
    service_.startRecording(RecordingTarget::region({100, 100, 400, 300}, 0), config, file);
    // Leaves room for a slow first frame: the click comes at least 0.6 s after the start call
    // returned, and its timestamp must still be above 0.3 s.
    pumpFor(0.6);
    xdotool({"mousemove", "300", "250", "click", "1"}); // the middle of the region
    pumpFor(0.3);
    xdotool({"mousemove", "50", "50", "click", "1"}); // outside
    pumpFor(0.3);
    xdotool({"key", "ctrl+shift+k"});
    xdotool({"key", "a"});
    xdotool({"key", "shift+b"});
    xdotool({"key", "Escape"});
    // Keys are logged only when the main thread handles their events, so the Escape sent last
    // needs this time before the stop.
    pumpFor(0.5);
    const RecordingResult result = service_.stopRecording();

    ASSERT_EQ(result.clickEvents.size(), 1u);
    // Points are fractions of the region, not of the screen: (300 - 100) / 400 = 0.5 across and
    // (250 - 100) / 300 = 0.5 down.
    EXPECT_NEAR(result.clickEvents[0].normalizedPoint.x, 0.5, 0.01);
    EXPECT_NEAR(result.clickEvents[0].normalizedPoint.y, 0.5, 0.01);
    // Timed from the first frame, inside the recording.
    EXPECT_GT(result.clickEvents[0].timestamp, 0.3);
    EXPECT_LT(result.clickEvents[0].timestamp, result.durationSeconds);
    std::vector<std::string> labels;
    for (const auto& key : result.keystrokeEvents) labels.push_back(key.displayLabel);
    // Shift alone doesn't make a chord, so neither "a" nor "shift+b" is logged, while Escape is
    // kept without any modifier. The comparison also fixes the order.
    EXPECT_EQ(labels, (std::vector<std::string>{"Ctrl+Shift+K", "Esc"}));
}

TEST_F(ScreenRecording, ABookmarkLogsThePointerKeptInsideTheArea) {
    service_.startRecording(RecordingTarget::region({100, 100, 400, 300}, 0), quietConfig(), output("marks.mp4"));
    pumpFor(0.3);
    // Across this is (20 - 100) / 400 = -0.2, which must be pulled to 0; down it is (175 - 100) /
    // 300 = 0.25. A real click out here would be dropped, but a bookmark is moved to the edge.
    xdotool({"mousemove", "20", "175"}); // left of the area, a quarter down
    pumpFor(0.1);
    service_.dropLiveZoomBookmark();
    service_.togglePauseRecording();
    service_.dropLiveZoomBookmark(); // paused: ignored
    service_.togglePauseRecording();
    pumpFor(0.3);
    const RecordingResult result = service_.stopRecording();
    // Bookmarks land in the same list as clicks. A single entry shows that the one dropped during
    // the pause left nothing.
    ASSERT_EQ(result.clickEvents.size(), 1u);
    EXPECT_EQ(result.clickEvents[0].normalizedPoint.x, 0.0);
    EXPECT_NEAR(result.clickEvents[0].normalizedPoint.y, 0.25, 0.01);
    service_.dropLiveZoomBookmark(); // idle: nothing happens
}

TEST_F(ScreenRecording, KeysAreNotWatchedUnlessAsked) {
    const auto file = output("nokeys.mp4");
    service_.startRecording(RecordingTarget::display(), quietConfig(), file);
    pumpFor(0.4);
    // The same chord is logged in the test that sets recordKeystrokes, so an empty list here comes
    // from the setting and not from the key.
    xdotool({"key", "ctrl+shift+k"});
    pumpFor(0.3);
    EXPECT_TRUE(service_.stopRecording().keystrokeEvents.empty());
}

TEST_F(ScreenRecording, RefusesSmallRegionsAndASecondStart) {
    try {
        // One short side is enough for a refusal, however long the other is.
        service_.startRecording(RecordingTarget::region({10, 10, 31, 200}, 0), quietConfig(), output("small.mp4"));
        FAIL() << "a 31-point-wide region was accepted";
    } catch (const GlimraError& error) {
        EXPECT_EQ(error.kind(), GlimraError::Kind::captureFailed);
        EXPECT_EQ(error.detail(), "Selected recording region is too small (minimum 32×32).");
    }
    EXPECT_FALSE(service_.isRecording());
    EXPECT_FALSE(std::filesystem::exists(output("small.mp4")));

    // Exactly the minimum on both sides, which must be accepted.
    service_.startRecording(RecordingTarget::region({10, 10, 32, 32}, 0), quietConfig(), output("first.mp4"));
    try {
        service_.startRecording(RecordingTarget::display(), quietConfig(), output("second.mp4"));
        FAIL() << "a second recording started";
    } catch (const GlimraError& error) {
        EXPECT_EQ(error.kind(), GlimraError::Kind::recordingAlreadyActive);
    }
    EXPECT_FALSE(std::filesystem::exists(output("second.mp4")));
    pumpFor(0.3);
    // The size is that of the first recording, so the refused second start neither replaced nor
    // ended it.
    EXPECT_EQ(service_.stopRecording().naturalSize, QSizeF(32, 32));
    try {
        service_.stopRecording();
        FAIL() << "a second stop succeeded";
    } catch (const GlimraError& error) {
        EXPECT_EQ(error.kind(), GlimraError::Kind::recordingNotActive);
    }
}

TEST_F(ScreenRecording, RecordsOneWindowAtItsOwnSize) {
    // An undecorated panel of another process, so its frame is its content.
    testsupport::CaptureWindowHelper helper(
        {{"Recorded", "recorded", "GlimraRecorded", QRect(200, 150, 320, 240), 0xFF108080, "dock"}});
    const auto file = output("window.mp4");
    service_.startRecording(RecordingTarget::window(helper.ids()[0]), quietConfig(), file);
    pumpFor(0.5);
    const RecordingResult result = service_.stopRecording();
    EXPECT_EQ(result.naturalSize, QSizeF(320, 240));

    VideoReader reader(file);
    const auto frame = reader.next();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->image.size(), QSize(320, 240));
    // Two points near opposite corners and one in the middle: a picture shifted or scaled against
    // the window would miss the colour at one of them.
    for (const QPoint p : {QPoint(10, 10), QPoint(160, 120), QPoint(310, 230)}) {
        const QColor c = frame->image.pixelColor(p);
        // The window is filled with 0x108080. Encoding is lossy, so each channel may be off by 12.
        EXPECT_NEAR(c.red(), 0x10, 12) << p.x();
        EXPECT_NEAR(c.green(), 0x80, 12) << p.x();
        EXPECT_NEAR(c.blue(), 0x80, 12) << p.x();
    }
    EXPECT_THROW(service_.startRecording(RecordingTarget::window(0x7ffffff), quietConfig(), output("gone.mp4")),
                 GlimraError);
    EXPECT_FALSE(service_.isRecording());
}

TEST_F(ScreenRecording, DrawsTheWebcamBubbleWhereTheLayoutSays) {
    // Only the camera parts are replaced; the screen is still grabbed through the system backends.
    RecordingBackends backends = RecordingBackends::system();
    backends.requestCameraAccess = [] { return true; };
    backends.webcam = [] {
        return std::make_shared<WebcamCaptureSession>(WebcamCaptureSession::Backend{
            [] { return platform::CameraAccess::granted; },
            [] { return std::make_unique<testsupport::FakeCamera>(QColor(255, 0, 255)); }});
    };
    service_.setRecordingBackends(backends);

    RecordingConfig config = quietConfig();
    config.webcamPiP = WebcamPiPStyle(true, WebcamPiPPosition::topLeft, 0.2, true, false);
    const auto file = output("bubble.mp4");
    service_.startRecording(RecordingTarget::region({0, 0, 640, 480}, 0), config, file);
    pumpFor(0.5);
    service_.stopRecording();

    VideoReader reader(file);
    const auto frame = reader.next();
    ASSERT_TRUE(frame);
    const QRect bubble = WebcamBubbleLayout::make(QSize(640, 480), config.webcamPiP).rect;
    // The side is a fifth of the shorter edge, 480 * 0.2 = 96, placed 20 pixels in from the top
    // and the left.
    EXPECT_EQ(bubble, QRect(20, 20, 96, 96));
    const auto isMagenta = [&](QPoint p) {
        const QColor c = frame->image.pixelColor(p);
        return c.red() > 200 && c.green() < 60 && c.blue() > 200;
    };
    EXPECT_TRUE(isMagenta(bubble.center()));
    // The circle has a radius of 48, so 40 to the side of the centre is still inside it, while the
    // point near the corner checked next is about 63 away.
    EXPECT_TRUE(isMagenta(bubble.center() + QPoint(40, 0)));
    // Round: the square's corners stay the screen's.
    EXPECT_FALSE(isMagenta(bubble.topLeft() + QPoint(3, 3)));
    EXPECT_FALSE(isMagenta(QPoint(320, 240)));
}

TEST_F(ScreenRecording, RecordsWithoutABubbleWhenThereIsNoCamera) {
    try {
        // Makes sure that this machine really has no camera; with one, the recording below would
        // prove nothing about a missing camera.
        WebcamCaptureSession().start();
        FAIL() << "a camera started on a machine without one";
    } catch (const GlimraError& error) {
        EXPECT_EQ(error.kind(), GlimraError::Kind::captureFailed);
        EXPECT_EQ(error.detail(), "No camera device available.");
    }
    RecordingConfig config = quietConfig();
    config.webcamPiP = WebcamPiPStyle(true, WebcamPiPPosition::bottomRight, 0.2, true, false);
    service_.startRecording(RecordingTarget::region({0, 0, 200, 200}, 0), config, output("nocam.mp4"));
    pumpFor(0.4);
    // The style asks for a bubble, yet the missing camera must not fail the start or the stop.
    EXPECT_GT(service_.stopRecording().durationSeconds, 0.2);
}

} // namespace
