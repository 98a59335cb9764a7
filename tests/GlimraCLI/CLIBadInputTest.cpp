// The tool under the input a new user gives it by mistake: files that are not
// images, outputs that are not files, option words where a value belongs, and
// output that can't be written. Every failure is one line naming the path.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "GlimraCLI/CLIProcess.hpp"
#include "Platform/JSON.hpp"
#include "support/MediaTools.hpp"
#include "support/PictureFileFixtures.hpp"
#include "support/TestEnvironment.hpp"

using clitest::runCLI;
namespace fs = std::filesystem;

namespace {

// Runs the command line tool as a separate process on faulty input and checks its exit code, both
// output streams and what is left on disk. Expected messages are mostly compared whole, so a stray
// line from a library fails a test as surely as a wrong cause. The options given to runCLI set the
// time limit, working directory, environment, user and target of standard output. The tests with
// shared folders need root: they prepare files owned by several users, start the tool as an
// unprivileged one, and skip themselves otherwise.
std::string fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Uses lstat, so a symbolic link is reported as a link and not as its target. That is how tests
// see that a link survived a write. A path that cannot be examined gives 0, which matches none of
// the types compared here.
mode_t typeOf(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// The brackets keep argument borders visible in a failure message: an empty value shows as [] and
// a path with spaces stays one item.
std::string describe(const std::vector<std::string>& args) {
    std::string text = "glimra-cli";
    for (const auto& a : args) text += " [" + a + "]";
    return text;
}

// A small fixture folder with one good image and the usual mistakes beside it.
struct BadFiles {
    testsupport::TempDir dir;
    BadFiles() {
        // Has to come first, as the truncated file is cut from its bytes.
        clitest::savePNG(clitest::textImage({"Fine"}), dir / "good.png");
        const std::string png = fileBytes(dir / "good.png");
        std::ofstream(dir / "truncated.png", std::ios::binary) << png.substr(0, png.size() / 2);
        // Opening the stream is enough to create a file of zero bytes.
        std::ofstream(dir / "empty.png");
        std::ofstream(dir / "notes.png") << "plain text that only pretends to be a picture\n";
        fs::create_directory(dir / "folder.png");
        // The two links point at each other, so resolving either one ends in the system's limit on
        // links.
        fs::create_symlink(dir / "loop-b.png", dir / "loop-a.png");
        fs::create_symlink(dir / "loop-a.png", dir / "loop-b.png");
        // Nothing creates the target, so the link itself exists while opening it reports a missing
        // file.
        fs::create_symlink(dir / "gone.png", dir / "dangling.png");
        ::mkfifo((dir / "pipe.png").c_str(), 0600);
    }
    // Returns a string so that paths can be joined into messages. Since / binds tighter than +,
    // files / name + ": " appends to the finished path.
    std::string operator/(const std::string& name) const { return (dir / name).string(); }
};

} // namespace

TEST(CLIBadInput, NamesTheFileAndTheCauseOfEveryUnreadableImage) {
    BadFiles files;
    struct InputCase {
        std::string name;
        std::string cause;
    };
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
    options.timeoutMs = 30000; // a FIFO read would block
    // Four commands over eight inputs: 32 runs, which must agree on the wording.
    for (const char* command : {"ocr", "qr", "redact", "beautify"}) {
        for (const auto& input : inputs) {
            const std::vector<std::string> args{command, files / input.name};
            const auto run = runCLI(args, options);
            EXPECT_EQ(run.exitCode, 1) << describe(args);
            EXPECT_EQ(run.out, "") << describe(args);
            // Equality over the whole stream, so the message is one line with nothing before or
            // after it.
            EXPECT_EQ(run.err, "error: Cannot read '" + files / input.name + "': " + input.cause + "\n")
                << describe(args);
        }
    }
    // JSON mode carries the same message.
    const auto json = runCLI({"ocr", files / "notes.png", "--json"});
    const std::string message = "Cannot read '" + files / "notes.png" + "': Not an image file";
    // The JSON form drops the "error: " prefix and carries the message twice, as error and as
    // summary. Building the expected text with the same writer covers the path's escaping.
    EXPECT_EQ(json.out, platform::json::write(platform::JSON{{"error", message}, {"ok", false}, {"summary", message}},
                                              platform::json::Style::compact) +
                            "\n");
}

// Each scan is one more pass of the decoder over the picture: a file of too
// many is refused before any is decoded. An ordinary progressive file reads.
TEST(CLIBadInput, AJPEGOfTooManyScansIsRefused) {
    testsupport::TempDir dir;
    const std::string ordinary = testsupport::progressiveJPEG({320, 240});
    // 2000 scans are well past the limit of 500. The base is the ordinary file below, so the
    // number of scans is what sets the two apart.
    std::ofstream(dir / "many.jpg", std::ios::binary) << testsupport::withScans(ordinary, 2000);
    std::ofstream(dir / "ordinary.jpg", std::ios::binary) << ordinary;
    const std::string many = (dir / "many.jpg").string();
    const std::string message =
        "Cannot read '" + many + "': More than 500 scans in a JPEG (no encoder writes that many)";
    const std::string out = (dir / "out.png").string();
    // ocr and qr print their result, so they get no output path; the other two do, and the check
    // further down shows that neither wrote to it.
    const std::vector<std::string> cases[] = {
        {"ocr", many}, {"qr", many}, {"redact", many, "--out", out}, {"beautify", many, "--out", out}};
    for (const auto& args : cases) {
        const auto run = runCLI(args);
        EXPECT_EQ(run.exitCode, 1) << describe(args);
        EXPECT_EQ(run.out, "") << describe(args);
        EXPECT_EQ(run.err, "error: " + message + "\n") << describe(args);
    }
    const auto json = runCLI({"beautify", many, "--out", out, "--json"});
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(json.out, platform::json::write(platform::JSON{{"error", message}, {"ok", false}, {"summary", message}},
                                              platform::json::Style::compact) +
                            "\n");
    // Must come before the ordinary file is converted, because that run writes to the same path.
    EXPECT_FALSE(fs::exists(dir / "out.png"));

    // The counterpart: a progressive JPEG within the limit is still accepted, so the refusal is
    // not aimed at progressive files as such.
    const auto read = runCLI({"beautify", (dir / "ordinary.jpg").string(), "--out", out});
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_TRUE(fs::exists(dir / "out.png"));
}

// Wrapped in another format, a JPEG of too many scans is refused all the
// same, by the image commands and, as a Motion JPEG frame, by video-gif.
TEST(CLIBadInput, AJPEGOfTooManyScansInsideAnotherFormatIsRefused) {
    testsupport::TempDir dir;
    const QSize size(64, 48);
    // 600 scans, again over the limit of 500, in a picture of 64 by 48.
    const std::string many = testsupport::withScans(testsupport::progressiveJPEG(size), 600);
    // The same JPEG bytes inside three containers. The file names do not say JPEG, so the scans
    // have to be found in the content.
    const std::pair<const char*, std::string> wrapped[] = {
        {"capture.mng", testsupport::mngWithJPEG(many, size)},
        {"scan.tiff", testsupport::tiffWithJPEG(many, size)},
        {"IMG_0003.dng", testsupport::dngWithJPEG(many, size)},
    };
    const std::string out = (dir / "out.png").string();
    for (const auto& [name, bytes] : wrapped) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        const std::string file = (dir / name).string();
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"redact", file, "--out", out},
              std::vector<std::string>{"beautify", file, "--out", out}, std::vector<std::string>{"ocr", file}}) {
            const auto run = runCLI(args);
            EXPECT_EQ(run.exitCode, 1) << describe(args);
            // The wording matches that for a bare JPEG and names the outer file, which is the one
            // the user passed.
            EXPECT_EQ(run.err, "error: Cannot read '" + file +
                                   "': More than 500 scans in a JPEG (no encoder writes that many)\n")
                << describe(args);
        }
    }
    EXPECT_FALSE(fs::exists(out));

    std::ofstream(dir / "many.jpg", std::ios::binary) << many;
    // Copying the video stream puts the JPEG into the clip unchanged. Encoding it again would lose
    // the extra scans that the test is about.
    ASSERT_TRUE(
        testsupport::makeClip(dir / "mjpeg.mp4", {"-f", "image2", "-i", (dir / "many.jpg").string(), "-c:v", "copy"}));
    const auto gif = runCLI({"video-gif", (dir / "mjpeg.mp4").string(), "--out", (dir / "clip.gif").string()});
    // Here the test settles for the exit code and the missing GIF; the message is printed on
    // failure but not compared.
    EXPECT_EQ(gif.exitCode, 1) << gif.out;
    EXPECT_FALSE(fs::exists(dir / "clip.gif"));
}

