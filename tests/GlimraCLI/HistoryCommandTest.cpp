// The history command against history folders written as the application
// leaves them, in a temporary XDG_DATA_HOME.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "GlimraCLI/CLIProcess.hpp"
#include "Platform/JSON.hpp"
#include "support/TestEnvironment.hpp"

using clitest::runCLI;
namespace fs = std::filesystem;

namespace {

// One index record plus a flag for its media file. The tests fill it with brace lists in member
// order, so moving a member would silently swap strings such as title and kind.
struct FixtureEntry {
    std::string id, createdAt, title, kind, fileName;
    int width, height;
    std::int64_t bytes;
    // Last and defaulted so that a list may leave it out. It isn't written to the index; it only
    // decides whether write() creates the file.
    bool mediaExists = true;
};

// Owns one temporary data directory and points the tool at it, so a run sees just what its own
// test put there.
class HistoryFolder {
public:
    // A file stream doesn't create directories, so without this the later writes into the folder
    // would fail without a word.
    HistoryFolder() { fs::create_directories(folder()); }

    fs::path folder() const { return data_ / "Glimra" / "History"; }

    // Replaces the whole index. Entries keep the order given: nothing here sorts by createdAt, so
    // callers list them newest first.
    void write(const std::vector<FixtureEntry>& entries) {
        platform::JSON index = platform::JSON::array();
        for (const auto& e : entries) {
            platform::JSON item{{"id", e.id},         {"createdAt", e.createdAt}, {"title", e.title},
                                {"kind", e.kind},     {"fileName", e.fileName},   {"width", e.width},
                                {"height", e.height}, {"fileSizeBytes", e.bytes}};
            if (e.kind == "video") item["durationSeconds"] = 3.5;
            index.push_back(item);
            // The file holds the five bytes of "media" whatever e.bytes says. A listing that
            // reports 48213 therefore took the size from the index and not from the disk.
            if (e.mediaExists) std::ofstream(folder() / e.fileName) << "media";
        }
        // The temporary stream closes at the end of the statement, so the index is complete on
        // disk before a run can read it.
        std::ofstream(folder() / "history.json") << platform::json::write(index, platform::json::Style::pretty);
    }

    // With terminal left false, stdout counts as a pipe, which decides whether control characters
    // in titles are escaped.
    clitest::CLIRun run(const std::vector<std::string>& args, bool terminal = false) const {
        clitest::CLIOptions options;
        options.stdoutIsTerminal = terminal;
        options.environment["XDG_DATA_HOME"] = data_.path().string();
        return runCLI(args, options);
    }

private:
    testsupport::TempDir data_;
};

// Entries that differ in id, title and file name but share one timestamp, so their order can only
// come from their place in the index.
std::vector<FixtureEntry> numberedEntries(int count) {
    std::vector<FixtureEntry> entries;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        // Pads the number to the twelve digits of a UUID's last group: 7 gives eleven zeros and
        // "7", 16 gives ten zeros and "16". An int from this loop has at most ten digits, so the
        // subtraction can't wrap.
        const std::string id = "00000000-0000-4000-8000-" + std::string(12 - n.size(), '0') + n;
        entries.push_back({id, "2026-01-31T09:15:00Z", "Shot " + std::to_string(i), "image",
                           "shot-" + std::to_string(i) + ".png", 10, 10, 5});
    }
    return entries;
}

// Counts line ends, so empty text gives 0 and a last line without a newline isn't counted. It
// equals the number of entries only while no title holds a newline.
std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The tool's JSON writes "/" as "\/", and the tests compare its output byte for byte. "/tmp/a"
// becomes "\/tmp\/a"; quotes and backslashes are not handled, so the path must not contain them.
std::string escapedSlashes(const std::string& path) {
    std::string out;
    for (char c : path) out += c == '/' ? std::string("\\/") : std::string(1, c);
    return out;
}

} // namespace

