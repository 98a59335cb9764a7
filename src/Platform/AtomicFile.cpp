#include "Platform/AtomicFile.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Platform/OutputFolder.hpp"
#include "Platform/SharedFolderLinks.hpp"
#include "Platform/XdgPaths.hpp"

namespace platform {
namespace fs = std::filesystem;

namespace {

std::string reason(const std::string& what, const fs::path& path, int err) {
    return what + " " + path.string() + ": " + std::strerror(err);
}

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

constexpr int kMaxSymlinkHops = 40;
constexpr std::uintmax_t kMaxReadBytes = 64u * 1024u * 1024u;
constexpr mode_t kGroupAndOtherBits = 0077;
constexpr mode_t kNewFileBits = 0666;
constexpr mode_t kFallbackUmask = 0022;
constexpr unsigned kTemporaryMode = 0600;
constexpr int kTemporaryCharacters = 6;
constexpr int kTemporaryNameAttempts = 100;
constexpr std::string_view kKeptAsideSuffix = ".corrupt";
constexpr std::string_view kTemporaryLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "Is a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "Is a device, not a regular file";
    if (S_ISFIFO(mode)) return "Is a FIFO, not a regular file";
    if (S_ISSOCK(mode)) return "Is a socket, not a regular file";
    return "Not a regular file";
}

// The lstat of `name` in `folder`, or nothing when there is none. Throws
// unless it is a regular file; `shown` is the name the caller gave.
std::optional<struct stat> regularFileIn(const OutputFolder& folder, const std::string& name, const fs::path& shown) {
    struct stat st {};
    if (::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    if (!S_ISREG(st.st_mode)) throw FileError("Cannot write " + shown.string() + ": " + kindOf(st.st_mode));
    return st;
}

// Creates the hidden temporary of a write of `name` in `folder`: "." + name
// + "." + six letters or digits, as mkostemp names it, 0600. Nothing, with
// errno set, when it can't be.
std::optional<OutputFolder::NewFile> createTemporary(const OutputFolder& folder, const std::string& name) {
    std::random_device source;
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::uint64_t bits = (static_cast<std::uint64_t>(source()) << 32) | source();
        // Built with append, not "." + name: g++ 12 warns falsely (-Wrestrict) on that at -O3.
        std::string temporary = std::string(".").append(name).append(".");
        for (int i = 0; i < kTemporaryCharacters; ++i) {
            temporary += kTemporaryLetters[bits % kTemporaryLetters.size()];
            bits /= kTemporaryLetters.size();
        }
        auto file = folder.create(temporary, kTemporaryMode);
        if (file || errno != EEXIST) return file;
    }
    return std::nullopt;
}

// Pushes the steps of `path` (root aside) so that the first is taken first.
void pushSteps(std::vector<fs::path>& pending, const fs::path& path) {
    std::vector<fs::path> steps;
    for (const fs::path& step : path.relative_path())
        if (!step.empty() && step != ".") steps.push_back(step);
    pending.insert(pending.end(), steps.rbegin(), steps.rend());
}

// Walks the path a step at a time as the kernel does, so that every link on
// the way, not only the last one, is checked before it is followed. The
// folders walked through are real ones, so ".." is their parent. Missing
// steps are appended as they are; `shown` names the path in errors.
fs::path walkChecked(const fs::path& path, const fs::path& shown) {
    fs::path resolved = path.root_path();
    std::vector<fs::path> pending;
    pushSteps(pending, path);
    int hops = 0;
    while (!pending.empty()) {
        const fs::path step = pending.back();
        pending.pop_back();
        if (step == "..") {
            if (resolved.empty() || resolved.filename() == "..")
                resolved /= step;
            else if (resolved.has_relative_path())
                resolved = resolved.parent_path();
            continue;
        }
        const fs::path next = resolved / step;
        struct stat st {};
        if (::lstat(next.c_str(), &st) != 0) {
            if (errno == ENOTDIR)
                throw FileError("Cannot write " + shown.string() + ": A part of the path is not a folder");
            if (errno != ENOENT) throw FileError(reason("Cannot write", shown, errno));
            // Nothing there yet: the rest is created as written.
            resolved = next;
            while (!pending.empty()) {
                resolved /= pending.back();
                pending.pop_back();
            }
            return resolved;
        }
        if (S_ISLNK(st.st_mode)) {
            if (++hops > kMaxSymlinkHops) throw FileError(reason("Cannot write", shown, ELOOP));
            refuseForeignLink(next, st, resolved, shown);
            std::error_code error;
            const fs::path target = fs::read_symlink(next, error);
            if (error) throw FileError(reason("Cannot write", shown, error.value()));
            if (target.has_root_directory()) resolved = target.root_path();
            pushSteps(pending, target);
            continue;
        }
        if (!pending.empty() && !S_ISDIR(st.st_mode))
            throw FileError("Cannot write " + shown.string() + ": A part of the path is not a folder");
        resolved = next;
    }
    if (resolved.empty()) resolved = ".";
    return resolved;
}

} // namespace

