// The capture command's modules on the test X display: a capture into a file
// loads the grab and the PNG writer only; copying or framing the shot goes to
// the image module, still without FFmpeg or Tesseract.

#include <filesystem>

#include <gtest/gtest.h>

#include "GlimraCLI/CLIModuleLoading.hpp"
#include "Platform/Capture/CaptureTestDesktop.hpp"
#include "support/TestEnvironment.hpp"

using clitest::loadedOf;
using clitest::runCLIListingLibraries;

namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) text += name + " ";
    return text;
}

} // namespace

TEST(CLIModulesX11, CaptureIntoAFileLoadsNoEngineLibrary) {
    testsupport::CaptureTestDesktop desktop;
    desktop.paintRootPattern();
    testsupport::TempDir dir;

    const auto toFile = runCLIListingLibraries({"capture", "--out", (dir / "shot.png").string()});
    ASSERT_EQ(toFile.run.exitCode, 0) << toFile.run.err;
    EXPECT_EQ(joined(loadedOf(toFile, {"glimra-cli-"})), "glimra-cli-capture.so ");
    EXPECT_FALSE(loadedOf(toFile, {"libxcb-shm"}).empty());
    EXPECT_EQ(joined(loadedOf(toFile, clitest::kEngineLibraries)), "");
    // No Qt platform plugin either: the command starts no Qt application.
    EXPECT_EQ(joined(loadedOf(toFile, {"libqxcb", "libqoffscreen", "libQt6XcbQpa"})), "");

    const auto framed = runCLIListingLibraries({"capture", "--beautify", "--out", (dir / "framed.png").string()});
    ASSERT_EQ(framed.run.exitCode, 0) << framed.run.err;
    EXPECT_EQ(joined(loadedOf(framed, {"glimra-cli-"})), "glimra-cli-image.so ");
    EXPECT_EQ(joined(loadedOf(framed, {"libtesseract", "liblept", "libavcodec", "libavformat", "libavdevice"})), "");
}
