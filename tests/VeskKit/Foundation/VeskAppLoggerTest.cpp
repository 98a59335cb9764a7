#include <atomic>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/JSON.hpp"
#include "VeskKit/Foundation/VeskAppLogger.hpp"
#include "support/PlantedFiles.hpp"
#include "support/TestEnvironment.hpp"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

VeskAppVersion fixedVersion() { return {"1.2.0", "45"}; }

// A logger in a temporary folder whose mirror and failure reports are captured.
struct LoggerFixture {
    explicit LoggerFixture(std::uint64_t maxBytes = 4096, std::int64_t rotated = 5)
        : logger("Studio Test", dir.path() / "logs", maxBytes, rotated, fixedVersion) {
        logger.setSystemLogSink([this](VeskLogLevel level, const std::string& id, const std::string& text) {
            mirrored.push_back({level, id, text});
        });
        logger.setFailureSink([this](const std::string& line) { failures.push_back(line); });
    }
    struct Mirrored {
        VeskLogLevel level;
        std::string identifier;
        std::string text;
    };
    fs::path file(const std::string& name) const { return logger.logDirectory() / name; }

    testsupport::TempDir dir;
    VeskAppLogger logger;
    std::vector<Mirrored> mirrored;
    std::vector<std::string> failures;
};

std::string filler(std::size_t bytes) { return std::string(bytes - 1, 'x') + "\n"; }

} // namespace

TEST(VeskAppLoggerSetup, RaisesLimitsAndNamesFilesFromTheSlug) {
    testsupport::TempDir dir;
    VeskAppLogger logger("My App", dir.path(), 100, 0, fixedVersion);
    EXPECT_EQ(logger.maxFileBytes(), 4096u);
    EXPECT_EQ(logger.maxRotatedFiles(), 1);
    EXPECT_EQ(logger.currentLogFile(), dir.path() / "my-app.log");
    EXPECT_EQ(logger.rotatedLogFile(2), dir.path() / "my-app.log.2");
    EXPECT_EQ(logger.systemLogIdentifier(), "com.tavrel.my-app");
    EXPECT_FALSE(fs::exists(logger.currentLogFile())) << "creation must not touch the disk";
}

TEST(VeskAppLoggerSetup, SharedLoggersAreKeyedByExactName) {
    VeskAppLogger& first = VeskAppLogger::shared("Shared Probe", [] { return VeskAppVersion{"9.9.9", "1"}; });
    VeskAppLogger& again = VeskAppLogger::shared("Shared Probe", [] { return VeskAppVersion{"0.0.1", "2"}; });
    VeskAppLogger& otherCase = VeskAppLogger::shared("shared probe");
    EXPECT_EQ(&first, &again);
    EXPECT_NE(&first, &otherCase);

    const fs::path state = std::getenv("XDG_STATE_HOME");
    EXPECT_EQ(first.currentLogFile(), state / "Tavrel" / "Shared Probe" / "logs" / "shared-probe.log");

    first.setSystemLogSink([](VeskLogLevel, const std::string&, const std::string&) {});
    first.info("hello", "test");
    const auto entries = first.recentEntries(1);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].version, "9.9.9") << "the provider passed later must be ignored";
    first.clear();

    // Without a provider the version comes from the bundle's information file.
    otherCase.setSystemLogSink([](VeskLogLevel, const std::string&, const std::string&) {});
    otherCase.info("hello", "test");
    const auto defaults = otherCase.recentEntries(1);
    ASSERT_EQ(defaults.size(), 1u);
    EXPECT_EQ(defaults[0].version, "1.1.8");
    EXPECT_EQ(defaults[0].build, "110");
    otherCase.clear();
}

TEST(VeskAppLoggerSetup, ConcurrentFirstUseCreatesOneLogger) {
    std::vector<VeskAppLogger*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &VeskAppLogger::shared("Race Probe"); });
    for (auto& t : threads) t.join();
    for (auto* logger : seen) EXPECT_EQ(logger, seen[0]);
}

