/*
 * Keeps bookmark data as base64 text in a JSON object under one defaults key, and reads that
 * object again for each operation instead of caching it. Paths are first turned into a
 * standardized key, so different spellings of one folder meet in one entry. Resolving may rewrite
 * an entry when its item has moved, and starting access builds on resolving. The map of active
 * folders lives in memory only and records what has to be stopped later. The mutex is not
 * recursive, so it is released before calling a method that takes it.
 */
#include "VeskKit/Bookmarks/VeskSecurityBookmarkStore.hpp"

#include <algorithm>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include <QByteArray>

#include "Platform/Text.hpp"
#include "Platform/XdgPaths.hpp"

namespace fs = std::filesystem;

namespace {

// Works on the text alone, apart from the current directory used for relative paths, so symbolic
// links are not resolved. "/a/b/../c/" becomes "/a/c", while "/" keeps its slash. NFC makes
// composed and decomposed spellings of an accented name the same key.
std::string standardized(const fs::path& path) {
    std::string text = fs::absolute(path).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return platform::text::nfc(text);
}

std::string encodeData(const std::string& bytes) {
    // The byte array borrows the string's memory without copying, which is fine here because the
    // encoding finishes within this statement.
    return QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64().toStdString();
}

// Strict decoding: a character outside base64 gives nothing instead of being skipped, so damaged
// text is not taken for bookmark data.
std::optional<std::string> decodeData(const std::string& text) {
    const auto result =
        QByteArray::fromBase64Encoding(QByteArray::fromStdString(text), QByteArray::AbortOnBase64DecodingErrors);
    if (!result) return std::nullopt;
    return result.decoded.toStdString();
}

} // namespace

VeskSecurityBookmarkStore::VeskSecurityBookmarkStore(std::string storageKey, platform::UserDefaults& defaults)
    : storageKey_(std::move(storageKey)), defaults_(defaults) {}

std::string VeskSecurityBookmarkStore::pathKey(std::string_view path) {
    return standardized(platform::XdgPaths::expandTilde(path));
}

std::string VeskSecurityBookmarkStore::urlKey(const fs::path& url) { return standardized(url); }

// The caller must hold the mutex. A missing value and one that is not an object both read as an
// empty map.
VeskSecurityBookmarkStore::Map VeskSecurityBookmarkStore::readMapLocked() const {
    const auto value = defaults_.value(storageKey_);
    if (!value || !value->is_object()) return {};
    Map map;
    for (const auto& [key, encoded] : value->items()) {
        // One entry that is not bookmark data spoils the whole value.
        if (!encoded.is_string()) return {};
        auto bytes = decodeData(encoded.get<std::string>());
        if (!bytes) return {};
        map.emplace(key, std::move(*bytes));
    }
    return map;
}

// The caller must hold the mutex from its read to this write, since the whole stored object is
// replaced and a change made in between would be lost.
void VeskSecurityBookmarkStore::writeMapLocked(const Map& map) {
    platform::JSON object = platform::JSON::object();
    for (const auto& [key, bytes] : map) object[key] = encodeData(bytes);
    defaults_.set(storageKey_, std::move(object));
}

void VeskSecurityBookmarkStore::saveBookmark(const fs::path& url) {
    const std::string key = urlKey(url);
    // Created before the lock is taken and before the map is touched, so an exception leaves the
    // stored entries as they were.
    const std::string data = platform::Bookmark::create(key);
    std::lock_guard lock(mutex_);
    Map map = readMapLocked();
    map[key] = data;
    writeMapLocked(map);
}

bool VeskSecurityBookmarkStore::hasBookmark(std::string_view path) const {
    const std::string key = pathKey(path);
    std::lock_guard lock(mutex_);
    return readMapLocked().count(key) > 0;
}

std::vector<std::string> VeskSecurityBookmarkStore::savedPaths() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> paths;
    for (const auto& entry : readMapLocked()) paths.push_back(entry.first);
    return paths;
}

// Must be called without the mutex, which it takes itself for the rewrite. Bookmark calls run
// outside the lock, so other threads can use the store meanwhile.
std::optional<fs::path> VeskSecurityBookmarkStore::resolveAndRefresh(const std::string& key, const std::string& data) {
    platform::Bookmark::Resolution resolution;
    try {
        resolution = platform::Bookmark::resolve(data);
    } catch (const platform::BookmarkError&) {
        return std::nullopt;
    }
    if (!resolution.stale) return resolution.path;

    std::string fresh;
    try {
        fresh = platform::Bookmark::create(resolution.path);
    } catch (const platform::BookmarkError&) {
        // The item was found, so its path is still returned; the stale entry stays and the refresh
        // is tried again at the next resolve.
        return resolution.path;
    }
    const std::string newKey = urlKey(resolution.path);
    std::lock_guard lock(mutex_);
    // Read again, because the map may have changed since the caller copied the data. For an item
    // moved from "/a" to "/b", the fresh data goes under "/b" and "/a" is erased if it still holds
    // the data that was resolved.
    Map map = readMapLocked();
    map[newKey] = fresh;
    // The old entry is replaced, not kept beside the new one, unless someone
    // stored other data under it meanwhile.
    if (newKey != key) {
        const auto old = map.find(key);
        if (old != map.end() && old->second == data) map.erase(old);
    }
    writeMapLocked(map);
    return resolution.path;
}