TEST(CLIBadInput, OutputsNeverReplaceWhatIsNotARegularFile) {
    BadFiles files;
    const auto& dir = files.dir;
    fs::create_directory(dir / "out-folder");
    ::mkfifo((dir / "out-fifo").c_str(), 0600);
    // The content is no picture, so a later successful decode proves that the file was really
    // replaced.
    std::ofstream(dir / "existing.png") << "old";
    fs::create_symlink(dir / "existing.png", dir / "link.png");
    // A link to a FIFO has to be judged by its target, while the message names the link the user
    // typed.
    fs::create_symlink(dir / "out-fifo", dir / "link-to-fifo.png");

    struct OutputCase {
        std::string out;
        std::string err;
    };
    const std::string good = files / "good.png";
    // The last rows are edge cases of the path itself: a trailing slash is echoed as given, a
    // regular file used as a folder is its own cause, and an empty value counts as a missing one.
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
    options.timeoutMs = 60000; // a write into the FIFO would block
    for (const char* command : {"redact", "beautify"}) {
        for (const auto& c : cases) {
            const std::vector<std::string> args{command, good, "--out", c.out};
            const auto run = runCLI(args, options);
            EXPECT_EQ(run.exitCode, 1) << describe(args);
            EXPECT_EQ(run.out, "") << describe(args);
            EXPECT_EQ(run.err, c.err) << describe(args);
        }
    }
    // Both the FIFO and the link to it must survive ten attempts to write there: two commands,
    // each with five non-empty paths, none of which may swap a special file for a regular one.
    EXPECT_EQ(typeOf(dir / "out-fifo"), S_IFIFO);
    EXPECT_EQ(typeOf(dir / "link-to-fifo.png"), S_IFLNK);
    EXPECT_TRUE(fs::is_empty(dir / "out-folder"));
    // Checked before the link test below, which does change this file.
    EXPECT_EQ(fileBytes(dir / "existing.png"), "old");

    // A symbolic link to a regular file: the file is written, the link stays.
    const auto linked = runCLI({"beautify", good, "--out", files / "link.png"});
    ASSERT_EQ(linked.exitCode, 0) << linked.err;
    EXPECT_EQ(typeOf(dir / "link.png"), S_IFLNK);
    // The file held the text "old" until now, so decoding as an image shows that the write went
    // through the link.
    EXPECT_FALSE(QImage(QString::fromStdString(files / "existing.png")).isNull());
}

