/*
 * Builds an ordered list of paths where a named program might be, then returns the first one whose
 * file passes the type and permission checks. Building the list doesn't look at the files; locate
 * tests them one by one and stops at the first match. Order therefore decides which of several
 * installed copies wins.
 */
#include "VeskKit/Interop/VeskBinaryLocator.hpp"

#include <cstdlib>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Bundle.hpp"

namespace {

void addIn(std::vector<std::filesystem::path>& list, const std::filesystem::path& dir, const std::string& name) {
    if (dir.is_absolute()) list.push_back(dir / name);
}

} // namespace

std::vector<std::filesystem::path>
VeskBinaryLocator::candidates(const std::string& name, const std::vector<std::string>& extraSearchDirectories) {
    std::vector<std::filesystem::path> list;
    // A slash would let the name choose its own folder: joining "/opt/x" to a path discards the
    // folder on the left. Such a name, or an empty one, gives an empty list.
    if (name.empty() || name.find('/') != std::string::npos) return list;
    const auto exe = platform::Bundle::executablePath();
    if (!exe.empty()) {
        // Two steps up turn /opt/v/bin/app into /opt/v.
        const auto prefix = exe.parent_path().parent_path();
        addIn(list, prefix / "bin", name);
        addIn(list, prefix / "libexec", name);
    }
    for (const auto& dir : extraSearchDirectories) addIn(list, dir, name);
    for (const char* dir : {"/usr/local/bin", "/usr/bin", "/bin"}) addIn(list, dir, name);
    if (const char* path = std::getenv("PATH")) {
        std::string_view rest(path);
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            const auto piece = rest.substr(0, colon);
            // An empty entry, as in "/a::/b", conventionally means the current folder in PATH; it
            // is skipped.
            if (!piece.empty()) addIn(list, std::filesystem::path(std::string(piece)), name);
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    return list;
}

std::optional<std::filesystem::path> VeskBinaryLocator::locate(const std::string& name,
                                                               const std::vector<std::string>& extraSearchDirectories) {
    for (const auto& candidate : candidates(name, extraSearchDirectories))
        if (isSafeExecutable(candidate)) return candidate;
    return std::nullopt;
}

bool VeskBinaryLocator::isSafeExecutable(const std::filesystem::path& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return false;
    // Needed because access with X_OK also succeeds on a folder that can be searched.
    if (!S_ISREG(info.st_mode)) return false;
    // Mode 0755 passes; 0775 and 0757 are refused.
    if (info.st_mode & (S_IWGRP | S_IWOTH)) return false;
    return access(path.c_str(), X_OK) == 0;
}
