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
}

TEST(AtomicFile, KeepsAnUnreadableFileAside) {
    testsupport::TempDir dir;
    AtomicFile::write(dir / "prefs.json", "{broken");
    const auto aside = AtomicFile::keepAside(dir / "prefs.json");
    ASSERT_TRUE(aside);
    EXPECT_EQ(aside->filename(), "prefs.json.corrupt");
    EXPECT_EQ(AtomicFile::read(*aside), "{broken");
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json"));
}
