#pragma once
// Whole-file writes that never leave a half-written file behind: the bytes go
// to a temporary file in the same folder, are flushed, then renamed over the
// target. Parent folders are created on demand. A symbolic link is followed to
// its final target, which is replaced and the link kept; a target that is not
// a regular file (a folder, device, FIFO or socket) is never replaced. A link
// anywhere on the way, in a folder another user can write, is followed only
// when it belongs to us or to root (see SharedFolderLinks.hpp), so another
// user's link never redirects a write. The target's folder is then opened once
// without following a link (OutputFolder), and the temporary is made and
// renamed through that descriptor, so a folder on the way swapped for a link
// after the check redirects nothing either.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AtomicWriteOptions {
    // Permission bits of a new file (0600 for files holding secrets). A file
    // of ours that is replaced keeps its own mode; a private mode (no group
    // or other bits) also takes those bits from it. Other modes are cut by
    // the umask; so is the mode of a file that replaces another user's.
    unsigned mode = 0644;
    // Missing folders are created; with a private mode they are 0700, and
    // folders of ours below an XDG base folder are made 0700.
    bool createParents = true;
};

class AtomicFile {
public:
    // Throws FileError with the system's reason when any step fails; the old
    // file is then untouched.
    static void write(const std::filesystem::path& path, std::string_view bytes, AtomicWriteOptions options = {});
    // The file a write to `path` replaces, with every symbolic link on the
    // way followed: the folders of the result are links no more. Throws
    // FileError when that target exists and is not a regular file, when the
    // links loop or the path runs through a file, and when a link on the way
    // is one another user could have planted (refuseForeignLink).
    static std::filesystem::path destination(const std::filesystem::path& path);
    // The permission bits a write of `mode` gives the file at `destination`:
    // see AtomicWriteOptions::mode. Throws FileError when that file is
    // another user's in a sticky folder, which only they may replace.
    static unsigned modeFor(const std::filesystem::path& destination, unsigned mode);
    // The folder `folder` names, with every link on the way followed and
    // checked as destination() does; missing steps are kept as given.
    // Throws FileError when it exists and is not a folder.
    static std::filesystem::path folderDestination(const std::filesystem::path& folder);
    // The bits of a new file of `mode`: a private mode as it is, others cut
    // by the process's umask.
    static unsigned newFileMode(unsigned mode);
    // Returns nothing when the file does not exist or can't be read.
    static std::optional<std::string> read(const std::filesystem::path& path);

    // What a bounded read found: the bytes, or why there are none.
    struct BoundedRead {
        enum class Status { read, missing, unreadable, tooLarge };
        Status status = Status::missing;
        std::string bytes;
        std::string reason; // the system's reason when unreadable
    };
    // Reads a regular file of at most `maxBytes`. Anything else in its place (a
    // folder, a FIFO, a dangling link) is unreadable; nothing blocks.
    static BoundedRead readAtMost(const std::filesystem::path& path, std::uintmax_t maxBytes);

    // Creates `path` with the bytes, never replacing anything there: the bytes
    // are written and flushed beside it first, so a crash never leaves a
    // half-written file under the name. False when the name is taken.
    static bool createExclusive(const std::filesystem::path& path, std::string_view bytes, unsigned mode = 0644);

    // Renames an unreadable file to "<name>.corrupt", or to the first free
    // ".corrupt.1", ".corrupt.2" ... when earlier copies are there; a kept
    // copy is never replaced, however many there are. Returns the new path,
    // or nothing when the rename failed.
    static std::optional<std::filesystem::path> keepAside(const std::filesystem::path& path);
    // Whether `name` is one keepAside gives a copy of the file `fileName`.
    static bool isKeptAsideCopyOf(std::string_view name, std::string_view fileName);
};

} // namespace platform
