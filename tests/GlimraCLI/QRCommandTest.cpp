// The qr command on images with codes drawn at test time (no clipboard here:
// those runs need the X display and live in the X11 tests).

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "GlimraCLI/CLIProcess.hpp"
#include "support/TestEnvironment.hpp"

using clitest::runCLI;
namespace fs = std::filesystem;

// The two codes may be reported in either order. The text run shows which one came first, and the
// JSON run is then held to that same order.
TEST(QRCommand, PrintsEveryPayloadInTextAndJSON) {
    testsupport::TempDir dir;
    const fs::path image = dir / "codes.png";
    clitest::savePNG(
        clitest::canvasWith({clitest::qrImage("https://example.org/a?b=1"), clitest::qrImage("Hello, \u00E7\u0131t")}),
        image);

    // The unknown option has to be ignored without taking the image path behind it as its value.
    const auto text = runCLI({"qr", "--bogus", image.string()});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    const bool firstIsLink = text.out.rfind("https", 0) == 0;
    const std::string first = firstIsLink ? "https://example.org/a?b=1" : "Hello, \u00E7\u0131t";
    const std::string second = firstIsLink ? "Hello, \u00E7\u0131t" : "https://example.org/a?b=1";
    EXPECT_EQ(text.out, first + "\n" + second + "\n");

    const auto json = runCLI({"qr", image.string(), "--json"});
    EXPECT_EQ(json.exitCode, 0);
    auto escaped = [](std::string s) {
        // Writes a slash the way the JSON output does, so a//b becomes a\/\/b. The search resumes
        // two characters on, past the added backslash and the slash itself; one character on it
        // would find the same slash again and never end.
        for (std::size_t at = s.find('/'); at != std::string::npos; at = s.find('/', at + 2)) s.replace(at, 1, "\\/");
        return s;
    };
    EXPECT_EQ(json.out, "{\"copiedToClipboard\":false,\"count\":2,\"ok\":true,\"payloads\":[\"" + escaped(first) +
                            "\",\"" + escaped(second) + "\"],\"summary\":\"Detected 2 QR\\/barcode(s)\"}\n");
}

TEST(QRCommand, AnImageWithoutCodesIsASuccess) {
    testsupport::TempDir dir;
    clitest::savePNG(clitest::canvasWith({}), dir / "blank.png");
    const auto text = runCLI({"qr", (dir / "blank.png").string()});
    // Finding nothing gives a sentence in the text form and an empty array in JSON. The exit code
    // stays 0, so a script has to look at count.
    EXPECT_EQ(text.out, "No QR/barcode found\n");
    EXPECT_EQ(text.exitCode, 0);
    const auto json = runCLI({"qr", (dir / "blank.png").string(), "--json"});
    EXPECT_EQ(json.out, "{\"copiedToClipboard\":false,\"count\":0,\"ok\":true,\"payloads\":[],"
                        "\"summary\":\"Detected 0 QR\\/barcode(s)\"}\n");
    EXPECT_EQ(json.exitCode, 0);
}

TEST(QRCommand, EscapesControlCharactersOnlyOnATerminal) {
    testsupport::TempDir dir;
    // A hex escape in a C++ literal takes in all the hex digits that follow it, so the ones here
    // are followed by a bracket or a space. Without the space, the d of "done" would become part
    // of the escape.
    const std::string payload = "red \x1B[31mALERT\x07 \x1B]0;owned\x07 done";
    clitest::savePNG(clitest::canvasWith({clitest::qrImage(payload, 300)}), dir / "evil.png");

    clitest::CLIOptions terminal;
    terminal.stdoutIsTerminal = true;
    const auto shown = runCLI({"qr", (dir / "evil.png").string()}, terminal);
    EXPECT_EQ(shown.exitCode, 0);
    // The escape and bell bytes come out as visible text, so the colour and title sequences have
    // no effect on the terminal. Printable parts such as [31m pass unchanged.
    EXPECT_EQ(shown.out, "red \\x1B[31mALERT\\x07 \\x1B]0;owned\\x07 done\n");

    // Into a pipe the payload is data and stays byte for byte.
    EXPECT_EQ(runCLI({"qr", (dir / "evil.png").string()}).out, payload + "\n");
}

TEST(QRCommand, RefusesFilesThatAreNotImages) {
    testsupport::TempDir dir;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // command runs.
    std::ofstream(dir / "notes.png") << "just text";
    const auto run = runCLI({"qr", (dir / "notes.png").string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "error: Cannot read '" + (dir / "notes.png").string() + "': Not an image file\n");
}
