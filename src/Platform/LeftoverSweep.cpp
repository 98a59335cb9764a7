#include "Platform/LeftoverSweep.hpp"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kUniqueCharacters = 6; // mkostemp's XXXXXX, or six hex digits of a UUID

bool isLetterOrDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Whole seconds since the file was last written, by the wall clock; negative
// for a time in the future.
std::int64_t ageSeconds(const struct stat& st) {
    return static_cast<std::int64_t>(std::time(nullptr)) - static_cast<std::int64_t>(st.st_mtim.tv_sec);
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
        if (ageSeconds(st) < minimumAge.count()) continue;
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
