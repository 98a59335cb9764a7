/*
 * Exports, previews and plays back small generated clips through the compositor, then decodes the
 * results again and checks timing, sizes, pixels, sound and leftover files. The source clips are
 * made once for the whole suite and shared read-only through static state, while each test writes
 * into a folder of its own. Most checks compare what a reader finds in the output with numbers
 * worked out from the clip's known frame rate and length; others compare against a second
 * rendering of the same frame. Tests that depend on what a compositor has kept from earlier calls
 * build their own instance instead of using the shared one.
 */
#include <atomic>
#include <fstream>
#include <future>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraCore/Video/AutoZoomVideoCompositor.hpp"
#include "GlimraCore/Video/VideoExportJob.hpp"
#include "Platform/Media/AudioReader.hpp"
#include "Platform/Media/VideoReader.hpp"
#include "support/FolderSwap.hpp"
#include "support/GIFDecoding.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"

using platform::media::AudioReader;
using platform::media::VideoReader;
namespace fs = std::filesystem;

namespace {

// Compared with the profile number the reader reports for an exported H.264 stream.
constexpr int kH264High = 100;

// Clips made once for the suite: a 4 s tone clip, a rotated one, a silent
// one, an audio-only file, a 2 fps clip of flat greys and a copy of the tone
// clip cut short.
class CompositorMedia : public ::testing::Test {
protected:
    // The folder must exist before the first clip() call, since clip() goes through dir_. A clip
    // that can't be made leaves ready_ false, which SetUp() turns into a failure of each test.
    static void SetUpTestSuite() {
        dir_ = new testsupport::TempDir;
        // Appended behind a clip's own arguments, because ffmpeg applies codec options to the
        // output only when they follow the inputs.
        const std::vector<std::string> h264 = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
        auto with = [&](std::vector<std::string> args) {
            args.insert(args.end(), h264.begin(), h264.end());
            return args;
        };
        // The order matters: rotated.mp4 is a stream copy of silent.mp4, so silent.mp4 has to come
        // first. The && chain stops at the first clip that fails, and the clips after it are then
        // not made.
        ready_ =
            testsupport::makeClip(clip("tone.mp4"), with({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=30", "-f",
                                                          "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t",
                                                          "4", "-c:a", "aac", "-movflags", "+faststart"})) &&
            testsupport::makeClip(clip("silent.mp4"),
                                  with({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=30", "-t", "1"})) &&
            testsupport::makeClip(clip("rotated.mp4"),
                                  {"-i", clip("silent.mp4").string(), "-c", "copy", "-metadata:s:v:0", "rotate=90"}) &&
            testsupport::makeClip(clip("audio.m4a"), {"-f", "lavfi", "-i", "sine", "-t", "0.5"}) &&
            testsupport::makeClip(clip("bt709.mp4"),
                                  with({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=30", "-t", "1", "-colorspace",
                                        "bt709", "-color_primaries", "bt709", "-color_trc", "bt709"})) &&
            // 2 fps, each frame one grey brighter; B-frames and short key frame spacing.
            testsupport::makeClip(clip("twofps.mp4"),
                                  {"-f", "lavfi", "-i", "color=c=black:size=320x240:rate=2:duration=5", "-vf",
                                   "format=yuv420p,geq=lum=20+N*20:cb=128:cr=128", "-c:v", "libx264", "-preset",
                                   "veryfast", "-g", "4", "-pix_fmt", "yuv420p"});
        // Keeps the first six tenths of the bytes, so 1000 bytes become 600. The tone clip was
        // written with +faststart, which puts the index ahead of the media data; the copy
        // therefore still opens and announces its full length, but its later frames are gone. The
        // damaged-source and preview fallback checks rely on exactly this.
        std::ifstream in(clip("tone.mp4"), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(clip("cut.mp4"), std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size() * 6 / 10));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against clips that
    // are absent.
    void SetUp() override { ASSERT_TRUE(ready_); }

    // Usable only between suite setup and teardown, while dir_ points to a folder.
    static fs::path clip(const std::string& name) { return dir_->path() / name; }

    // Fills the options by position, so a change in the field order of VideoExportOptions has to
    // be followed here. The 640 limits the longer side of the output, and an empty trimEnd exports
    // up to the end of the source.
    static VideoExportOptions mp4(double trimStart, std::optional<double> trimEnd, double speed,
                                  VideoExportCodec codec = VideoExportCodec::h264) {
        return {640, 1'000'000, true, codec, trimStart, trimEnd, speed, true, AnnotationColor::crimson, true};
    }
    // Takes no trim start: tests that need one assign trimStart on the returned options. The
    // default cap of 240 frames is far above what the suite's clips yield at these rates, for
    // example 40 frames for 4 s at 10 fps, so it cuts nothing unless a test lowers it.
    static GIFExportOptions gif(int fps, double speed, int maxFrames = 240, std::optional<double> trimEnd = {}) {
        return {fps, 200, 0, maxFrames, 0, trimEnd, speed, false, AnnotationColor::crimson, false};
    }
    // With beautify off the output keeps the source's own shape, so sizes and pixels can be
    // compared with the source directly.
    static AutoZoomEdit plainEdit() {
        AutoZoomEdit edit;
        edit.beautifyStyle.enabled = false;
        return edit;
    }
    // Looks only at the folder's direct entries, not below them, and throws if the folder doesn't
    // exist. Callers therefore pass the very folder the output was written to.
    static std::vector<fs::path> partFiles(const fs::path& folder) {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().find(".part.") != std::string::npos) found.push_back(entry.path());
        return found;
    }
    // Reads in binary so that two exports compare byte for byte. A file that can't be opened gives
    // an empty string.
    static std::string contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {(std::istreambuf_iterator<char>(in)), {}};
    }
    // The grey in the middle of an image.
    static int centreGrey(const QImage& image) { return qGray(image.pixel(image.width() / 2, image.height() / 2)); }
    // Which frame of the 2 fps clip an image shows (by its grey), or -1.
    static int twoFpsFrameShown(const QImage& image) {
        // Decoded once, at the first call, from the clip as the reader really delivers it.
        // Measuring the greys this way takes in whatever encoding and colour conversion do to
        // them, so no expected values need to be written down.
        static const std::vector<int> greys = [] {
            std::vector<int> all;
            VideoReader reader(clip("twofps.mp4"));
            while (auto frame = reader.next()) all.push_back(centreGrey(frame->image));
            return all;
        }();
        const int grey = centreGrey(image);
        // Neighbouring frames are encoded 20 luma levels apart, so a tolerance of 6 absorbs
        // another round of compression without letting one grey match two frames.
        for (std::size_t i = 0; i < greys.size(); ++i)
            if (std::abs(greys[i] - grey) <= 6) return static_cast<int>(i);
        return -1;
    }
    // Decodes the file to its end, so the count is of frames that can really be read and not a
    // number taken from the header.
    static int countFrames(const fs::path& file) {
        VideoReader reader(file);
        int frames = 0;
        while (reader.next()) ++frames;
        return frames;
    }

    // Static because the clips outlive the single test: GoogleTest builds a new fixture object for
    // each test. A pointer lets the folder be made and destroyed with the suite.
    static inline testsupport::TempDir* dir_ = nullptr;
    static inline bool ready_ = false;
    // An ordinary member, so each test starts with a fresh output folder and can look for
    // leftovers without seeing another test's files.
    testsupport::TempDir out_;
    // One instance for the whole process. Whatever it keeps from one call may still be there in
    // the next test, so tests about reuse make their own compositor.
    const AutoZoomVideoCompositor& compositor_ = AutoZoomVideoCompositor::shared();
};

// Returns a copy of the caught error so the caller can examine it after the action has unwound. An
// exception of another type passes through and fails the test by itself.
template <typename Error> Error thrownBy(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e;
    }
    // There is no Error to return at this point, so the failure is recorded and the test is then
    // left by throwing.
    ADD_FAILURE() << "nothing thrown";
    throw std::logic_error("expected an exception");
}

} // namespace

// Exports the second from 1 to 2 and the one from 2 to 3 of the tone clip, then checks picture,
// sound and progress of the same file.
TEST_F(CompositorMedia, MP4KeepsTrimmedAudioInStepAtNormalSpeedAndReportsProgress) {
    std::vector<CompositorProgress> reports;
    ExportControl control{[&](const CompositorProgress& p) { reports.push_back(p); }};
    // The folder "nested" is not created here; the export has to make it.
    const fs::path output = out_ / "nested" / "Demo.mp4";
    ASSERT_EQ(compositor_.exportCinematicMP4(clip("tone.mp4"), output, AutoZoomEdit{}, mp4(1, 3, 1), control), output);

    VideoReader reader(output);
    const auto& info = reader.info();
    EXPECT_EQ(info.codecName, "h264");
    EXPECT_EQ(info.profile, kH264High);
    EXPECT_EQ(info.size.width() % 2, 0);
    EXPECT_EQ(info.size.height() % 2, 0);
    EXPECT_LE(std::max(info.size.width(), info.size.height()), 640);
    EXPECT_NEAR(info.durationSeconds, 2.0, 0.1);
    EXPECT_TRUE(info.hasAudio);
    // 2 s at 30 fps give 60 frames, the same total the progress reports must name below.
    EXPECT_EQ(countFrames(output), 60);

    AudioReader audio(output);
    const auto first = audio.next();
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->timeSeconds, 0, 0.05) << "audio from 1 s on starts at 0";
    // The first chunk has already been taken from the reader, so its length starts the sum;
    // starting at 0 would come out one chunk short. The tolerance leaves room for sound being
    // stored in whole packets.
    double seconds = static_cast<double>(first->frameCount()) / AudioReader::kSampleRate;
    while (auto chunk = audio.next()) seconds += static_cast<double>(chunk->frameCount()) / AudioReader::kSampleRate;
    EXPECT_NEAR(seconds, 2.0, 0.06);