std::optional<fs::path> VeskSecurityBookmarkStore::resolveBookmark(std::string_view path) {
    const std::string key = pathKey(path);
    std::string data;
    {
        std::lock_guard lock(mutex_);
        const Map map = readMapLocked();
        const auto it = map.find(key);
        if (it == map.end()) return std::nullopt;
        // The data is copied out so the lock can end before resolveAndRefresh takes it again.
        data = it->second;
    }
    return resolveAndRefresh(key, data);
}

std::vector<fs::path> VeskSecurityBookmarkStore::resolveAllBookmarks() {
    Map snapshot;
    {
        std::lock_guard lock(mutex_);
        // The loop runs over a copy because refreshing an entry may add and erase keys in the
        // stored map.
        snapshot = readMapLocked();
    }
    std::vector<fs::path> urls;
    for (const auto& [key, data] : snapshot)
        if (auto url = resolveAndRefresh(key, data)) urls.push_back(std::move(*url));
    // Two entries can lead to the same place, for example an old path whose item moved onto
    // another stored path. Sorting puts equal paths side by side, which the removal of duplicates
    // needs.
    std::stable_sort(urls.begin(), urls.end(),
                     [](const fs::path& a, const fs::path& b) { return a.string() < b.string(); });
    urls.erase(std::unique(urls.begin(), urls.end()), urls.end());
    return urls;
}

// The active entry is filed under the path asked for, not the one resolved, so stopAccessing with
// the same path finds it even after the item moved.
std::optional<fs::path> VeskSecurityBookmarkStore::startAccessing(std::string_view path) {
    const std::string key = pathKey(path);
    {
        std::lock_guard lock(mutex_);
        const auto active = activeScopedURLs_.find(key);
        if (active != activeScopedURLs_.end()) return active->second;
    }
    auto url = resolveBookmark(key);
    if (!url) return std::nullopt;
    // The path is returned also when access could not be started; it is then not recorded, so no
    // stop call follows for it.
    if (platform::Bookmark::startAccessing(*url)) {
        std::lock_guard lock(mutex_);
        activeScopedURLs_[key] = *url;
    }
    return url;
}

// Returns every path that resolved, including those already active and those whose access did not
// start.
std::vector<fs::path> VeskSecurityBookmarkStore::startAccessingAllSavedBookmarks() {
    const auto urls = resolveAllBookmarks();
    for (const fs::path& url : urls) {
        const std::string key = urlKey(url);
        {
            std::lock_guard lock(mutex_);
            if (activeScopedURLs_.count(key)) continue;
        }
        if (platform::Bookmark::startAccessing(url)) {
            std::lock_guard lock(mutex_);
            activeScopedURLs_[key] = url;
        }
    }
    return urls;
}

void VeskSecurityBookmarkStore::stopAccessing(std::string_view path) {
    const std::string key = pathKey(path);
    std::optional<fs::path> url;
    {
        std::lock_guard lock(mutex_);
        const auto it = activeScopedURLs_.find(key);
        if (it == activeScopedURLs_.end()) return;
        url = it->second;
        // The entry is taken out under the lock before access is stopped, so of two threads
        // stopping the same folder just one makes the stop call.
        activeScopedURLs_.erase(it);
    }
    platform::Bookmark::stopAccessing(*url);
}

void VeskSecurityBookmarkStore::stopAccessingAll() {
    std::map<std::string, fs::path> active;
    {
        std::lock_guard lock(mutex_);
        // The swap empties the active set in one step; folders started after it are not affected
        // by the loop below.
        active.swap(activeScopedURLs_);
    }
    for (const auto& entry : active) platform::Bookmark::stopAccessing(entry.second);
}

void VeskSecurityBookmarkStore::removeBookmark(std::string_view path) {
    const std::string key = pathKey(path);
    // Comes before the lock because stopAccessing takes the same mutex and would otherwise block
    // on it.
    stopAccessing(path);
    std::lock_guard lock(mutex_);
    Map map = readMapLocked();
    map.erase(std::string(path));
    map.erase(key);
    writeMapLocked(map);
}
