// Commands that copy, run on the test X display: what they put on the
// clipboard must still be there for another program after the tool has exited.

#include <filesystem>
#include <fstream>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "GlimraCLI/CLIProcess.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"

using clitest::runCLI;
namespace fs = std::filesystem;

namespace {

// A failed xclip comes back as a marker carrying its error text, so a comparison fails with the
// cause in its message.
std::string clipboard(const std::string& target) {
    const auto result = testsupport::runTool("xclip", {"-o", "-selection", "clipboard", "-t", target}, 15000);
    return result.exitCode == 0 ? result.out : std::string("<xclip failed: ") + result.err + ">";
}

QImage clipboardImage() {
    const std::string png = clipboard("image/png");
    return QImage::fromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG");
}

// Has to run before the tool does, or a later check for unchanged text would prove nothing.
void setClipboardText(const fs::path& dir, const std::string& text) {
    std::ofstream(dir / "clip.txt") << text;
    ASSERT_EQ(testsupport::runTool("xclip", {"-selection", "clipboard", "-i", (dir / "clip.txt").string()}).exitCode,
              0);
}

// Four coloured quarters, so a scaled or shifted copy shows.
QImage quarters(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    // The right and lower parts take what is left after integer halving, so odd sizes are covered
    // too: a width of 301 splits into 150 and 151. QImage starts with undefined pixels, so a gap
    // would hold stray colours.
    painter.fillRect(0, 0, width / 2, height / 2, QColor(220, 30, 40));
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, QColor(30, 200, 60));
    painter.fillRect(0, height / 2, width / 2, height - height / 2, QColor(40, 60, 210));
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, QColor(250, 250, 250));
    return image;
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace

