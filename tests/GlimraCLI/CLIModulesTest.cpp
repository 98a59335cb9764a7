// The launcher and its command modules: each command loads the libraries of
// its own engines and no others, and a module that can't be loaded is the
// error of its feature while the rest of the tool works.

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "GlimraCLI/CLIModuleLoading.hpp"
#include "GlimraCore/History/CaptureHistoryStore.hpp"
#include "Platform/JSON.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"

using clitest::loadedOf;
using clitest::runCLI;
using clitest::runCLIListingLibraries;
namespace fs = std::filesystem;

namespace {

// Matched as prefixes, so "libavutil" also covers a file name with a version after ".so". Kept
// apart from kEngineLibraries for the commands that may load some engine of their own but no
// FFmpeg.
const std::vector<std::string> kFFmpeg{"libavcodec",  "libavformat", "libavutil",
                                       "libavdevice", "libswscale",  "libswresample"};

// Searching backwards from position 0 can only match at the very start, so the rest of a long
// output is not scanned. An empty prefix matches any text.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The tool's JSON writes "/" as "\/".
std::string jsonEscapedSlashes(const std::string& text) {
    // Only slashes are handled: "/tmp/a" becomes "\/tmp\/a". A quote or backslash in the text
    // would pass through as it is, so expected messages must not contain either.
    std::string out;
    for (const char c : text) {
        if (c == '/') out += '\\';
        out += c;
    }
    return out;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) text += name + " ";
    return text;
}

// The first list is taken by value, so extending it leaves the shared prefix constants unchanged.
std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(CLIModules, EachCommandLoadsItsOwnEnginesAndNoOthers) {
    testsupport::TempDir dir;
    clitest::savePNG(clitest::textImage({"Load only what is used"}), dir / "page.png");
    clitest::savePNG(clitest::canvasWith({clitest::qrImage("lazy")}), dir / "code.png");

    struct LoadCase {
        std::vector<std::string> args;
        std::string module;                // the glimra-cli-*.so loaded, "" for none
        std::vector<std::string> required; // prefixes that must be loaded
        std::vector<std::string> refused;  // prefixes that must not be
    };
    const LoadCase cases[] = {
        // The launcher's own answers load neither Qt nor ICU.
        {{"--version"}, "", {"libstdc++"}, with(clitest::kEngineLibraries, {"libQt6", "libicu"})},
        {{"help"}, "", {"libstdc++"}, with(clitest::kEngineLibraries, {"libQt6", "libicu"})},
        {{"ocr", (dir / "page.png").string()}, "glimra-cli-ocr.so", {"libtesseract"}, with(kFFmpeg, {"libZXing"})},
        {{"qr", (dir / "code.png").string()},
         "glimra-cli-qr.so",
         {"libZXing"},
         with(kFFmpeg, {"libtesseract", "liblept"})},
        {{"beautify", (dir / "page.png").string(), "--out", (dir / "framed.png").string()},
         "glimra-cli-image.so",
         {"libspng"},
         with(kFFmpeg, {"libopencv", "libtesseract", "liblept", "libZXing"})},
        // A failing run still loads its module: the mapping is the same.
        {{"video-gif", (dir / "missing.mp4").string()},
         "glimra-cli-media.so",
         {"libavcodec"},
         {"libtesseract", "liblept", "libZXing"}},
    };
    for (const auto& c : cases) {
        const auto loaded = runCLIListingLibraries(c.args);
        const std::string name = c.args.front();
        // Without a listing, the check for refused libraries would pass on nothing. ASSERT leaves
        // the whole test here, so later commands are not run either.
        ASSERT_FALSE(loaded.libraries.empty()) << name << ": no loader listing\n" << loaded.run.err;
        // The input of video-gif does not exist, so its exit code is left unchecked and only its
        // libraries count.
        if (name != "video-gif") {
            EXPECT_EQ(loaded.run.exitCode, 0) << name;
        }
        const auto modules = loadedOf(loaded, {"glimra-cli-"});
        // Equality, not containment: a second module loaded beside the expected one fails the
        // case, as does any module for a command that should need none.
        EXPECT_EQ(joined(modules), c.module.empty() ? "" : c.module + " ") << name;
        // One prefix per lookup, because a lookup with the whole list would be satisfied by a
        // single match.
        for (const auto& prefix : c.required) {
            EXPECT_FALSE(loadedOf(loaded, {prefix}).empty()) << name << " " << prefix;
        }
        EXPECT_EQ(joined(loadedOf(loaded, c.refused)), "") << name;
    }
}

