/*
 * Opens a folder step by step and then works on names relative to its descriptor. The usual course
 * is create, write through the NewFile's descriptor, then publish or replace to give the finished
 * file its final name. A rename acts on a name and not on the open file, so after one the device
 * and inode recorded at creation are compared with what the name now holds. Failures while opening
 * the folder throw FileError; later ones are reported through return values and errno.
 */
#include "Platform/OutputFolder.hpp"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/AtomicFile.hpp"

namespace platform {
namespace fs = std::filesystem;

namespace {

constexpr mode_t kNewFolderMode = 0777;
constexpr std::size_t kCopyChunkBytes = 1 << 20;
// O_PATH gives a descriptor that serves as a base for the *at calls without needing read
// permission on the folder. O_NOFOLLOW together with O_DIRECTORY makes a link fail to open.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

[[noreturn]] void fail(const fs::path& shown, int err) {
    throw FileError("Cannot write " + shown.string() + ": " + std::strerror(err));
}

// Opens `step` below `parent` as a folder, creating it when missing.
int openStep(int parent, const fs::path& step) {
    int fd = ::openat(parent, step.c_str(), kFolderFlags);
    if (fd < 0 && errno == ENOENT) {
        // EEXIST means someone else made the name since the first open. The second open then
        // decides whether it is a real folder.
        if (::mkdirat(parent, step.c_str(), kNewFolderMode) != 0 && errno != EEXIST) return -1;
        fd = ::openat(parent, step.c_str(), kFolderFlags);
    }
    return fd;
}

int linkOpenFileSystem(int fd, int folder, const char* name) {
    // Linking a descriptor itself needs CAP_DAC_READ_SEARCH; its /proc entry
    // does the same for anyone.
    if (::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) return 0;
    // A taken name is a final answer; other errors are worth the second way. There
    // AT_SYMLINK_FOLLOW is needed to link the open file and not the /proc entry itself.
    if (errno == EEXIST) return -1;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), folder, name, AT_SYMLINK_FOLLOW);
}

int renameNoReplaceSystem(int folder, const char* from, const char* to) {
    return ::renameat2(folder, from, folder, to, RENAME_NOREPLACE);
}

bool writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            // A write of nothing sets no errno, and going on would loop without progress, so it is
            // reported as a full disk.
            errno = ENOSPC;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

// For "/a/b" this opens "/", then "a" below it, then "b" below that, closing each parent once its
// child has been tried.
OutputFolder::OutputFolder(const fs::path& folder, MissingFolders missing)
    : path_(AtomicFile::folderDestination(folder)) {
    fd_ = ::open(path_.has_root_directory() ? "/" : ".", kFolderFlags);
    if (fd_ < 0) fail(folder, errno);
    // The path holds no link now; one put on the way since is never followed.
    for (const fs::path& step : path_.relative_path()) {
        // A trailing slash yields an empty last step.
        if (step.empty() || step == ".") continue;
        const int next =
            missing == MissingFolders::create ? openStep(fd_, step) : ::openat(fd_, step.c_str(), kFolderFlags);
        // Saved before the close, which may change errno. The destructor doesn't run when a
        // constructor throws, so the parent has to be closed before fail.
        const int err = errno;
        ::close(fd_);
        fd_ = next;
        if (fd_ < 0) fail(folder, err);
    }
}

OutputFolder::~OutputFolder() {
    if (fd_ >= 0) ::close(fd_);
}

OutputFolder::NewFile::NewFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) {
    struct stat st {};
    if (::fstat(fd_, &st) == 0) {
        known_ = true;
        device_ = st.st_dev;
        inode_ = st.st_ino;
    }
}

OutputFolder::NewFile::NewFile(NewFile&& other) noexcept
    : fd_(other.fd_), name_(std::move(other.name_)), known_(other.known_), device_(other.device_),
      inode_(other.inode_) {
    // The moved-from object must not close the descriptor it gave away.
    other.fd_ = -1;
}

OutputFolder::NewFile::~NewFile() {
    if (fd_ >= 0) ::close(fd_);
}

// Forgets the descriptor before closing it, so the destructor can't close the same number again
// after another file has received it. A repeated call returns true.
bool OutputFolder::NewFile::close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
}