    ASSERT_GE(reports.size(), 2u);
    // Leaves out the last report, which is checked separately. Reports before it must stay at or
    // below 0.98, so a progress bar can't look finished while the file is still being completed.
    for (std::size_t i = 0; i + 1 < reports.size(); ++i) {
        EXPECT_LE(reports[i].fractionCompleted, 0.98);
        EXPECT_EQ(reports[i].totalFrames, 60);
        if (i > 0) {
            EXPECT_GE(reports[i].fractionCompleted, reports[i - 1].fractionCompleted);
        }
    }
    EXPECT_EQ(reports.back().fractionCompleted, 1);
    EXPECT_EQ(reports.back().frameIndex, reports.back().totalFrames);
    EXPECT_TRUE(partFiles(output.parent_path()).empty());
}

TEST_F(CompositorMedia, MP4SpeedScalesTimingDropsAudioAndKeepsEveryFrame) {
    struct Case {
        double start;
        double end;
        double speed;
        double duration;
        int frames;
        bool audio;
    };
    // The duration is the trimmed length divided by the speed: 2 s at speed 2 last 1.0 s, 1 s at
    // 0.5 lasts 2.0 s, and 1 s at the held 2.5 lasts 0.4 s. The frame count follows the source
    // range alone, 30 per second, because speed moves the timestamps and drops or repeats no
    // frame.
    const Case cases[] = {
        {1, 3, 2, 1.0, 60, false},
        {0, 1, 0.5, 2.0, 30, false},
        {0, 1, 1.005, 0.995, 30, true}, // close enough to normal speed to keep the sound
        {0, 1, 3.0, 0.4, 30, false},    // a speed set past the range is held at 2.5
    };
    for (const auto& c : cases) {
        VideoExportOptions options = mp4(c.start, c.end, 1);
        // Assigned to the field after construction, so that 3.0 reaches the exporter as it stands
        // and the exporter's own limit is what gets tested.
        options.playbackSpeed = c.speed;
        // The path is the same for each case, so from the second case on the export also has to
        // replace an existing file.
        const fs::path output = out_ / "speed.mp4";
        compositor_.exportCinematicMP4(clip("tone.mp4"), output, plainEdit(), options);
        VideoReader reader(output);
        EXPECT_NEAR(reader.info().durationSeconds, c.duration, 0.08) << c.speed;
        EXPECT_EQ(reader.info().hasAudio, c.audio) << c.speed;
        EXPECT_EQ(countFrames(output), c.frames) << c.speed;
    }
}

