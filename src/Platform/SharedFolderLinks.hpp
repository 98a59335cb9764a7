#pragma once
// Which symbolic links a write may follow, and which files it may replace.
// A link steers a write only when it belongs to us or to root, or lies in a
// folder no other user can write. A folder another user can write is one
// that is sticky, writable by everyone, owned by another user (root aside),
// or writable by a group that has members besides us. Any thread; group and
// user names come from the system's account database.

#include <filesystem>

#include <sys/stat.h>

namespace platform {

// Throws FileError ("Cannot write <shown>: <link> is a link that another user
// placed in a shared folder: ...", naming the link's owner and what makes the
// folder shared) unless the link whose lstat is `linkStat` may be followed.
// `folder` is the folder holding the link, itself free of links.
void refuseForeignLink(const std::filesystem::path& link, const struct stat& linkStat,
                       const std::filesystem::path& folder, const std::filesystem::path& shown);

// Throws FileError ("Cannot write <file>: it belongs to <user>, and <folder>
// is sticky...") when `file`, whose lstat is `fileStat`, is another user's in
// a sticky folder that is not ours: replacing it is theirs to do.
void refuseOthersFile(const std::filesystem::path& file, const struct stat& fileStat);

} // namespace platform
