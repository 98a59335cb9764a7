#pragma once
// Remembers folders the user picked so they can be reached again after a
// restart: a map from folder path to bookmark data under one user-defaults
// key, plus the set of folders whose access this store started. Any thread;
// one lock guards the stored map and the active set.

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Platform/Bookmark.hpp"
#include "Platform/UserDefaults.hpp"

class VeskSecurityBookmarkStore {
public:
    VeskSecurityBookmarkStore(std::string storageKey, platform::UserDefaults& defaults);

    // Bookmarks a folder or file under its standardized path, replacing an
    // older entry. Throws platform::BookmarkError when it cannot be read.
    void saveBookmark(const std::filesystem::path& url);
    bool hasBookmark(std::string_view path) const;
    // Every stored path, ascending.
    std::vector<std::string> savedPaths() const;

    // Where the bookmarked item is now; nothing when it has no entry or
    // cannot be found. A moved item's entry is moved to its new path.
    std::optional<std::filesystem::path> resolveBookmark(std::string_view path);
    // Every item that can be found, sorted by path, each once.
    std::vector<std::filesystem::path> resolveAllBookmarks();

    // Starts access once per folder; later calls return the same path.
    std::optional<std::filesystem::path> startAccessing(std::string_view path);
    std::vector<std::filesystem::path> startAccessingAllSavedBookmarks();
    void stopAccessing(std::string_view path);
    void stopAccessingAll();
    // Stops access and deletes the entry under the text as given and under its
    // standardized form.
    void removeBookmark(std::string_view path);

    // Runs `body` inside an access bracket of its own and returns its result;
    // the bracket closes also when `body` throws.
    template <typename Body> std::invoke_result_t<Body> withScopedAccess(const std::filesystem::path& url, Body&& body);

    // The key a caller's path is stored under: "~" expanded, made absolute,
    // "." and ".." resolved, no trailing slash, NFC.
    static std::string pathKey(std::string_view path);

private:
    using Map = std::map<std::string, std::string>;

    static std::string urlKey(const std::filesystem::path& url);
    Map readMapLocked() const;
    void writeMapLocked(const Map& map);
    std::optional<std::filesystem::path> resolveAndRefresh(const std::string& key, const std::string& data);

    std::string storageKey_;
    platform::UserDefaults& defaults_;
    mutable std::mutex mutex_;
    std::map<std::string, std::filesystem::path> activeScopedURLs_;
};

template <typename Body>
std::invoke_result_t<Body> VeskSecurityBookmarkStore::withScopedAccess(const std::filesystem::path& url, Body&& body) {
    struct Bracket {
        const std::filesystem::path& url;
        bool started;
        ~Bracket() {
            if (started) platform::Bookmark::stopAccessing(url);
        }
    } bracket{url, platform::Bookmark::startAccessing(url)};
    return body();
}