// Covers three properties of the source or codec that must show in the written file: the HEVC tag,
// the lack of sound, and a rotation stored only as metadata.
TEST_F(CompositorMedia, MP4WritesHEVCOrientsRotatedSourcesAndStaysSilentWithoutAudio) {
    const fs::path hevc = out_ / "hevc.mp4";
    compositor_.exportCinematicMP4(clip("silent.mp4"), hevc, plainEdit(), mp4(0, {}, 1, VideoExportCodec::hevc));
    VideoReader h(hevc);
    EXPECT_EQ(h.info().codecName, "hevc");
    // Checked besides the codec name because an HEVC track in MP4 may also be tagged hev1, which
    // some players refuse.
    EXPECT_EQ(h.info().codecTag, "hvc1");
    EXPECT_FALSE(h.info().hasAudio);
    // The limit of 640 only shrinks: a 320x240 source is not enlarged to reach it.
    EXPECT_EQ(h.info().size, QSize(320, 240));

    const fs::path turned = out_ / "turned.mp4";
    compositor_.exportCinematicMP4(clip("rotated.mp4"), turned, plainEdit(), mp4(0, {}, 1));
    // The rotated clip still stores 320x240 pictures; the export must apply the 90 degree turn to
    // the pixels, which swaps the sides.
    EXPECT_EQ(VideoReader(turned).info().size, QSize(240, 320));
}

TEST_F(CompositorMedia, MP4FramesMatchTheComposedFramesWhetherScaledDirectlyOrDrawn) {
    // Plain zoomed frames of a BT.709 source skip drawing; frames with a ripple are drawn.
    AutoZoomEdit edit = plainEdit();
    edit.keyframes = {{QUuid::createUuid(), 0, 1, {0.7, 0.3}, 2.5, 180, 0.88, 0.3, 0.3}};
    // The click at 0.6 s lies between the two compared times. The frame at 0.5 s comes before any
    // ripple and the one at 0.7 s falls inside it, so the two ways of producing a frame are each
    // checked once.
    edit.clickEvents = {{QUuid::createUuid(), 0.6, {0.7, 0.3}}};
    const fs::path output = out_ / "zoom.mp4";
    compositor_.exportCinematicMP4(clip("bt709.mp4"), output, edit, mp4(0, {}, 1));
    // Uses the same limit of 640 that mp4() sets; with another limit the expected picture and the
    // exported one would differ in size.
    const BeautifyVideoFramePipeline pipeline(QSizeF(320, 240), edit.beautifyStyle, 640, 640);
    const VideoOverlaySettings overlays{edit.keyframes, edit.clickEvents, {}, true, AnnotationColor::crimson, false};

    VideoReader source(clip("bt709.mp4"));
    VideoReader exported(output);
    int checked = 0;
    // Both readers move on together, and the exported frame is taken before any frame is skipped.
    // Taking it after the skip would pair frames of different times.
    while (auto frame = source.next()) {
        const auto out = exported.next();
        ASSERT_TRUE(out);
        // At 30 fps frames are about 0.033 s apart, so a window of 0.02 s on either side picks one
        // frame at 0.5 s and one at 0.7 s, which makes the final count of 2.
        if (std::abs(frame->timeSeconds - 0.5) > 0.02 && std::abs(frame->timeSeconds - 0.7) > 0.02) continue;
        const QImage expected = pipeline.compose(frame->image, frame->timeSeconds, overlays);
        // Adds up the channel differences of every second pixel in every second row. For 320x240
        // that is 160 x 120 pixels with 3 channels, so dividing by 57600 gives the mean difference
        // per channel. A mean below 6 allows for compression loss but not for a shifted zoom or a
        // wrong colour matrix.
        double sum = 0;
        for (int y = 0; y < expected.height(); y += 2)
            for (int x = 0; x < expected.width(); x += 2) {
                const QRgb a = expected.pixel(x, y), b = out->image.pixel(x, y);
                sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            }
        EXPECT_LT(sum / (3.0 * (expected.width() / 2) * (expected.height() / 2)), 6.0) << frame->timeSeconds;
        ++checked;
    }
    // Guards against a loop that compared nothing, for instance because the frame times had moved.
    EXPECT_EQ(checked, 2);
}

TEST_F(CompositorMedia, MP4RendersTheTransparentBackdropBlack) {
    // The default edit is used instead of plainEdit(), since the backdrop is part of the beautify
    // style.
    AutoZoomEdit edit;
    edit.beautifyStyle.gradientPreset = BeautifyGradientPreset::transparent;
    const fs::path output = out_ / "clear.mp4";
    compositor_.exportCinematicMP4(clip("silent.mp4"), output, edit, mp4(0, 0.3, 1));
    VideoReader reader(output);
    const auto frame = reader.next();
    ASSERT_TRUE(frame);
    // A pixel near the corner lies on the backdrop, outside the recording. The three channels
    // together may reach 30, which leaves room for the codec's rounding around black.
    const QRgb corner = frame->image.pixel(4, 4);
    EXPECT_LE(qRed(corner) + qGreen(corner) + qBlue(corner), 30);
}

// Each failing export aims at the same existing file. The checks at the end therefore cover them
// all: a single export that got through, or wrote before it failed, would have changed the
// contents.
TEST_F(CompositorMedia, FailuresLeaveTheOldOutputAndNoPartFile) {
    const fs::path output = out_ / "Keep.mp4";
    std::ofstream(output) << "old export";

    const auto damaged = thrownBy<GlimraError>(
        [&] { compositor_.exportCinematicMP4(clip("cut.mp4"), output, plainEdit(), mp4(0, {}, 1)); });
    EXPECT_EQ(damaged.kind(), GlimraError::Kind::videoReadFailed) << "a damaged source is no short success";

    const auto noVideo = thrownBy<GlimraError>(
        [&] { compositor_.exportCinematicMP4(clip("audio.m4a"), output, plainEdit(), mp4(0, {}, 1)); });
    // The whole error is compared, message included, so this case can't be mistaken for the
    // damaged source above, which has the same kind.
    EXPECT_EQ(noVideo, GlimraError::videoReadFailed("Source video has no video track."));
    EXPECT_EQ(noVideo.description(VeskLanguage::en), "Failed to read video: Source video has no video track.");

    struct Bad {
        std::optional<double> start;
        std::optional<double> end;
        double speed;
    };
    // One value at a time is not a number: start, end, then speed. Comparisons with NaN are false,
    // so a plain range check may let it pass; the export has to turn it down explicitly.
    const Bad bad[] = {{std::nan(""), {}, 1}, {0, std::nan(""), 1}, {0, {}, std::nan("")}};
    for (const auto& b : bad) {
        VideoExportOptions options = mp4(0, b.end, 1);
        // The start is dereferenced without a check, so each row of the table has to give one.
        options.trimStart = *b.start;
        options.playbackSpeed = b.speed;
        EXPECT_THROW(compositor_.exportCinematicMP4(clip("tone.mp4"), output, plainEdit(), options), GlimraError);
    }

    const auto gifDamaged =
        thrownBy<GlimraError>([&] { compositor_.exportAnimatedGIF(clip("cut.mp4"), output, plainEdit(), gif(10, 1)); });
    // The GIF export reports the damaged source as its own kind of failure, unlike the MP4 export,
    // which reports a read failure for the same clip.
    EXPECT_EQ(gifDamaged.kind(), GlimraError::Kind::gifExportFailed);
    GIFExportOptions notANumber = gif(10, 1, 240, 0.5);
    notANumber.trimStart = std::nan("");
    EXPECT_THROW(compositor_.exportAnimatedGIF(clip("tone.mp4"), output, plainEdit(), notANumber), GlimraError);

    EXPECT_EQ(contents(output), "old export");
    EXPECT_TRUE(partFiles(out_.path()).empty());
}