// Of the three entries the middle one has no media file, so both forms must leave it out and the
// JSON count is 2, not 3.
TEST(HistoryCommand, ListsEntriesWithExistingMediaNewestFirstInTextAndJSON) {
    HistoryFolder history;
    history.write({
        {"0f4a8c2e-1b3d-4e5f-8a9b-0c1d2e3f4a5b", "2026-01-31T09:15:00Z", "Area / crop", "image", "a.png", 1280, 720,
         48213},
        {"11111111-2222-4333-8444-555555555555", "2026-01-30T08:00:00Z", "Deleted", "image", "gone.png", 5, 5, 1,
         false},
        {"9A8B7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D", "2026-01-29T23:59:59Z", "Kay\u0131t \u00E7ekimi", "video", "rec.mp4",
         1920, 1080, 7340032},
    });
    const std::string base = history.folder().string();

    const auto text = history.run({"history"});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.err, "");
    // Two spaces part the size from the path, and the multiplication sign and the Turkish letters
    // come through as UTF-8.
    EXPECT_EQ(text.out, "[image] Area / crop (1280\u00D7720)  " + base +
                            "/a.png\n"
                            "[video] Kay\u0131t \u00E7ekimi (1920\u00D71080)  " +
                            base + "/rec.mp4\n");

    const auto json = history.run({"history", "--json"});
    EXPECT_EQ(json.exitCode, 0);
    // Keys come in alphabetical order. The first id was stored in lower case and is reported in
    // upper case, and the video's stored duration is not part of the answer.
    EXPECT_EQ(json.out, "{\"count\":2,\"entries\":["
                        "{\"createdAt\":\"2026-01-31T09:15:00Z\",\"fileSizeBytes\":48213,\"height\":720,"
                        "\"id\":\"0F4A8C2E-1B3D-4E5F-8A9B-0C1D2E3F4A5B\",\"kind\":\"image\",\"path\":\"" +
                            escapedSlashes(base + "/a.png") +
                            "\",\"title\":\"Area \\/ crop\",\"width\":1280},"
                            "{\"createdAt\":\"2026-01-29T23:59:59Z\",\"fileSizeBytes\":7340032,\"height\":1080,"
                            "\"id\":\"9A8B7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D\",\"kind\":\"video\",\"path\":\"" +
                            escapedSlashes(base + "/rec.mp4") +
                            "\",\"title\":\"Kay\u0131t \u00E7ekimi\",\"width\":1920}"
                            "],\"ok\":true,\"summary\":\"2 recent capture(s)\"}\n");
}

TEST(HistoryCommand, ReadsTheLimitLikeTheToolPromises) {
    HistoryFolder history;
    // Two more than the default limit of 15, so the default cut and a full listing give different
    // counts.
    history.write(numberedEntries(17));
    struct LimitCase {
        std::vector<std::string> args;
        std::size_t lines;
    };
    // A leading plus is accepted, and zero or a negative number is raised to 1 instead of being
    // refused. A limit above the 17 entries lists them all.
    const LimitCase cases[] = {
        {{"history"}, 15},
        {{"history", "--limit", "3"}, 3},
        {{"history", "--limit", "+2"}, 2},
        {{"history", "--limit", "0"}, 1},
        {{"history", "--limit", "-4"}, 1},
        {{"history", "--limit", "99999999999999999999"}, 17}, // too large to hold: everything
        {{"history", "--limit", "100"}, 17},
    };
    for (const auto& c : cases) {
        const auto run = history.run(c.args);
        EXPECT_EQ(run.exitCode, 0) << c.args.back();
        EXPECT_EQ(lineCount(run.out), c.lines) << c.args.back();
    }
    // The newest entries come first.
    EXPECT_EQ(history.run({"history", "--limit", "1"}).out.rfind("[image] Shot 0 (10\u00D710)  ", 0), 0u);
}

