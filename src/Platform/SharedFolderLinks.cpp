/*
 * Turns ownership and mode bits into silence or a worded FileError before a write goes ahead. Both
 * checks first compare the owner in the caller's lstat with our effective uid, and stat the folder
 * only when that does not settle the matter. The link check then asks sharedBecause for a reason,
 * and no reason means the link may be followed. User and group records come from lookups that copy
 * what they need out of a temporary buffer and yield nothing on failure. No state is kept between
 * calls.
 */
#include "Platform/SharedFolderLinks.hpp"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include "Platform/AtomicFile.hpp"

namespace platform {
namespace fs = std::filesystem;

namespace {

constexpr uid_t kRootUid = 0;
constexpr std::size_t kFallbackEntryBytes = 16384;
// Limit for the doubling below: from 16384 bytes, eight doublings reach these 4194304, and a
// lookup that still lacks room then fails.
constexpr std::size_t kMaxEntryBytes = 1 << 22;
constexpr int kFirstGroupListSize = 64;

std::size_t entryBufferSize(int name) {
    const long size = ::sysconf(name);
    // sysconf returns -1 when the system names no limit; cast to size_t, that would ask for an
    // enormous buffer.
    return size > 0 ? static_cast<std::size_t>(size) : kFallbackEntryBytes;
}

struct Account {
    std::string name;
    gid_t gid = 0;
};

std::optional<Account> accountOf(uid_t uid) {
    std::vector<char> buffer(entryBufferSize(_SC_GETPW_R_SIZE_MAX));
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int error = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means only that the record did not fit, so the same lookup runs again with twice
        // the room.
        if (error == ERANGE && buffer.size() < kMaxEntryBytes) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // An unknown uid is no error to getpwuid_r: it returns 0 and leaves `found` null.
        if (error != 0 || !found) return std::nullopt;
        return Account{entry.pw_name, entry.pw_gid};
    }
}

struct Group {
    std::string name;
    std::vector<std::string> members;
};

std::optional<Group> groupOf(gid_t gid) {
    std::vector<char> buffer(entryBufferSize(_SC_GETGR_R_SIZE_MAX));
    for (;;) {
        group entry{};
        group* found = nullptr;
        const int error = ::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < kMaxEntryBytes) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || !found) return std::nullopt;
        Group result{entry.gr_name, {}};
        // gr_mem ends with a null pointer and points into `buffer`, so the names are copied before
        // the buffer goes.
        for (char** member = entry.gr_mem; member && *member; ++member) result.members.emplace_back(*member);
        return result;
    }
}

bool isInGroup(const Account& account, gid_t gid) {
    if (account.gid == gid) return true;
    std::vector<gid_t> groups(kFirstGroupListSize);
    int count = static_cast<int>(groups.size());
    // When the list is too short, getgrouplist fails and puts the needed length in `count`, which
    // sizes the second try. If that fails too, the account counts as a member, which leads to a
    // refusal.
    if (::getgrouplist(account.name.c_str(), account.gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (::getgrouplist(account.name.c_str(), account.gid, groups.data(), &count) < 0) return true;
    }
    // Drops the unused tail, whose zeros would otherwise look like membership of group 0.
    groups.resize(static_cast<std::size_t>(count));
    for (const gid_t member : groups)
        if (member == gid) return true;
    return false;
}

std::string userName(uid_t uid) {
    const auto account = accountOf(uid);
    return account ? account->name : "user " + std::to_string(uid);
}

// Members by primary group alone are not listed in the group database; of
// those, the link's owner is the one that matters and is asked for itself.
bool groupHasOtherMembers(gid_t gid, uid_t linkOwner) {
    const auto group = groupOf(gid);
    const auto self = accountOf(::geteuid());
    // We may be listed ourselves without making the group shared. If our own name is unknown, each
    // listed member counts as somebody else.
    if (group)
        for (const std::string& member : group->members)
            if (!self || member != self->name) return true;
    const auto owner = accountOf(linkOwner);
    if (owner && isInGroup(*owner, gid)) return true;
    // Neither is known: nothing vouches for the folder.
    return !group && !owner;
}

// What lets another user write `folder`, or nothing.
std::optional<std::string> sharedBecause(const fs::path& folder, const struct stat& folderStat, uid_t linkOwner) {
    const std::string shown = folder.string();
    // Tested before the write bits, so a folder with mode 1777 is reported as sticky.
    if (folderStat.st_mode & S_ISVTX) return shown + " is sticky";
    if (folderStat.st_mode & S_IWOTH) return shown + " is writable by everyone";
    // The mode bits do not matter here: a folder's owner can grant themselves write access at any
    // time.
    if (folderStat.st_uid != ::geteuid() && folderStat.st_uid != kRootUid)
        return shown + " belongs to " + userName(folderStat.st_uid);
    if ((folderStat.st_mode & S_IWGRP) && groupHasOtherMembers(folderStat.st_gid, linkOwner)) {
        const auto group = groupOf(folderStat.st_gid);
        const std::string name = group ? group->name : "group " + std::to_string(folderStat.st_gid);
        return shown + " is writable by its group " + name + ", which has other members";
    }
    return std::nullopt;
}

} // namespace

void refuseForeignLink(const fs::path& link, const struct stat& linkStat, const fs::path& folder,
                       const fs::path& shown) {
    if (linkStat.st_uid == ::geteuid() || linkStat.st_uid == kRootUid) return;
    // A link named without a folder lies in the current one, and stat would fail on an empty path.
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    struct stat folderStat {};
    if (::stat(where.c_str(), &folderStat) != 0)
        throw FileError("Cannot write " + shown.string() + ": " + std::strerror(errno));
    const auto because = sharedBecause(where, folderStat, linkStat.st_uid);
    if (!because) return;
    throw FileError("Cannot write " + shown.string() + ": " + link.string() +
                    " is a link that another user placed in a shared folder (it belongs to " +
                    userName(linkStat.st_uid) + ", and " + *because + ")");
}

void refuseOthersFile(const fs::path& file, const struct stat& fileStat) {
    if (fileStat.st_uid == ::geteuid()) return;
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    struct stat folderStat {};
    if (::stat(folder.c_str(), &folderStat) != 0)
        throw FileError("Cannot write " + file.string() + ": " + std::strerror(errno));
    // Replacing a file normally takes write access to the folder only. The sticky bit narrows that
    // to the file's owner, the folder's owner and root, so our own folder passes.
    if (!(folderStat.st_mode & S_ISVTX) || folderStat.st_uid == ::geteuid()) return;
    throw FileError("Cannot write " + file.string() + ": it belongs to " + userName(fileStat.st_uid) + ", and " +
                    folder.string() + " is sticky, so only they can replace it");
}

} // namespace platform