TEST(VeskAppLoggerWrite, WritesOneSortedCompactLinePerEntry) {
    LoggerFixture f;
    f.logger.warn("path a/b\nsecond line", "studio");

    const std::string text = readFile(f.logger.currentLogFile());
    const auto written = lines(text);
    ASSERT_EQ(written.size(), 1u);
    ASSERT_EQ(text.back(), '\n');
    static const std::regex form(
        R"re(\{"build":"45","category":"studio","id":"[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}",)re"
        R"re("level":"warn","message":"path a\\/b\\nsecond line","timestamp":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z",)re"
        R"re("version":"1.2.0"\})re");
    EXPECT_TRUE(std::regex_match(written[0], form)) << written[0];

    const auto entries = f.logger.recentEntries(10);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "path a/b\nsecond line");
    EXPECT_EQ(entries[0].level, VeskLogLevel::warn);
}

TEST(VeskAppLoggerWrite, MirrorsMaskedTextWithTheLevelAndIdentifier) {
    LoggerFixture f;
    f.logger.error("password=hunter2", "auth");
    f.logger.debug("tick", "timer");
    ASSERT_EQ(f.mirrored.size(), 2u);
    EXPECT_EQ(f.mirrored[0].level, VeskLogLevel::error);
    EXPECT_EQ(f.mirrored[0].identifier, "com.tavrel.studio-test");
    EXPECT_EQ(f.mirrored[0].text, "[auth] password=[REDACTED]");
    EXPECT_EQ(f.mirrored[1].text, "[timer] tick");
    EXPECT_EQ(readFile(f.logger.currentLogFile()).find("hunter2"), std::string::npos);
}

TEST(VeskAppLoggerWrite, ReportsAFolderThatCannotBeMadeAndStillMirrors) {
    LoggerFixture f;
    writeFile(f.logger.logDirectory(), "a file where the folder should be");
    f.logger.info("lost", "test");
    ASSERT_EQ(f.failures.size(), 1u);
    EXPECT_EQ(f.failures[0].rfind("[VeskAppLogger:Studio Test] write failed: ", 0), 0u) << f.failures[0];
    EXPECT_EQ(f.failures[0].back(), '\n');
    EXPECT_EQ(f.mirrored.size(), 1u);
}

