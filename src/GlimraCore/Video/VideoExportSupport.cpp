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

namespace glimra::video {

namespace {

constexpr double kMinWindowSeconds = 0.1;
constexpr std::size_t kMinComposeDepth = 2;
constexpr std::size_t kMaxComposeDepth = 4;
constexpr int kPartIDDigits = 6;
constexpr unsigned kNewFileMode = 0644;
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

PartFile::PartFile(const std::filesystem::path& output, const std::string& suffix)
    : output_(platform::AtomicFile::destination(output)) {
    if (output_.has_parent_path()) std::filesystem::create_directories(output_.parent_path());
    part_ = AutoZoomVideoCompositor::temporaryPath(output_, suffix);
    // Part files that exports killed earlier left in the folder.
    platform::LeftoverSweep::sweep(
        output_.has_parent_path() ? output_.parent_path() : std::filesystem::path("."), [](std::string_view name) {
            return std::any_of(kPartSuffixes.begin(), kPartSuffixes.end(), [name](std::string_view partSuffix) {
                return platform::LeftoverSweep::isHiddenPartFile(name, partSuffix);
            });
        });
}

PartFile::~PartFile() {
    if (committed_) return;
    std::error_code ignored;
    std::filesystem::remove(part_, ignored);
}

void PartFile::commit() {
    // Checked again: a folder, device or FIFO may have taken the name meanwhile.
    const std::filesystem::path destination = platform::AtomicFile::destination(output_);
    const unsigned mode = platform::AtomicFile::modeFor(destination, kNewFileMode);
    // Through a descriptor: a link put in the part file's place is not followed.
    const int fd = ::open(part_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || ::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
        const std::error_code cause(errno, std::generic_category());
        if (fd >= 0) ::close(fd);
        throw std::filesystem::filesystem_error("Cannot set the mode of", part_, cause);
    }
    ::close(fd);
    std::filesystem::rename(part_, destination);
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
