#include "Platform/XdgPaths.hpp"

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace fs = std::filesystem;

namespace {

// XDG ignores relative values.
std::optional<fs::path> absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value || value[0] != '/') return std::nullopt;
    return fs::path(value);
}

bool isPrivateDirectory(const fs::path& dir) {
    struct stat st{};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return st.st_uid == ::getuid() && (st.st_mode & 0077) == 0;
}

} // namespace

fs::path XdgPaths::home() {
    if (const auto h = absoluteEnv("HOME")) return *h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

fs::path XdgPaths::configHome() { return absoluteEnv("XDG_CONFIG_HOME").value_or(home() / ".config"); }
fs::path XdgPaths::dataHome() { return absoluteEnv("XDG_DATA_HOME").value_or(home() / ".local" / "share"); }
fs::path XdgPaths::stateHome() { return absoluteEnv("XDG_STATE_HOME").value_or(home() / ".local" / "state"); }
fs::path XdgPaths::cacheHome() { return absoluteEnv("XDG_CACHE_HOME").value_or(home() / ".cache"); }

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
    if (!fs::is_directory(dir, error)) return false;
    if (privateMode) {
        if (::chmod(dir.c_str(), 0700) != 0) return false;
    }
    return true;
}

bool XdgPaths::ensurePrivateDirectory(const fs::path& dir) {
    std::error_code error;
    if (dir.empty()) return false;
    if (fs::is_directory(dir, error)) return true;
    std::vector<fs::path> missing;
    for (fs::path at = dir; !at.empty() && !fs::exists(fs::symlink_status(at, error)); at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return fs::is_directory(dir, error);
}

std::string XdgPaths::expandTilde(std::string_view path) {
    if (path.empty() || path.front() != '~') return std::string(path);
    const std::size_t slash = path.find('/');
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
        home = found->pw_dir;
    }
    return home + std::string(slash == std::string_view::npos ? std::string_view() : path.substr(slash));
}

} // namespace platform
