// A recording whose process is killed outright (a crash, `kill -9`): what it
// recorded up to then is not lost. The next start lists it in the history as
// a plain MP4, playable from its start, with its length.

#include <algorithm>
#include <sstream>

#include "RunningGlimra.hpp"

namespace {

using namespace testsupport;

std::filesystem::path workFileIn(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder, error))
        if (item.path().extension() == ".recording") return item.path();
    return {};
}

struct Packet {
    double pts = 0;
    double duration = 0;
};

// The video packets of an MP4 in the order they are stored.
std::vector<Packet> videoPackets(const std::filesystem::path& file) {
    const auto probed = runTool("ffprobe", {"-v", "quiet", "-select_streams", "v", "-show_entries",
                                            "packet=pts_time,duration_time", "-of", "csv=p=0", file.string()});
    std::vector<Packet> packets;
    std::istringstream lines(probed.out);
    for (std::string line; std::getline(lines, line);) {
        const auto comma = line.find(',');
        if (comma == std::string::npos) continue;
        try {
            packets.push_back({std::stod(line.substr(0, comma)), std::stod(line.substr(comma + 1))});
        } catch (const std::exception&) {
        }
    }
    return packets;
}

// Seconds of video a recording's work file holds: from its first frame to
// the start of its last whole one, as shown (a killed writer may have left
// the last stored frame in part).
double videoOnDisk(const std::filesystem::path& file) {
    auto packets = videoPackets(file);
    if (packets.size() < 2) return 0;
    packets.pop_back();
    const auto [first, last] = std::minmax_element(packets.begin(), packets.end(),
                                                   [](const Packet& a, const Packet& b) { return a.pts < b.pts; });
    return last->pts - first->pts;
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
        // once a second and a half of video has reached the disk. What the
        // disk holds is read from a copy taken just before; the kill finds
        // as much or more.
        const auto copy = home / "before-kill.mp4";
        ASSERT_TRUE(waitFor(
            [&] {
                std::error_code error;
                std::filesystem::copy_file(work, copy, std::filesystem::copy_options::overwrite_existing, error);
                return !error && (onDisk = videoOnDisk(copy)) >= 1.5;
            },
            60s))
            << "the recording does not reach the disk";
        ASSERT_TRUE(app.killOutright());
        EXPECT_TRUE(app.history().empty());
    }

    RunningGlimra again(home);
    ASSERT_TRUE(again.waitUntilReady());
    // This process's own listing may meet the rescued file before the app
    // has measured it; wait for the app's entry, which has a length.
    ASSERT_TRUE(waitFor([&] {
        const auto listed = again.history();
        return !listed.empty() && listed.front().durationSeconds().value_or(0) > 0;
    })) << again.log();
    const auto entries = again.history();
    ASSERT_EQ(entries.size(), 1u);
    const CaptureHistoryEntry& entry = entries.front();
    EXPECT_EQ(entry.kind(), CaptureMediaKind::video);
    ASSERT_TRUE(entry.durationSeconds());
    // Every frame the disk held before the kill, listed to the start of the last one.
    EXPECT_GE(*entry.durationSeconds(), onDisk - 0.002);
    EXPECT_GT(entry.width(), 0);
    const auto file = again.historyFile(entry);
    EXPECT_TRUE(waitFor([&] { return !std::filesystem::exists(work); })) << "the work file stayed";

    const auto boxes = mp4TopLevelBoxes(file);
    EXPECT_LT(std::find(boxes.begin(), boxes.end(), "moov"), std::find(boxes.begin(), boxes.end(), "mdat"))
        << testing::PrintToString(boxes);
    EXPECT_EQ(decodeErrors(file), "");
    const auto probed = runTool("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries", "stream=duration",
                                            "-of", "csv=p=0", file.string()});
    ASSERT_EQ(probed.exitCode, 0) << probed.err;
    // The file plays for that long, and for its last frame's time.
    const double fileLength = std::stod(probed.out);
    EXPECT_GE(fileLength, *entry.durationSeconds() - 0.002);
    EXPECT_LE(fileLength, *entry.durationSeconds() + 0.5);
    EXPECT_EQ(again.terminate(), 0);
}