// Each run has to replace the image left by the one before; the expected sizes all differ, so a
// stale clipboard fails.
TEST(CopyCommandX11, CopiedImagesStayPastableAfterExit) {
    testsupport::TempDir dir;
    clitest::savePNG(quarters(300, 200), dir / "shot.png");

    const auto run = runCLI({"copy", (dir / "shot.png").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(startsWith(run.out, "Ready for Ctrl+V (300\u00D7200 \u00B7 ")) << run.out;
    // The start and end of the line are checked; the data size between them depends on how the PNG
    // was encoded.
    EXPECT_NE(run.out.find(" PNG)\n"), std::string::npos) << run.out;
    const QImage pasted = clipboardImage();
    ASSERT_EQ(pasted.size(), QSize(300, 200));
    // With the halves meeting at 150 and 100, these points lie in the first and the last quarter,
    // so a mirrored or cropped image fails.
    EXPECT_EQ(pasted.pixelColor(10, 10), QColor(220, 30, 40));
    EXPECT_EQ(pasted.pixelColor(290, 190), QColor(250, 250, 250));

    // Compact halves a large retina-sized image on the clipboard; JSON gives the size handed over.
    clitest::savePNG(quarters(2000, 1200), dir / "big.png");
    const auto compact = runCLI({"copy", "--compact", (dir / "big.png").string(), "--json"});
    ASSERT_EQ(compact.exitCode, 0) << compact.out;
    // The height and width fields keep the source's 2000x1200, while the summary gives the halved
    // 1000x600. Width is checked apart, since the summary before it has a varying part.
    EXPECT_TRUE(
        startsWith(compact.out, "{\"height\":1200,\"ok\":true,\"summary\":\"Ready for Ctrl+V (1000\u00D7600 \u00B7 "))
        << compact.out;
    EXPECT_TRUE(compact.out.find("\"width\":2000}\n") != std::string::npos) << compact.out;
    EXPECT_EQ(clipboardImage().size(), QSize(1000, 600));

    // Beautify frames the image before it goes on the clipboard.
    const auto framed = runCLI({"copy", (dir / "shot.png").string(), "--beautify"});
    ASSERT_EQ(framed.exitCode, 0) << framed.err;
    const QImage pastedFrame = clipboardImage();
    EXPECT_GE(pastedFrame.width(), 300 + 2 * 64);
    // The exact frame size is left open; the message only has to agree with the image really on
    // the clipboard.
    EXPECT_TRUE(startsWith(framed.out, "Ready for Ctrl+V (" + std::to_string(pastedFrame.width()) + "\u00D7" +
                                           std::to_string(pastedFrame.height()) + " \u00B7 "))
        << framed.out;
}

// Both clips are real videos, so what varies is the extension: upper case .MOV and lower case
// .mkv. Each must arrive as a file reference in text/uri-list.
TEST(CopyCommandX11, CopiesVideosAsFilesWhateverTheCaseOfTheirExtension) {
    testsupport::TempDir dir;
    for (const char* name : {"Clip.MOV", "clip.mkv"})
        ASSERT_TRUE(testsupport::makeClip(
            dir / name, {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "0.5", "-c:v", "mpeg4"}))
            << name;
    const auto run = runCLI({"copy", (dir / "Clip.MOV").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Copied media file 'Clip.MOV' \u2014 ready for Ctrl+V\n");
    EXPECT_NE(clipboard("text/uri-list").find("file://" + (dir / "Clip.MOV").string()), std::string::npos);

    const auto mkv = runCLI({"copy", (dir / "clip.mkv").string()});
    ASSERT_EQ(mkv.exitCode, 0) << mkv.err;
    EXPECT_NE(clipboard("text/uri-list").find("file://" + (dir / "clip.mkv").string()), std::string::npos);

    // Relative paths resolve against the working folder; JSON gives the full path.
    clitest::CLIOptions inDir;
    inDir.workingDirectory = dir.path();
    const auto json = runCLI({"copy", "./Clip.MOV", "--json"}, inDir);
    std::string path = (dir / "Clip.MOV").string();
    // Builds the JSON form, in which each slash is written as \/. Moving on by two skips the
    // inserted backslash and the slash: /a/b becomes \/a/b, the search resumes at index 2 and
    // finds the next slash at 3. Moving on by one would find the same slash again without end.
    for (std::size_t at = path.find('/'); at != std::string::npos; at = path.find('/', at + 2))
        path.replace(at, 1, "\\/");
    EXPECT_EQ(json.out, "{\"ok\":true,\"path\":\"" + path +
                            "\",\"summary\":\"Copied media file 'Clip.MOV' \u2014 ready for Ctrl+V\"}\n");
}

TEST(CopyCommandX11, FailuresLeaveTheClipboardAlone) {
    testsupport::TempDir dir;
    setClipboardText(dir.path(), "keep me");
    // The mp4, webm and gif hold plain text and the folder bears a video extension, so a check of
    // the name alone would let them pass.
    std::ofstream(dir / "notes.txt") << "text, not an image";
    std::ofstream(dir / "notes.mp4") << "text, not a video";
    std::ofstream(dir / "notes.webm") << "text, not a video";
    std::ofstream(dir / "notes.gif") << "text, not a GIF";
    fs::create_directory(dir / "folder.mov");
    const auto path = [&](const char* name) { return (dir / name).string(); };
    struct FailureCase {
        std::vector<std::string> args;
        std::string err;
    };
    // Each row needs two arguments, as args[1] labels a failure. The last row gives an option but
    // no path, which yields the usage text.
    const FailureCase cases[] = {
        {{"copy", path("notes.txt")}, "error: Cannot read '" + path("notes.txt") + "': Not an image file\n"},
        {{"copy", path("missing.mp4")}, "error: Cannot read '" + path("missing.mp4") + "': No such file\n"},
        {{"copy", path("notes.mp4")}, "error: Cannot read '" + path("notes.mp4") + "': Not a video file\n"},
        {{"copy", path("notes.webm")}, "error: Cannot read '" + path("notes.webm") + "': Not a video file\n"},
        {{"copy", path("notes.gif")}, "error: Cannot read '" + path("notes.gif") + "': Not a GIF image\n"},
        {{"copy", path("folder.mov")}, "error: Cannot read '" + path("folder.mov") + "': Is a folder\n"},
        {{"copy", "--compact"}, "error: Usage: glimra-cli copy <file-path> [--beautify] [--compact] [--json]\n"},
    };
    for (const auto& c : cases) {
        const auto run = runCLI(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args[1];
        EXPECT_EQ(run.out, "") << c.args[1];
        EXPECT_EQ(run.err, c.err) << c.args[1];
    }
    EXPECT_EQ(clipboard("UTF8_STRING"), "keep me");
}

// Runs copies of the tool whose helper program either refuses or is absent, and checks that the
// earlier clipboard text survives both. The tool looks for the helper in libexec beside its own
// bin folder, so a separate tree lets the test swap it without touching the build.
TEST(CopyCommandX11, AFailedHandOffKeepsWhatTheClipboardHeld) {
    testsupport::TempDir dir;
    clitest::savePNG(quarters(120, 80), dir / "shot.png");
    // A copy of the tool in a tree whose keeper refuses, and one with no keeper.
    for (const char* tree : {"refusing", "without"}) clitest::installTool(dir / tree);
    fs::create_directories(dir / "refusing" / "libexec");
    const fs::path keeper = dir / "refusing" / "libexec" / "glimra-clipboard-keeper";
    // The script's output must reappear inside the tool's message, while its exit code 4 must not
    // become the tool's, which is 1.
    std::ofstream(keeper) << "#!/bin/sh\necho 'error: refused for the test'\nexit 4\n";
    // A newly written file has no execute permission; without this the error would come from a
    // failed start rather than from the script's answer.
    fs::permissions(keeper, fs::perms::owner_all);

    struct HandOffCase {
        const char* tree;
        std::vector<std::string> args;
        std::string err;
    };
    const HandOffCase cases[] = {
        {"refusing",
         {"copy", (dir / "shot.png").string()},
         "error: Clipboard copy failed: The clipboard keeper did not take the clipboard: error: refused for the "
         "test\n"},
        {"without",
         {"copy", (dir / "shot.png").string()},
         "error: Clipboard copy failed: The clipboard keeper is missing: " +
             (dir / "without" / "libexec" / "glimra-clipboard-keeper").string() + "\n"},
    };
    for (const auto& c : cases) {
        // Set again for each row, so damage from the first cannot hide or cause a failure in the
        // second.
        setClipboardText(dir.path(), "held before");
        clitest::CLIOptions options;
        options.program = dir / c.tree / "bin" / "glimra-cli";
        const auto run = runCLI(c.args, options);
        EXPECT_EQ(run.exitCode, 1) << c.tree;
        EXPECT_EQ(run.err, c.err) << c.tree;
        EXPECT_EQ(clipboard("UTF8_STRING"), "held before") << c.tree;
    }
}

// The blank picture runs first, while the clipboard still holds the marker text: finding no code
// is a success with count 0 and must not empty the clipboard. After that the real code may replace
// the text.
TEST(QRCommandX11, CopiesPayloadsOnlyWhenThereAreAny) {
    testsupport::TempDir dir;
    clitest::savePNG(clitest::canvasWith({clitest::qrImage("WIFI:S:lab;T:WPA;P:pa55;;")}), dir / "code.png");
    clitest::savePNG(clitest::canvasWith({}), dir / "blank.png");

    setClipboardText(dir.path(), "before");
    const auto none = runCLI({"qr", (dir / "blank.png").string(), "--clipboard", "--json"});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_TRUE(startsWith(none.out, "{\"copiedToClipboard\":false,\"count\":0,")) << none.out;
    EXPECT_EQ(clipboard("UTF8_STRING"), "before");

    const auto found = runCLI({"qr", (dir / "code.png").string(), "--clipboard", "--json"});
    EXPECT_EQ(found.exitCode, 0) << found.out;
    EXPECT_TRUE(startsWith(found.out, "{\"copiedToClipboard\":true,\"count\":1,")) << found.out;
    EXPECT_EQ(clipboard("UTF8_STRING"), "WIFI:S:lab;T:WPA;P:pa55;;");
}

TEST(OCRCommandX11, CopiesRecognisedTextAndSaysSoOnlyWhenThereIsText) {
    testsupport::TempDir dir;
    clitest::savePNG(clitest::textImage({"Copy these words"}), dir / "words.png");
    clitest::savePNG(clitest::canvasWith({}), dir / "blank.png");

    setClipboardText(dir.path(), "previous");
    const auto blank = runCLI({"ocr", (dir / "blank.png").string(), "--clipboard", "--json"});
    EXPECT_EQ(blank.exitCode, 0);
    EXPECT_TRUE(startsWith(blank.out, "{\"copiedToClipboard\":false,\"lineCount\":0,")) << blank.out;
    EXPECT_EQ(clipboard("UTF8_STRING"), "previous");

    const auto words = runCLI({"ocr", "--clipboard", (dir / "words.png").string()});
    EXPECT_EQ(words.exitCode, 0) << words.err;
    EXPECT_EQ(words.out, "Copy these words\n");
    // The printed line ends with a newline, the copied text does not.
    EXPECT_EQ(clipboard("UTF8_STRING"), "Copy these words");
}

TEST(ImageCommandsX11, CopyTheRedactedAndFramedImages) {
    testsupport::TempDir dir;
    clitest::savePNG(clitest::textImage({"Mail jane.doe@example.com now"}), dir / "page.png");
    // Read back from the file, so size and pixels are compared with just what the tool was given.
    const QImage page(QString::fromStdString((dir / "page.png").string()));

    const auto redact = runCLI({"redact", (dir / "page.png").string(), "--clipboard", "--json"});
    ASSERT_EQ(redact.exitCode, 0) << redact.out;
    EXPECT_TRUE(startsWith(redact.out, "{\"findingsCount\":1,\"ok\":true,\"outputPath\":\"\",")) << redact.out;
    const QImage redacted = clipboardImage();
    ASSERT_EQ(redacted.size(), page.size());
    // QImage calls images of different formats unequal, so both are converted first; otherwise the
    // check could pass without any redacted pixel.
    EXPECT_NE(redacted.convertToFormat(QImage::Format_RGB32), page.convertToFormat(QImage::Format_RGB32));

    const auto beautify = runCLI({"beautify", (dir / "page.png").string(), "--clipboard"});
    ASSERT_EQ(beautify.exitCode, 0) << beautify.err;
    const QImage framed = clipboardImage();
    EXPECT_EQ(beautify.out,
              "Beautified " + std::to_string(framed.width()) + "\u00D7" + std::to_string(framed.height()) + "\n");
    EXPECT_GT(framed.width(), page.width());
}

TEST(VideoGIFCommandX11, CopiesTheWrittenGIFAsFileAndData) {
    testsupport::TempDir dir;
    ASSERT_TRUE(
        testsupport::makeClip(dir / "clip.mp4", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=30", "-t", "1"}));
    // No --out is given, so the GIF is expected beside the input under the same base name,
    // clip.gif.
    const auto run = runCLI({"video-gif", (dir / "clip.mp4").string(), "--clipboard", "--fps", "5", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_TRUE(startsWith(run.out, "{\"bytes\":" + std::to_string(fs::file_size(dir / "clip.gif")) +
                                        ",\"copiedToClipboard\":true,"))
        << run.out;
    std::ifstream in(dir / "clip.gif", std::ios::binary);
    // Binary mode and the stream buffer iterator keep every byte, including those that count as
    // whitespace, so the comparison with the clipboard is exact.
    const std::string gif{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(clipboard("image/gif"), gif);
    EXPECT_NE(clipboard("text/uri-list").find("file://" + (dir / "clip.gif").string()), std::string::npos);
}
