/*
 * Reads and updates single string values in a shared JSON file. Reading takes no lock, since an
 * update is renamed into place and a reader sees either the old file or the complete new one. A
 * change takes the lock first, then reads, edits the parsed object and replaces the file, so
 * programs that use the same lock don't lose each other's keys. The read status decides what a
 * change may do: start from an empty object, put the old file aside first, or give up.
 */
#include "VeskKit/Credits/VeskAccountTokenFile.hpp"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <QUuid>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/AtomicFile.hpp"
#include "Platform/JSON.hpp"
#include "Platform/Text.hpp"
#include "Platform/XdgPaths.hpp"

namespace fs = std::filesystem;
using platform::JSON;

namespace {

constexpr std::size_t kMaxFileBytes = 4u * 1024u * 1024u;
constexpr mode_t kFileMode = 0600;

// `link`: a symbolic link at the file's place, never followed; a write
// replaces the link itself. `unreadable`: anything else that can't be read
// as a regular file (no permission, an I/O error, a FIFO, a folder); such a
// file is never written over, since the keys of the other applications in it
// would be lost.
enum class ReadStatus { missing, link, unreadable, notAnObject, object };

// The object is empty for each status but `object`, so store can add its key to it without telling
// a missing file from a replaced one.
struct ReadResult {
    ReadStatus status = ReadStatus::missing;
    JSON object = JSON::object();
};

ReadResult readFile(const fs::path& file) {
    // Non-blocking, so a FIFO in its place can't hold the open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return {ReadStatus::missing, JSON::object()};
        // With O_NOFOLLOW a symbolic link as the last path component fails with ELOOP, which is
        // how a link is told apart from other errors.
        return {errno == ELOOP ? ReadStatus::link : ReadStatus::unreadable, JSON::object()};
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {ReadStatus::unreadable, JSON::object()};
    }
    std::string data;
    char buffer[8192];
    bool failed = false;
    // Reads at most one byte past the limit, enough to tell a file of exactly 4194304 bytes, which
    // is parsed, from a larger one, which is reported as notAnObject without parsing.
    while (data.size() <= kMaxFileBytes) {
        const std::size_t room = std::min(sizeof buffer, kMaxFileBytes + 1 - data.size());
        const ssize_t n = ::read(fd, buffer, room);
        // A signal interrupted the read before any data came; it is not an error, so the read is
        // repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = true;
        if (n <= 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (failed) return {ReadStatus::unreadable, JSON::object()};
    auto parsed = data.size() <= kMaxFileBytes ? platform::json::tryParse(data) : std::nullopt;
    if (!parsed || !parsed->is_object()) return {ReadStatus::notAnObject, JSON::object()};
    return {ReadStatus::object, std::move(*parsed)};
}

// A write may accept only part of the data, so the loop goes on from the count already written
// until nothing is left.
bool writeAll(int fd, const std::string& data) {
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// The target keeps its old content on every failure path, because nothing touches it before the
// final rename.
bool replaceFile(const fs::path& file, const JSON& object) {
    std::string data;
    try {
        data = platform::json::write(object, platform::json::Style::pretty);
    } catch (const platform::JSONError&) {
        return false;
    }
    const std::string uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    // The temporary file sits in the target's own folder, since a rename can't cross file systems;
    // the random name keeps writers from meeting on one file.
    const fs::path temporary = file.parent_path() / (".account." + uuid + ".tmp");
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    if (fd < 0) return false;
    ::fchmod(fd, kFileMode);
    // Synced before the rename, so that after a crash the new name does not stand for data that
    // never reached the disk.
    const bool written = writeAll(fd, data) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Holds an exclusive flock on "<file>.lock" for its lifetime.
class FileLock {
public:
    // The lock sits on a file of its own because each update replaces the target: a lock on the
    // target would stay with the old file while the next writer locked the new one. Waits without
    // a time limit; on failure held() is false.
    explicit FileLock(const fs::path& file) {
        const fs::path lock = file.string() + ".lock";
        fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kFileMode);
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~FileLock() {
        // Closing the descriptor releases the lock. The lock file itself stays for the next
        // writer.
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace

VeskAccountTokenFile::VeskAccountTokenFile(fs::path file, bool createFolder)
    : file_(std::move(file)), createFolder_(createFolder) {}

// A missing file, a link, a value of another type and a blank string all give nothing, so the
// caller can't tell them apart.
std::optional<std::string> VeskAccountTokenFile::token(const std::string& key) const {
    const ReadResult read = readFile(file_);
    if (read.status != ReadStatus::object) return std::nullopt;
    const auto it = read.object.find(key);
    if (it == read.object.end() || !it->is_string()) return std::nullopt;
    std::string value = platform::text::trimmed(it->get<std::string>());
    if (value.empty()) return std::nullopt;
    return value;
}

bool VeskAccountTokenFile::store(const std::string& key, const std::string& token) const {
    const fs::path folder = file_.parent_path();
    std::error_code error;
    // The folder is settled before locking because the lock file is created in it.
    if (createFolder_) {
        if (!platform::XdgPaths::ensurePrivateDirectory(folder)) return false;
    } else if (!fs::is_directory(folder, error)) {
        return false;
    }
    FileLock lock(file_);
    if (!lock.held()) return false;
    // Read only once the lock is held, so keys another writer has just stored are in the object
    // that is written back.
    ReadResult read = readFile(file_);
    if (read.status == ReadStatus::unreadable) return false;
    // If the old content can't be put aside, nothing is written and it stays in place.
    if (read.status == ReadStatus::notAnObject && !platform::AtomicFile::keepAside(file_)) return false;
    read.object[key] = token;
    return replaceFile(file_, read.object);
}

void VeskAccountTokenFile::remove(const std::string& key) const {
    std::error_code error;
    if (!fs::is_directory(file_.parent_path(), error)) return;
    FileLock lock(file_);
    if (!lock.held()) return;
    ReadResult read = readFile(file_);
    // Unlike store, this changes nothing for a link or for content that is not an object: there is
    // no key to remove, so there is no reason to replace the file.
    if (read.status != ReadStatus::object || !read.object.contains(key)) return;
    read.object.erase(key);
    replaceFile(file_, read.object);
}
