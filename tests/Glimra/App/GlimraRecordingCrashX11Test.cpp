// A recording whose process is killed outright (a crash, `kill -9`): what it
// recorded up to then is not lost. The next start lists it in the history as
// a plain MP4, playable from its start, with its length.

#include <algorithm>

#include "RunningGlimra.hpp"

namespace {

using namespace testsupport;

std::filesystem::path workFileIn(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder, error))
        if (item.path().extension() == ".recording") return item.path();
    return {};
}

// Seconds of video the file holds on disk so far.
double videoOnDisk(const std::filesystem::path& file) {
    const auto probed = runTool("ffprobe", {"-v", "quiet", "-select_streams", "v", "-show_entries", "stream=duration",
                                            "-of", "csv=p=0", file.string()});
    try {
        return probed.exitCode == 0 ? std::stod(probed.out) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

TEST(GlimraRecordingCrashX11, ARecordingKilledMidwayIsListedPlayableAtTheNextStart) {
    TempDir home;
    const auto history = home / "data/Glimra/History";
    std::filesystem::path work;
    double onDisk = 0;
    {
        RunningGlimra app(home);
        ASSERT_TRUE(app.waitUntilReady());
        xdotool({"key", "ctrl+alt+4"});
        ASSERT_TRUE(waitFor([&] { return !(work = workFileIn(history)).empty(); })) << "no recording started";
        // A loaded machine encodes seconds behind the screen: the kill comes
        // once a second and a half of video has reached the disk.
        ASSERT_TRUE(waitFor([&] { return (onDisk = videoOnDisk(work)) >= 1.5; }, 60s))
            << "the recording does not reach the disk";
        ASSERT_TRUE(app.killOutright());
        EXPECT_TRUE(app.history().empty());
    }

    RunningGlimra again(home);
    ASSERT_TRUE(again.waitUntilReady());
    ASSERT_TRUE(waitFor([&] { return !again.history().empty(); })) << again.log();
    const auto entries = again.history();
    ASSERT_EQ(entries.size(), 1u);
    const CaptureHistoryEntry& entry = entries.front();
    EXPECT_EQ(entry.kind(), CaptureMediaKind::video);
    ASSERT_TRUE(entry.durationSeconds());
    // At least what the disk held at the kill (its stream length counts the
    // last frame's own length too).
    EXPECT_GE(*entry.durationSeconds(), onDisk - 0.1);
    EXPECT_GT(entry.width(), 0);
    const auto file = again.historyFile(entry);
    EXPECT_FALSE(std::filesystem::exists(work));

    const auto boxes = mp4TopLevelBoxes(file);
    EXPECT_LT(std::find(boxes.begin(), boxes.end(), "moov"), std::find(boxes.begin(), boxes.end(), "mdat"))
        << testing::PrintToString(boxes);
    EXPECT_EQ(decodeErrors(file), "");
    const auto probed = runTool("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries", "stream=duration",
                                            "-of", "csv=p=0", file.string()});
    ASSERT_EQ(probed.exitCode, 0) << probed.err;
    EXPECT_NEAR(std::stod(probed.out), *entry.durationSeconds(), 0.2);
    EXPECT_EQ(again.terminate(), 0);
}