TEST(CLIModules, AModuleThatCannotBeLoadedIsTheErrorOfItsFeature) {
    testsupport::TempDir root;
    clitest::CLIOptions options;
    options.program = clitest::installTool(root / "tree");
    // The tree gets its own module folder: one module damaged, the others absent.
    fs::remove(root / "tree" / "lib" / "glimra");
    // fs::remove takes away one entry and does not follow a link, so this creates a separate
    // folder in the test's own tree, and the damaged file below is written there.
    fs::create_directories(root / "tree" / "lib" / "glimra");
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the tool runs.
    std::ofstream(root / "tree" / "lib" / "glimra" / "glimra-cli-qr.so") << "not a shared object";
    clitest::savePNG(clitest::canvasWith({}), root / "blank.png");
    const std::string modules = (root / "tree" / "lib" / "glimra").string();

    // Each message stops at the opening parenthesis: the reason after it differs between a damaged
    // file and an absent one, so only the fixed part is compared.
    struct FailureCase {
        std::vector<std::string> args;
        std::string message;
    };
    const FailureCase cases[] = {
        {{"ocr", (root / "blank.png").string()},
         "Text recognition is unavailable: the module " + modules + "/glimra-cli-ocr.so cannot be loaded ("},
        {{"qr", (root / "blank.png").string()},
         "QR and barcode reading is unavailable: the module " + modules + "/glimra-cli-qr.so cannot be loaded ("},
        {{"history"}, "History is unavailable: the module " + modules + "/glimra-cli-history.so cannot be loaded ("},
    };
    for (const auto& c : cases) {
        const auto text = runCLI(c.args, options);
        EXPECT_EQ(text.exitCode, 1) << c.args[0];
        EXPECT_TRUE(startsWith(text.err, "error: " + c.message)) << text.err;
        // Exactly one newline means the whole error, with the loader's reason, stays on a single
        // line.
        EXPECT_EQ(std::count(text.err.begin(), text.err.end(), '\n'), 1) << text.err;
        EXPECT_EQ(text.out, "") << c.args[0];

        auto jsonArgs = c.args;
        jsonArgs.push_back("--json");
        const auto json = runCLI(jsonArgs, options);
        EXPECT_EQ(json.exitCode, 1) << c.args[0];
        // With --json the error is read from standard output, as an object whose first key is
        // "error". The expected text has no closing quote because the reason still follows.
        EXPECT_TRUE(startsWith(json.out, "{\"error\":\"" + jsonEscapedSlashes(c.message))) << json.out;
    }
    // The launcher's own answers need no module.
    const auto version = runCLI({"--version"}, options);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(startsWith(version.out, "glimra-cli ")) << version.out;
    // Command names are case-sensitive: "Qr" is reported as unknown and not as the damaged qr
    // module.
    EXPECT_EQ(runCLI({"Qr"}, options).err, "error: Unknown command 'Qr'. Run 'glimra-cli --help'.\n");
}

// Listing the history loads no engine; an index rebuilt from the files reads
// its recordings through the media module, loaded for that alone.
TEST(CLIModules, HistoryLoadsTheMediaModuleOnlyToReadARecordingFoundOnDisk) {
    testsupport::TempDir data;
    const fs::path folder = data / "Glimra" / "History";
    ASSERT_TRUE(
        testsupport::makeClip(data / "clip.mp4", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=30", "-t", "1"}));
    // The entry is stored in-process, under the same folder the tool derives from XDG_DATA_HOME,
    // so both sides must agree on "Glimra/History".
    CaptureHistoryStore(folder).saveVideo(data / "clip.mp4", "clip", 1.0, QSizeF(320, 240));
    clitest::CLIOptions options;
    options.environment["XDG_DATA_HOME"] = data.path().string();

    const auto listed = runCLIListingLibraries({"history", "--json"}, options);
    ASSERT_EQ(listed.run.exitCode, 0) << listed.run.err;
    EXPECT_EQ(joined(loadedOf(listed, {"glimra-cli-"})), "glimra-cli-history.so ");
    EXPECT_EQ(joined(loadedOf(listed, clitest::kEngineLibraries)), "");

    // Opening the stream truncates the index, which leaves the saved recording as the source for
    // the second run.
    std::ofstream(folder / "history.json") << "{not json";
    const auto rebuilt = runCLIListingLibraries({"history", "--json"}, options);
    ASSERT_EQ(rebuilt.run.exitCode, 0) << rebuilt.run.err;
    // The names come from a sorted set, so history precedes media whatever the order of loading.
    EXPECT_EQ(joined(loadedOf(rebuilt, {"glimra-cli-"})), "glimra-cli-history.so glimra-cli-media.so ");
    const auto entries = platform::json::parse(rebuilt.run.out)["entries"];
    // Must hold before entries[0] is read below.
    ASSERT_EQ(entries.size(), 1u) << rebuilt.run.out;
    // The damaged index no longer holds the size, so 320 by 240 has to come from the clip, which
    // was generated with size=320x240.
    EXPECT_EQ(entries[0]["width"], 320);
    EXPECT_EQ(entries[0]["height"], 240);
}
