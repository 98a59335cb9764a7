/*
 * Builds file names from a stem and an extension and claims the first one that is free in a
 * folder. The naming functions only turn a clock value, a format or a source path into text; the
 * claiming functions walk one numbered series and leave it to the file system to say whether a
 * name is taken. A taken name moves on to the next number, while any other failure ends the walk
 * at once. No state is kept between calls, so each call starts again at the plain name.
 */
#include "GlimraViewModel/Capture/DownloadNames.hpp"

#include <cerrno>
#include <ctime>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace glimra::capture {

namespace {

// Bounds the walk: the last name tried is `stem-1000.extension`, after which the caller gets
// nothing.
constexpr int kMaxNameAttempts = 1000;

// The first attempt has no number and the second gets "-2": stem "a" with "png" gives "a.png",
// "a-2.png", "a-3.png". An empty `folder` yields the bare name, which the OutputFolder functions
// below rely on.
std::filesystem::path candidate(const std::filesystem::path& folder, const std::string& stem,
                                const std::string& extension, int attempt) {
    std::string name = stem;
    if (attempt > 1) name.append("-").append(std::to_string(attempt));
    name.append(".").append(extension);
    return folder / name;
}

} // namespace

std::string downloadTimestamp(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    // The reentrant form fills our own `local` instead of a buffer shared across the process.
    localtime_r(&seconds, &local);
    // The stamp takes 8 + 1 + 6 = 15 characters and a terminator, so 32 leaves room.
    char text[32];
    // strftime's %Y%m%d-%H%M%S prints plain ASCII digits in every locale.
    const std::size_t length = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return std::string(text, length);
}

std::string downloadExtension(VeskImageOutputFormat format) {
    switch (format) {
    case VeskImageOutputFormat::png: return "png";
    case VeskImageOutputFormat::jpeg: return "jpg";
    case VeskImageOutputFormat::heic: return "heic";
    case VeskImageOutputFormat::tiff: return "tiff";
    case VeskImageOutputFormat::pdf: return "pdf";
    }
    // Reached only by a value outside the enumerators.
    return "png";
}

std::string recordingExtension(const std::filesystem::path& source) {
    const std::string extension = source.extension().string();
    // extension() keeps the dot: ".mov" becomes "mov", while "clip" (empty) and "clip." (just a
    // dot) both fall back to mp4.
    return extension.size() > 1 ? extension.substr(1) : std::string("mp4");
}

std::optional<std::filesystem::path> createExclusiveFile(const std::filesystem::path& folder, const std::string& stem,
                                                         const std::string& extension, unsigned mode) {
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        const auto path = candidate(folder, stem, extension, attempt);
        // O_CREAT with O_EXCL makes the test and the creation one step, so two processes can't
        // both claim a name; testing for existence first would leave a gap between them.
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, static_cast<mode_t>(mode));
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Errors such as a missing folder or no write permission would meet each further name too,
        // so the walk stops.
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<platform::OutputFolder::NewFile> createExclusiveFile(const platform::OutputFolder& folder,
                                                                   const std::string& stem,
                                                                   const std::string& extension, unsigned mode) {
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        auto file = folder.create(candidate({}, stem, extension, attempt).string(), mode);
        // One return serves success and final failure; errno is read directly after create(),
        // before another call can change it.
        if (file || errno != EEXIST) return file;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> publishExclusive(const platform::OutputFolder& folder,
                                                      const platform::OutputFolder::NewFile& file,
                                                      const std::string& stem, const std::string& extension,
                                                      const platform::OutputFolder::PublishCalls& calls) {
    using Published = platform::OutputFolder::Published;
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        const std::string name = candidate({}, stem, extension, attempt).string();
        switch (folder.publish(file, name, calls)) {
        case Published::published: return folder.path() / name;
        // This continues the for loop, not the switch: the next number is tried.
        case Published::taken: continue;
        case Published::failed: return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace glimra::capture
