#pragma once
// Bookmarks of files and folders: opaque bytes that remember where an item was
// and which item it was (device and inode), so it can be found again after a
// rename or move nearby. Linux has no sandbox grants, so starting and stopping
// access only keeps a count per path, which shows whether brackets balance.
// Safe from any thread.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class BookmarkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Bookmark {
public:
    struct Resolution {
        std::filesystem::path path;
        // The data no longer describes the item at `path` (it moved or was
        // replaced): make fresh data for it.
        bool stale = false;
    };

    // Throws BookmarkError when the item cannot be read.
    static std::string create(const std::filesystem::path& path);
    // Where the item is now. An item gone from its path is looked for by
    // identity in the folders around its old place (bounded); when it is not
    // found there, another item of the same kind at the old path is taken as
    // its replacement. Throws BookmarkError for malformed data or an item that
    // cannot be found.
    static Resolution resolve(std::string_view data);

    // False when there is nothing at the path to access.
    static bool startAccessing(const std::filesystem::path& path);
    static void stopAccessing(const std::filesystem::path& path);
    static int accessCount(const std::filesystem::path& path);
};

} // namespace platform