// Anything the command does not take is refused as the other commands refuse
// a bad line: exit 1, one error line, and no listing.
TEST(HistoryCommand, RefusesWordsItDoesNotTake) {
    HistoryFolder history;
    // There is something to list, so an empty stdout below means that the line was refused and not
    // that the history was empty.
    history.write(numberedEntries(3));
    // Starts with a space because it is appended straight to the sentence that names the fault.
    const std::string usage = " Usage: glimra-cli history [--limit N] [--json]";
    struct BadCase {
        std::vector<std::string> args; // after "history"
        std::string message;
    };
    // Two dashes make a word an option; "-" and "-5" have one and count as stray arguments. An
    // empty value is treated as a missing one. The last three cases fix the order of checks for a
    // second --limit: a missing value is reported first, then the repetition, and only then would
    // the value be read, so "abc" is not complained about.
    const BadCase cases[] = {
        {{"BAD.png"}, "Unexpected argument 'BAD.png'." + usage},
        {{"--limit", "3", "extra"}, "Unexpected argument 'extra'." + usage},
        {{""}, "Unexpected argument ''." + usage},
        {{"-"}, "Unexpected argument '-'." + usage},
        {{"-5"}, "Unexpected argument '-5'." + usage},
        {{"--bogus"}, "Unknown option '--bogus'." + usage},
        {{"--LIMIT", "3"}, "Unknown option '--LIMIT'." + usage},
        {{"--limit", "abc"}, "Option --limit needs a whole number, not 'abc'." + usage},
        {{"--limit", "2.5"}, "Option --limit needs a whole number, not '2.5'." + usage},
        {{"--limit", " 3"}, "Option --limit needs a whole number, not ' 3'." + usage},
        {{"--limit"}, "Option --limit needs a value." + usage},
        {{"--limit", ""}, "Option --limit needs a value." + usage},
        {{"--limit", "--bogus"}, "Option --limit needs a value." + usage},
        {{"--limit", "3", "--limit"}, "Option --limit needs a value." + usage},
        {{"--limit", "2", "--limit", "5"}, "Option --limit is given more than once." + usage},
        {{"--limit", "2", "--limit", "abc"}, "Option --limit is given more than once." + usage},
    };
    for (const auto& c : cases) {
        std::vector<std::string> text{"history"};
        text.insert(text.end(), c.args.begin(), c.args.end());
        const auto run = history.run(text);
        EXPECT_EQ(run.exitCode, 1) << c.message;
        EXPECT_EQ(run.out, "") << c.message;
        EXPECT_EQ(run.err, "error: " + c.message + "\n");

        // Here --json goes before the bad words, so a case that ends in a bare --limit still has
        // it as the last word.
        std::vector<std::string> json{"history", "--json"};
        json.insert(json.end(), c.args.begin(), c.args.end());
        const auto jsonRun = history.run(json);
        EXPECT_EQ(jsonRun.exitCode, 1) << c.message;
        // In JSON mode the failure goes to stdout and stderr stays empty, the reverse of text
        // mode. The message stands under both "error" and "summary".
        EXPECT_EQ(jsonRun.out,
                  platform::json::write(platform::JSON{{"error", c.message}, {"ok", false}, {"summary", c.message}},
                                        platform::json::Style::compact) +
                      "\n");
        EXPECT_EQ(jsonRun.err, "") << c.message;
    }
    // An option word is no value, "--json" included: the run is still JSON.
    const auto jsonAsValue = history.run({"history", "--limit", "--json"});
    EXPECT_EQ(jsonAsValue.exitCode, 1);
    EXPECT_EQ(platform::json::parse(jsonAsValue.out)["error"], "Option --limit needs a value." + usage);
}

// The constructor makes the folder but no index, so the first run meets a missing file and the
// later ones a file that doesn't parse. With no captures in the folder, both are a success with
// nothing listed.
TEST(HistoryCommand, AnEmptyOrUnreadableIndexListsNothing) {
    HistoryFolder history;
    const std::string empty = "{\"count\":0,\"entries\":[],\"ok\":true,\"summary\":\"0 recent capture(s)\"}\n";
    EXPECT_EQ(history.run({"history", "--json"}).out, empty);
    std::ofstream(history.folder() / "history.json") << "{not json";
    const auto text = history.run({"history"});
    EXPECT_EQ(text.out, "");
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(history.run({"history", "--json"}).out, empty);
}

