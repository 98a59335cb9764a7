// The tool under the input a new user gives it by mistake: files that are not
// images, outputs that are not files, option words where a value belongs, and
// output that can't be written. Every failure is one line naming the path.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "GlimraCLI/CLIProcess.hpp"
#include "Platform/JSON.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"

using clitest::runCLI;
namespace fs = std::filesystem;

namespace {

std::string fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

mode_t typeOf(const fs::path& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

std::string describe(const std::vector<std::string>& args) {
    std::string text = "glimra-cli";
    for (const auto& a : args) text += " [" + a + "]";
    return text;
}

// A small fixture folder with one good image and the usual mistakes beside it.
struct BadFiles {
    testsupport::TempDir dir;
    BadFiles() {
        clitest::savePNG(clitest::textImage({"Fine"}), dir / "good.png");
        const std::string png = fileBytes(dir / "good.png");
        std::ofstream(dir / "truncated.png", std::ios::binary) << png.substr(0, png.size() / 2);
        std::ofstream(dir / "empty.png");
        std::ofstream(dir / "notes.png") << "plain text that only pretends to be a picture\n";
        fs::create_directory(dir / "folder.png");
        fs::create_symlink(dir / "loop-b.png", dir / "loop-a.png");
        fs::create_symlink(dir / "loop-a.png", dir / "loop-b.png");
        fs::create_symlink(dir / "gone.png", dir / "dangling.png");
        ::mkfifo((dir / "pipe.png").c_str(), 0600);
    }
    std::string operator/(const std::string& name) const { return (dir / name).string(); }
};

} // namespace

TEST(CLIBadInput, NamesTheFileAndTheCauseOfEveryUnreadableImage) {
    BadFiles files;
    struct InputCase { std::string name; std::string cause; };
    const InputCase inputs[] = {
        {"missing.png", "No such file"},
        {"dangling.png", "No such file"},
        {"folder.png", "Is a folder"},
        {"empty.png", "Empty file"},
        {"truncated.png", "Truncated or damaged image"},
        {"notes.png", "Not an image file"},
        {"loop-a.png", "Too many levels of symbolic links"},
        {"pipe.png", "Not a regular file"},
    };
    clitest::CLIOptions options;
    options.timeoutMs = 30000;  // a FIFO read would block
    for (const char* command : {"ocr", "qr", "redact", "beautify"}) {
        for (const auto& input : inputs) {
            const std::vector<std::string> args{command, files / input.name};
            const auto run = runCLI(args, options);
            EXPECT_EQ(run.exitCode, 1) << describe(args);
            EXPECT_EQ(run.out, "") << describe(args);
            EXPECT_EQ(run.err, "error: Cannot read '" + files / input.name + "': " + input.cause + "\n")
                << describe(args);
        }
    }
    // JSON mode carries the same message.
    const auto json = runCLI({"ocr", files / "notes.png", "--json"});
    const std::string message = "Cannot read '" + files / "notes.png" + "': Not an image file";
    EXPECT_EQ(json.out, platform::json::write(platform::JSON{{"error", message}, {"ok", false}, {"summary", message}},
                                              platform::json::Style::compact) +
                            "\n");
}

TEST(CLIBadInput, OutputsNeverReplaceWhatIsNotARegularFile) {
    BadFiles files;
    const auto& dir = files.dir;
    fs::create_directory(dir / "out-folder");
    ::mkfifo((dir / "out-fifo").c_str(), 0600);
    std::ofstream(dir / "existing.png") << "old";
    fs::create_symlink(dir / "existing.png", dir / "link.png");
    fs::create_symlink(dir / "out-fifo", dir / "link-to-fifo.png");

    struct OutputCase { std::string out; std::string err; };
    const std::string good = files / "good.png";
    const OutputCase cases[] = {
        {files / "out-fifo", "error: Cannot write " + files / "out-fifo" + ": Is a FIFO, not a regular file\n"},
        {files / "link-to-fifo.png",
         "error: Cannot write " + files / "link-to-fifo.png" + ": Is a FIFO, not a regular file\n"},
        {files / "out-folder", "error: Cannot write " + files / "out-folder" + ": Is a folder\n"},
        {files / "out-folder" + "/", "error: Cannot write " + files / "out-folder" + "/: Is a folder\n"},
        {files / "existing.png" + "/x.png",
         "error: Cannot write " + files / "existing.png" + "/x.png: A part of the path is not a folder\n"},
        {"", "error: Option --out needs a value.\n"},
    };
    clitest::CLIOptions options;
    options.timeoutMs = 60000;  // a write into the FIFO would block
    for (const char* command : {"redact", "beautify"}) {
        for (const auto& c : cases) {
            const std::vector<std::string> args{command, good, "--out", c.out};
            const auto run = runCLI(args, options);
            EXPECT_EQ(run.exitCode, 1) << describe(args);
            EXPECT_EQ(run.out, "") << describe(args);
            EXPECT_EQ(run.err, c.err) << describe(args);
        }
    }
    EXPECT_EQ(typeOf(dir / "out-fifo"), S_IFIFO);
    EXPECT_EQ(typeOf(dir / "link-to-fifo.png"), S_IFLNK);
    EXPECT_TRUE(fs::is_empty(dir / "out-folder"));
    EXPECT_EQ(fileBytes(dir / "existing.png"), "old");

    // A symbolic link to a regular file: the file is written, the link stays.
    const auto linked = runCLI({"beautify", good, "--out", files / "link.png"});
    ASSERT_EQ(linked.exitCode, 0) << linked.err;
    EXPECT_EQ(typeOf(dir / "link.png"), S_IFLNK);
    EXPECT_FALSE(QImage(QString::fromStdString(files / "existing.png")).isNull());
}

TEST(CLIBadInput, OptionWordsAreNoValues) {
    BadFiles files;
    const std::string good = files / "good.png";
    clitest::CLIOptions inDir;
    inDir.workingDirectory = files.dir.path();
    const std::vector<std::string> cases[] = {
        {"redact", good, "--out", "--json"},
        {"redact", good, "--out", "--solid"},
        {"redact", "--out", "--solid", good},
        {"beautify", good, "--out", "--chrome"},
        {"video-gif", good, "--out", "--fps", "12"},
    };
    for (const auto& args : cases) {
        const auto run = runCLI(args, inDir);
        EXPECT_EQ(run.exitCode, 1) << describe(args);
        const bool json = std::find(args.begin(), args.end(), "--json") != args.end();
        EXPECT_EQ(json ? run.out : run.err,
                  json ? "{\"error\":\"Option --out needs a value.\",\"ok\":false,\"summary\":\"Option --out needs a value.\"}\n"
                       : "error: Option --out needs a value.\n")
            << describe(args);
    }
    // Nothing named after an option was written.
    for (const char* name : {"--json", "--solid", "--chrome", "--fps"})
        EXPECT_FALSE(fs::exists(files.dir / name)) << name;
    // A negative number is a value, not an option: the input after it is found.
    const auto fps = runCLI({"video-gif", "--fps", "-3", files / "missing.mp4"});
    EXPECT_EQ(fps.exitCode, 1);
    EXPECT_NE(fps.err.find(files / "missing.mp4"), std::string::npos) << fps.err;
}

TEST(CLIBadInput, VideoGIFRefusesABadDestinationBeforeExporting) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::makeClip(dir / "clip.mp4", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=30", "-t", "1"}));
    fs::create_directory(dir / "clip.gif");
    std::ofstream(dir / "file") << "x";
    struct DestinationCase { std::vector<std::string> extra; std::string err; };
    const DestinationCase cases[] = {
        {{}, "error: Cannot write " + (dir / "clip.gif").string() + ": Is a folder\n"},
        {{"--out", (dir / "file" / "out.gif").string()},
         "error: Cannot write " + (dir / "file" / "out.gif").string() + ": A part of the path is not a folder\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"video-gif", (dir / "clip.mp4").string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto run = runCLI(args);
        EXPECT_EQ(run.exitCode, 1) << describe(args);
        EXPECT_EQ(run.err, c.err) << describe(args);
    }
    EXPECT_TRUE(fs::is_empty(dir / "clip.gif"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 3);  // no part file left
}

TEST(CLIBadInput, AnotherUsersLinkInASharedFolderNeverRedirectsAnOutput) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "home" / ".ssh");
    const fs::path keys = dir / "home" / ".ssh" / "authorized_keys";
    std::ofstream(keys) << "ssh-ed25519 KEY";
    ASSERT_EQ(::chmod(keys.c_str(), 0600), 0);
    // A sticky folder everybody may write to, as /tmp.
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    clitest::savePNG(clitest::textImage({"Fine"}), dir / "good.png");
    ASSERT_TRUE(
        testsupport::makeClip(shared / "clip.mp4", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=30", "-t", "1"}));

    const std::vector<std::vector<std::string>> commands = {
        {"capture", "--out", (shared / "shot.png").string()},
        {"video-gif", (shared / "clip.mp4").string()}, // the default name, clip.gif
        {"beautify", (dir / "good.png").string(), "--out", (shared / "pretty.png").string()},
    };
    for (const char* name : {"shot.png", "clip.gif", "pretty.png"}) {
        fs::create_symlink(keys, shared / name);
        if (::lchown((shared / name).c_str(), 65534, 65534) != 0)
            GTEST_SKIP() << "planting another user's link needs root";
    }
    for (const auto& args : commands) {
        const auto run = runCLI(args);
        EXPECT_EQ(run.exitCode, 1) << describe(args);
        EXPECT_NE(run.err.find("is a link that another user placed in a shared folder"), std::string::npos)
            << describe(args) << run.err;
    }
    EXPECT_EQ(fileBytes(keys), "ssh-ed25519 KEY");
    struct stat st {};
    ASSERT_EQ(::stat(keys.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    for (const char* name : {"shot.png", "clip.gif", "pretty.png"}) EXPECT_EQ(typeOf(shared / name), S_IFLNK) << name;
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), {}), 4); // the clip and the links, no part file
}

TEST(CLIBadInput, AFailedWriteOnStandardOutputFails) {
    testsupport::TempDir dir;
    clitest::savePNG(clitest::qrImage("written nowhere"), dir / "code.png");
    clitest::CLIOptions full;
    full.stdoutFile = "/dev/full";
    const std::vector<std::string> cases[] = {
        {"--version"},
        {"--help"},
        {},
        {"version", "--json"},
        {"qr", (dir / "code.png").string()},
        {"qr", (dir / "code.png").string(), "--json"},
    };
    for (const auto& args : cases) {
        const auto run = runCLI(args, full);
        EXPECT_EQ(run.exitCode, 1) << describe(args);
        EXPECT_EQ(run.err, "error: Cannot write to standard output: No space left on device\n") << describe(args);
    }
}

TEST(CLIBadInput, TheLibrariesSayNothing) {
    testsupport::TempDir dir;
    // A colour pattern without text makes the recogniser report an empty page;
    // a PNG cut short makes libpng report a read error.
    ASSERT_TRUE(testsupport::makeClip(dir / "pattern.png", {"-f", "lavfi", "-i", "testsrc2=size=1280x720", "-frames:v", "1"}));
    ASSERT_TRUE(testsupport::makeClip(dir / "clip.mp4", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=30", "-t", "1"}));
    const std::string png = fileBytes(dir / "pattern.png");
    std::ofstream(dir / "cut.png", std::ios::binary) << png.substr(0, png.size() / 3);
    std::ofstream(dir / "notes.mp4") << "not a video";

    const std::vector<std::string> cases[] = {
        {"ocr", (dir / "pattern.png").string(), "--json"},
        {"qr", (dir / "cut.png").string(), "--json"},
        {"ocr", (dir / "cut.png").string(), "--json"},
        {"video-gif", (dir / "clip.mp4").string(), "--json"},
        {"video-gif", (dir / "notes.mp4").string(), "--json"},
    };
    for (const auto& args : cases) {
        const auto run = runCLI(args);
        EXPECT_EQ(run.err, "") << describe(args);
        // Exactly one JSON object on one line.
        ASSERT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << describe(args) << run.out;
        const auto parsed = platform::json::tryParse(run.out);
        ASSERT_TRUE(parsed && parsed->is_object()) << describe(args) << run.out;
        EXPECT_TRUE(parsed->contains("ok")) << describe(args);
    }
}