fs::path AtomicFile::destination(const fs::path& path) {
    const std::string name = path.filename().string();
    if (name.empty() || name == "." || name == "..") throw FileError("Cannot write " + path.string() + ": Is a folder");
    const fs::path resolved = walkChecked(path, path);
    // A link may end on a folder ("..", "/"), so the last step is looked at here.
    struct stat st {};
    if (::lstat(resolved.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw FileError("Cannot write " + path.string() + ": " + kindOf(st.st_mode));
    return resolved;
}

fs::path AtomicFile::folderDestination(const fs::path& folder) {
    const fs::path resolved = walkChecked(folder, folder);
    struct stat st {};
    if (::lstat(resolved.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        throw FileError(reason("Cannot write", folder, ENOTDIR));
    return resolved;
}

namespace {

// The process's umask, read without changing it (umask(2) can only swap).
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) != 0) continue;
        unsigned value = 0;
        for (const char c : line.substr(6)) {
            if (c == ' ' || c == '\t') continue;
            if (c < '0' || c > '7') break;
            value = value * 8 + static_cast<unsigned>(c - '0');
        }
        return value & 0777;
    }
    return kFallbackUmask;
}

} // namespace

unsigned AtomicFile::newFileMode(unsigned mode) {
    if ((mode & kGroupAndOtherBits) == 0) return mode & 07777;
    return mode & kNewFileBits & ~currentUmask();
}

namespace {

// The mode a write of `mode` gives the file `destination` replaces, whose
// lstat is `st`, or a new file when it is none.
unsigned modeReplacing(const fs::path& destination, const std::optional<struct stat>& st, unsigned mode) {
    const bool isPrivate = (mode & kGroupAndOtherBits) == 0;
    if (!st || !S_ISREG(st->st_mode)) return AtomicFile::newFileMode(mode);
    // Another user's mode would open our bytes to whoever it lets in.
    if (st->st_uid != ::geteuid()) {
        refuseOthersFile(destination, *st);
        return AtomicFile::newFileMode(mode);
    }
    const unsigned kept = st->st_mode & 0777;
    return isPrivate ? kept & ~kGroupAndOtherBits : kept;
}

} // namespace

unsigned AtomicFile::modeFor(const fs::path& destination, unsigned mode) {
    struct stat st {};
    if (::lstat(destination.c_str(), &st) != 0) return newFileMode(mode);
    return modeReplacing(destination, st, mode);
}

void AtomicFile::write(const fs::path& requested, std::string_view bytes, AtomicWriteOptions options) {
    using MissingFolders = OutputFolder::MissingFolders;
    const fs::path path = destination(requested);
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const bool isPrivate = (options.mode & kGroupAndOtherBits) == 0;
    if (options.createParents && isPrivate) XdgPaths::ensurePrivateDirectory(dir);
    // Opened once, a step at a time without following a link: a folder on the
    // way swapped for a link from here on redirects nothing.
    const OutputFolder folder(dir,
                              options.createParents && !isPrivate ? MissingFolders::create : MissingFolders::refuse);
    const std::string name = path.filename().string();
    const unsigned mode = modeReplacing(folder.path() / name, regularFileIn(folder, name, requested), options.mode);
    auto temp = createTemporary(folder, name);
    if (!temp) throw FileError(reason("Cannot create a temporary file beside", path, errno));
    auto fail = [&](const char* what) {
        const int err = errno;
        folder.remove(temp->name());
        throw FileError(reason(what, path, err));
    };
    if (::fchmod(temp->fd(), static_cast<mode_t>(mode)) != 0) fail("Cannot set the mode of");
    if (!writeAll(temp->fd(), bytes)) fail("Cannot write");
    if (::fsync(temp->fd()) != 0) fail("Cannot flush");
    if (!temp->close()) fail("Cannot close");
    // Something may have taken the name while the bytes were written.
    try {
        regularFileIn(folder, name, requested);
    } catch (...) {
        folder.remove(temp->name());
        throw;
    }
    if (!folder.replace(*temp, name)) {
        const int err = errno;
        // After ESTALE the temporary's name is gone with the rename.
        if (err != ESTALE) folder.remove(temp->name());
        throw FileError(reason("Cannot replace", path, err));
    }
}