// Starts with an export that succeeds, keeps its bytes, and then cancels others aimed at the same
// path: the kept bytes show whether a cancelled export touched the finished file.
TEST_F(CompositorMedia, ExportsReplaceTheOutputAndCanBeCancelled) {
    const fs::path output = out_ / "Demo.mp4";
    std::ofstream(output) << "old export";
    compositor_.exportCinematicMP4(clip("silent.mp4"), output, plainEdit(), mp4(0, 0.5, 1));
    EXPECT_EQ(VideoReader(output).info().codecName, "h264");
    const std::string finished = contents(output);

    std::atomic<bool> stop{false};
    // The flag is raised from inside the progress report at the third frame or later, so the
    // export has already produced output when it is told to stop. The control holds a pointer to
    // the flag, which must therefore outlive the export.
    ExportControl control{[&](const CompositorProgress& p) {
                              if (p.frameIndex >= 3) stop = true;
                          },
                          &stop};
    EXPECT_THROW(compositor_.exportCinematicMP4(clip("tone.mp4"), output, plainEdit(), mp4(0, {}, 1), control),
                 VideoExportCancelled);
    std::atomic<bool> stopGIF{false};
    ExportControl gifControl{[&](const CompositorProgress&) { stopGIF = true; }, &stopGIF};
    EXPECT_THROW(compositor_.exportAnimatedGIF(clip("tone.mp4"), out_ / "a.gif", plainEdit(), gif(10, 1), gifControl),
                 VideoExportCancelled);
    EXPECT_EQ(contents(output), finished);
    // Nothing existed at this path before, so a cancelled export must leave it empty and not put a
    // shortened GIF there.
    EXPECT_FALSE(fs::exists(out_ / "a.gif"));
    EXPECT_TRUE(partFiles(out_.path()).empty());

    // On a worker thread: cancelled from outside, reported once.
    std::promise<std::string> outcome;
    // Set by the first progress report. Waiting for it before cancelling makes sure that a running
    // export is stopped, not one that has yet to begin.
    std::atomic<bool> started{false};
    VideoExportCallbacks callbacks;
    callbacks.onProgress = [&](const CompositorProgress&) { started = true; };
    // Each ending sets the same promise. A promise takes one value and throws on a second, so two
    // final callbacks could not pass unnoticed.
    callbacks.onFinished = [&](const fs::path&) { outcome.set_value("finished"); };
    callbacks.onCancelled = [&] { outcome.set_value("cancelled"); };
    callbacks.onFailed = [&](std::exception_ptr) { outcome.set_value("failed"); };
    auto job = VideoExportJob::startMP4(compositor_, clip("tone.mp4"), output, plainEdit(), mp4(0, {}, 1), callbacks);
    while (!started) std::this_thread::yield();
    job->cancel();
    // Waits for the worker before the results are read and before the locals that the callbacks
    // hold by reference go out of scope.
    job->wait();
    EXPECT_EQ(outcome.get_future().get(), "cancelled");
    EXPECT_EQ(contents(output), finished);
    EXPECT_TRUE(partFiles(out_.path()).empty());
}

// The output's folder is swapped with a link to another folder while exports
// run: each export lands in the real folder or fails, and nothing, part files
// included, is ever made in the link's target. That target holds a folder
// under each output's name, so an export that followed the link when it
// checked is refused: anything created there came through a swap afterwards.
TEST_F(CompositorMedia, AFolderSwappedForALinkDuringExportsNeverGetsTheirFiles) {
    constexpr int kRounds = 12;
    const fs::path target = out_ / "theirs";
    for (const char* name : {"v.gif", "v.mp4"}) fs::create_directories(target / name);
    const fs::path shared = out_ / "shared";
    const fs::path real = shared / "sub";
    fs::create_directories(real);
    fs::create_symlink(target, shared / "swap");
    // Started after the target's own two folders are made, so those don't count as creations.
    const testsupport::CreationWatch watch(target);
    ASSERT_TRUE(watch.watching());

    // Both exports are kept very short, 3 frames and 0.2 s, so that many openings and renames fall
    // close to a swap within few rounds.
    const std::function<void()> exports[] = {
        [&] { compositor_.exportAnimatedGIF(clip("silent.mp4"), real / "v.gif", plainEdit(), gif(5, 1, 3)); },
        [&] { compositor_.exportCinematicMP4(clip("silent.mp4"), real / "v.mp4", plainEdit(), mp4(0, 0.2, 1)); },
    };
    {
        // The inner block limits the swapper's life: it is destroyed before the checks below look
        // at the folder.
        testsupport::FolderSwapper swapper(real, shared / "swap");
        for (int i = 0; i < kRounds; ++i)
            for (const auto& run : exports) {
                try {
                    run();
                } catch (const std::exception&) {
                    // Refused: the folder was a link when it was looked at.
                }
            }
    }

    const std::set<std::string> created = watch.created();
    // The message is evaluated only when the check fails, that is, when the set holds an entry, so
    // reading its first element is valid there.
    EXPECT_TRUE(created.empty()) << created.size() << " files made through the link, " << *created.begin();
    // Counts the two folders made at the start. This looks at what is left in the target, while
    // the watch also tells of files that were made and removed again.
    EXPECT_EQ(std::distance(fs::directory_iterator(target), {}), 2);
    EXPECT_TRUE(partFiles(real).empty());
    // Without the swaps the folder is written as ever.
    for (const auto& run : exports) run();
    EXPECT_EQ(VideoReader(real / "v.mp4").info().codecName, "h264");
    EXPECT_GT(testsupport::decodeGIF(real / "v.gif").frames.size(), 0u);
    EXPECT_TRUE(partFiles(real).empty());
}

