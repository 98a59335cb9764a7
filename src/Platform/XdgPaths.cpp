/*
 * Resolves the user's base folders from the environment, falling back to defaults under the home
 * folder, and builds the product folders by appending names to them. Nothing is cached, so a
 * changed variable takes effect on the next call. Private folders are created one at a time,
 * parents first, and then the product's own folders are narrowed from the target up to, but not
 * including, the base folder that holds them.
 */
#include "Platform/XdgPaths.hpp"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace platform {
namespace fs = std::filesystem;

namespace {

// XDG ignores relative values.
std::optional<fs::path> absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value || value[0] != '/') return std::nullopt;
    return fs::path(value);
}

// stat follows links, so a link to a private folder passes. Mode 0700 qualifies; 0750 fails on its
// group bits.
bool isPrivateDirectory(const fs::path& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return st.st_uid == ::getuid() && (st.st_mode & 0077) == 0;
}

} // namespace

// The account database is asked only when HOME is unusable, and the root folder is the last
// resort.
fs::path XdgPaths::home() {
    if (const auto h = absoluteEnv("HOME")) return *h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

fs::path XdgPaths::configHome() { return absoluteEnv("XDG_CONFIG_HOME").value_or(home() / ".config"); }
fs::path XdgPaths::dataHome() { return absoluteEnv("XDG_DATA_HOME").value_or(home() / ".local" / "share"); }
fs::path XdgPaths::stateHome() { return absoluteEnv("XDG_STATE_HOME").value_or(home() / ".local" / "state"); }
fs::path XdgPaths::cacheHome() { return absoluteEnv("XDG_CACHE_HOME").value_or(home() / ".cache"); }

// A runtime folder that others can access is passed over, not repaired. The fallback is created on
// demand, so this getter can write to disk.
fs::path XdgPaths::runtimeDir() {
    if (const auto dir = absoluteEnv("XDG_RUNTIME_DIR"); dir && isPrivateDirectory(*dir)) return *dir;
    const fs::path fallback = cacheHome() / "glimra-runtime";
    ensureDirectory(fallback, true);
    return fallback;
}

fs::path XdgPaths::glimraConfigDir() { return configHome() / "Glimra"; }
fs::path XdgPaths::suiteConfigDir() { return configHome() / "Tavrel"; }
fs::path XdgPaths::glimraDataDir() { return dataHome() / "Glimra"; }
fs::path XdgPaths::suiteDataDir() { return dataHome() / "Tavrel"; }
fs::path XdgPaths::logsDir(const std::string& appName) { return stateHome() / "Tavrel" / appName / "logs"; }

bool XdgPaths::ensureDirectory(const fs::path& dir, bool privateMode) {
    std::error_code error;
    fs::create_directories(dir, error);
    // Judged by the outcome, because create_directories also returns false when the folder already
    // exists.
    if (!fs::is_directory(dir, error)) return false;
    // Also narrows a folder that was already there; parents created above keep the mode the umask
    // gave them.
    if (privateMode) {
        if (::chmod(dir.c_str(), 0700) != 0) return false;
    }
    return true;
}

namespace {

constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kGroupAndOtherBits = 0077;

// Takes group and other access from a folder of ours; links and other
// users' folders are left alone.
void tighten(const fs::path& dir) {
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return;
    // The mask 07700 keeps the setuid, setgid and sticky bits: 02755 becomes 02700.
    if ((st.st_mode & kGroupAndOtherBits) != 0) ::chmod(dir.c_str(), (st.st_mode & 07700) | kPrivateFolderMode);
}

// Compares whole components, so /a/bc is not inside /a/b. The base itself does not count as
// inside, which keeps it out of the tightening.
bool isInside(const fs::path& dir, const fs::path& base) {
    auto d = dir.begin();
    for (auto b = base.begin(); b != base.end(); ++b, ++d)
        if (d == dir.end() || *d != *b) return false;
    return d != dir.end();
}

// Below an XDG base folder, the folder and every folder between that base and
// it: those are the product's own (data/Tavrel, data/Tavrel/AI). A folder
// elsewhere was chosen by the user, who keeps its mode.
// Without a trailing separator, which would count as one more component.
fs::path normal(const fs::path& path) {
    fs::path result = path.lexically_normal();
    return result.has_filename() || !result.has_parent_path() ? result : result.parent_path();
}

void tightenOwnFolders(const fs::path& given) {
    const fs::path dir = normal(given);
    for (const fs::path& home :
         {XdgPaths::dataHome(), XdgPaths::configHome(), XdgPaths::stateHome(), XdgPaths::cacheHome()}) {
        const fs::path base = normal(home);
        if (!isInside(dir, base)) continue;
        // For data/Tavrel/AI this visits AI, then Tavrel, and stops at data.
        for (fs::path at = dir; isInside(at, base); at = at.parent_path()) tighten(at);
        return;
    }
}

} // namespace

bool XdgPaths::ensurePrivateDirectory(const fs::path& dir) {
    std::error_code error;
    if (dir.empty()) return false;
    if (fs::is_directory(dir, error)) {
        tightenOwnFolders(dir);
        return true;
    }
    std::vector<fs::path> missing;
    // symlink_status does not follow links, so a dangling link counts as present and the folder
    // check after the creation loop rejects it.
    for (fs::path at = dir; !at.empty() && !fs::exists(fs::symlink_status(at, error)); at = at.parent_path()) {
        missing.push_back(at);
        // The root is its own parent; without this the walk would not end.
        if (at == at.parent_path()) break;
    }
    // The list runs from deepest to topmost, so it is read backwards to create parents first.
    // EEXIST is accepted because another process may have created the folder meanwhile.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) return false;
    }
    if (!fs::is_directory(dir, error)) return false;
    tightenOwnFolders(dir);
    return true;
}

std::string XdgPaths::expandTilde(std::string_view path) {
    if (path.empty() || path.front() != '~') return std::string(path);
    const std::size_t slash = path.find('/');
    // "~ann/x" has its slash at 4, giving "ann"; "~/x" gives an empty name, meaning the current
    // user.
    const std::string_view user = path.substr(1, slash == std::string_view::npos ? path.npos : slash - 1);
    std::string home;
    if (user.empty()) {
        home = XdgPaths::home().string();
    } else {
        const std::string name(user);
        passwd entry{};
        passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
            return std::string(path);
        // pw_dir points into the local buffer, so the text is copied before that buffer goes away.
        home = found->pw_dir;
    }
    return home + std::string(slash == std::string_view::npos ? std::string_view() : path.substr(slash));
}

} // namespace platform
