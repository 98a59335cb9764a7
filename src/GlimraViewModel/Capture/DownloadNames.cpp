#include "GlimraViewModel/Capture/DownloadNames.hpp"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace glimra::capture {

namespace {

constexpr int kMaxNameAttempts = 1000;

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
    localtime_r(&seconds, &local);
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
    return "png";
}

std::string recordingExtension(const std::filesystem::path& source) {
    const std::string extension = source.extension().string();
    return extension.size() > 1 ? extension.substr(1) : std::string("mp4");
}

std::optional<std::filesystem::path> createExclusiveFile(const std::filesystem::path& folder, const std::string& stem,
                                                         const std::string& extension, unsigned mode) {
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        const auto path = candidate(folder, stem, extension, attempt);
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, static_cast<mode_t>(mode));
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

PublishCalls PublishCalls::system() {
    return {&::link, [](const char* from, const char* to) {
                return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
            }};
}

std::optional<std::filesystem::path> renameExclusive(const std::filesystem::path& from,
                                                     const std::filesystem::path& folder, const std::string& stem,
                                                     const std::string& extension, const PublishCalls& calls) {
    bool hardLinks = true;
    bool noReplaceRename = true;
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        const auto path = candidate(folder, stem, extension, attempt);
        // link() never replaces an existing name; the temporary name goes after.
        if (hardLinks) {
            if (calls.link(from.c_str(), path.c_str()) == 0) {
                ::unlink(from.c_str());
                return path;
            }
            if (errno == EEXIST) continue;
            hardLinks = false;
        }
        if (noReplaceRename) {
            if (calls.renameNoReplace(from.c_str(), path.c_str()) == 0) return path;
            if (errno == EEXIST) continue;
            if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return std::nullopt;
            noReplaceRename = false;
        }
        // Neither call works here: look, then rename; only a file made in
        // between by someone else could be replaced.
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) continue;
        if (error && error != std::errc::no_such_file_or_directory) return std::nullopt;
        if (std::rename(from.c_str(), path.c_str()) == 0) return path;
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace glimra::capture