TEST(VeskAppLoggerWrite, KeepsItsFolderAndFilesPrivate) {
    LoggerFixture f;
    ASSERT_FALSE(fs::exists(f.logger.logDirectory()));
    f.logger.info("first", "test");
    EXPECT_EQ(fs::status(f.logger.logDirectory()).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(f.logger.currentLogFile()).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    // A file an older version left readable to others is narrowed on the next line.
    fs::permissions(f.logger.currentLogFile(),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    f.logger.info("second", "test");
    EXPECT_EQ(fs::status(f.logger.currentLogFile()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(f.failures.empty());
}

TEST(VeskAppLoggerWrite, AppendsFromSeveralWritersWithoutLosingLines) {
    // Two loggers on one folder stand for two processes: they share no lock.
    testsupport::TempDir dir;
    VeskAppLogger a("Shared File", dir.path(), 1 << 20, 5, fixedVersion);
    VeskAppLogger b("Shared File", dir.path(), 1 << 20, 5, fixedVersion);
    for (auto* logger : {&a, &b}) logger->setSystemLogSink([](VeskLogLevel, const std::string&, const std::string&) {});
    constexpr int kLinesEach = 300;
    std::thread ta([&] {
        for (int i = 0; i < kLinesEach; ++i) a.info("from a " + std::to_string(i), "x");
    });
    std::thread tb([&] {
        for (int i = 0; i < kLinesEach; ++i) b.info("from b " + std::to_string(i), "x");
    });
    ta.join();
    tb.join();
    const auto entries = a.recentEntries(10 * kLinesEach);
    EXPECT_EQ(entries.size(), 2u * kLinesEach);
    EXPECT_EQ(lines(readFile(a.currentLogFile())).size(), 2u * kLinesEach);
}

TEST(VeskAppLoggerRotation, RotatesAFileOfExactlyTheLimitBeforeTheNextLine) {
    LoggerFixture f;
    writeFile(f.logger.currentLogFile(), filler(4095));
    f.logger.info("below", "test");
    EXPECT_FALSE(fs::exists(f.file("studio-test.log.1"))) << "4095 bytes are below the limit";

    LoggerFixture g;
    writeFile(g.logger.currentLogFile(), filler(4096));
    g.logger.info("after", "test");
    EXPECT_EQ(readFile(g.file("studio-test.log.1")), filler(4096));
    const auto current = lines(readFile(g.logger.currentLogFile()));
    ASSERT_EQ(current.size(), 1u);
    EXPECT_NE(current[0].find("\"after\""), std::string::npos);
}

TEST(VeskAppLoggerRotation, KeepsOnlyOneFileWhenAskedForOne) {
    LoggerFixture f(4096, 1);
    writeFile(f.file("studio-test.log.1"), "old\n");
    writeFile(f.logger.currentLogFile(), filler(5000));
    f.logger.info("new", "test");
    EXPECT_EQ(readFile(f.file("studio-test.log.1")), filler(5000));
    EXPECT_FALSE(fs::exists(f.file("studio-test.log.2")));
}

TEST(VeskAppLoggerRotation, ShiftsAroundAMissingMiddleFile) {
    LoggerFixture f(4096, 3);
    writeFile(f.file("studio-test.log.1"), "one\n");
    writeFile(f.file("studio-test.log.3"), "three\n");
    writeFile(f.logger.currentLogFile(), filler(4096));
    f.logger.info("new", "test");
    EXPECT_EQ(readFile(f.file("studio-test.log.1")), filler(4096));
    EXPECT_EQ(readFile(f.file("studio-test.log.2")), "one\n");
    EXPECT_FALSE(fs::exists(f.file("studio-test.log.3"))) << "the oldest file is dropped, not shifted in";
    EXPECT_FALSE(fs::exists(f.file("studio-test.log.4")));
}

TEST(VeskAppLoggerRotation, AFailingRotationDeletesNothingAndDoesNotGrowTheFile) {
    LoggerFixture f(4096, 2);
    writeFile(f.file("studio-test.log.1"), "one\n");
    writeFile(f.file("studio-test.log.2"), "two\n");
    writeFile(f.logger.currentLogFile(), filler(4096));
    // A non-empty folder in the way makes every rename of the full file fail.
    writeFile(f.file("studio-test.log.rotating/blocker"), "x");
    for (int i = 0; i < 3; ++i) f.logger.info("line " + std::to_string(i), "test");

    EXPECT_EQ(readFile(f.file("studio-test.log.1")), "one\n");
    EXPECT_EQ(readFile(f.file("studio-test.log.2")), "two\n");
    EXPECT_EQ(fs::file_size(f.logger.currentLogFile()), 4096u);
    EXPECT_EQ(f.failures.size(), 3u);

    fs::remove_all(f.file("studio-test.log.rotating"));
    f.logger.info("recovered", "test");
    EXPECT_EQ(readFile(f.file("studio-test.log.1")), filler(4096));
    EXPECT_EQ(readFile(f.file("studio-test.log.2")), "one\n");
}

struct MaskCase {
    const char* input;
    const char* expected;
};

TEST(VeskAppLoggerMasking, MasksSecretsAndLeavesTheRest) {
    const MaskCase cases[] = {
        {"Authorization: Bearer abcdefgh", "Authorization: Bearer [REDACTED]"},
        {"bearer\tAbC.1_-x9 tail", "bearer\t[REDACTED] tail"},
        {"xBEARER  abcdefgh", "xBEARER  [REDACTED]"},
        {"Bearer abcdefg", "Bearer abcdefg"},
        {"key sk-abcdefghij1 end", "key [REDACTED_KEY] end"},
        {"key sk-abcdefghi end", "key sk-abcdefghi end"},
        {"task-abcdefghij1 x", "task-abcdefghij1 x"},
        {"g AIzaSyA1234567890abcdef z", "g [REDACTED_KEY] z"},
        {"g AIza123456789012345 z", "g AIza123456789012345 z"},
        {"password: hunter2, next", "password: [REDACTED], next"},
        {"PASSWORD=hunter2;x", "PASSWORD=[REDACTED];x"},
        {"access_token=abc123&x=1 done", "access_token=[REDACTED] done"},
        {"api-key : zzz", "api-key : [REDACTED]"},
        {"mysecret=1", "mysecret=[REDACTED]"},
        {"password: \"hunter two\" end", "password: \"[REDACTED]\" end"},
        {R"({"api_key": "k-1", "user": "bob"})", R"({"api_key": "[REDACTED]", "user": "bob"})"},
        {"token='abc def'", "token='[REDACTED]'"},
        {R"("secret":"a\"b" rest)", R"("secret":"[REDACTED]" rest)"},
        {"tokens are fine", "tokens are fine"},
        {"no secrets here", "no secrets here"},
        {"Authorization: Basic dXNlcjpwYXNz", "Authorization: Basic [REDACTED]"},
        {"authorization=basic abc", "authorization=basic [REDACTED]"},
        {"sent Basic dXNlcjpwYXNzd29yZA== to x", "sent Basic [REDACTED] to x"},
        {"basic usage of Basic mode", "basic usage of Basic mode"},
        {"GET https://ana:s3cret@example.org/x", "GET https://[REDACTED]@example.org/x"},
        {"ftp://user:@host/", "ftp://[REDACTED]@host/"},
        {"mail ana@example.org at https://example.org/a@b", "mail ana@example.org at https://example.org/a@b"},
        {"gh ghp_abcdefghijklmnopqrstuvwxyz0123 x", "gh [REDACTED_KEY] x"},
        {"github_pat_11ABCDEFG0123456789_abcdefghij", "[REDACTED_KEY]"},
        {"slack xoxb-1234567890-abcdefghij", "slack [REDACTED_KEY]"},
        {"aws AKIAIOSFODNN7EXAMPLE.", "aws [REDACTED_KEY]."},
        {"gl glpat-abcdefghij0123456789", "gl [REDACTED_KEY]"},
        {"stripe sk_live_abcdefghij0123456789", "stripe [REDACTED_KEY]"},
        {"hf hf_abcdefghijklmnopqrstuvwxyz", "hf [REDACTED_KEY]"},
        {"jwt eyJhbGciOiJIUzI1.eyJzdWIiOiIxMjM0.SflKxwRJSMeKKF2QT4f end", "jwt [REDACTED_KEY] end"},
        {"ghp_short and AKIA1234", "ghp_short and AKIA1234"},
    };
    for (const auto& c : cases) EXPECT_EQ(VeskAppLogger::redactSecrets(c.input), c.expected) << c.input;
}

TEST(VeskAppLoggerRead, FiltersLimitsAndSkipsBrokenLines) {
    LoggerFixture f;
    f.logger.info("first", "a");
    f.logger.warn("second", "a");
    f.logger.info("third", "a");
    std::ofstream(f.logger.currentLogFile(), std::ios::app)
        << "not json\n"
        << R"({"build":"1","category":"c","id":"X","level":"fatal","message":"m","timestamp":"t","version":"1"})"
        << "\n"
        << R"({"build":1,"category":"c","id":"X","level":"info","message":"m","timestamp":"t","version":"1"})"
        << "\n"
        << R"({"build":"1","category":"c","id":"X","level":"info","message":"cut)";

    const auto warnings = f.logger.recentEntries(10, VeskLogLevel::warn);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, "second");

    const auto all = f.logger.recentEntries(10);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].message, "third");
    EXPECT_EQ(all[2].message, "first");

    const auto newest = f.logger.recentEntries(1);
    ASSERT_EQ(newest.size(), 1u);
    EXPECT_EQ(newest[0].message, "third");
    EXPECT_TRUE(f.logger.recentEntries(0).empty());
}

