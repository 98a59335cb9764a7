#include "Platform/UserDefaults.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QByteArray>

#include "Platform/AtomicFile.hpp"
#include "Platform/XdgPaths.hpp"

namespace platform {
namespace fs = std::filesystem;

namespace {

// Holds an flock on "<file>.lock" so read-modify-write cycles of two
// processes do not lose each other's keys.
class FileLock {
public:
    explicit FileLock(const fs::path& file) {
        fs::path lockPath = file;
        lockPath += ".lock";
        std::error_code ignored;
        fs::create_directories(lockPath.parent_path(), ignored);
        fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace

UserDefaults::UserDefaults(fs::path file) : file_(std::move(file)) {}

UserDefaults& UserDefaults::standard() {
    static UserDefaults defaults(XdgPaths::glimraConfigDir() / "defaults.json");
    return defaults;
}

void UserDefaults::reloadIfChangedLocked() const {
    std::error_code error;
    const auto time = fs::last_write_time(file_, error);
    if (error) {
        // No file (yet, or any more): nothing stored.
        if (loadedTime_) {
            values_ = JSON::object();
            loadedTime_.reset();
        }
        return;
    }
    const auto size = fs::file_size(file_, error);
    if (loadedTime_ && *loadedTime_ == time && loadedSize_ == size) return;
    loadedTime_ = time;
    loadedSize_ = error ? 0 : size;
    const auto bytes = AtomicFile::read(file_);
    auto parsed = bytes ? json::tryParse(*bytes) : std::nullopt;
    if (parsed && parsed->is_object()) {
        values_ = std::move(*parsed);
        return;
    }
    values_ = JSON::object();
    if (bytes && !bytes->empty()) {
        // Keep what we could not read before the next save replaces it.
        AtomicFile::keepAside(file_);
        loadedTime_.reset();
    }
}

void UserDefaults::saveLocked() {
    try {
        AtomicFile::write(file_, json::write(values_, json::Style::pretty));
    } catch (const FileError&) {
        return;  // the values stay in memory; the next change tries again
    }
    std::error_code error;
    loadedTime_ = fs::last_write_time(file_, error);
    loadedSize_ = fs::file_size(file_, error);
}

std::optional<JSON> UserDefaults::value(const std::string& key) const {
    std::lock_guard lock(mutex_);
    reloadIfChangedLocked();
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return *it;
}

std::optional<std::string> UserDefaults::string(const std::string& key) const {
    const auto v = value(key);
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
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

std::optional<std::string> UserDefaults::data(const std::string& key) const {
    const auto text = string(key);
    if (!text) return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(*text),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return decoded.decoded.toStdString();
}

void UserDefaults::set(const std::string& key, JSON value) {
    std::lock_guard lock(mutex_);
    FileLock fileLock(file_);
    reloadIfChangedLocked();
    values_[key] = std::move(value);
    saveLocked();
}

void UserDefaults::setData(const std::string& key, const std::string& bytes) {
    set(key, JSON(QByteArray::fromStdString(bytes).toBase64().toStdString()));
}

void UserDefaults::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    FileLock fileLock(file_);
    reloadIfChangedLocked();
    if (values_.erase(key) > 0) saveLocked();
}

std::vector<std::string> UserDefaults::keys() const {
    std::lock_guard lock(mutex_);
    reloadIfChangedLocked();
    std::vector<std::string> result;
    for (auto it = values_.begin(); it != values_.end(); ++it) result.push_back(it.key());
    return result;
}

} // namespace platform