std::optional<std::string> AtomicFile::read(const fs::path& path) {
    // Bounded and regular files only: a FIFO or device at the name neither
    // blocks nor floods the caller.
    auto result = readAtMost(path, kMaxReadBytes);
    if (result.status != BoundedRead::Status::read) return std::nullopt;
    return std::move(result.bytes);
}

AtomicFile::BoundedRead AtomicFile::readAtMost(const fs::path& path, std::uintmax_t maxBytes) {
    BoundedRead result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        struct stat st {};
        // A link pointing nowhere is something in the way, not a missing file.
        if (err == ENOENT && ::lstat(path.c_str(), &st) != 0) return result;
        result.status = BoundedRead::Status::unreadable;
        result.reason = std::strerror(err);
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result.status = BoundedRead::Status::unreadable;
        result.reason = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file";
        ::close(fd);
        return result;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        result.status = BoundedRead::Status::tooLarge;
        ::close(fd);
        return result;
    }
    // Opened without blocking only to look before reading; a regular file on
    // a network or FUSE mount may still honour the flag.
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // One byte past the limit tells a file that grew since fstat.
    std::string bytes(static_cast<std::size_t>(maxBytes < 65536 ? maxBytes + 1 : 65536), '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (bytes.size() > maxBytes) break;
            bytes.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(bytes.size() * 2, maxBytes + 1)));
        }
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.status = BoundedRead::Status::unreadable;
            result.reason = std::strerror(errno);
            ::close(fd);
            return result;
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (used > maxBytes) {
        result.status = BoundedRead::Status::tooLarge;
        return result;
    }
    bytes.resize(used);
    result.status = BoundedRead::Status::read;
    result.bytes = std::move(bytes);
    return result;
}

bool AtomicFile::createExclusive(const fs::path& path, std::string_view bytes, unsigned mode) {
    using Published = OutputFolder::Published;
    const OutputFolder folder(path.has_parent_path() ? path.parent_path() : fs::path("."),
                              OutputFolder::MissingFolders::refuse);
    const std::string name = path.filename().string();
    auto temp = createTemporary(folder, name);
    if (!temp) throw FileError(reason("Cannot create a temporary file beside", path, errno));
    auto fail = [&](const char* what, int err) {
        folder.remove(temp->name());
        throw FileError(reason(what, path, err));
    };
    if (::fchmod(temp->fd(), static_cast<mode_t>(mode)) != 0 || !writeAll(temp->fd(), bytes) ||
        ::fsync(temp->fd()) != 0)
        fail("Cannot write", errno);
    // Published only when the name is free, never over a file or link there.
    switch (folder.publish(*temp, name)) {
    case Published::published: break;
    case Published::taken: folder.remove(temp->name()); return false;
    case Published::failed: fail("Cannot create", errno);
    }
    if (!temp->close()) {
        const int err = errno;
        struct stat named {};
        if (::fstatat(folder.fd(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && temp->isSameAs(named))
            folder.remove(name);
        throw FileError(reason("Cannot close", path, err));
    }
    return true;
}

std::optional<fs::path> AtomicFile::keepAside(const fs::path& path) {
    for (int copy = 0; copy < std::numeric_limits<int>::max(); ++copy) {
        fs::path aside = path;
        aside += std::string(kKeptAsideSuffix);
        if (copy > 0) aside += "." + std::to_string(copy);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return std::nullopt;
        // A file system without the no-replace rename: look, then rename.
        std::error_code error;
        if (fs::exists(fs::symlink_status(aside, error))) continue;
        if (::rename(path.c_str(), aside.c_str()) != 0) return std::nullopt;
        return aside;
    }
    return std::nullopt;
}

bool AtomicFile::isKeptAsideCopyOf(std::string_view name, std::string_view fileName) {
    if (fileName.empty() || !name.starts_with(fileName)) return false;
    name.remove_prefix(fileName.size());
    if (!name.starts_with(kKeptAsideSuffix)) return false;
    name.remove_prefix(kKeptAsideSuffix.size());
    if (name.empty()) return true;
    if (name.size() < 2 || name[0] != '.' || name[1] == '0') return false;
    name.remove_prefix(1);
    int copy = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), copy);
    return error == std::errc() && end == name.data() + name.size() && copy >= 1;
}

} // namespace platform