TEST(CLIBadInput, OptionWordsAreNoValues) {
    BadFiles files;
    const std::string good = files / "good.png";
    clitest::CLIOptions inDir;
    // A relative output named after an option would land in the fixture folder, where the loop
    // after the cases looks for it.
    inDir.workingDirectory = files.dir.path();
    // The option word follows --out in each row, with the input before or after it. Taking the
    // word as a file name would make the command succeed or fail for another reason.
    const std::vector<std::string> cases[] = {
        {"redact", good, "--out", "--json"},         {"redact", good, "--out", "--solid"},
        {"redact", "--out", "--solid", good},        {"beautify", good, "--out", "--chrome"},
        {"video-gif", good, "--out", "--fps", "12"},
    };
    for (const auto& args : cases) {
        const auto run = runCLI(args, inDir);
        EXPECT_EQ(run.exitCode, 1) << describe(args);
        // A --json right after --out is refused as a value but still selects the output form, so
        // that row's error arrives as JSON on standard output and the others' as text on standard
        // error.
        const bool json = std::find(args.begin(), args.end(), "--json") != args.end();
        EXPECT_EQ(json ? run.out : run.err, json
                                                ? "{\"error\":\"Option --out needs a "
                                                  "value.\",\"ok\":false,\"summary\":\"Option --out needs a value.\"}\n"
                                                : "error: Option --out needs a value.\n")
            << describe(args);
    }
    // Nothing named after an option was written.
    for (const char* name : {"--json", "--solid", "--chrome", "--fps"})
        EXPECT_FALSE(fs::exists(files.dir / name)) << name;
    // A negative number is a value, not an option: the input after it is found.
    const auto fps = runCLI({"video-gif", "--fps", "-3", files / "missing.mp4"});
    EXPECT_EQ(fps.exitCode, 1);
    // The path in the message shows that -3 was consumed as the value of --fps and missing.mp4 was
    // taken as the input.
    EXPECT_NE(fps.err.find(files / "missing.mp4"), std::string::npos) << fps.err;
}

// A frame rate that is no whole number, or two of them, is an error before
// the source is read, never the default rate in silence.
TEST(CLIBadInput, VideoGIFRefusesBadOrRepeatedFrameRates) {
    BadFiles files;
    // The clip does not exist. A tool that opened its source first would complain about that
    // instead of the rate.
    const std::string clip = files / "missing.mp4";
    // The usage line follows a malformed number but not a missing or repeated option, as the rows
    // below spell out.
    const std::string usage =
        " Usage: glimra-cli video-gif <input.mp4> [--out <output.gif>] [--fps 15] [--clipboard] [--json]";
    struct RateCase {
        std::vector<std::string> args;
        std::string message;
    };
    // Two of the values start with digits: a parser that stopped at the first odd character would
    // read 12.5 as 12 and 0x10 as 0. Repeats are refused even though each value is valid alone.
    const RateCase cases[] = {
        {{"video-gif", clip, "--fps", "abc"}, "Option --fps needs a whole number, not 'abc'." + usage},
        {{"video-gif", clip, "--fps", "12.5"}, "Option --fps needs a whole number, not '12.5'." + usage},
        {{"video-gif", "--fps", "0x10", clip}, "Option --fps needs a whole number, not '0x10'." + usage},
        {{"video-gif", clip, "--fps"}, "Option --fps needs a value."},
        {{"video-gif", clip, "--fps", "12", "--fps", "20"}, "Option --fps is given more than once."},
        {{"video-gif", clip, "--out", "a.gif", "--out", "b.gif"}, "Option --out is given more than once."},
    };
    for (const auto& c : cases) {
        const auto run = runCLI(c.args);
        EXPECT_EQ(run.exitCode, 1) << describe(c.args);
        EXPECT_EQ(run.err, "error: " + c.message + "\n") << describe(c.args);
    }
}

