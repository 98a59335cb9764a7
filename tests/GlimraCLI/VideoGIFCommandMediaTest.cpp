// The video-gif command on short clips made with ffmpeg at test time.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "GlimraCLI/CLIProcess.hpp"
#include "VeskKit/Foundation/VeskByteFormatter.hpp"
#include "support/GIFDecoding.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"

using clitest::runCLI;
namespace fs = std::filesystem;

namespace {

// One second at 120 frames per second, so every GIF rate up to 24 can be
// sampled exactly.
bool makeSecond(const fs::path& file, const std::string& size = "320x240") {
    // The rates expected below, 24, 15, 8 and 5, take one source frame in 5, 8, 15 and 24. The
    // yuv420p format halves the colour planes both ways, so a size passed in should have even
    // sides.
    return testsupport::makeClip(
        file, {"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=120", "-t", "1", "-pix_fmt", "yuv420p"});
}

std::string fileBytes(const fs::path& file) {
    // Binary mode keeps the bytes unchanged for comparison. A file that cannot be opened gives an
    // empty string.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string summaryFor(const fs::path& gif) {
    // The size is read from disk, so call this only after the run that writes the GIF;
    // fs::file_size throws when the file is missing.
    return "Exported GIF (" + VeskByteFormatter::format(static_cast<std::int64_t>(fs::file_size(gif))) + ") -> " +
           gif.string();
}

} // namespace

// The clip lasts one second, so the number of frames equals the rate that was really used: 15 by
// default, and held between 5 and 24.
TEST(VideoGIFCommand, ClampsTheFrameRateAndReadsOptionsBeforeThePath) {
    testsupport::TempDir dir;
    ASSERT_TRUE(makeSecond(dir / "clip.mp4"));
    struct RateCase {
        std::vector<std::string> args;
        std::size_t frames;
    };
    // 60 falls to 24 and 1 rises to 5. A plus sign is accepted, and a number too large for 64 bits
    // counts as a very high rate, not as an error.
    const RateCase cases[] = {
        {{"video-gif", "clip.mp4", "--out", "r.gif"}, 15},
        {{"video-gif", "clip.mp4", "--fps", "60", "--out", "r.gif"}, 24},
        {{"video-gif", "clip.mp4", "--fps", "1", "--out", "r.gif"}, 5},
        {{"video-gif", "--fps", "+8", "--out", "r.gif", "clip.mp4"}, 8},
        {{"video-gif", "--fps", "99999999999999999999", "clip.mp4", "--out", "r.gif"}, 24},
    };
    clitest::CLIOptions inDir;
    // The relative names resolve in the test folder. The cases share r.gif, so a run also has to
    // replace the GIF left by the one before.
    inDir.workingDirectory = dir.path();
    for (const auto& c : cases) {
        const auto run = runCLI(c.args, inDir);
        ASSERT_EQ(run.exitCode, 0) << c.args[2] << ": " << run.err;
        EXPECT_EQ(run.out, summaryFor(dir / "r.gif") + "\n") << c.args[2];
        const auto gif = testsupport::decodeGIF(dir / "r.gif");
        ASSERT_TRUE(gif.ok);
        EXPECT_EQ(gif.frames.size(), c.frames) << c.args[2] << " " << c.args[3];
        // In a GIF a loop count of 0 means repeating without end.
        EXPECT_EQ(gif.loopCount, 0);
    }
}

TEST(VideoGIFCommand, NamesTheOutputAfterTheSourceAndNeverReplacesIt) {
    testsupport::TempDir dir;
    ASSERT_TRUE(makeSecond(dir / "screen.mov", "1600x200"));
    const auto run = runCLI({"video-gif", (dir / "screen.mov").string(), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const fs::path gif = dir / "screen.gif";
    ASSERT_TRUE(fs::exists(gif));
    // The JSON output writes slashes as \/, so the path and the summary, which contains the path,
    // are escaped before comparing.
    std::string path = gif.string();
    for (std::size_t at = path.find('/'); at != std::string::npos; at = path.find('/', at + 2))
        path.replace(at, 1, "\\/");
    std::string summary = summaryFor(gif);
    for (std::size_t at = summary.find('/'); at != std::string::npos; at = summary.find('/', at + 2))
        summary.replace(at, 1, "\\/");
    EXPECT_EQ(run.out, "{\"bytes\":" + std::to_string(fs::file_size(gif)) +
                           ",\"copiedToClipboard\":false,\"ok\":true,"
                           "\"outputPath\":\"" +
                           path + "\",\"summary\":\"" + summary + "\"}\n");
    // Wide sources are brought down to 800 pixels, with no backdrop around them.
    const auto decoded = testsupport::decodeGIF(gif);
    // 1600x200 is halved to 800x100, which keeps the proportions.
    EXPECT_EQ(decoded.width, 800);
    EXPECT_EQ(decoded.height, 100);

    // A source without extension gets ".gif" appended; an --out value is used as given.
    fs::copy_file(dir / "screen.mov", dir / "recording");
    // The copy has no extension at all, so its format has to be found from its content.
    EXPECT_EQ(runCLI({"video-gif", (dir / "recording").string()}).exitCode, 0);
    EXPECT_TRUE(fs::exists(dir / "recording.gif"));
    EXPECT_EQ(
        runCLI({"video-gif", (dir / "recording").string(), "--out", (dir / "sub" / "named.gif").string()}).exitCode, 0);
    // The folder "sub" did not exist before the run; the command has to create it.
    EXPECT_TRUE(fs::exists(dir / "sub" / "named.gif"));

    // Converting a GIF without --out would overwrite the source: refused, source kept.
    const std::string before = fileBytes(gif);
    const auto refused = runCLI({"video-gif", gif.string()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err,
              "error: The output file is the input file '" + gif.string() + "'. Choose another path with --out.\n");
    // The message alone would not show that the source survived, so its bytes are compared with
    // those read before the run.
    EXPECT_EQ(fileBytes(gif), before);
}

TEST(VideoGIFCommand, ReportsSourcesThatAreNotVideos) {
    testsupport::TempDir dir;
    std::ofstream(dir / "notes.mp4") << "not a video";
    const auto run = runCLI({"video-gif", (dir / "notes.mp4").string(), "--json"});
    EXPECT_EQ(run.exitCode, 1);
    // With --json the failure is reported on standard output as an object. Only its first key and
    // the false ok are checked, not the wording of the error.
    EXPECT_EQ(run.out.rfind("{\"error\":\"", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\"ok\":false"), std::string::npos);
    // A failed run must leave nothing at the default output path.
    EXPECT_FALSE(fs::exists(dir / "notes.gif"));
    // The 12 is taken as the value of --fps, so no input path is left and the usage line is
    // printed.
    const auto usage = runCLI({"video-gif", "--fps", "12"});
    EXPECT_EQ(
        usage.err,
        "error: Usage: glimra-cli video-gif <input.mp4> [--out <output.gif>] [--fps 15] [--clipboard] [--json]\n");
}
