#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Platform/AtomicFile.hpp"
#include "support/TestEnvironment.hpp"

using platform::AtomicFile;

TEST(AtomicFile, ReplacesWholeFilesAndCreatesParents) {
    testsupport::TempDir dir;
    const auto path = dir / "a" / "b" / "file.json";
    AtomicFile::write(path, "first");
    AtomicFile::write(path, "second");
    EXPECT_EQ(AtomicFile::read(path), "second");
    // No temporary files are left beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
}

TEST(AtomicFile, AppliesTheRequestedMode) {
    testsupport::TempDir dir;
    AtomicFile::write(dir / "secret", "x", {.mode = 0600});
    struct stat st{};
    ASSERT_EQ(::stat((dir / "secret").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AtomicFile, FailureLeavesTheTargetAndNoTemporaryFile) {
    testsupport::TempDir dir;
    // A non-empty folder in the way makes the final rename fail.
    std::filesystem::create_directories(dir / "target" / "inside");
    EXPECT_THROW(AtomicFile::write(dir / "target", "new"), platform::FileError);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "target" / "inside"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(AtomicFile, ExclusiveCreateNeverOverwrites) {
    testsupport::TempDir dir;
    EXPECT_TRUE(AtomicFile::createExclusive(dir / "shot.png", "one"));
    EXPECT_FALSE(AtomicFile::createExclusive(dir / "shot.png", "two"));
    EXPECT_EQ(AtomicFile::read(dir / "shot.png"), "one");
    std::filesystem::create_symlink(dir / "elsewhere", dir / "link.png");
    EXPECT_FALSE(AtomicFile::createExclusive(dir / "link.png", "three")) << "a dangling link's target was made";
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
    EXPECT_TRUE(AtomicFile::createExclusive(dir / "private.png", "four", 0600));
    struct stat st{};
    ASSERT_EQ(::stat((dir / "private.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Only the finished files are there: no temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

TEST(AtomicFile, KeepsUnreadableFilesAsideWithoutReplacingEarlierCopies) {
    testsupport::TempDir dir;
    const char* expected[] = {"prefs.json.corrupt",   "prefs.json.corrupt.1", "prefs.json.corrupt.2",
                              "prefs.json.corrupt.3", "prefs.json.corrupt.4", "prefs.json.corrupt.4"};
    for (int round = 0; round < 6; ++round) {
        const std::string bytes = "{broken " + std::to_string(round);
        AtomicFile::write(dir / "prefs.json", bytes);
        const auto aside = AtomicFile::keepAside(dir / "prefs.json");
        ASSERT_TRUE(aside) << round;
        EXPECT_EQ(aside->filename(), expected[round]) << round;
        EXPECT_EQ(AtomicFile::read(*aside), bytes) << round;
        EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json")) << round;
    }
    EXPECT_EQ(AtomicFile::read(dir / "prefs.json.corrupt"), "{broken 0") << "the first copy was replaced";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), AtomicFile::kMaxKeptAsideCopies);
    EXPECT_FALSE(AtomicFile::keepAside(dir / "prefs.json")) << "kept a missing file aside";
}

TEST(AtomicFile, BoundedReadsTellMissingUnreadableAndOversizeApart) {
    using Status = AtomicFile::BoundedRead::Status;
    testsupport::TempDir dir;
    AtomicFile::write(dir / "small", "12345");
    AtomicFile::write(dir / "big", std::string(100'000, 'x'));
    std::filesystem::create_directories(dir / "folder");
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    std::filesystem::create_symlink(dir / "loop", dir / "loop");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct ReadCase { const char* name; std::uintmax_t limit; Status status; std::string bytes; };
    const ReadCase cases[] = {
        {"small", 5, Status::read, "12345"},
        {"small", 4, Status::tooLarge, ""},
        {"big", 100'000, Status::read, std::string(100'000, 'x')},
        {"big", 99'999, Status::tooLarge, ""},
        {"absent", 10, Status::missing, ""},
        {"folder", 10, Status::unreadable, ""},
        {"dangling", 10, Status::unreadable, ""},
        {"loop", 10, Status::unreadable, ""},
        {"fifo", 10, Status::unreadable, ""},
    };
    for (const auto& c : cases) {
        const auto result = AtomicFile::readAtMost(dir / c.name, c.limit);
        EXPECT_EQ(result.status, c.status) << c.name << " within " << c.limit;
        EXPECT_EQ(result.bytes, c.bytes) << c.name << " within " << c.limit;
        if (c.status == Status::unreadable) {
            EXPECT_FALSE(result.reason.empty()) << c.name;
        }
    }
}
