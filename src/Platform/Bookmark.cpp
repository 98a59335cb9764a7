/*
 * Encodes a file or folder as a byte string holding its file-system identity and its absolute
 * path, and finds the item again later even if it was moved nearby. Resolving tries the recorded
 * path first, then searches around the old location by identity, and last accepts a different item
 * of the same kind at the old path. Separately, a mutex-guarded table counts how many accesses are
 * open per path; it lives only in this process and is not part of the encoded data.
 */
#include "Platform/Bookmark.hpp"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMagic = "GLBM1";
// magic, device, inode, kind, birth-time flag, birth seconds, birth nanoseconds
constexpr std::size_t kHeaderBytes = kMagic.size() + 8 + 8 + 1 + 1 + 8 + 8;
// How far the search for a moved item reaches: its old folder and the one
// above, a few levels deep, never the whole disk.
constexpr int kSearchAncestorLevels = 2;
// Folders at depths 0, 1 and 2 are listed, so an item is found at most three levels below the
// starting folder.
constexpr int kSearchDepth = 3;
// One allowance for the whole search: entries seen below the old folder count again when the
// folder above is walked.
constexpr std::size_t kSearchEntryBudget = 20000;

// Inode numbers are reused once an item is deleted; the birth time, where the
// file system keeps one, tells a newcomer from the bookmarked item.
struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool directory = false;
    // Seconds and nanoseconds; empty when the file system reports no birth time.
    std::optional<std::pair<std::int64_t, std::uint32_t>> birth;
};

struct Decoded {
    Identity identity;
    fs::path path;
};

// On failure errno is left as statx set it, and create() builds its message from that.
std::optional<Identity> identityOf(const fs::path& path, bool followLinks = true) {
    struct statx info {};
    const int flags = followLinks ? 0 : AT_SYMLINK_NOFOLLOW;
    if (::statx(AT_FDCWD, path.c_str(), flags, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) return std::nullopt;
    Identity identity{static_cast<std::uint64_t>(makedev(info.stx_dev_major, info.stx_dev_minor)), info.stx_ino,
                      S_ISDIR(info.stx_mode), std::nullopt};
    // The mask says which fields were really filled in; without this bit the birth time means
    // nothing.
    if (info.stx_mask & STATX_BTIME) identity.birth = std::make_pair(info.stx_btime.tv_sec, info.stx_btime.tv_nsec);
    return identity;
}

// Birth times decide only when both sides have one. Otherwise device, inode and kind must suffice.
bool sameItem(const Identity& a, const Identity& b) {
    if (a.birth && b.birth && a.birth != b.birth) return false;
    return a.device == b.device && a.inode == b.inode && a.directory == b.directory;
}

// Lowest byte first on every machine: 0x0102 is stored as 02 01 followed by six zero bytes.
void putUInt64(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Needs at least 8 bytes in `in`. The unsigned cast keeps bytes of 0x80 and above from
// sign-extending over the bits already gathered.
std::uint64_t getUInt64(std::string_view in) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(in[i]);
    return value;
}

std::optional<Decoded> decode(std::string_view data) {
    // With the 5-byte magic the header is 39 bytes: device at 5, inode at 13, kind at 21, birth
    // flag at 22, seconds at 23, nanoseconds at 31. Exactly 39 bytes is refused as well, since the
    // path would be empty.
    if (data.size() <= kHeaderBytes || data.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    Decoded decoded;
    decoded.identity.device = getUInt64(data.substr(kMagic.size()));
    decoded.identity.inode = getUInt64(data.substr(kMagic.size() + 8));
    const char kind = data[kMagic.size() + 16];
    if (kind != 'd' && kind != 'f') return std::nullopt;
    decoded.identity.directory = kind == 'd';
    const std::size_t birthAt = kMagic.size() + 17;
    if (data[birthAt] == 1)
        decoded.identity.birth = std::make_pair(static_cast<std::int64_t>(getUInt64(data.substr(birthAt + 1))),
                                                static_cast<std::uint32_t>(getUInt64(data.substr(birthAt + 9))));
    else if (data[birthAt] != 0)
        return std::nullopt;
    decoded.path = fs::path(std::string(data.substr(kHeaderBytes)));
    // A relative path would depend on the current folder at the time of resolving.
    if (!decoded.path.is_absolute()) return std::nullopt;
    return decoded;
}

// Breadth-first below `start`, on the item's own device, without following
// links; shares one entry budget across calls.
std::optional<fs::path> findBelow(const fs::path& start, const Identity& wanted, std::size_t& budget) {
    std::deque<std::pair<fs::path, int>> queue{{start, 0}};
    while (!queue.empty() && budget > 0) {
        auto [dir, depth] = queue.front();
        queue.pop_front();
        std::error_code error;
        for (fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, error), end;
             !error && it != end && budget > 0; it.increment(error)) {
            --budget;
            const fs::path candidate = it->path();
            // A link is judged as itself, so one that points to the wanted item is no match, and a
            // linked folder is not entered.
            const auto identity = identityOf(candidate, false);
            // Entries that vanished during the walk are skipped, and so are other mounted file
            // systems, since inode numbers mean something only within one device.
            if (!identity || identity->device != wanted.device) continue;
            if (sameItem(*identity, wanted)) return candidate;
            if (identity->directory && depth + 1 < kSearchDepth) queue.emplace_back(candidate, depth + 1);
        }
    }
    return std::nullopt;
}

std::optional<fs::path> findMoved(const fs::path& oldPath, const Identity& wanted) {
    // Climbs to the nearest folder that still exists: for /data/a/b/x.txt with both a and b gone,
    // the search begins at /data.
    fs::path ancestor = oldPath.parent_path();
    while (!identityOf(ancestor) && ancestor.has_relative_path()) ancestor = ancestor.parent_path();
    std::size_t budget = kSearchEntryBudget;
    // The root folder has no relative part, so it is never searched. For /data/p/x.txt this walks
    // /data/p, then /data, and ends.
    for (int level = 0; level < kSearchAncestorLevels && ancestor.has_relative_path(); ++level) {
        if (auto found = findBelow(ancestor, wanted, budget)) return found;
        ancestor = ancestor.parent_path();
    }
    return std::nullopt;
}

std::mutex g_accessMutex;
// Keyed by the path's text as passed in, so a start and its stop must spell the path the same way.
std::map<std::string, int> g_accessCounts;

} // namespace

