#pragma once
// The XDG base folders and the product folders placed in them. Every path is
// computed from the environment on each call; nothing is created unless asked.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class XdgPaths {
public:
    static std::filesystem::path home();
    static std::filesystem::path configHome(); // $XDG_CONFIG_HOME or ~/.config
    static std::filesystem::path dataHome();   // $XDG_DATA_HOME or ~/.local/share
    static std::filesystem::path stateHome();  // $XDG_STATE_HOME or ~/.local/state
    static std::filesystem::path cacheHome();  // $XDG_CACHE_HOME or ~/.cache
    // $XDG_RUNTIME_DIR when set and usable, else a 0700 folder of our own under
    // the cache home. Never a shared /tmp path.
    static std::filesystem::path runtimeDir();

    // Stands for the other platform's "Application Support".
    static std::filesystem::path applicationSupport() { return dataHome(); }
    static std::filesystem::path glimraConfigDir();                   // config/Glimra
    static std::filesystem::path suiteConfigDir();                    // config/Tavrel
    static std::filesystem::path glimraDataDir();                     // data/Glimra
    static std::filesystem::path suiteDataDir();                      // data/Tavrel
    static std::filesystem::path logsDir(const std::string& appName); // state/Tavrel/<App>/logs
    static std::filesystem::path downloadsDir();

    // Creates the folder and its parents; `privateMode` makes the last one 0700.
    static bool ensureDirectory(const std::filesystem::path& dir, bool privateMode = false);
    // Creates every missing folder on the way with mode 0700. Below an XDG
    // base folder, the folders of ours that are already there lose group and
    // other access: `dir` and those between the base and it (so a suite
    // folder some other store created 0755 becomes private too); a folder
    // elsewhere keeps its mode. True when `dir` is a folder afterwards.
    static bool ensurePrivateDirectory(const std::filesystem::path& dir);

    // "~" and "~/x" become the home folder, "~user/x" that user's home; any
    // other text, or an unknown user, comes back unchanged.
    static std::string expandTilde(std::string_view path);
};

} // namespace platform