// Destroys the job while one of its own callbacks is still running, which it must survive both at
// the end of an export and in the middle of one.
TEST_F(CompositorMedia, AJobMayBeReleasedFromItsOwnCallbacks) {
    // Released when it finishes.
    {
        std::unique_ptr<VideoExportJob> job;
        // A gate between the two threads: the export may finish before the start call has returned
        // and its result is stored in job. The callback waits here so that it resets the stored
        // job and not a pointer that is still null.
        std::promise<void> assigned;
        std::shared_future<void> ready = assigned.get_future().share();
        std::promise<void> released;
        VideoExportCallbacks callbacks;
        callbacks.onFinished = [&](const fs::path&) {
            ready.wait();
            job.reset();
            released.set_value();
        };
        job = VideoExportJob::startGIF(compositor_, clip("silent.mp4"), out_ / "done.gif", plainEdit(), gif(4, 1, 3),
                                       callbacks);
        // Must come after the assignment to job, because opening the gate tells the callback that
        // the pointer is in place.
        assigned.set_value();
        // Waiting for the callback's signal orders its reset before the read of job on the next
        // line.
        released.get_future().wait();
        EXPECT_FALSE(job);
        EXPECT_TRUE(fs::exists(out_ / "done.gif"));
    }
    // Released at its first progress report: the export stops, leaves no
    // file and calls nothing more.
    {
        std::unique_ptr<VideoExportJob> job;
        std::promise<void> assigned;
        std::shared_future<void> ready = assigned.get_future().share();
        std::promise<void> released;
        std::atomic<int> laterCalls{0};
        VideoExportCallbacks callbacks;
        callbacks.onProgress = [&](const CompositorProgress&) {
            // A null job may just mean that the pointer isn't stored yet. Together with an open
            // gate it means the job has been released, so this report came too late and is
            // counted. Returning here also keeps the promise from being set twice.
            if (!job && ready.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
                ++laterCalls;
                return;
            }
            ready.wait();
            job.reset();
            released.set_value();
        };
        callbacks.onFinished = [&](const fs::path&) { ++laterCalls; };
        callbacks.onCancelled = [&] { ++laterCalls; };
        callbacks.onFailed = [&](std::exception_ptr) { ++laterCalls; };
        job = VideoExportJob::startMP4(compositor_, clip("tone.mp4"), out_ / "dropped.mp4", plainEdit(), mp4(0, {}, 1),
                                       callbacks);
        assigned.set_value();
        released.get_future().wait();
        // Releasing the job from its callback doesn't tell this thread when the export has cleaned
        // up, so the folder is polled: up to 6000 times 10 ms, or one minute, and less as soon as
        // the part file is gone.
        for (int i = 0; i < 6000 && !partFiles(out_.path()).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(partFiles(out_.path()).empty());
        EXPECT_FALSE(fs::exists(out_ / "dropped.mp4"));
        // Read after the part file has vanished, when a callback for the end of the export would
        // have had its chance to arrive.
        EXPECT_EQ(laterCalls.load(), 0);
    }
}

TEST_F(CompositorMedia, GIFSamplesAtTheGIFRateWithLoopAndDelays) {
    struct Case {
        int fps;
        double speed;
        int maxFrames;
        std::optional<double> end;
        int frames;
        // In hundredths of a second, the unit a GIF stores. The list may be shorter than the
        // animation; only the frames it names are compared.
        std::vector<int> delays;
    };
    // A frame at 15 fps lasts 6.67 hundredths. Rounding the running total gives 7, 13, 20, so the
    // delays are 7, 6, 7 and the error doesn't build up. In the last case 0.5 s holds 15 source
    // frames, and taking every other one, from 0 to 14, gives 8.
    const Case cases[] = {
        // Speed 2 at 10 fps: frames 0.2 s of recording apart, each shown 0.1 s.
        {10, 2, 240, 2.0, 10, {10, 10, 10}},
        // 15 fps from 30 fps: every other frame; delays round on a running total.
        {15, 1, 240, 1.0, 15, {7, 6, 7, 7, 6, 7}},
        {15, 1, 1, {}, 1, {7}},
        // 30 fps is held at 24; a 30 fps source then gives every other frame at its own timing.
        {30, 1, 240, 0.5, 8, {7, 6, 7}},
    };
    for (const auto& c : cases) {
        std::vector<CompositorProgress> reports;
        ExportControl control{[&](const CompositorProgress& p) { reports.push_back(p); }};
        const fs::path output = out_ / "clip.gif";
        GIFExportOptions options = gif(c.fps, c.speed, c.maxFrames, c.end);
        options.fps = c.fps; // as decoded, past the range
        options.loopCount = 3;
        compositor_.exportAnimatedGIF(clip("tone.mp4"), output, plainEdit(), options, control);
        const auto decoded = testsupport::decodeGIF(output);
        ASSERT_TRUE(decoded.ok);
        // The width of 200 set by gif() scales 320x240 to 200x150, keeping the proportions.
        EXPECT_EQ(decoded.width, 200) << c.fps;
        EXPECT_EQ(decoded.height, 150) << c.fps;
        EXPECT_EQ(decoded.loopCount, 3);
        EXPECT_EQ(static_cast<int>(decoded.frames.size()), c.frames) << c.fps << " " << c.speed;
        for (std::size_t i = 0; i < c.delays.size() && i < decoded.delays.size(); ++i)
            EXPECT_EQ(decoded.delays[i], c.delays[i]) << c.fps << " frame " << i;
        ASSERT_GE(reports.size(), 2u);
        // GIF reports before the last one stay at or below 0.92, a lower mark than the 0.98 of the
        // MP4 export.
        for (std::size_t i = 0; i + 1 < reports.size(); ++i) EXPECT_LE(reports[i].fractionCompleted, 0.92);
        EXPECT_EQ(reports.back().fractionCompleted, 1);
        EXPECT_EQ(reports.back().frameIndex, c.frames);
    }
    EXPECT_TRUE(partFiles(out_.path()).empty());
}

TEST_F(CompositorMedia, GIFTellsWhetherItsFrameCapCutTheRange) {
    struct Case {
        const char* source;
        int fps;
        int maxFrames;
        std::optional<double> end;
        bool cut;
        double kept; // seconds of the recording from the range's start
        double range;
    };
    // What is kept runs from the start of the range to the end of the last frame's step. With a
    // cap of 1 at 4 fps that is 0 + 0.25 s; 29 frames at 15 fps reach 29 / 15, about 1.93 s of 2.
    const Case cases[] = {
        // 2 fps over 5 s at 4 fps: every one of the ten frames is taken.
        {"twofps.mp4", 4, 10, {}, false, 5.0, 5.0},
        // The ninth frame (4 s) is shown for one GIF step: 4.25 s kept.
        {"twofps.mp4", 4, 9, {}, true, 4.25, 5.0},
        {"twofps.mp4", 4, 1, {}, true, 0.25, 5.0},
        // 30 frames at 15 fps fill 2 s exactly: the cap is reached but nothing is missing.
        {"tone.mp4", 15, 30, 2.0, false, 2.0, 2.0},
        {"tone.mp4", 15, 29, 2.0, true, 29.0 / 15, 2.0},
    };
    for (const auto& c : cases) {
        // Empty until the export reports, so a coverage callback that is never made fails the test
        // instead of passing with default values.
        std::optional<GIFExportCoverage> told;
        ExportControl control;
        control.gifCoverage = [&](const GIFExportCoverage& coverage) { told = coverage; };
        compositor_.exportAnimatedGIF(clip(c.source), out_ / "cap.gif", plainEdit(), gif(c.fps, 1, c.maxFrames, c.end),
                                      control);
        const std::string row = std::string(c.source) + " cap " + std::to_string(c.maxFrames);
        ASSERT_TRUE(told) << row;
        EXPECT_EQ(told->cutAtFrameCap, c.cut) << row;
        // The reported count is held against the frames in the written file, not against the cap.
        EXPECT_EQ(told->frames, static_cast<int>(testsupport::decodeGIF(out_ / "cap.gif").frames.size())) << row;
        EXPECT_NEAR(told->keptSeconds, c.kept, 0.01) << row;
        EXPECT_NEAR(told->rangeSeconds, c.range, 0.05) << row;
    }
}

TEST_F(CompositorMedia, GIFWithZoomKeyframesDrawsEachFrameInsideItsCard) {
    // One flat colour stands in for the gradient, so any other colour beside the card must have
    // come from the recording.
    const QColor backdropColour(20, 180, 60);
    // Passing a backdrop function makes this compositor draw the given picture for any preset,
    // whatever the edit's style asks for.
    const AutoZoomVideoCompositor solidBackdrop([&](QSize size, BeautifyGradientPreset) {
        QImage image(size, QImage::Format_RGBA8888_Premultiplied);
        image.fill(backdropColour);
        return image;
    });
    // Clicks that made keyframes: zooms in at odd and even focus points, and out again.
    AutoZoomEdit edit;
    edit.keyframes = {{QUuid::createUuid(), 0.0, 0.45, {0.31, 0.77}, 2.5, 180, 0.88, 0.2, 0.2},
                      {QUuid::createUuid(), 0.5, 0.45, {0.9, 0.1}, 3.7, 180, 0.88, 0.2, 0.2},
                      {QUuid::createUuid(), 1.0, 0.6, {0.5, 0.5}, 1.6, 180, 0.88, 0.2, 0.2}};
    edit.clickEvents = {{QUuid::createUuid(), 0.5, {0.9, 0.1}}};
    // 4:2:0 at an odd size and 4:4:4; cards scaled down and up, with margins, one
    // reaching the last row, and without beautify one cut off at the left.
    struct Source {
        const char* name;
        QSize size;
        std::vector<std::string> codec;
    };
    const Source sources[] = {
        {"odd420.mkv", {321, 181}, {"-c:v", "ffv1", "-pix_fmt", "yuv420p"}},
        {"full444.mp4", {320, 180}, {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv444p"}},
    };
    struct Frame {
        bool enabled;
        double padding;
        BeautifyAspectRatio ratio;
        int maxWidth;
    };
    const Frame frames[] = {
        {true, 24, BeautifyAspectRatio::automatic, 200},
        {true, 0, BeautifyAspectRatio::ratio1x1, 480},
        {false, 0, BeautifyAspectRatio::automatic, 480},
    };
    for (const Source& source : sources) {
        // The clip is generated in the exact size listed, and the same size goes into the pipeline
        // below; the two have to agree for the card to be in the same place.
        const std::string size = std::to_string(source.size.width()) + "x" + std::to_string(source.size.height());
        std::vector<std::string> args = {"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=30", "-t", "1.6"};
        args.insert(args.end(), source.codec.begin(), source.codec.end());
        ASSERT_TRUE(testsupport::makeClip(out_ / source.name, args));
        for (const Frame& f : frames) {
            SCOPED_TRACE(std::string(source.name) + (f.enabled ? " framed " : " plain ") + std::to_string(f.maxWidth));
            edit.beautifyStyle = BeautifyStyle{f.enabled, f.padding, 18,    0,  BeautifyGradientPreset::deepOcean,
                                               f.ratio,   false,     false, "", ""};
            GIFExportOptions options{15, f.maxWidth, 0, 240, 0, {}, 1, true, AnnotationColor::crimson, false};
            const fs::path output = out_ / "zoom.gif";
            solidBackdrop.exportAnimatedGIF(out_ / source.name, output, edit, options);
            const auto decoded = testsupport::decodeGIF(output);
            ASSERT_TRUE(decoded.ok);
            // 1.6 s at 15 fps make 24 frames.
            EXPECT_EQ(decoded.frames.size(), 24u);
            // Built from the same size, style and limit as the export, to learn where the card
            // lies. Only its geometry is used, not its pictures.
            const BeautifyVideoFramePipeline pipeline(QSizeF(source.size), edit.beautifyStyle, f.maxWidth, f.maxWidth);
            ASSERT_EQ(QSize(decoded.width, decoded.height), pipeline.outputSize());
            const QRect card = pipeline.cardRect();
            int spoiled = 0;
            for (const QImage& image : decoded.frames)
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) {
                        if (card.contains(x, y)) continue;
                        const QColor c = image.pixelColor(x, y);
                        // The sum of the three channel differences is compared with 12 first, and
                        // the true or false result is then added, so the variable counts pixels
                        // and not colour distance. The margin of 12 allows for the GIF's reduced
                        // palette.
                        spoiled += std::abs(c.red() - backdropColour.red()) +
                                       std::abs(c.green() - backdropColour.green()) +
                                       std::abs(c.blue() - backdropColour.blue()) >
                                   12;
                    }
            EXPECT_EQ(spoiled, 0) << "pixels beside the card are not the backdrop";
        }
    }
}

TEST_F(CompositorMedia, PreviewClampsThePlayheadAndFallsBackToTheFirstFrame) {
    const AutoZoomEdit edit = plainEdit();
    // 99 s is far past the 4 s clip. The limit of 1200 is above the source size, so the still
    // keeps 320x240.
    const auto late = compositor_.renderPreviewSnapshot(clip("tone.mp4"), 99, edit, false, {}, false, 1200);
    EXPECT_NEAR(late.duration, 4.0, 0.1);
    EXPECT_EQ(late.naturalSize, QSize(320, 240));
    EXPECT_EQ(late.previewImage.size(), QSize(320, 240));

    // testsrc draws a different picture each second: the clamped playhead shows the last one.
    VideoReader reader(clip("tone.mp4"));
    // 3.9 s lies in the clip's last second, so this frame has the picture expected for a playhead
    // held at the end.
    reader.seek(3.9);
    const QImage last = reader.next()->image;
    const QImage first = VideoReader(clip("tone.mp4")).next()->image;
    // Compares greys at every third pixel and accepts a mean difference below 4 levels. That
    // ignores small rendering differences but tells apart the pictures of different seconds.
    const auto near = [](const QImage& a, const QImage& b) {
        double sum = 0;
        for (int y = 0; y < a.height(); y += 3)
            for (int x = 0; x < a.width(); x += 3) sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
        return sum / ((a.height() / 3) * (a.width() / 3)) < 4;
    };
    EXPECT_TRUE(near(late.previewImage, last));
    EXPECT_TRUE(near(compositor_.renderPreviewSnapshot(clip("tone.mp4"), -5, edit, false, {}, false, 1200).previewImage,
                     first));
    // Past the cut the frame is missing: the first frame stands in.
    EXPECT_TRUE(near(compositor_.renderPreviewSnapshot(clip("cut.mp4"), 3.5, edit, false, {}, false, 1200).previewImage,
                     first));

    // The natural size is the turned but unscaled one, 240x320. The limit of 160 applies to the
    // longer side and halves both.
    const auto turned = compositor_.renderPreviewSnapshot(clip("rotated.mp4"), 0.2, edit, false, {}, false, 160);
    EXPECT_EQ(turned.naturalSize, QSize(240, 320));
    EXPECT_EQ(turned.previewImage.size(), QSize(120, 160));

    const auto audioOnly = GlimraError::videoReadFailed("Video contains no visual track.");
    EXPECT_EQ(thrownBy<GlimraError>(
                  [&] { compositor_.renderPreviewSnapshot(clip("audio.m4a"), 0, edit, false, {}, false, 1200); }),
              audioOnly);
    // Playback setup has to report a source without pictures with the same error as the still, so
    // both are compared with one value.
    EXPECT_EQ(thrownBy<GlimraError>([&] {
                  compositor_.makeRealtimePlaybackComposition(clip("audio.m4a"), edit, false, {}, false, 1280);
              }),
              audioOnly);
}

// Stills along a scrub draw the backdrop and shadow once; a style change
// draws them again, and a kept pipeline gives the still a fresh one gives.
TEST_F(CompositorMedia, StillsReuseTheFrameLayersUntilTheStyleChanges) {
    // Flat backdrops by preset, counted.
    const auto countedBackdrop = [](std::atomic<int>& count) {
        // Holds the counter by reference, so the counter has to outlive the compositor that is
        // given this function. It is atomic so that counting stays correct on whichever thread the
        // backdrop is drawn.
        return [&count](QSize size, BeautifyGradientPreset preset) {
            ++count;
            QImage image(size, QImage::Format_RGBA8888_Premultiplied);
            // Gives each preset a hue of its own: 2 becomes 74 degrees, and 10 becomes 370,
            // wrapped to 10. A backdrop kept from the wrong preset would therefore show in the
            // picture.
            image.fill(QColor::fromHsv(static_cast<int>(preset) * 37 % 360, 180, 200));
            return image;
        };
    };
    std::atomic<int> drawn{0};
    const AutoZoomVideoCompositor warm(countedBackdrop(drawn));
    const auto still = [&](const AutoZoomVideoCompositor& compositor, double at, const AutoZoomEdit& edit) {
        return compositor.renderPreviewSnapshot(clip("tone.mp4"), at, edit, false, {}, false, 400).previewImage;
    };
    const auto fresh = [&](double at, const AutoZoomEdit& edit) {
        // A new compositor for each still has nothing to reuse, and its own counter keeps its
        // drawing out of the count being tested.
        std::atomic<int> elsewhere{0};
        return still(AutoZoomVideoCompositor(countedBackdrop(elsewhere)), at, edit);
    };

    AutoZoomEdit first;
    AutoZoomEdit second = first;
    second.beautifyStyle.shadowRadius = 6;
    second.beautifyStyle.gradientPreset = BeautifyGradientPreset::sunsetRose;
    struct Step {
        const AutoZoomEdit* edit;
        double at;
        int drawnAfter; // backdrops drawn so far
    };
    // Three times with one style draw a single backdrop and the second style adds one. Going back
    // to the first style leaves the count at 2, so the layers of both styles must have been kept.
    const Step steps[] = {{&first, 0.4, 1},  {&first, 1.6, 1},  {&first, 3.2, 1},
                          {&second, 3.2, 2}, {&second, 0.4, 2}, {&first, 0.4, 2}};
    QImage firstAt32, secondAt32;
    for (const Step& step : steps) {
        const QImage image = still(warm, step.at, *step.edit);
        EXPECT_EQ(drawn.load(), step.drawnAfter) << step.at << " s";
        // Compared for exact equality: reusing layers may save work but must not alter a single
        // pixel.
        EXPECT_EQ(image, fresh(step.at, *step.edit)) << step.at << " s";
        // Keeps the two stills taken at the same time with different styles, so that a difference
        // between them can come only from the style.
        if (step.at == 3.2) (step.edit == &first ? firstAt32 : secondAt32) = image;
    }
    // Not the earlier style's picture.
    EXPECT_NE(firstAt32, secondAt32);
}

// The reader kept from a still is not used for a file written over since.
TEST_F(CompositorMedia, AStillOfAFileWrittenOverShowsTheNewFile) {
    const fs::path file = out_ / "replaced.mp4";
    fs::copy_file(clip("twofps.mp4"), file);
    // Its own instance, so the only reader it can have kept is the one from the first still below.
    const AutoZoomVideoCompositor compositor;
    const auto still = [&](const AutoZoomVideoCompositor& c) {
        return c.renderPreviewSnapshot(file, 0.7, plainEdit(), false, {}, false, 320).previewImage;
    };
    const QImage before = still(compositor);
    // The frame of 0.5 s is on screen until 1 s, so 0.7 s shows frame 1.
    EXPECT_EQ(twoFpsFrameShown(before), 1);
    // Path and compositor stay the same while the content changes. The new clip lasts 1 s, so 0.7
    // s is a valid time in it as well.
    fs::copy_file(clip("silent.mp4"), file, fs::copy_options::overwrite_existing);
    const QImage now = still(compositor);
    EXPECT_NE(now, before);
    // A compositor without any history gives the reference for the new file.
    EXPECT_EQ(now, still(AutoZoomVideoCompositor()));
}

TEST_F(CompositorMedia, PreviewShowsTheFrameOnScreenAtThePlayhead) {
    // Frames at 0, 0.5, ... 4.5 s; each is on screen until the next one.
    struct Case {
        double at;
        int frame;
    };
    // A time rounds down to the frame before it, not to the nearest: 0.49 s still shows frame 0,
    // and 2.3 s shows frame 4, which began at 2.0 s. A playhead of 99 s is held at the end and
    // shows the last frame, 9.
    const Case cases[] = {{0, 0}, {0.49, 0}, {0.5, 1}, {2.3, 4}, {4.2, 8}, {4.9, 9}, {99, 9}};
    for (const auto& c : cases) {
        const auto snapshot =
            compositor_.renderPreviewSnapshot(clip("twofps.mp4"), c.at, plainEdit(), false, {}, false, 320);
        EXPECT_EQ(twoFpsFrameShown(snapshot.previewImage), c.frame) << c.at << " s";
    }
}

TEST_F(CompositorMedia, TrimStartsWithTheFrameOnScreenAndWidensAnEndBeforeTheStart) {
    struct Case {
        double start;
        std::optional<double> end;
        std::vector<int> frames;
        std::vector<double> times;
    };
    // Output times are the frame times less the start, with the first held at 0. From 2.3 s the
    // frames of 2.0, 2.5 and 3.0 s land at 0, 0.2 and 0.7; the one of 3.5 s lies past the end of
    // 3.4. In the last row the range stops at 2.4 s, before the frame of 2.5 s.
    const Case cases[] = {
        {2.3, 3.4, {4, 5, 6}, {0, 0.2, 0.7}}, // the frame of 2.0 s is on screen at 2.3 s
        {2.5, 3.4, {5, 6}, {0, 0.5}},
        {2.3, 1.0, {4}, {0}}, // the end widens to 2.4 s
    };
    for (const auto& c : cases) {
        const fs::path output = out_ / "trimmed.mp4";
        compositor_.exportCinematicMP4(clip("twofps.mp4"), output, plainEdit(), mp4(c.start, c.end, 1));
        VideoReader reader(output);
        std::vector<int> shown;
        std::vector<double> times;
        while (auto frame = reader.next()) {
            shown.push_back(twoFpsFrameShown(frame->image));
            times.push_back(frame->timeSeconds);
        }
        EXPECT_EQ(shown, c.frames) << "MP4 from " << c.start;
        // Fatal on purpose: the loop below indexes the expected times by the number of times read.
        ASSERT_EQ(times.size(), c.times.size()) << c.start;
        for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], c.times[i], 0.01) << c.start;

        const fs::path animated = out_ / "trimmed.gif";
        GIFExportOptions options = gif(4, 1, 240, c.end);
        options.trimStart = c.start;
        compositor_.exportAnimatedGIF(clip("twofps.mp4"), animated, plainEdit(), options);
        const auto decoded = testsupport::decodeGIF(animated);
        ASSERT_TRUE(decoded.ok);
        ASSERT_FALSE(decoded.frames.empty());
        // Only the first frame is compared, because after it the GIF samples at its own rate and
        // need not hold the same frames as the MP4.
        EXPECT_EQ(twoFpsFrameShown(decoded.frames[0]), c.frames[0]) << "GIF from " << c.start;
    }
}