std::string Bookmark::create(const fs::path& path) {
    // Normalizing works on the text alone, so a link stays in the stored path while the identity
    // below is that of its target.
    const fs::path absolute = fs::absolute(path).lexically_normal();
    const auto identity = identityOf(absolute);
    if (!identity) {
        std::error_code error(errno, std::generic_category());
        throw BookmarkError("Cannot bookmark " + absolute.string() + ": " + error.message());
    }
    std::string data(kMagic);
    putUInt64(data, identity->device);
    putUInt64(data, identity->inode);
    data.push_back(identity->directory ? 'd' : 'f');
    data.push_back(identity->birth ? 1 : 0);
    // Without a birth time zeros fill the field, which keeps the path at a fixed offset.
    putUInt64(data, identity->birth ? static_cast<std::uint64_t>(identity->birth->first) : 0);
    putUInt64(data, identity->birth ? identity->birth->second : 0);
    std::string text = absolute.string();
    // "/data/dir/" is stored as "/data/dir"; with the slash kept, parent_path() would give the
    // folder itself and the search would start one level too low. A lone "/" stays.
    if (text.size() > 1 && text.back() == '/') text.pop_back();
    data += text;
    return data;
}

Bookmark::Resolution Bookmark::resolve(std::string_view data) {
    const auto decoded = decode(data);
    if (!decoded) throw BookmarkError("The bookmark data is not readable");
    const auto current = identityOf(decoded->path);
    if (current && sameItem(*current, decoded->identity)) return {decoded->path, false};
    // Searched before settling for whatever now sits at the old path, so the original wins over a
    // newcomer. The flag is true whenever the recorded path and identity no longer belong
    // together.
    if (auto moved = findMoved(decoded->path, decoded->identity)) return {*moved, true};
    // Covers a file saved by renaming a new one over it: same path, new inode. A folder where a
    // file was recorded, or the reverse, is not accepted.
    if (current && current->directory == decoded->identity.directory) return {decoded->path, true};
    throw BookmarkError("The bookmarked item " + decoded->path.string() + " no longer exists");
}

bool Bookmark::startAccessing(const fs::path& path) {
    // A path that can't be examined is not counted, so a false result needs no matching stop.
    if (!identityOf(path)) return false;
    std::lock_guard lock(g_accessMutex);
    ++g_accessCounts[path.string()];
    return true;
}

void Bookmark::stopAccessing(const fs::path& path) {
    std::lock_guard lock(g_accessMutex);
    const auto it = g_accessCounts.find(path.string());
    // A stop without a matching start is ignored, so the count can't go below zero.
    if (it == g_accessCounts.end()) return;
    // The last stop removes the entry, so the table holds only paths in use.
    if (--it->second <= 0) g_accessCounts.erase(it);
}

int Bookmark::accessCount(const fs::path& path) {
    std::lock_guard lock(g_accessMutex);
    const auto it = g_accessCounts.find(path.string());
    return it == g_accessCounts.end() ? 0 : it->second;
}

} // namespace platform