TEST(CLIBadInput, VideoGIFRefusesABadDestinationBeforeExporting) {
    testsupport::TempDir dir;
    // A valid one-second clip, so the source gives no reason to fail and the destination is what
    // gets refused.
    ASSERT_TRUE(
        testsupport::makeClip(dir / "clip.mp4", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=30", "-t", "1"}));
    // Occupies the name the command picks without --out: the input's name with the extension gif.
    fs::create_directory(dir / "clip.gif");
    std::ofstream(dir / "file") << "x";
    struct DestinationCase {
        std::vector<std::string> extra;
        std::string err;
    };
    // The first row relies on that default name; the second puts a regular file where a folder is
    // needed.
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
    // The three entries are clip.mp4, the folder clip.gif and the file named file, so anything
    // more would be a leftover.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 3); // no part file left
}

namespace {

constexpr uid_t kRoot = 0;
constexpr uid_t kNobody = 65534;   // the user who plants the links
constexpr gid_t kNogroup = 65534;  // nobody's group, shared with the tool's user
constexpr uid_t kToolUser = 47123; // a member of nogroup without an account entry

// The tool's user's private folders, named in its environment.
clitest::CLIOptions runAsToolUser(const fs::path& home) {
    clitest::CLIOptions options;
    // User and group the tool is started as. Files and folders made by the test itself still
    // belong to root until they are handed over.
    options.user = std::make_pair(kToolUser, kNogroup);
    // HOME comes first with an empty name, which joins to the home folder itself, so it exists
    // before the subfolders are made in it.
    const std::pair<const char*, const char*> folders[] = {
        {"HOME", ""},
        {"XDG_CONFIG_HOME", "config"},
        {"XDG_DATA_HOME", "data"},
        {"XDG_STATE_HOME", "state"},
        {"XDG_CACHE_HOME", "cache"},
        {"XDG_RUNTIME_DIR", "run"},
    };
    for (const auto& [variable, name] : folders) {
        const fs::path folder = home / name;
        fs::create_directories(folder);
        // The folders were created by root, so without this the tool could not write its own
        // settings or data.
        EXPECT_EQ(::chown(folder.c_str(), kToolUser, kNogroup), 0);
        // Set explicitly, since the mode at creation depends on the umask of the test process.
        EXPECT_EQ(::chmod(folder.c_str(), 0700), 0);
        options.environment[variable] = folder.string();
    }
    return options;
}

} // namespace

// Two users share nogroup: nobody plants links, the tool runs as the other
// and must never replace that user's own files through them.
TEST(CLIBadInput, AnotherUsersLinkInASharedFolderNeverRedirectsAnOutput) {
    // Root is needed both to give files to other users and to start the tool as one of them.
    if (::geteuid() != 0) GTEST_SKIP() << "running the tool as two users needs root";
    // The tool runs as another user, who must be able to pass through the folders leading to it.
    // The name of the blocking folder goes into the skip message.
    if (const auto closed = clitest::closedToOtherUsers())
        GTEST_SKIP() << "another user cannot reach the built tool: " << *closed << " is closed to them";
    testsupport::TempDir dir;
    // Lets the other user pass through the temporary folder without letting them write in it.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const fs::path home = dir / "home";
    const clitest::CLIOptions asToolUser = runAsToolUser(home);
    clitest::savePNG(clitest::textImage({"Fine"}), dir / "good.png");
    ASSERT_TRUE(
        testsupport::makeClip(dir / "clip.mp4", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=30", "-t", "1"}));
    const std::string good = (dir / "good.png").string();
    // Known text in the link targets, so that a single changed byte is noticed.
    const std::string kept = "ssh-ed25519 KEY";
    // One name for each command run below. The last is the default output of video-gif for
    // clip.mp4.
    const char* const outputs[] = {"shot.png", "pretty.png", "clean.png", "anim.gif", "clip.gif"};

    // One arrangement of a folder and the links in it: who may write to the folder, who owns it,
    // who owns the links, and whether the tool should refuse.
    struct FolderCase {
        const char* name;
        mode_t mode;
        uid_t folderOwner;
        gid_t folderGroup;
        uid_t linkOwner;
        bool onTheWay; // one link stands for the folder of the files
        bool refused;
    };
    // In the refused rows the link belongs to nobody and the folder is open to other users. In the
    // accepted ones it belongs to the tool's user or to root, even where the folder is shared, so
    // the link's owner makes the difference.
    const FolderCase cases[] = {
        {"sticky", 01777, kRoot, kRoot, kNobody, false, true},
        {"world-writable", 0777, kRoot, kRoot, kNobody, false, true},
        {"group-shared", 02770, kRoot, kNogroup, kNobody, false, true},
        {"sticky-on-the-way", 01777, kRoot, kRoot, kNobody, true, true},
        {"sticky-own-link", 01777, kRoot, kRoot, kToolUser, false, false},
        {"group-shared-root-link", 02770, kRoot, kNogroup, kRoot, false, false},
        {"own-private", 0700, kToolUser, kNogroup, kToolUser, false, false},
    };
    for (const auto& c : cases) {
        // The tool user's own files the links point at.
        const fs::path files = home / c.name;
        // Each case has its own private target folder inside the tool user's home, so one case
        // cannot spoil the next.
        fs::create_directory(files);
        ASSERT_EQ(::chown(files.c_str(), kToolUser, kNogroup), 0);
        ASSERT_EQ(::chmod(files.c_str(), 0700), 0);
        for (const char* name : outputs) {
            std::ofstream(files / name) << kept;
            ASSERT_EQ(::chown((files / name).c_str(), kToolUser, kNogroup), 0);
            ASSERT_EQ(::chmod((files / name).c_str(), 0600), 0);
        }
        const fs::path shared = dir / c.name;
        fs::create_directory(shared);
        std::vector<fs::path> links;
        // Either a single link replaces the folder, giving paths such as shared/shots/pretty.png,
        // or each output name is a link of its own.
        if (c.onTheWay) {
            links.push_back(shared / "shots");
            fs::create_symlink(files, links.back());
        } else {
            for (const char* name : outputs) {
                links.push_back(shared / name);
                fs::create_symlink(files / name, links.back());
            }
        }
        // lchown changes the link itself. Plain chown would follow it and give the target away,
        // which would undo the setup above.
        for (const auto& link : links)
            ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner == kRoot ? kRoot : kNogroup), 0);
        const fs::path written = c.onTheWay ? shared / "shots" : shared;
        // The clip goes where the commands will look for it; on the way, that is the folder behind
        // the link. It counts in the listing at the end: five links and the clip make 6 entries,
        // while a single link on the way stands alone.
        fs::copy_file(dir / "clip.mp4", (c.onTheWay ? files : shared) / "clip.mp4");
        ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderGroup), 0);
        // Set after creation, because the umask could trim the mode and the sticky or set-group-ID
        // bit matters here.
        ASSERT_EQ(::chmod(shared.c_str(), c.mode), 0);
        const auto at = [&](const char* name) { return (written / name).string(); };

        if (c.refused) {
            struct Command {
                std::vector<std::string> args;
                const char* output;
            };
            // Each command that writes a file is tried, as each has to apply the same check. The
            // last one has no --out and meets the planted link at its default name.
            const Command commands[] = {
                {{"capture", "--out", at("shot.png")}, "shot.png"},
                {{"beautify", good, "--out", at("pretty.png")}, "pretty.png"},
                {{"redact", good, "--out", at("clean.png")}, "clean.png"},
                {{"video-gif", at("clip.mp4"), "--out", at("anim.gif")}, "anim.gif"},
                {{"video-gif", at("clip.mp4")}, "clip.gif"}, // the default name
            };
            for (const auto& [args, output] : commands) {
                const auto run = runCLI(args, asToolUser);
                EXPECT_EQ(run.exitCode, 1) << c.name << ": " << describe(args);
                // The message must name the link that was judged: the folder link when it stands
                // on the way, otherwise the output itself.
                const std::string link = c.onTheWay ? links.front().string() : at(output);
                const std::string expected = link + " is a link that another user placed in a shared folder";
                EXPECT_NE(run.err.find(expected), std::string::npos) << c.name << ": " << describe(args) << run.err;
            }
            // The exit code alone would not prove this: the targets are read back to show that no
            // command wrote before it failed.
            for (const char* name : outputs) EXPECT_EQ(fileBytes(files / name), kept) << c.name << " " << name;
        } else {
            const std::vector<std::string> args{"beautify", good, "--out", at("pretty.png")};
            const auto run = runCLI(args, asToolUser);
            EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
            // The first four bytes of the PNG signature, enough to tell the new picture from the
            // text that was there.
            EXPECT_EQ(fileBytes(files / "pretty.png").substr(0, 4), "\x89PNG") << c.name;
            struct stat st {};
            ASSERT_EQ(::stat((files / "pretty.png").c_str(), &st), 0);
            // The target had mode 0600 before the write and must keep it, or a private file would
            // become readable to others.
            EXPECT_EQ(st.st_mode & 07777, 0600u) << c.name;
            EXPECT_EQ(st.st_uid, kToolUser) << c.name;
        }
        // Refused or accepted, the links stay links: an output is written to the target and does
        // not replace the link.
        for (const auto& link : links) EXPECT_EQ(typeOf(link), S_IFLNK) << link;
        // No part file is left beside the links.
        EXPECT_EQ(std::distance(fs::directory_iterator(shared), {}),
                  static_cast<long>(links.size()) + (c.onTheWay ? 0 : 1))
            << c.name;
    }
}

