#include "Platform/LeftoverSweep.hpp"

#include <algorithm>
#include <cerrno>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kUniqueCharacters = 6; // mkostemp's XXXXXX, or six hex digits of a UUID

bool isLetterOrDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// How long ago the file was last written, by the wall clock; negative for a
// time in the future. Both readings are precise: the coarse clock of time()
// can lag a file's fine-grained time stamp by a tick.
std::chrono::nanoseconds age(const struct stat& st) {
    const auto written = std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
    return std::chrono::system_clock::now().time_since_epoch() - written;
}

} // namespace

LeftoverSweep::Result LeftoverSweep::sweep(const fs::path& folder, const std::function<bool(std::string_view)>& isOurs,
                                           std::chrono::seconds minimumAge) {
    Result result;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!isOurs(name)) continue;
        struct stat st {};
        // lstat: a link is never followed, nor removed.
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (minimumAge.count() > 0 && age(st) < minimumAge) continue;
        if (::unlink(it->path().c_str()) == 0 || errno == ENOENT)
            ++result.removed;
        else
            ++result.failed;
    }
    return result;
}

bool LeftoverSweep::isAtomicTemporaryOf(std::string_view name, std::string_view fileName) {
    if (fileName.empty() || name.size() != 1 + fileName.size() + 1 + kUniqueCharacters) return false;
    if (name.front() != '.' || name.substr(1, fileName.size()) != fileName || name[1 + fileName.size()] != '.')
        return false;
    const std::string_view unique = name.substr(name.size() - kUniqueCharacters);
    return std::all_of(unique.begin(), unique.end(), isLetterOrDigit);
}

bool LeftoverSweep::isHiddenPartFile(std::string_view name, std::string_view suffix) {
    // ".", at least one character of the output's name, ".", the digits, the suffix.
    if (suffix.empty() || name.size() < 3 + kUniqueCharacters + suffix.size() || name.front() != '.') return false;
    if (name.substr(name.size() - suffix.size()) != suffix) return false;
    name.remove_suffix(suffix.size());
    const std::string_view unique = name.substr(name.size() - kUniqueCharacters);
    if (!std::all_of(unique.begin(), unique.end(), isUpperHex)) return false;
    name.remove_suffix(kUniqueCharacters);
    return name.size() >= 3 && name.back() == '.';
}

} // namespace platform
