/*
 * Takes bookmarks of real items in a temporary folder through create and resolve: an untouched
 * item comes back fresh, a replaced one comes back stale, and a missing item or malformed data
 * throws.
 */
#include "Platform/Bookmark.hpp"

#include <fstream>

#include <gtest/gtest.h>

#include "support/TestEnvironment.hpp"

namespace fs = std::filesystem;

namespace {

TEST(PlatformBookmark, UnchangedItemResolvesInPlace) {
    testsupport::TempDir dir;
    std::ofstream(dir / "note.txt") << "x";
    const auto resolution = platform::Bookmark::resolve(platform::Bookmark::create(dir / "note.txt"));
    EXPECT_EQ(resolution.path, dir / "note.txt");
    EXPECT_FALSE(resolution.stale);
}

TEST(PlatformBookmark, ReplacedFolderAtTheSamePathIsStale) {
    testsupport::TempDir dir;
    fs::create_directory(dir / "out");
    const std::string data = platform::Bookmark::create(dir / "out");
    // Made before the old one goes, so it cannot reuse the old inode.
    fs::create_directory(dir / "fresh");
    fs::remove(dir / "out");
    // The path now names a different folder, so a comparison of paths alone would miss the change;
    // resolving still succeeds and reports it through the stale flag.
    fs::rename(dir / "fresh", dir / "out");
    const auto resolution = platform::Bookmark::resolve(data);
    EXPECT_EQ(resolution.path, dir / "out");
    EXPECT_TRUE(resolution.stale);
}

TEST(PlatformBookmark, UnreadableDataAndMissingItemsThrow) {
    testsupport::TempDir dir;
    EXPECT_THROW(platform::Bookmark::create(dir / "missing"), platform::BookmarkError);
    fs::create_directory(dir / "gone");
    const std::string data = platform::Bookmark::create(dir / "gone");
    fs::remove(dir / "gone");
    // The first entry is intact data whose folder is gone; the others are damaged: empty, a bare
    // five-character prefix, cut to 20 bytes, and one with its first five characters replaced but
    // its length kept.
    const std::string malformed[] = {data, "", "GLBM1", data.substr(0, 20), "XLBM1" + data.substr(5)};
    for (const auto& bytes : malformed)
        EXPECT_THROW(platform::Bookmark::resolve(bytes), platform::BookmarkError) << bytes.size();
}

} // namespace