// nobody left a file open to everyone where the tool's user writes (umask
// 077): the output takes the user's mode, never theirs, and in a sticky
// folder the file stays theirs with a clear error.
TEST(CLIBadInput, AnOutputNeverTakesTheModeOfAnotherUsersFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "running the tool as two users needs root";
    if (const auto closed = clitest::closedToOtherUsers())
        GTEST_SKIP() << "another user cannot reach the built tool: " << *closed << " is closed to them";
    testsupport::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const clitest::CLIOptions asToolUser = runAsToolUser(dir / "home");
    clitest::savePNG(clitest::textImage({"Fine"}), dir / "good.png");
    const std::string good = (dir / "good.png").string();

    // theirMode is the mode of the file that nobody has left at the output path before the tool
    // runs.
    struct FolderCase {
        const char* name;
        mode_t mode;
        gid_t folderGroup;
        mode_t theirMode;
        bool refused;
    };
    // In the first two folders the tool's user may replace the file, by the open mode or through
    // the group. The sticky bit in the third reserves that for the owners, whatever the file's own
    // mode says.
    const FolderCase cases[] = {
        {"world-writable", 0777, kRoot, 0644, false},
        {"group-shared", 02770, kNogroup, 0666, false},
        {"sticky", 01777, kRoot, 0644, true},
    };
    // The tool inherits this umask, so a new file asked for with 0666 ends up as 0600. It also
    // trims what the test creates, which is why modes are set explicitly below.
    const mode_t previous = ::umask(077);
    for (const auto& c : cases) {
        const fs::path shared = dir / c.name;
        fs::create_directory(shared);
        ASSERT_EQ(::chown(shared.c_str(), kRoot, c.folderGroup), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.mode), 0);
        const std::vector<std::vector<std::string>> commands = {
            {"beautify", good, "--out", (shared / "pretty.png").string()},
            {"redact", good, "--out", (shared / "clean.png").string()},
        };
        for (const auto& args : commands) {
            // The output path is the last argument of both commands.
            const fs::path output = args.back();
            std::ofstream(output) << "theirs";
            ASSERT_EQ(::chown(output.c_str(), kNobody, kNogroup), 0);
            ASSERT_EQ(::chmod(output.c_str(), c.theirMode), 0);

            const auto run = runCLI(args, asToolUser);
            struct stat st {};
            ASSERT_EQ(::stat(output.c_str(), &st), 0);
            if (c.refused) {
                EXPECT_EQ(run.exitCode, 1) << c.name << ": " << describe(args);
                // The message gives the owner by name and states why the folder does not allow a
                // replacement.
                EXPECT_NE(run.err.find("it belongs to nobody, and " + shared.string() + " is sticky"),
                          std::string::npos)
                    << c.name << ": " << run.err;
                EXPECT_EQ(fileBytes(output), "theirs") << c.name;
                EXPECT_EQ(st.st_uid, kNobody) << c.name;
            } else {
                EXPECT_EQ(run.exitCode, 0) << c.name << ": " << describe(args) << run.err;
                EXPECT_EQ(fileBytes(output).substr(0, 4), "\x89PNG") << c.name;
                // Neither 0644 nor 0666 from the old file may carry over; 0600 is what the umask
                // leaves.
                EXPECT_EQ(st.st_mode & 07777, 0600u) << c.name << ": " << describe(args);
                // A change of owner means the file was replaced, not rewritten in place: an
                // unprivileged write into the old file would leave it with nobody.
                EXPECT_EQ(st.st_uid, kToolUser) << c.name;
            }
        }
        // No part file is left beside the outputs.
        EXPECT_EQ(std::distance(fs::directory_iterator(shared), {}), 2) << c.name;
    }
    ::umask(previous);
}