bool OutputFolder::NewFile::isSameAs(const struct stat& st) const {
    // An inode number is unique only within one device, so both must match.
    return known_ && st.st_dev == device_ && st.st_ino == inode_;
}

std::optional<OutputFolder::NewFile> OutputFolder::create(const std::string& name, unsigned mode) const {
    const int fd =
        ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) return std::nullopt;
    return NewFile(fd, name);
}

OutputFolder::PublishCalls OutputFolder::PublishCalls::system() {
    return {&linkOpenFileSystem, &renameNoReplaceSystem};
}

// Tries three ways in turn: a hard link, a rename that refuses to replace, and a check followed by
// a plain rename. A file closed beforehand has no descriptor to link and goes on to the renames.
OutputFolder::Published OutputFolder::publish(const NewFile& file, const std::string& name,
                                              const PublishCalls& calls) const {
    // The link is made from the open file itself, so no identity check is needed afterwards and
    // only the old name has to go.
    if (calls.linkOpenFile(file.fd(), fd_, name.c_str()) == 0) {
        ::unlinkat(fd_, file.name().c_str(), 0);
        return Published::published;
    }
    if (errno == EEXIST) return Published::taken;
    if (calls.renameNoReplace(fd_, file.name().c_str(), name.c_str()) != 0) {
        if (errno == EEXIST) return Published::taken;
        // These errors say that the call or its flag is unsupported here; others, such as a
        // missing permission, would not be cured by a plain rename.
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return Published::failed;
        // Neither call works here: look, then rename; only a file made in
        // between by someone else could be replaced.
        struct stat there {};
        if (::fstatat(fd_, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) return Published::taken;
        // Only ENOENT shows that the name is free; after another error it is unknown.
        if (errno != ENOENT) return Published::failed;
        if (::renameat(fd_, file.name().c_str(), fd_, name.c_str()) != 0) return Published::failed;
    }
    struct stat named {};
    if (::fstatat(fd_, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !file.isSameAs(named)) {
        // What was renamed is not the file written: its name goes again.
        ::unlinkat(fd_, name.c_str(), 0);
        // Set after the unlink, which may change errno itself.
        errno = ESTALE;
        return Published::failed;
    }
    return Published::published;
}

// The rename swaps the name in one step, so others see either the old file or the new one. On a
// mismatch the name is left as it is, unlike in publish, and the earlier file is already gone.
bool OutputFolder::replace(const NewFile& file, const std::string& name) const {
    if (::renameat(fd_, file.name().c_str(), fd_, name.c_str()) != 0) return false;
    struct stat named {};
    if (::fstatat(fd_, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !file.isSameAs(named)) {
        errno = ESTALE;
        return false;
    }
    return true;
}

void OutputFolder::remove(const std::string& name) const { ::unlinkat(fd_, name.c_str(), 0); }

// Writes from the current position of `fd` and leaves it open for the caller.
bool copyFileInto(const fs::path& source, int fd) {
    // O_NONBLOCK keeps the open from hanging on a pipe without a writer before the type check
    // below can refuse it, and O_NOCTTY keeps a terminal from becoming the controlling one.
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (in < 0) return false;
    // Closes the source while keeping the errno of the call that failed.
    const auto failed = [in] {
        const int err = errno;
        ::close(in);
        errno = err;
        return false;
    };
    struct stat st {};
    if (::fstat(in, &st) != 0) return failed();
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return failed();
    }
    bool kernelCopy = true;
    std::vector<char> buffer;
    for (;;) {
        if (kernelCopy) {
            // Null offsets make the kernel advance both file positions, so the read loop can take
            // over at the right place after part of the file was copied this way.
            const ssize_t n = ::copy_file_range(in, nullptr, fd, nullptr, kCopyChunkBytes, 0);
            if (n > 0) continue;
            if (n == 0) break;
            if (errno == EINTR) continue;
            // Not between these file systems: copied by hand from here on.
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF)
                return failed();
            kernelCopy = false;
            // Allocated only once the kernel copy is ruled out; until then no buffer is used.
            buffer.resize(kCopyChunkBytes);
        }
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed();
        if (n == 0) break;
        if (!writeAll(fd, buffer.data(), static_cast<std::size_t>(n))) return failed();
    }
    ::close(in);
    return true;
}

} // namespace platform