TEST_F(CompositorMedia, RealtimeCompositionRendersEvenSizesFromSeveralThreads) {
    const fs::path big = out_ / "big.mp4";
    ASSERT_TRUE(testsupport::makeClip(big, {"-f", "lavfi", "-i", "color=c=teal:size=2560x1600:rate=5", "-t", "0.2",
                                            "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"}));
    const auto plain = compositor_.makeRealtimePlaybackComposition(big, plainEdit(), false, {}, false, 1280);
    // The limit of 1280 halves 2560x1600 to 1280x800.
    EXPECT_EQ(plain->renderSize(), QSize(1280, 800));

    AutoZoomEdit zoomed;
    zoomed.keyframes = {{QUuid::createUuid(), 0, 4, {0.3, 0.3}, 2, 180, 0.88, 0.45, 0.5}};
    zoomed.keystrokeEvents = {{QUuid::createUuid(), 0.5, "Ctrl+C", 1}};
    const auto composition =
        compositor_.makeRealtimePlaybackComposition(clip("tone.mp4"), zoomed, true, AnnotationColor::amber, true, 1280);
    const QSize size = composition->renderSize();
    EXPECT_EQ(size.width() % 2, 0);
    EXPECT_EQ(size.height() % 2, 0);
    const QImage frame = VideoReader(clip("tone.mp4")).next()->image;
    // Composed once on this thread before the others start, as the reference for their results.
    const QImage reference = composition->compose(frame, 1.0);
    EXPECT_EQ(reference.size(), size);
    std::vector<std::future<QImage>> runs;
    // The async policy forces separate threads; the default policy could run the calls one after
    // another on this thread and test nothing about sharing. The lambdas borrow the composition
    // and the frame, which both live until the futures have been read.
    for (int i = 0; i < 6; ++i)
        runs.push_back(std::async(std::launch::async, [&] { return composition->compose(frame, 1.0); }));
    for (auto& run : runs) EXPECT_EQ(run.get(), reference);
    // The same source frame at another time must look different, which shows that the equal
    // results above don't come from a composition that ignores the time.
    EXPECT_NE(composition->compose(frame, 3.9), reference);
}