// An output the tool's user may not write is refused before the input is
// even read, so a slow command fails at once rather than after its work.
TEST(CLIBadInput, AnOutputTheUserMayNotWriteIsRefusedFirst) {
    if (::geteuid() != 0) GTEST_SKIP() << "running the tool as another user needs root";
    if (const auto closed = clitest::closedToOtherUsers())
        GTEST_SKIP() << "another user cannot reach the built tool: " << *closed << " is closed to them";
    testsupport::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const clitest::CLIOptions asToolUser = runAsToolUser(dir / "home");
    // Not an image: reading it would fail, so only a check made first names the output.
    std::ofstream(dir / "notes.png") << "plain text that only pretends to be a picture\n";
    const fs::path sticky = dir / "sticky";
    fs::create_directory(sticky);
    ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
    std::ofstream(sticky / "theirs.png") << "their picture";
    ASSERT_EQ(::chown((sticky / "theirs.png").c_str(), kNobody, kNogroup), 0);
    // The file itself is writable by everyone, so its mode gives no reason to refuse. The reason
    // has to come from the sticky folder.
    ASSERT_EQ(::chmod((sticky / "theirs.png").c_str(), 0666), 0);
    const fs::path closed = dir / "closed";
    fs::create_directory(closed);
    // Still owned by root: the tool's user can enter the folder but create nothing in it.
    ASSERT_EQ(::chmod(closed.c_str(), 0755), 0);

    struct OutputCase {
        fs::path output;
        std::string err;
    };
    // The second output lies in a folder that does not exist yet, so the check has to judge the
    // nearest existing parent.
    const OutputCase cases[] = {
        {sticky / "theirs.png", "error: Cannot write " + (sticky / "theirs.png").string() +
                                    ": it belongs to nobody, and " + sticky.string() +
                                    " is sticky, so only they can replace it\n"},
        {closed / "new" / "out.png",
         "error: Cannot write " + (closed / "new" / "out.png").string() + ": Permission denied\n"},
    };
    for (const auto& c : cases) {
        for (const char* command : {"redact", "beautify"}) {
            const std::vector<std::string> args{command, (dir / "notes.png").string(), "--out", c.output.string()};
            const auto run = runCLI(args, asToolUser);
            EXPECT_EQ(run.exitCode, 1) << describe(args);
            // The input is no image, yet the message is about the output, which shows the order of
            // the two checks.
            EXPECT_EQ(run.err, c.err) << describe(args);
        }
    }
    EXPECT_EQ(fileBytes(sticky / "theirs.png"), "their picture");
    // The refused command must not leave a half-made folder path behind either.
    EXPECT_FALSE(fs::exists(closed / "new"));
}

