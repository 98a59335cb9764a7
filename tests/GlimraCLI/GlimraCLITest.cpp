// The tool's entry: dispatch, help, version and the error conventions, checked
// byte for byte on the real executable.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "GlimraCLI/CLIProcess.hpp"
#include "support/TestEnvironment.hpp"

using clitest::runCLI;
namespace fs = std::filesystem;

namespace {

// The help text the tool must print byte for byte, with the version as its one variable part. A
// change to the tool's help needs the same change here.
std::string usageText(const std::string& version) {
    return "glimra-cli v" + version +
           " \u2014 Headless Tavrel Screenshot, OCR & Privacy Redaction CLI\n"
           "\n"
           "Usage:\n"
           "  glimra-cli capture [--clipboard] [--compact] [--beautify] [--out <file.png>] [--json]\n"
           "  glimra-cli copy <image-or-video-path> [--beautify] [--compact] [--json]\n"
           "  glimra-cli history [--limit N] [--json]\n"
           "  glimra-cli ocr <image-path> [--clipboard] [--json]\n"
           "  glimra-cli qr <image-path> [--clipboard] [--json]\n"
           "  glimra-cli redact <image-path> [--out <safe.png>] [--solid] [--clipboard] [--json]\n"
           "  glimra-cli beautify <image-path> [--out <framed.png>] [--chrome] [--clipboard] [--json]\n"
           "  glimra-cli video-gif <input.mp4> [--out <output.gif>] [--fps 15] [--clipboard] [--json]\n"
           "  glimra-cli --version [--json]\n";
}

// The message appears twice and goes in unescaped, so it must hold nothing that JSON escapes:
// quotes and backslashes, and also slashes, which the tool writes as \/.
std::string jsonError(const std::string& message) {
    return "{\"error\":\"" + message + "\",\"ok\":false,\"summary\":\"" + message + "\"}\n";
}

// The second key holds 7, so a reader that picked it instead of the short version would show at
// once.
void writeInfoPlist(const fs::path& file, const std::string& version) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                           "  <key>CFBundleShortVersionString</key>\n  <string>"
                        << version
                        << "</string>\n"
                           "  <key>CFBundleVersion</key>\n  <string>7</string>\n</dict>\n</plist>\n";
}

// A copy of the tool in <root>/bin, so it looks for <root>/share/glimra/Info.plist.
fs::path installCopy(const fs::path& root) {
    // Unlike clitest::installTool this adds no link to the command modules; the tests here ask
    // such copies only for version and help.
    fs::create_directories(root / "bin");
    const fs::path copy = root / "bin" / "glimra-cli";
    fs::copy_file(clitest::cliPath(), copy, fs::copy_options::overwrite_existing);
    return copy;
}

struct LineCase {
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int exitCode;
    // Has a default, so rows without special options stop at the exit code. Rows fill the fields
    // by position, so their order here matters.
    clitest::CLIOptions options{};
};

std::string describe(const std::vector<std::string>& args) {
    std::string text = "glimra-cli";
    for (const auto& a : args) text += " [" + a + "]";
    return text;
}

} // namespace

