/*
 * Keeps a JSON object in memory in step with its file. Each access takes the mutex and calls
 * reloadIfChangedLocked, which skips the parse while the file's time, size and inode match the
 * last stamp. A change also takes the file lock before that reload, so it edits the newest values
 * and writes the whole object while other processes using the same lock wait. A failed read leaves
 * its reason in unreadable_, and saveLocked refuses to write while that is set. The typed getters
 * build on value(), and setData on set().
 */
#include "Platform/UserDefaults.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>

#include "Platform/AtomicFile.hpp"
#include "Platform/LeftoverSweep.hpp"
#include "Platform/XdgPaths.hpp"

namespace platform {
namespace fs = std::filesystem;

namespace {

constexpr unsigned kFileMode = 0600;

// Holds an flock on "<file>.lock" so read-modify-write cycles of two
// processes do not lose each other's keys.
class FileLock {
public:
    // The lock sits on a neighbouring file because an atomic write puts a new file at the settings
    // path, where later openers would not meet a lock held on the old one.
    explicit FileLock(const fs::path& file) {
        fs::path lockPath = file;
        lockPath += ".lock";
        XdgPaths::ensurePrivateDirectory(lockPath.parent_path());
        // O_CLOEXEC keeps the descriptor out of programs we start, which could otherwise hold the
        // lock after we close it.
        fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kFileMode);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~FileLock() {
        // Closing the descriptor also releases the flock.
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

// Built on first use, so a domain used during static initialization in another source file finds
// it ready.
std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

UserDefaults::ProblemSink& problemSink() {
    static UserDefaults::ProblemSink sink;
    return sink;
}

} // namespace

UserDefaults::UserDefaults(fs::path file) : file_(std::move(file)) {}

UserDefaults& UserDefaults::standard() {
    static UserDefaults defaults(XdgPaths::glimraConfigDir() / "defaults.json");
    return defaults;
}

void UserDefaults::setProblemSink(ProblemSink sink) {
    std::lock_guard lock(sinkMutex());
    problemSink() = std::move(sink);
}

// The Locked methods call this with mutex_ held, so a sink must not read or change the same
// domain.
void UserDefaults::report(const std::string& message) const {
    ProblemSink sink;
    {
        // The sink is copied and then called without this lock, so a slow sink holds up no other
        // domain's report and may itself call setProblemSink.
        std::lock_guard lock(sinkMutex());
        sink = problemSink();
    }
    if (sink)
        sink(message);
    else
        qWarning("%s", message.c_str());
}

void UserDefaults::sweepTemporariesLocked() const {
    if (swept_) return;
    // Set before the sweep, so a sweep that fails is reported once and not repeated on each
    // access.
    swept_ = true;
    const std::string name = file_.filename().string();
    const auto swept = LeftoverSweep::sweep(
        file_.has_parent_path() ? file_.parent_path() : fs::path("."),
        [&name](std::string_view candidate) { return LeftoverSweep::isAtomicTemporaryOf(candidate, name); });
    if (swept.failed > 0)
        report("Could not remove " + std::to_string(swept.failed) + " temporary files an interrupted write of " +
               file_.string() + " left");
}

// Needs mutex_ held. Brings values_ up to date or records in unreadable_ why that is impossible;
// set and remove must look at unreadable_ before they touch values_.
void UserDefaults::reloadIfChangedLocked() const {
    sweepTemporariesLocked();
    struct stat st {};
    // lstat rather than stat: a link whose target is gone is still something at this path and must
    // not pass for an absent file.
    if (::lstat(file_.c_str(), &st) != 0 && errno == ENOENT) {
        // No file (yet, or any more): nothing stored.
        if (loaded_ || unreadable_) values_ = JSON::object();
        loaded_.reset();
        unreadable_.reset();
        return;
    }
    if (::stat(file_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        const Stamp stamp{std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                          std::uintmax_t(st.st_size), std::uintmax_t(st.st_ino)};
        if (loaded_ && *loaded_ == stamp) return;
        // Stamped before the read. If the file is replaced in between, the stamp is the older one,
        // no longer matches, and the next access reads again.
        loaded_ = stamp;
    } else {
        // Anything but a regular file gets no stamp, so it is tried afresh on each access.
        loaded_.reset();
    }

    const auto read = AtomicFile::readAtMost(file_, kMaxFileBytes);
    using Status = AtomicFile::BoundedRead::Status;
    if (read.status == Status::missing) {
        values_ = JSON::object();
        loaded_.reset();
        unreadable_.reset();
        return;
    }
    if (read.status == Status::unreadable) {
        // Never replaced: the values in memory stay as they were and no change is written.
        if (!unreadable_)
            report("The settings file " + file_.string() + " can't be read (" + read.reason +
                   "); changes are not saved");
        // Set only after the test above, so one spell of failed reads is reported once. With no
        // stamp left, the next access tries the file again.
        unreadable_ = read.reason;
        loaded_.reset();
        return;
    }
    unreadable_.reset();
    if (read.status == Status::read) {
        auto parsed = json::tryParse(read.bytes);
        if (parsed && parsed->is_object()) {
            values_ = std::move(*parsed);
            return;
        }
        // A file of zero bytes holds no keys to lose, so it counts as an empty object and is not
        // kept aside.
        if (read.bytes.empty()) {
            values_ = JSON::object();
            return;
        }
    }
    // Undecodable or too large: kept aside before the next save replaces it.
    const std::string why = read.status == Status::tooLarge ? "larger than " + std::to_string(kMaxFileBytes) + " bytes"
                                                            : "not a JSON object";
    values_ = JSON::object();
    loaded_.reset();
    if (const auto aside = AtomicFile::keepAside(file_)) {
        report("The settings file " + file_.string() + " is " + why + "; kept it as " + aside->filename().string() +
               " and using the defaults");
    } else {
        // Marks the file as unreadable although its bytes were reached: this is what stops
        // saveLocked from overwriting the only copy.
        unreadable_ = why + ", and it could not be kept aside";
        report("The settings file " + file_.string() + " is " + *unreadable_ + "; changes are not saved");
    }
}

// Call with mutex_ and the file lock held, right after a reload: the whole of values_ is written,
// so stale values would undo another process's changes.
bool UserDefaults::saveLocked() {
    if (unreadable_) {
        report("Not saving the settings: " + file_.string() + " can't be read (" + *unreadable_ + ")");
        return false;
    }
    try {
        XdgPaths::ensurePrivateDirectory(file_.parent_path());
        AtomicFile::write(file_, json::write(values_, json::Style::pretty), {.mode = kFileMode});
    } catch (const std::exception& error) {
        report(std::string("The settings could not be saved: ") + error.what());
        loaded_.reset(); // the next access reads the file again
        return false;
    }
    // Takes the stamp of our own write, so the next access does not parse what is already in
    // memory.
    struct stat st {};
    if (::stat(file_.c_str(), &st) == 0)
        loaded_ = Stamp{std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                        std::uintmax_t(st.st_size), std::uintmax_t(st.st_ino)};
    return true;
}

std::optional<JSON> UserDefaults::value(const std::string& key) const {
    std::lock_guard lock(mutex_);
    reloadIfChangedLocked();
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    // Returns a copy made under the lock, which stays valid when another thread changes the
    // domain.
    return *it;
}

std::optional<std::string> UserDefaults::string(const std::string& key) const {
    const auto v = value(key);
    // A value of another type reads like a missing key; nothing is converted.
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<bool> UserDefaults::boolean(const std::string& key) const {
    const auto v = value(key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

std::optional<std::int64_t> UserDefaults::integer(const std::string& key) const {
    const auto v = value(key);
    if (!v) return std::nullopt;
    try {
        return json::asInt64(*v);
    } catch (const JSONError&) {
        return std::nullopt;
    }
}

std::optional<double> UserDefaults::number(const std::string& key) const {
    const auto v = value(key);
    // Integers pass as well, so a stored 3 comes back as 3.0.
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

std::optional<std::string> UserDefaults::data(const std::string& key) const {
    const auto text = string(key);
    if (!text) return std::nullopt;
    // Stops at the first invalid character. The default decoding would skip it and return
    // different bytes.
    const auto decoded =
        QByteArray::fromBase64Encoding(QByteArray::fromStdString(*text), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return decoded.decoded.toStdString();
}

bool UserDefaults::set(const std::string& key, JSON value) {
    // The value sits one level below the file's object.
    if (json::nestingDepth(value) >= json::kMaxNestingDepth) {
        report("Not storing \"" + key + "\": the value is nested too deep");
        return false;
    }
    std::lock_guard lock(mutex_);
    // Mutex first, then file lock, then reload. If the reload came before the file lock, a key
    // another process saved in between would be missing from values_ and lost in our write.
    FileLock fileLock(file_);
    reloadIfChangedLocked();
    // Here saveLocked only reports the problem and returns false; values_ stays untouched.
    if (unreadable_) return saveLocked();
    values_[key] = std::move(value);
    return saveLocked();
}

bool UserDefaults::setData(const std::string& key, const std::string& bytes) {
    // Base64 because a JSON string must be valid Unicode, which arbitrary bytes need not be.
    return set(key, JSON(QByteArray::fromStdString(bytes).toBase64().toStdString()));
}

bool UserDefaults::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    FileLock fileLock(file_);
    reloadIfChangedLocked();
    if (unreadable_) return saveLocked();
    // An absent key is already the wanted state, so this succeeds without writing the file.
    if (values_.erase(key) == 0) return true;
    return saveLocked();
}

std::vector<std::string> UserDefaults::keys() const {
    std::lock_guard lock(mutex_);
    reloadIfChangedLocked();
    std::vector<std::string> result;
    for (auto it = values_.begin(); it != values_.end(); ++it) result.push_back(it.key());
    return result;
}

} // namespace platform