TEST(VeskAppLoggerRead, ReadsOnlyTheCurrentFile) {
    LoggerFixture f;
    f.logger.info("old", "a");
    fs::rename(f.logger.currentLogFile(), f.file("studio-test.log.1"));
    EXPECT_TRUE(f.logger.recentEntries(10).empty());
    EXPECT_EQ(f.logger.exportPlainText(10), "");
}

// Another process may leave anything at the log's name: writes and reads come
// back at once, a write that can't go in is reported, and a read takes only
// the newest lines of a file far past the rotation size.
TEST(VeskAppLoggerRead, PlantedFilesNeitherBlockNorFloodTheLogger) {
    using testsupport::Planted;
    const std::string line =
        R"({"build":"1","category":"c","id":"X","level":"info","message":"planted","timestamp":"t","version":"1"})"
        "\n";
    struct PlantCase {
        Planted kind;
        bool writes;            // a new line goes into the file
        std::size_t fewestRead; // of the entries recentEntries(all) gives
        std::size_t mostRead;
    };
    // The fixture rotates at 4096 bytes, so reads see at most 8192 of them.
    const PlantCase cases[] = {
        // An oversized file is rotated away by the write, as any full one.
        {Planted::fifo, false, 0, 0},
        {Planted::endlessDevice, false, 0, 0},
        {Planted::oversized, true, 1, 8192 / line.size() + 1},
    };
    for (const auto& c : cases) {
        LoggerFixture f;
        const fs::path file = f.logger.currentLogFile();
        testsupport::plant(c.kind, file, line);
        const char* row = testsupport::plantedName(c.kind);

        std::vector<VeskLogEntry> entries;
        EXPECT_TRUE(testsupport::returnsPromptly([&] { entries = f.logger.recentEntries(1'000'000); }, {file})) << row;
        EXPECT_GE(entries.size(), c.fewestRead) << row;
        EXPECT_LE(entries.size(), c.mostRead) << row;
        EXPECT_TRUE(testsupport::returnsPromptly([&] { f.logger.info("after", "a"); }, {file})) << row;
        if (c.writes) {
            EXPECT_TRUE(f.failures.empty()) << row;
        } else {
            ASSERT_EQ(f.failures.size(), 1u) << row;
            EXPECT_NE(f.failures[0].find("not a regular file"), std::string::npos) << row << ": " << f.failures[0];
        }
        // The planted kinds stay as they were.
        EXPECT_EQ(fs::is_fifo(fs::symlink_status(file)), c.kind == Planted::fifo) << row;
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(file)), c.kind == Planted::endlessDevice) << row;
        if (c.writes) {
            EXPECT_EQ(f.logger.recentEntries(10).at(0).message, "after") << row;
        }
    }
}

