// Hot-key captures in the real Glimra while its download folder can't be
// written: no dialog comes up to wait on, every capture lands in the history
// and on the clipboard, and the folder is named in the studio's banner.

#include <set>
#include <sstream>

#include "RunningGlimra.hpp"

namespace {

using namespace testsupport;

// The names of the visible windows that have one.
std::set<std::string> visibleWindowNames() {
    const auto listed = runTool("xdotool", {"search", "--onlyvisible", "--name", ".", "getwindowname", "%@"}, 10000);
    std::set<std::string> names;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) names.insert(line);
    return names;
}

} // namespace

TEST(GlimraDownloadFolderX11, AnUnwritableFolderAsksNothingAndTheHotKeysGoOn) {
    TempDir home;
    std::ofstream(home / "blocked") << "a file where the folder's parent should be";
    const std::string folder = (home / "blocked" / "Shots").string();
    RunningGlimra app(home, R"({"launchBehavior":"openStudioPanel","playCaptureSound":false,)"
                            R"("captureOutputAction":"copyAndDownload","downloadDirectoryPath":")" +
                                folder + R"("})");
    ASSERT_TRUE(app.waitUntilReady());

    xdotool({"key", "ctrl+alt+1"});
    ASSERT_TRUE(waitFor([&] { return app.history().size() == 1; })) << "the first capture did not finish";
    xdotool({"key", "ctrl+alt+1"});
    ASSERT_TRUE(waitFor([&] { return app.history().size() == 2; })) << "the hot key after a failed save did nothing";
    EXPECT_EQ(visibleWindowNames(), std::set<std::string>{"Glimra"}) << "a dialog came up";
    // The log writes JSON, with "/" escaped.
    EXPECT_TRUE(waitFor([&] { return app.log().find("Save failed: ") != std::string::npos; })) << app.log();
    EXPECT_NE(app.log().find("Shots (A part of the path is not a folder)"), std::string::npos)
        << "the folder was not named";
    EXPECT_EQ(app.terminate(), 0);
}
