/*
 * Checks a store that keeps folder bookmarks as one JSON map, from path to encoded bookmark, under
 * a single key of the user defaults. The tests save real folders in a temporary place, then
 * rename, move, delete or spoil things behind the store's back and look at what it resolves. They
 * compare the store's answers with the raw map in the defaults, and use the access count of a path
 * to see that starts and stops balance.
 */
#include "VeskKit/Bookmarks/VeskSecurityBookmarkStore.hpp"

#include <stdexcept>

#include <gtest/gtest.h>

#include "Platform/XdgPaths.hpp"
#include "support/TestEnvironment.hpp"

namespace fs = std::filesystem;

namespace {

constexpr const char* kKey = "com.tavrel.glimra.bookmarks";

class BookmarkStoreTest : public testing::Test {
protected:
    fs::path folder(const fs::path& relative) {
        const fs::path path = dir.path() / relative;
        fs::create_directories(path);
        return path;
    }
    // A missing key reads as a null JSON value, so callers can ask for its size or type without a
    // check.
    platform::JSON stored() const { return defaults.value(kKey).value_or(platform::JSON()); }

    testsupport::TempDir dir;
    platform::UserDefaults defaults{dir / "defaults.json"};
    // Built from the two members above, so the declaration order matters: the folder first, then
    // the defaults file in it, then the store.
    VeskSecurityBookmarkStore store{kKey, defaults};
};

TEST_F(BookmarkStoreTest, SavingAgainReplacesTheEntry) {
    const fs::path shots = folder("Shots");
    store.saveBookmark(shots);
    // Another folder takes the name; saving it again must point the entry at it.
    fs::rename(shots, dir / "Shots old");
    fs::create_directory(shots);
    // The empty last part adds a trailing slash. It must lead to the same key as the first save;
    // otherwise the map would hold two entries.
    store.saveBookmark(shots / "");

    EXPECT_EQ(store.savedPaths(), std::vector<std::string>{shots.string()});
    EXPECT_EQ(stored().size(), 1u);
    // The first bookmark would have led to "Shots old", where the folder it was made for now lies.
    EXPECT_EQ(store.resolveBookmark(shots.string()), shots);
}

TEST_F(BookmarkStoreTest, TildeAndDotFormsFindTheSavedFolder) {
    const fs::path home = platform::XdgPaths::home();
    // This folder lies in the home directory, not in the fixture's, because "~" has to expand to
    // it. That is why the test removes it itself.
    const fs::path pictures = home / "Pictures Box";
    fs::create_directories(pictures);
    store.saveBookmark(pictures);

    // All three come down to the same path. The test creates no "x", so "x/.." has to be resolved
    // in the text and not on disk.
    for (const char* form : {"~/Pictures Box", "~/./Pictures Box/", "~/x/../Pictures Box"})
        EXPECT_TRUE(store.hasBookmark(form)) << form;
    EXPECT_FALSE(store.hasBookmark("~/Pictures"));
    fs::remove_all(pictures);
}

TEST_F(BookmarkStoreTest, StoredValueIsOneMapAndAnythingElseReadsAsEmpty) {
    const fs::path a = folder("a"), b = folder("b");
    store.saveBookmark(a);
    store.saveBookmark(b);
    const platform::JSON map = stored();
    ASSERT_TRUE(map.is_object());
    EXPECT_EQ(map.size(), 2u);
    EXPECT_TRUE(map.contains(a.string()));

    // A plain string, a map with one good entry beside a number, and a map whose text cannot be
    // decoded. The second shows that one bad member makes the whole map read as empty, good entry
    // included.
    const platform::JSON spoiled[] = {platform::JSON("junk"), platform::JSON{{a.string(), map[a.string()]}, {"x", 5}},
                                      platform::JSON{{a.string(), "not base64 !"}}};
    for (const auto& value : spoiled) {
        defaults.set(kKey, value);
        EXPECT_TRUE(store.savedPaths().empty()) << value.dump();
        EXPECT_TRUE(store.resolveAllBookmarks().empty()) << value.dump();
    }
    // Saving over the last spoiled value starts a new map: only b is in it, and the undecodable
    // entry for a is gone.
    store.saveBookmark(b);
    EXPECT_EQ(store.savedPaths(), std::vector<std::string>{b.string()});
}

TEST_F(BookmarkStoreTest, RenamedFolderResolvesToItsNewPathAndReplacesItsEntry) {
    const fs::path before = folder("Exports"), after = dir / "Exports 2024";
    store.saveBookmark(before);
    fs::rename(before, after);

    EXPECT_EQ(store.resolveAllBookmarks(), std::vector<fs::path>{after});
    // Resolving has moved the entry to the new path as a side effect, so this check must come
    // after the one above.
    EXPECT_EQ(store.savedPaths(), std::vector<std::string>{after.string()});
    EXPECT_EQ(store.startAccessingAllSavedBookmarks(), std::vector<fs::path>{after});
    EXPECT_EQ(platform::Bookmark::accessCount(after), 1);
    store.stopAccessingAll();
    EXPECT_EQ(platform::Bookmark::accessCount(after), 0);
}

TEST_F(BookmarkStoreTest, FolderMovedIntoASiblingFolderIsFound) {
    // Only work/archive is created here; Clips gets there by the rename. Its old and new parents
    // are siblings under work.
    const fs::path before = folder("work/inbox/Clips"), after = folder("work/archive") / "Clips";
    store.saveBookmark(before);
    fs::rename(before, after);
    EXPECT_EQ(store.resolveBookmark(before.string()), after);
}

TEST_F(BookmarkStoreTest, VanishedFolderIsLeftOutButKept) {
    const fs::path gone = folder("gone"), kept = folder("kept");
    store.saveBookmark(gone);
    store.saveBookmark(kept);
    fs::remove(gone);
    EXPECT_EQ(store.resolveAllBookmarks(), std::vector<fs::path>{kept});
    EXPECT_EQ(store.resolveBookmark(gone.string()), std::nullopt);
    // Failing to resolve is no reason to drop an entry: the two resolve calls above have left it
    // in the map.
    EXPECT_TRUE(store.hasBookmark(gone.string()));
}

TEST_F(BookmarkStoreTest, AccessStartsOncePerFolderAndStopsOnce) {
    const fs::path shots = folder("Shots");
    // Nothing has been started yet, so this must do nothing.
    store.stopAccessingAll();
    store.saveBookmark(shots);
    EXPECT_EQ(store.startAccessing(shots.string()), shots);
    // A second spelling and then the bulk call ask for the same folder again. Together the three
    // starts hold one access, which the first stop gives back; the second stop must not push the
    // count below zero.
    EXPECT_EQ(store.startAccessing(shots.string() + "/"), shots);
    EXPECT_EQ(store.startAccessingAllSavedBookmarks(), std::vector<fs::path>{shots});
    EXPECT_EQ(platform::Bookmark::accessCount(shots), 1);
    store.stopAccessing(shots.string());
    store.stopAccessing(shots.string());
    EXPECT_EQ(platform::Bookmark::accessCount(shots), 0);
    EXPECT_EQ(store.startAccessing((dir / "never saved").string()), std::nullopt);
}

TEST_F(BookmarkStoreTest, RemovingStopsAccessAndDeletesBothSpellings) {
    const fs::path shots = folder("Shots");
    store.saveBookmark(shots);
    const std::string given = (dir / "x/../Shots").string();
    platform::JSON map = stored();
    // Plants a second key for the same folder directly in the defaults, spelled with "x/..".
    // Removing by that spelling has to take the normalized key along.
    map[given] = map[shots.string()];
    defaults.set(kKey, map);
    store.startAccessing(shots.string());

    store.removeBookmark(given);
    EXPECT_EQ(platform::Bookmark::accessCount(shots), 0);
    EXPECT_TRUE(store.savedPaths().empty());
    // Removing the last entry leaves an empty map under the key, not a missing value.
    EXPECT_TRUE(stored().is_object());
}

TEST_F(BookmarkStoreTest, ScopedAccessBracketsTheBodyEvenWhenItThrows) {
    const fs::path shots = folder("Shots");
    // The body returns the count it sees, so 1 proves that access is open while it runs. The
    // folder was not saved before, so no stored entry is needed.
    EXPECT_EQ(store.withScopedAccess(shots, [&] { return platform::Bookmark::accessCount(shots); }), 1);
    // The lambda names its return type because a body that only throws would otherwise be deduced
    // as void.
    EXPECT_THROW(store.withScopedAccess(shots, []() -> int { throw std::runtime_error("body"); }), std::runtime_error);
    EXPECT_EQ(platform::Bookmark::accessCount(shots), 0);
}

TEST(VeskSecurityBookmarkStoreStandard, KeepsItsMapInTheStandardDefaults) {
    testsupport::TempDir dir;
    VeskSecurityBookmarkStore store(kKey, platform::UserDefaults::standard());
    store.saveBookmark(dir.path());
    const auto value = platform::UserDefaults::standard().value(kKey);
    ASSERT_TRUE(value && value->is_object());
    EXPECT_TRUE(value->contains(dir.path().string()));
    // A second store on the same key reads the entry, so it lives in the defaults and not in the
    // first object.
    EXPECT_EQ(VeskSecurityBookmarkStore(kKey, platform::UserDefaults::standard()).savedPaths(),
              std::vector<std::string>{dir.path().string()});
}

} // namespace