TEST(CLIBadInput, AFailedWriteOnStandardOutputFails) {
    testsupport::TempDir dir;
    clitest::savePNG(clitest::qrImage("written nowhere"), dir / "code.png");
    clitest::CLIOptions full;
    // On Linux a write to this device fails with "No space left on device", even for a few bytes.
    full.stdoutFile = "/dev/full";
    // The empty row runs the tool without arguments. The qr rows do real work first, so a failure
    // at the very end must still change the exit code.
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
        // With standard output unusable, the error goes to standard error as plain text, also in
        // the rows that ask for JSON.
        EXPECT_EQ(run.err, "error: Cannot write to standard output: No space left on device\n") << describe(args);
    }
}

TEST(CLIBadInput, TheLibrariesSayNothing) {
    testsupport::TempDir dir;
    // A colour pattern without text makes the recogniser report an empty page;
    // a PNG cut short makes libpng report a read error.
    ASSERT_TRUE(
        testsupport::makeClip(dir / "pattern.png", {"-f", "lavfi", "-i", "testsrc2=size=1280x720", "-frames:v", "1"}));
    ASSERT_TRUE(
        testsupport::makeClip(dir / "clip.mp4", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=30", "-t", "1"}));
    const std::string png = fileBytes(dir / "pattern.png");
    // A third of the file keeps the start of the picture, so the decoder begins normally and then
    // runs out of data.
    std::ofstream(dir / "cut.png", std::ios::binary) << png.substr(0, png.size() / 3);
    std::ofstream(dir / "notes.mp4") << "not a video";

    // A mix of runs that can succeed and runs that cannot, so silence is required of the libraries
    // in both.
    const std::vector<std::string> cases[] = {
        {"ocr", (dir / "pattern.png").string(), "--json"},     {"qr", (dir / "cut.png").string(), "--json"},
        {"ocr", (dir / "cut.png").string(), "--json"},         {"video-gif", (dir / "clip.mp4").string(), "--json"},
        {"video-gif", (dir / "notes.mp4").string(), "--json"},
    };
    for (const auto& args : cases) {
        const auto run = runCLI(args);
        // With --json even a failure belongs on standard output, so whatever appears here did not
        // come from the tool's own report.
        EXPECT_EQ(run.err, "") << describe(args);
        // Exactly one JSON object on one line.
        ASSERT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << describe(args) << run.out;
        const auto parsed = platform::json::tryParse(run.out);
        // Stops the case here if parsing failed, as the next line dereferences the result.
        ASSERT_TRUE(parsed && parsed->is_object()) << describe(args) << run.out;
        EXPECT_TRUE(parsed->contains("ok")) << describe(args);
    }
}

namespace {

// The CRC-32 that PNG chunks carry, computed bit by bit: it starts with all bits set, takes the
// lowest bit first and is inverted at the end.
std::uint32_t crc32Of(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // char may be signed. Without the cast a byte such as 0x89 would be extended with ones and
        // disturb the upper bits of the sum.
        crc ^= static_cast<unsigned char>(c);
        // 0 minus the lowest bit is either zero or all ones, so the polynomial is mixed in just
        // when the bit shifted out is 1, without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header declares a width of 0, with a correct checksum, so the
// decoder gets as far as judging the header: "Invalid IHDR data".
std::string pngWithBadHeader(std::string png) {
    // A PNG opens with 8 signature bytes and a 4-byte length, so the IHDR type starts at 12 and
    // the width at 16. Type and data take 4 + 13 = 17 bytes, which puts the checksum at 29.
    constexpr std::size_t kWidthAt = 16, kHeaderChunkAt = 12, kHeaderChunkLength = 4 + 13;
    png.replace(kWidthAt, 4, std::string(4, '\0'));
    // The checksum covers the type and the data but not the length before them, and is taken after
    // the width was changed.
    const std::uint32_t crc = crc32Of(std::string_view(png).substr(kHeaderChunkAt, kHeaderChunkLength));
    // Stored with the highest byte first: the shifts are 24, 16, 8 and 0.
    for (int i = 0; i < 4; ++i)
        png[kHeaderChunkAt + kHeaderChunkLength + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
    return png;
}

} // namespace

// A damaged picture handed to a command, or lying in the history under the
// store's naming: with both streams read, the only bytes are one JSON line
// that names the failure (or lists what could be listed).
TEST(CLIBadInput, DamagedPicturesLeaveOneJSONLine) {
    testsupport::TempDir dir;
    clitest::savePNG(clitest::textImage({"Fine"}), dir / "good.png");
    const std::string png = fileBytes(dir / "good.png");
    std::ofstream(dir / "bad-header.png", std::ios::binary) << pngWithBadHeader(png);
    std::ofstream(dir / "cut.png", std::ios::binary) << png.substr(0, png.size() / 3);
    // The tool looks for its history below XDG_DATA_HOME, which is pointed at this data folder
    // further down.
    const fs::path history = dir / "data" / "Glimra" / "History";
    fs::create_directories(history);
    std::ofstream(history / "Glimra-20240102-030405-ABCDEF.png", std::ios::binary) << pngWithBadHeader(png);
    // The signature takes 8 bytes and the IHDR chunk 25, so 40 bytes hold a complete header and 7
    // bytes of the next chunk, but no whole picture.
    std::ofstream(history / "Glimra-20240102-030406-ABCDEF.png", std::ios::binary) << png.substr(0, 40);

    clitest::CLIOptions options;
    options.environment["XDG_DATA_HOME"] = (dir / "data").string();
    // One listing plus three commands on two files: seven runs.
    std::vector<std::vector<std::string>> cases{{"history", "--json"}};
    for (const char* command : {"redact", "ocr", "qr"})
        for (const char* file : {"bad-header.png", "cut.png"})
            cases.push_back({command, (dir / file).string(), "--json"});
    for (const auto& args : cases) {
        const auto run = runCLI(args, options);
        EXPECT_EQ(run.err, "") << describe(args);
        ASSERT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << describe(args) << run.out;
        const auto parsed = platform::json::tryParse(run.out);
        ASSERT_TRUE(parsed && parsed->is_object()) << describe(args) << run.out;
        const bool listing = args.front() == "history";
        // The fallback is the opposite of what is expected, so a missing "ok" fails too: a listing
        // falls back to false and the others to true.
        EXPECT_EQ(parsed->value("ok", !listing), listing) << describe(args) << run.out;
        if (!listing) {
            // The bad header and the cut file share one wording, whatever detail the decoder
            // itself would report.
            EXPECT_NE(parsed->value("error", std::string()).find("Truncated or damaged image"), std::string::npos)
                << describe(args) << run.out;
        }
    }
}
