#include "GlimraCore/Recording/RecordingWorkFile.hpp"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "GlimraCore/Model/GlimraError.hpp"
#include "Platform/Media/MediaError.hpp"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRecordingPrefix = "VeskRec-";
constexpr unsigned kFileMode = 0600;

} // namespace

fs::path RecordingWorkFile::workPathFor(const fs::path& finalPath) {
    return finalPath.parent_path() / ("." + finalPath.filename().string() + kSuffix);
}

std::optional<fs::path> RecordingWorkFile::finalPathFor(const fs::path& workPath) {
    const std::string name = workPath.filename().string();
    const std::string_view suffix = kSuffix;
    if (name.size() <= 1 + suffix.size() || name.front() != '.' || !name.ends_with(suffix)) return std::nullopt;
    const std::string inner = name.substr(1, name.size() - 1 - suffix.size());
    if (!inner.starts_with(kRecordingPrefix) || fs::path(inner).extension().string().size() < 2) return std::nullopt;
    return workPath.parent_path() / inner;
}

RecordingWorkFile::RecordingWorkFile(const fs::path& finalPath) : finalPath_(finalPath), path_(workPathFor(finalPath)) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kFileMode);
    if (fd_ < 0) throw GlimraError::videoWriteFailed("Cannot create " + path_.string() + ": " + std::strerror(errno));
    // A rescue that found the new file first holds it only for a moment:
    // an empty file has nothing to rescue and is too young to be removed.
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

RecordingWorkFile::~RecordingWorkFile() {
    if (fd_ >= 0) ::close(fd_);
}

void RecordingWorkFile::remove() {
    std::error_code ignored;
    fs::remove(path_, ignored);
}

platform::media::RemuxedMP4 RecordingWorkFile::publish(const fs::path& workPath, const fs::path& finalPath,
                                                       std::optional<double> endSeconds) {
    // The history's sweep knows this temporary name and clears it if a crash leaves it.
    std::string temporary = (finalPath.parent_path() / ("." + finalPath.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) throw platform::media::MediaError("Cannot create a file beside " + finalPath.string());
    ::close(fd); // mkostemp made it 0600, as the history's files are
    const auto remuxed = platform::media::remuxToFaststartMP4(workPath, temporary, endSeconds);
    std::error_code error;
    fs::rename(temporary, finalPath, error);
    if (error) {
        fs::remove(temporary, error);
        throw platform::media::MediaError("Cannot name the recording " + finalPath.string());
    }
    return remuxed;
}
