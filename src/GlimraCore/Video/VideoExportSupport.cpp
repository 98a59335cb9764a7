#include "GlimraCore/Video/VideoExportSupport.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <string_view>
#include <system_error>
#include <thread>

#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "GlimraCore/Video/AutoZoomVideoCompositor.hpp"
#include "Platform/AtomicFile.hpp"
#include "Platform/LeftoverSweep.hpp"
#include "Platform/SharedFolderLinks.hpp"

namespace glimra::video {

namespace {

constexpr double kMinWindowSeconds = 0.1;
constexpr std::size_t kMinComposeDepth = 2;
constexpr std::size_t kMaxComposeDepth = 4;
constexpr int kPartIDDigits = 6;
constexpr unsigned kNewFileMode = 0644;
// Until the commit gives it the output's mode.
constexpr unsigned kPartFileMode = 0600;
constexpr mode_t kPermissionBits = 0777;
// Every suffix an exporter gives its part file.
constexpr std::array<std::string_view, 2> kPartSuffixes{".part.mp4", ".part.gif"};

} // namespace

TrimWindow trimWindow(double duration, double trimStart, std::optional<double> trimEnd,
                      const std::function<GlimraError(std::string)>& fail) {
    if (std::isnan(trimStart) || (trimEnd && std::isnan(*trimEnd))) throw fail("The trim range is not a number.");
    const double d = duration > 0 ? duration : 0;
    const double e = trimEnd.value_or(d);
    const double start = std::min(std::max(d - kMinWindowSeconds, 0.0), std::max(trimStart, 0.0));
    const double end = std::min(std::max(e, start + kMinWindowSeconds), d);
    return {start, end};
}

namespace {

std::filesystem::path folderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// Readable too: the MP4 writer reads back what it wrote to put the index first.
// `folder` was opened from `expected`, a path already checked to hold no link:
// when its second walk went elsewhere, a link was put on the way in between.
platform::OutputFolder::NewFile createPart(const platform::OutputFolder& folder, const std::filesystem::path& expected,
                                           const std::filesystem::path& part) {
    if (folder.path() != expected)
        throw platform::FileError("Cannot write " + expected.string() + ": The folder changed while it was opened");
    const std::string name = part.filename().string();
    const int fd = ::openat(folder.fd(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            static_cast<mode_t>(kPartFileMode));
    if (fd < 0)
        throw platform::FileError("Cannot create " + part.string() + ": " + std::generic_category().message(errno));
    return platform::OutputFolder::NewFile(fd, name);
}

} // namespace

PartFile::PartFile(const std::filesystem::path& output, const std::string& suffix)
    : output_(platform::AtomicFile::destination(output)), folder_(folderOf(output_)),
      part_(AutoZoomVideoCompositor::temporaryPath(folder_.path() / output_.filename(), suffix)),
      file_(createPart(folder_, folderOf(output_), part_)) {
    // Part files that exports killed earlier left in the folder.
    platform::LeftoverSweep::sweep(folder_.path(), [](std::string_view name) {
        return std::any_of(kPartSuffixes.begin(), kPartSuffixes.end(), [name](std::string_view partSuffix) {
            return platform::LeftoverSweep::isHiddenPartFile(name, partSuffix);
        });
    });
}

PartFile::~PartFile() {
    if (!committed_) folder_.remove(file_.name());
}

void PartFile::commit() {
    const std::string name = output_.filename().string();
    const std::filesystem::path shown = folder_.path() / name;
    // Checked again, in the folder written: a folder, device, FIFO or link may
    // have taken the name meanwhile.
    unsigned mode = platform::AtomicFile::newFileMode(kNewFileMode);
    struct stat there {};
    if (::fstatat(folder_.fd(), name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(there.st_mode)) {
            platform::AtomicFile::destination(shown); // names what is in the way
            throw platform::FileError("Cannot write " + shown.string() + ": Not a regular file");
        }
        if (there.st_uid == ::geteuid())
            mode = there.st_mode & kPermissionBits;
        else
            platform::refuseOthersFile(shown, there);
    }
    if (::fchmod(file_.fd(), static_cast<mode_t>(mode)) != 0 || !file_.close()) {
        const std::error_code cause(errno, std::generic_category());
        throw std::filesystem::filesystem_error("Cannot complete", part_, cause);
    }
    if (!folder_.replace(file_, name)) {
        const std::error_code cause(errno, std::generic_category());
        // After ESTALE the part file's name went with the rename.
        committed_ = cause.value() == ESTALE;
        throw std::filesystem::filesystem_error("Cannot replace", shown, cause);
    }
    committed_ = true;
}

std::size_t composeDepth() {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp(cores / 2, kMinComposeDepth, kMaxComposeDepth);
}

} // namespace glimra::video

std::filesystem::path AutoZoomVideoCompositor::temporaryPath(const std::filesystem::path& output,
                                                             const std::string& suffix) {
    const std::string id =
        QUuid::createUuid().toString(QUuid::WithoutBraces).left(glimra::video::kPartIDDigits).toUpper().toStdString();
    // append, not "." + name: g++ 12 warns falsely (-Wrestrict) on the latter at -O3.
    return output.parent_path() /
           std::string(".").append(output.filename().string()).append(".").append(id).append(suffix);
}
