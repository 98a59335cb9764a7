// The ocr command on text drawn at test time, read by the real recogniser.

#include <filesystem>

#include <gtest/gtest.h>

#include "GlimraCLI/CLIProcess.hpp"
#include "support/TestEnvironment.hpp"

using clitest::runCLI;
namespace fs = std::filesystem;

// Both output forms are compared whole, so a single misread character or a changed line order
// fails the test.
TEST(OCRCommand, PrintsTheRecognisedLinesInTextAndJSON) {
    testsupport::TempDir dir;
    clitest::savePNG(clitest::textImage({"Invoice 4821 was paid", "Glimra reads this line"}), dir / "page.png");

    const auto text = runCLI({"ocr", (dir / "page.png").string()});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out, "Invoice 4821 was paid\nGlimra reads this line\n");

    const auto json = runCLI({"ocr", "--json", (dir / "page.png").string()});
    // The line break inside the text value is written as an escape, while the one that closes the
    // output is a real one.
    EXPECT_EQ(json.out,
              "{\"copiedToClipboard\":false,\"lineCount\":2,\"ok\":true,"
              "\"summary\":\"OCR extracted 2 line(s)\",\"text\":\"Invoice 4821 was paid\\nGlimra reads this line\"}\n");
}

TEST(OCRCommand, AnImageWithoutTextGivesAnEmptyResult) {
    testsupport::TempDir dir;
    clitest::savePNG(clitest::canvasWith({}), dir / "blank.png");
    const auto text = runCLI({"ocr", (dir / "blank.png").string()});
    EXPECT_EQ(text.exitCode, 0);
    // With no lines found the text form still writes its closing line break, so the output is one
    // empty line and not zero bytes.
    EXPECT_EQ(text.out, "\n");
    // Here --json follows the path, while the test above puts it first; both positions have to
    // work.
    const auto json = runCLI({"ocr", (dir / "blank.png").string(), "--json"});
    EXPECT_EQ(json.out, "{\"copiedToClipboard\":false,\"lineCount\":0,\"ok\":true,"
                        "\"summary\":\"OCR extracted 0 line(s)\",\"text\":\"\"}\n");
}