TEST(VeskAppLoggerRead, ExportsOldestFirstInThePlainForm) {
    LoggerFixture f;
    f.logger.info("Saved", "studio");
    f.logger.error("Failed", "action");
    const auto entries = f.logger.recentEntries(10);
    ASSERT_EQ(entries.size(), 2u);
    const std::string expected = "[" + entries[1].timestamp + "] [INFO] [v1.2.0#45] [studio] Saved\n[" +
                                 entries[0].timestamp + "] [ERROR] [v1.2.0#45] [action] Failed";
    EXPECT_EQ(f.logger.exportPlainText(10), expected);
}

TEST(VeskAppLoggerClear, RemovesCurrentAndRotatedFilesButKeepsTheFolder) {
    LoggerFixture f(4096, 2);
    f.logger.info("x", "a");
    writeFile(f.file("studio-test.log.1"), "1\n");
    writeFile(f.file("studio-test.log.2"), "2\n");
    writeFile(f.file("unrelated.txt"), "keep\n");
    f.logger.clear();
    EXPECT_FALSE(fs::exists(f.logger.currentLogFile()));
    EXPECT_FALSE(fs::exists(f.file("studio-test.log.1")));
    EXPECT_FALSE(fs::exists(f.file("studio-test.log.2")));
    EXPECT_TRUE(fs::exists(f.file("unrelated.txt")));
    EXPECT_TRUE(f.logger.recentEntries(5).empty());
}