// Each row is a fresh process. Together the rows fix these rules: the first argument alone is the
// command, matched with case, even if it looks like an option; --json moves errors to standard
// output as JSON; help ignores it; and no arguments means help.
TEST(GlimraCLIEntry, AnswersEachCommandLineWithExactOutputAndExitCode) {
    // The fallback test at the end expects the same number from a tool with no information file,
    // so both change together.
    const std::string usage = usageText("1.1.8");
    const std::string unknownJSON = jsonError("Unknown command '--json'. Run 'glimra-cli --help'.");
    const std::string qrUsage = "Usage: glimra-cli qr <image-path> [--clipboard] [--json]";
    clitest::CLIOptions noDisplay;
    // Removes the variable from the child, so these rows give the same result with or without a
    // display on the test machine.
    noDisplay.environment["DISPLAY"] = std::nullopt;
    // The files x.png and a.png are not created here, yet their rows expect the complaint about
    // the display, so that check has to come before reading the file.
    const LineCase cases[] = {
        {{}, usage, "", 0},
        {{"--help"}, usage, "", 0},
        {{"-h"}, usage, "", 0},
        {{"help"}, usage, "", 0},
        {{"help", "--json"}, usage, "", 0}, // help is never JSON
        {{"--version"}, "glimra-cli 1.1.8\n", "", 0},
        {{"-v"}, "glimra-cli 1.1.8\n", "", 0},
        {{"version", "--json"}, "{\"summary\":\"glimra-cli v1.1.8\",\"version\":\"1.1.8\"}\n", "", 0},
        {{"-v", "--out", "--json"}, "{\"summary\":\"glimra-cli v1.1.8\",\"version\":\"1.1.8\"}\n", "", 0},
        {{"--json"}, unknownJSON, "", 1},
        {{"--json", "version"}, unknownJSON, "", 1},
        {{"Capture"}, "", "error: Unknown command 'Capture'. Run 'glimra-cli --help'.\n", 1},
        {{"VERSION"}, "", "error: Unknown command 'VERSION'. Run 'glimra-cli --help'.\n", 1},
        {{"--out", "history"}, "", "error: Unknown command '--out'. Run 'glimra-cli --help'.\n", 1},
        {{"qr"}, "", "error: " + qrUsage + "\n", 1},
        {{"qr", "--json"}, jsonError(qrUsage), "", 1},
        // Unknown options are refused; the history is empty in a fresh home.
        {{"history", "--bogus", "--json"},
         jsonError("Unknown option '--bogus'. Usage: glimra-cli history [--limit N] [--json]"),
         "",
         1},
        {{"history", "--json"},
         "{\"count\":0,\"entries\":[],\"ok\":true,\"summary\":\"0 recent capture(s)\"}\n",
         "",
         0},
        {{"history"}, "", "", 0},
        {{"copy", "x.png"},
         "",
         "error: No X display: 'copy' needs an X11 session. Set DISPLAY or run it in your desktop session.\n",
         1,
         noDisplay},
        {{"capture", "--json"},
         jsonError("No X display: 'capture' needs an X11 session. Set DISPLAY or run it in your desktop session."),
         "",
         1,
         noDisplay},
        {{"qr", "a.png", "--clipboard"},
         "",
         "error: No X display: 'qr' needs an X11 session. Set DISPLAY or run it in your desktop session.\n",
         1,
         noDisplay},
        // history knows no "--clipboard": it is refused without asking for a display.
        {{"history", "--clipboard"},
         "",
         "error: Unknown option '--clipboard'. Usage: glimra-cli history [--limit N] [--json]\n",
         1,
         noDisplay},
    };
    for (const auto& c : cases) {
        const auto run = runCLI(c.args, c.options);
        EXPECT_EQ(run.out, c.out) << describe(c.args);
        EXPECT_EQ(run.err, c.err) << describe(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << describe(c.args);
    }
}

// childEnvironment sets the language variables to English for both runs, so Turkish text can come
// only from the stored preference. That file is found because XDG_CONFIG_HOME points at the folder
// above Glimra.
TEST(GlimraCLIEntry, ReportsEngineErrorsInTheStoredLanguage) {
    testsupport::TempDir config;
    fs::create_directories(config / "Glimra");
    std::ofstream(config / "Glimra" / "defaults.json") << "{\"com.tavrel.preferredLanguage\":\"tr\"}";
    clitest::CLIOptions turkish;
    turkish.environment["XDG_CONFIG_HOME"] = config.path().string();
    std::ofstream(config / "notes.mp4") << "not a video";
    const auto run =
        runCLI({"video-gif", (config / "notes.mp4").string(), "--out", (config / "a.gif").string()}, turkish);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    // The same command without the stored preference is the control: it shows that the message is
    // English by default and that the preference made the difference.
    const std::string english =
        runCLI({"video-gif", (config / "notes.mp4").string(), "--out", (config / "a.gif").string()}).err;
    EXPECT_EQ(english.rfind("error: Failed to export GIF: ", 0), 0u) << english;
    EXPECT_EQ(run.err.rfind("error: GIF d\u0131\u015Fa aktar\u0131lamad\u0131: ", 0), 0u) << run.err;
    // What the tool says about an unreadable file follows the language too.
    EXPECT_EQ(runCLI({"qr", "/nonexistent/image.png"}, turkish).err,
              "error: '/nonexistent/image.png' okunam\u0131yor: B\u00F6yle bir dosya yok\n");
    // The tool's usage texts stay English.
    EXPECT_EQ(runCLI({"Qr"}, turkish).err, "error: Unknown command 'Qr'. Run 'glimra-cli --help'.\n");
}

// The link's own folder has no share tree beside it, so 2.5.0 can appear only if the tool resolves
// the link before it looks for ../share/glimra/Info.plist.
TEST(GlimraCLIVersion, ReadsTheInformationFileBesideTheResolvedExecutable) {
    testsupport::TempDir root;
    const fs::path tool = installCopy(root / "tree");
    writeInfoPlist(root / "tree" / "share" / "glimra" / "Info.plist", "2.5.0");
    // Started through a symbolic link elsewhere, it still reads its own tree.
    fs::create_directories(root / "links");
    fs::create_symlink(tool, root / "links" / "glimra-cli");
    clitest::CLIOptions options;
    options.program = root / "links" / "glimra-cli";
    // An inherited value could supply another version file; removing it leaves the tree as the
    // source under test.
    options.environment["GLIMRA_SHARE_DIR"] = std::nullopt;

    EXPECT_EQ(runCLI({"--version"}, options).out, "glimra-cli 2.5.0\n");
    EXPECT_EQ(runCLI({"version", "--json"}, options).out,
              "{\"summary\":\"glimra-cli v2.5.0\",\"version\":\"2.5.0\"}\n");
    EXPECT_EQ(runCLI({}, options).out, usageText("2.5.0"));
}

TEST(GlimraCLIVersion, FallsBackToTheMainBundleAndThenToTheBuiltInVersion) {
    testsupport::TempDir root;
    clitest::CLIOptions options;
    options.program = installCopy(root.path());
    // An empty version in the tree's own file does not count.
    writeInfoPlist(root / "share" / "glimra" / "Info.plist", "");
    testsupport::TempDir elsewhere;
    writeInfoPlist(elsewhere / "Info.plist", "3.0.1");
    options.environment["GLIMRA_SHARE_DIR"] = elsewhere.path().string();
    EXPECT_EQ(runCLI({"--version"}, options).out, "glimra-cli 3.0.1\n");

    // With the variable removed and the tree's file deleted, no information file is left, and the
    // tool answers with the number built into it.
    options.environment["GLIMRA_SHARE_DIR"] = std::nullopt;
    fs::remove(root / "share" / "glimra" / "Info.plist");
    EXPECT_EQ(runCLI({"--version"}, options).out, "glimra-cli 1.1.8\n");
}
