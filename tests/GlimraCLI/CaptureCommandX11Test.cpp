// The capture command on the test X display with a known root pattern.

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include <QImage>
#include <gtest/gtest.h>

#include "GlimraCLI/CLIProcess.hpp"
#include "Platform/Capture/CaptureTestDesktop.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"

using clitest::runCLI;
namespace fs = std::filesystem;

namespace {

// The exit code is dropped, so a failed xclip shows as text that does not match.
std::string clipboard(const std::string& target) {
    return testsupport::runTool("xclip", {"-o", "-selection", "clipboard", "-t", target}, 15000).out;
}

// Bytes that are no PNG give a null image of size 0x0, so callers check the size before looking at
// pixels.
QImage clipboardImage() {
    const std::string png = clipboard("image/png");
    return QImage::fromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG");
}

// The temporary stream closes at the end of its statement, so the file is complete before xclip
// reads it. xclip stays in the background to serve the text, taking over from any earlier owner.
void setClipboardText(const fs::path& dir, const std::string& text) {
    std::ofstream(dir / "clip.txt") << text;
    ASSERT_EQ(testsupport::runTool("xclip", {"-selection", "clipboard", "-i", (dir / "clip.txt").string()}).exitCode,
              0);
}

// rfind with position 0 can match only at the start, so the text is not searched further.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

class CaptureCommandX11 : public testing::Test {
protected:
    // googletest builds a fresh fixture for each test, so the pattern is painted anew before every
    // capture test.
    void SetUp() override { desktop_.paintRootPattern(); }
    testsupport::CaptureTestDesktop desktop_;
    testsupport::TempDir dir_;
};

} // namespace

TEST_F(CaptureCommandX11, SavesTheScreenWithoutTouchingTheClipboard) {
    setClipboardText(dir_.path(), "before");
    // Neither folder exists yet, so the command has to make both.
    const fs::path shot = dir_ / "new" / "folder" / "shot.png";
    const auto run = runCLI({"capture", "--out", shot.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Captured 1920\u00D71080\n");
    const QImage saved(QString::fromStdString(shot.string()));
    ASSERT_EQ(saved.size(), QSize(1920, 1080));
    EXPECT_EQ(testsupport::CaptureTestDesktop::patternMismatches(saved, {0, 0}), 0);
    EXPECT_EQ(clipboard("UTF8_STRING"), "before");
}

TEST_F(CaptureCommandX11, CopiesTheScreenSoItPastesAfterExit) {
    // runCLI returns after the tool has exited, so the image read back has to be served by some
    // other process.
    const auto run = runCLI({"capture", "--clipboard", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_TRUE(startsWith(run.out,
                           "{\"copiedToClipboard\":true,\"height\":1080,\"ok\":true,\"outputPath\":\"\","
                           "\"summary\":\"Captured 1920\u00D71080 \u2014 Ready for Ctrl+V (1920\u00D71080 \u00B7 "))
        << run.out;
    const QImage pasted = clipboardImage();
    ASSERT_EQ(pasted.size(), QSize(1920, 1080));
    EXPECT_EQ(testsupport::CaptureTestDesktop::patternMismatches(pasted, {0, 0}), 0);

    // Compact copies half the pixels; the summary still names the captured size.
    const auto compact = runCLI({"capture", "--compact"});
    ASSERT_EQ(compact.exitCode, 0) << compact.err;
    EXPECT_TRUE(startsWith(compact.out, "Captured 1920\u00D71080 \u2014 Ready for Ctrl+V (960\u00D7540 \u00B7 "))
        << compact.out;
    // Each side is halved: 1920 / 2 = 960 and 1080 / 2 = 540.
    EXPECT_EQ(clipboardImage().size(), QSize(960, 540));
}

TEST_F(CaptureCommandX11, BothSavesAndCopiesAndRefusesAnOutWithoutPath) {
    const auto both = runCLI({"capture", "--out", (dir_ / "both.png").string(), "--clipboard"});
    ASSERT_EQ(both.exitCode, 0) << both.err;
    EXPECT_TRUE(fs::exists(dir_ / "both.png"));
    EXPECT_EQ(clipboardImage().size(), QSize(1920, 1080));

    // Replaces the image from the run above, so a refused command that still copied something
    // would show in the later checks.
    setClipboardText(dir_.path(), "untouched");
    const auto dangling = runCLI({"capture", "--json", "--out"});
    EXPECT_EQ(dangling.exitCode, 1);
    EXPECT_EQ(dangling.out,
              "{\"error\":\"Option --out needs a value.\",\"ok\":false,\"summary\":\"Option --out needs a value.\"}\n");
    EXPECT_EQ(clipboard("UTF8_STRING"), "untouched");

    // A bad destination is refused before the capture: nothing copied, nothing replaced.
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    struct RefusalCase {
        std::vector<std::string> args;
        std::string err;
    };
    // Every row needs at least three arguments, as args[2] labels a failure. In the last row
    // --clipboard follows --out directly and must be read as an option, not as a file name.
    const RefusalCase cases[] = {
        {{"capture", "--out", (dir_ / "fifo").string(), "--clipboard"},
         "error: Cannot write " + (dir_ / "fifo").string() + ": Is a FIFO, not a regular file\n"},
        {{"capture", "--out", dir_.path().string()}, "error: Cannot write " + dir_.path().string() + ": Is a folder\n"},
        {{"capture", "--out", "--clipboard"}, "error: Option --out needs a value.\n"},
    };
    clitest::CLIOptions inDir;
    // If --clipboard were taken as a path, the file would land in this folder, where the check
    // after the loop looks for it.
    inDir.workingDirectory = dir_.path();
    inDir.timeoutMs = 60000; // a write into the FIFO would block
    for (const auto& c : cases) {
        const auto run = runCLI(c.args, inDir);
        EXPECT_EQ(run.exitCode, 1) << c.args[2];
        EXPECT_EQ(run.err, c.err) << c.args[2];
    }
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
    EXPECT_FALSE(fs::exists(dir_ / "--clipboard"));
    EXPECT_EQ(clipboard("UTF8_STRING"), "untouched");
}
