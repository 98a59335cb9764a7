// The video exports end to end: real MP4 and GIF files checked with ffprobe,
// the quick GIF on the clipboard, what a cancel or a second export leaves.

#include <QElapsedTimer>
#include <QThread>

#include "VideoFixture.hpp"

using testsupport::VideoFixture;

namespace {

using namespace std::chrono_literals;

// Each test loads a clip, starts an export through runExport() and then reads the written file
// back with probe(), so the checks rest on what ffprobe finds in the file as well as on the view
// model's state.
class VideoExportCommandsTest : public VideoFixture {
protected:
    GlimraStudioViewModel& loaded() {
        auto& vm = studioWithPlayer();
        run(vm.loadVideoIntoStudio(clip(), {}, {}));
        return vm;
    }
    // "codec_name=h264", "width=...", "duration=..." lines of the first stream.
    static std::string probe(const std::filesystem::path& file) {
        // The options leave plain key=value lines without section headings, which is what lets the
        // tests search the text with find(). A non-zero exit code is recorded as a failure with
        // ffprobe's error text, and the output is still returned.
        const auto result = testsupport::runTool(
            "ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=codec_name,width,height",
                        "-show_entries", "format=duration", "-of", "default=noprint_wrappers=1", file.string()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result.out;
    }
    // The 9 is the length of "duration=", so the number is read from just behind it, and std::stod
    // stops at the line end. Without such a line the result is 0, which fails the callers' range
    // checks.
    static double probedDuration(const std::string& probed) {
        const auto at = probed.find("duration=");
        return at == std::string::npos ? 0 : std::stod(probed.substr(at + 9));
    }
    // Exports run on a thread of their own: waits in real time, the
    // scheduler's clock standing still.
    void runExport(QCoro::Task<> task) {
        start(std::move(task));
        // ASSERT_TRUE returns from the function it stands in and needs that function to be void,
        // so the waiting itself is in waitForExport(), which can report a bool.
        ASSERT_TRUE(waitForExport());
    }
    // Polls every 5 ms until the started task has set done, for at most 60 s of real time. A
    // timeout shows as false, so the caller decides how to fail. A test that calls start() itself
    // uses this directly.
    bool waitForExport() {
        QElapsedTimer timer;
        timer.start();
        while (!done && timer.elapsed() < 60000) {
            QThread::msleep(5);
            settle();
        }
        return done;
    }
    // Looks in the folder itself, not in its subfolders, and matches ".part" anywhere in the name,
    // so a suffix after it is found too. The names are returned for a test to check that none is
    // left.
    std::vector<std::string> partFiles(const std::filesystem::path& folder) const {
        std::vector<std::string> parts;
        for (const auto& item : std::filesystem::directory_iterator(folder))
            if (item.path().filename().string().find(".part") != std::string::npos)
                parts.push_back(item.path().filename().string());
        return parts;
    }
};

TEST_F(VideoExportCommandsTest, WithoutAVideoEachExportOnlySaysSo) {
    auto& vm = studioWithPlayer();
    // None of the three gets as far as a thread, so run() is enough here. The toast is read once
    // at the end and is the last command's; the missing banner and the idle export flag hold for
    // all three.
    run(vm.exportCinematicMP4());
    run(vm.exportAnimatedGIF());
    run(vm.quickExportGIFToClipboard());
    EXPECT_EQ(vm.toastMessage(), "Load or record a video first");
    EXPECT_TRUE(vm.toastIsError());
    EXPECT_FALSE(vm.actionBanner());
    EXPECT_FALSE(vm.isExportingVideo());
}

TEST_F(VideoExportCommandsTest, AnMP4IsWrittenWhereTheUserChose) {
    auto& vm = loaded();
    GlimraPreferences preferences = vm.preferences();
    // With copying off, the export must leave the clipboard alone, which the write count of 0
    // checks below. The GIF test leaves this preference as it is and expects one write.
    preferences.autoCopyRecordings = false;
    vm.setPreferences(preferences);
    ui.fileChooser.saveFile = engines.folder / "out.mp4";
    runExport(vm.exportCinematicMP4());

    const std::string probed = probe(engines.folder / "out.mp4");
    EXPECT_NE(probed.find("codec_name=h264"), std::string::npos) << probed;
    // The 2 s clip is exported whole at normal speed; the 0.15 s allowed is between four and five
    // frames at 30 frames a second.
    EXPECT_NEAR(probedDuration(probed), 2.0, 0.15) << probed;
    EXPECT_EQ(vm.lastVideoExportURL(), engines.folder / "out.mp4");
    EXPECT_EQ(vm.lastExportedURL(), engines.folder / "out.mp4");
    // Progress stays at 1 after the export has ended; isExportingVideo() is what tells that
    // nothing is running any more.
    EXPECT_EQ(vm.exportProgress(), 1);
    EXPECT_FALSE(vm.isExportingVideo());
    ASSERT_TRUE(vm.actionBanner());
    EXPECT_EQ(vm.actionBanner()->actionKey(), "export-mp4");
    EXPECT_TRUE(vm.actionBanner()->isSuccess());
    // rfind with position 0 can match only at the very start, so this is a "starts with" check.
    // What stands between this opening and the ending tested next is left open.
    EXPECT_EQ(vm.actionBanner()->headline().rfind("✓ Exported MP4 (", 0), 0u) << vm.actionBanner()->headline();
    // The render time is 0.0s because the scheduler's clock does not move while the test waits in
    // real time.
    EXPECT_TRUE(vm.actionBanner()->headline().ends_with(" · rendered in 0.0s) — File ready for Ctrl+V"))
        << vm.actionBanner()->headline();
    EXPECT_EQ(engines.clipboard.writes, 0);
    EXPECT_TRUE(partFiles(engines.folder.path()).empty());

    // A load clears what the copy and share commands would use.
    run(vm.loadVideoIntoStudio(smallClip(), {}, {}));
    EXPECT_FALSE(vm.lastVideoExportURL());
}

TEST_F(VideoExportCommandsTest, AGIFIsWrittenAndCopiedWhenRecordingsAreCopied) {
    auto& vm = loaded();
    ui.fileChooser.saveFile = engines.folder / "out.gif";
    runExport(vm.exportAnimatedGIF());
    const std::string probed = probe(engines.folder / "out.gif");
    EXPECT_NE(probed.find("codec_name=gif"), std::string::npos) << probed;
    EXPECT_EQ(engines.clipboard.writes, 1);
    ASSERT_TRUE(vm.actionBanner());
    EXPECT_EQ(vm.actionBanner()->actionKey(), "export-gif");
    // The whole clip fits in the frame cap: nothing is said of a cut.
    const std::string headline = vm.actionBanner()->headline();
    // The opening and the ending are checked apart, so the text between them may vary with the
    // encoder. Had the clip been cut, the limit notice would stand before "Ready for Ctrl+V" and
    // the ending would not match.
    EXPECT_EQ(headline.rfind("✓ Exported GIF (", 0), 0u);
    EXPECT_TRUE(headline.ends_with(" · rendered in 0.0s) — Ready for Ctrl+V")) << headline;
}

// Cut at the frame cap, each GIF says how much of the recording it holds, and
// the time in its toast is the render time.
TEST_F(VideoExportCommandsTest, AGIFCutAtItsFrameCapSaysWhatItKept) {
    // 50 frames a second sampled at 24 at half speed: every frame is taken,
    // so 200 frames hold 4 s and 260 frames 5.2 s of the 6 s.
    const auto longClip = engines.folder / "long.mp4";
    // 6 s at 50 frames a second make 300 frames, more than either cap, so both the saved and the
    // quick GIF have to be cut.
    ASSERT_TRUE(testsupport::makeClip(
        longClip, {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=50", "-t", "6", "-pix_fmt", "yuv420p"}));
    auto& vm = studioWithPlayer();
    run(vm.loadVideoIntoStudio(longClip, {}, {}));
    // Read after the load, because loading sets the trim range to the whole video. Only the speed
    // is changed in the copy.
    VideoEditConfig config = vm.videoEditConfig();
    config.playbackSpeed = 0.5;
    vm.setVideoEditConfig(config);
    vm.setGIFFPS(24);
    // As wide as the clip itself, so the width limit does not shrink the frames.
    vm.setGIFMaxWidth(160);

    struct Case {
        const char* name;
        VeskLanguage language;
        bool quick;
        std::string said;
    };
    // The quick endings lack "Ready for Ctrl+V" because a quick GIF's message has those words at
    // its start. The Turkish text names the whole length before the kept part, the reverse of the
    // English order.
    const Case cases[] = {
        {"saved", VeskLanguage::en, false,
         " · rendered in 0.0s) — 260-frame limit: first 5.2s of 6.0s kept — Ready for Ctrl+V"},
        {"quick", VeskLanguage::en, true, " · rendered in 0.0s) — 200-frame limit: first 4.0s of 6.0s kept"},
        {"saved, Turkish", VeskLanguage::tr, false,
         " · işleme süresi 0.0sn) — 260 kare sınırı: 6.0sn'nin ilk 5.2sn'si alındı — Ctrl+V için hazır"},
        {"quick, Turkish", VeskLanguage::tr, true,
         " · işleme süresi 0.0sn) — 200 kare sınırı: 6.0sn'nin ilk 4.0sn'si alındı"},
    };
    for (const Case& c : cases) {
        vm.setLanguage(c.language);
        ui.fileChooser.saveFile = engines.folder / "cut.gif";
        // Just one of the two tasks is created in each round. A saved GIF goes to cut.gif and
        // replaces the one before it, while a quick GIF picks its own name and ignores the chosen
        // file.
        runExport(c.quick ? vm.quickExportGIFToClipboard() : vm.exportAnimatedGIF());
        ASSERT_TRUE(vm.toastMessage()) << c.name;
        EXPECT_TRUE(vm.toastMessage()->toStdString().ends_with(c.said))
            << c.name << ": " << vm.toastMessage()->toStdString();
        EXPECT_FALSE(vm.toastIsError()) << c.name;
        ASSERT_TRUE(vm.actionBanner()) << c.name;
        EXPECT_EQ(vm.actionBanner()->headline(), vm.toastMessage()->toStdString()) << c.name;
        if (c.quick) {
            ASSERT_TRUE(vm.lastClipboardSummary()) << c.name;
            EXPECT_TRUE(vm.lastClipboardSummary()->toStdString().ends_with(c.said)) << c.name;
        }
    }
    // The file holds what the toast says: 5.2 s of the recording at half speed.
    const std::string probed = probe(engines.folder / "cut.gif");
    // 5.2 / 0.5 is 10.4 s, that is 260 frames of 0.04 s each. The file probed is from the last
    // saved case, the Turkish one, since the quick case after it writes elsewhere.
    EXPECT_NEAR(probedDuration(probed), 5.2 / 0.5, 0.1) << probed;
}

TEST_F(VideoExportCommandsTest, QuickGIFsOfTheSameSecondGetTheirOwnNames) {
    auto& vm = loaded();
    runExport(vm.quickExportGIFToClipboard());
    ASSERT_TRUE(vm.lastVideoExportURL());
    // Copied out, because the second export replaces the URL the view model holds.
    const auto first = *vm.lastVideoExportURL();
    runExport(vm.quickExportGIFToClipboard());
    const auto second = *vm.lastVideoExportURL();
    EXPECT_EQ(first.filename(), "VeskRec-Quick-1704067200.gif");
    // The clock stands still, so both exports get the second 1704067200. The name is already taken
    // by the first file, and the later one gets "-2" instead of overwriting it.
    EXPECT_EQ(second.filename(), "VeskRec-Quick-1704067200-2.gif");
    EXPECT_EQ(first.parent_path(), engines.historyStore.baseDirectory());
    EXPECT_NE(probe(second).find("codec_name=gif"), std::string::npos);
    EXPECT_EQ(engines.clipboard.writes, 2);
    ASSERT_TRUE(vm.lastClipboardSummary());
    EXPECT_TRUE(vm.lastClipboardSummary()->startsWith("✓ GIF ready for Ctrl+V ("));
    // The GIFs lie in the history store's folder but are not entered in the history.
    EXPECT_TRUE(engines.historyStore.loadEntries().empty());
}

TEST_F(VideoExportCommandsTest, AQuickGIFThatCannotBeCopiedIsAFailureButStays) {
    auto& vm = loaded();
    // The fake clipboard now turns the copy down, after the GIF itself has been rendered. The
    // outcome is reported as a failure and no clipboard summary is set, yet the file and its URL
    // are kept.
    engines.clipboard.refuse = true;
    runExport(vm.quickExportGIFToClipboard());
    ASSERT_TRUE(vm.actionBanner());
    EXPECT_EQ(vm.actionBanner()->actionKey(), "quick-gif");
    EXPECT_FALSE(vm.actionBanner()->isSuccess());
    EXPECT_TRUE(vm.toastIsError());
    EXPECT_FALSE(vm.lastClipboardSummary());
    ASSERT_TRUE(vm.lastVideoExportURL());
    EXPECT_TRUE(std::filesystem::exists(*vm.lastVideoExportURL()));
}

TEST_F(VideoExportCommandsTest, ACancelForQuitLeavesNoPartFileAndASecondExportIsRefused) {
    auto& vm = loaded();
    ui.fileChooser.saveFile = engines.folder / "cancelled.mp4";
    // Started without waiting, so that the export is still under way for the steps below. The flag
    // has to be up as soon as start() returns, since it is what turns a second export away.
    start(vm.exportCinematicMP4());
    ASSERT_TRUE(vm.isExportingVideo());
    // One export at a time.
    ui.fileChooser.saveFile = engines.folder / "second.mp4";
    // Detached, so that the done flag read by waitForExport() keeps following the first export.
    platform::startDetached(vm.exportCinematicMP4(), "second");
    EXPECT_TRUE(vm.toastIsError());

    vm.cancelVideoExportForQuit();
    // Checked before any waiting: the part file has to be gone by the time
    // cancelVideoExportForQuit() returns.
    EXPECT_TRUE(partFiles(engines.folder.path()).empty());
    EXPECT_FALSE(std::filesystem::exists(engines.folder / "cancelled.mp4"));
    EXPECT_FALSE(std::filesystem::exists(engines.folder / "second.mp4"));
    // The cancelled task still has to come to its end, and the export flag is down after that.
    ASSERT_TRUE(waitForExport());
    EXPECT_FALSE(vm.isExportingVideo());
    // No success is reported for it.
    ASSERT_TRUE(vm.actionBanner());
    // The banner is left in its running state, turned into neither a success nor a failure.
    EXPECT_TRUE(vm.actionBanner()->isRunning());
}

} // namespace