// The index deleted by hand, or holding an entry this version cannot read:
// the command still lists every capture of the store's naming, and an index
// with a skipped entry is kept aside before it is replaced.
TEST(HistoryCommand, AMissingIndexOrABadEntryStillListsEveryCapture) {
    // The two names have different prefixes, and both must be recognised from the file name alone
    // when there is no index.
    const std::string shot = "Glimra-20260131-091500-ABCDEF.png";
    const std::string clip = "VeskRec-20260130-080000-123456.mp4";
    struct LossCase {
        const char* name;
        bool index; // an index whose second entry does not decode
    };
    for (const LossCase c : {LossCase{"index missing", false}, LossCase{"one bad entry", true}}) {
        HistoryFolder history;
        std::string damaged;
        if (c.index) {
            // write() creates both media files too, so the two branches leave the same captures on
            // disk and differ only in the index.
            history.write(
                {{"0f4a8c2e-1b3d-4e5f-8a9b-0c1d2e3f4a5b", "2026-01-31T09:15:00Z", "Area", "image", shot, 8, 6, 5},
                 {"9A8B7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D", "2026-01-30T08:00:00Z", "Clip", "hologram", clip, 8, 6, 5}});
            // Taken before the run, because the run replaces history.json and the old bytes are
            // needed for the comparison with the copy kept aside.
            std::ifstream in(history.folder() / "history.json");
            damaged.assign(std::istreambuf_iterator<char>(in), {});
        } else {
            std::ofstream(history.folder() / shot) << "media";
            std::ofstream(history.folder() / clip) << "media";
        }

        const auto run = history.run({"history", "--json"});
        EXPECT_EQ(run.exitCode, 0) << c.name;
        const auto listed = platform::json::parse(run.out);
        EXPECT_EQ(listed["count"], 2) << c.name << ": " << run.out;
        // A set, because the order isn't checked here. It would hide a capture listed twice, which
        // the count of 2 above rules out.
        std::set<std::string> paths;
        for (const auto& entry : listed["entries"]) paths.insert(entry["path"].get<std::string>());
        EXPECT_EQ(paths,
                  (std::set<std::string>{(history.folder() / shot).string(), (history.folder() / clip).string()}))
            << c.name;
        if (c.index) {
            std::ifstream in(history.folder() / "history.json.corrupt");
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged) << c.name;
            // The readable entry keeps its stored title, so the rebuild adds to what could be read
            // and doesn't start again from file names.
            EXPECT_EQ(listed["entries"][0]["title"], "Area") << c.name;
        }
        // What was rebuilt is the index the next reader sees.
        EXPECT_TRUE(fs::exists(history.folder() / "history.json")) << c.name;
        EXPECT_EQ(lineCount(history.run({"history"}).out), 2u) << c.name;
    }
}

TEST(HistoryCommand, TitlesCannotDriveTheTerminal) {
    HistoryFolder history;
    // The title holds an escape sequence for red, then U+009B, the one-character form of ESC [,
    // with "2J" to clear the screen, then a bell. The space after \x07 is needed: a hex escape
    // takes every hex digit that follows, so it would swallow the "e" of "end".
    history.write({{"0f4a8c2e-1b3d-4e5f-8a9b-0c1d2e3f4a5b", "2026-01-31T09:15:00Z", "Red\x1B[31m\u009B2J\x07 end",
                    "image", "a.png", 4, 3, 5}});
    const std::string path = (history.folder() / "a.png").string();
    // On a terminal the control characters become visible text, while the multiplication sign,
    // which is not ASCII either, stays as it is.
    EXPECT_EQ(history.run({"history"}, true).out, "[image] Red\\x1B[31m\\u009B2J\\x07 end (4\u00D73)  " + path + "\n");
    // Into a pipe the title goes through as written, as for ocr and qr.
    EXPECT_EQ(history.run({"history"}).out, "[image] Red\x1B[31m\u009B2J\x07 end (4\u00D73)  " + path + "\n");
}

// Runs on the folder in the source tree itself and not on a copy, so a run that rewrote the index
// would change a checked-in file.
TEST(HistoryCommand, TheReadmeSampleHistoryListsItsCapturesAndStaysUntouched) {
    const fs::path data = testsupport::TestEnvironment::sourceDir() / "docs" / "examples";
    const fs::path index = data / "Glimra" / "History" / "history.json";
    std::ifstream in(index);
    const std::string before{std::istreambuf_iterator<char>(in), {}};
    // HistoryFolder makes a directory of its own, so the options are built by hand here.
    clitest::CLIOptions options;
    options.environment["XDG_DATA_HOME"] = data.string();
    const auto run = runCLI({"history"}, options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(lineCount(run.out), 2u) << run.out;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test
    // that leaves out the path, which depends on the checkout.
    EXPECT_EQ(run.out.rfind("[image] Area capture (320\u00D7200)  ", 0), 0u) << run.out;
    std::ifstream again(index);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), before);
}
