/*
 * Finds the kit's resource folder and answers lookups from it. The candidate list is searched in
 * order, and the outcome, found or not, is kept for the rest of the process, so a folder that
 * appears after the first lookup goes unnoticed.
 */
#include "VeskKit/Foundation/VeskKitBundle.hpp"

#include <system_error>

namespace fs = std::filesystem;

std::vector<fs::path> VeskKitBundle::candidateFolders() {
    std::vector<fs::path> candidates;
    candidates.push_back(platform::Bundle::main().resourcesDir());
    // The code lives in the executable, so its bundle is the share folder
    // beside it even when GLIMRA_SHARE_DIR points the main bundle elsewhere.
    const fs::path executable = platform::Bundle::executablePath();
    // An executable at /usr/bin/app gives /usr/share/glimra: one parent step drops the file name,
    // the other its folder.
    if (!executable.empty()) candidates.push_back(executable.parent_path().parent_path() / "share" / "glimra");
    return candidates;
}

std::optional<platform::Bundle> VeskKitBundle::locate(const std::vector<fs::path>& candidates) {
    for (const auto& folder : candidates) {
        if (folder.empty()) continue;
        platform::Bundle bundle(folder / kFolderName);
        if (bundle.exists()) return bundle;
    }
    return std::nullopt;
}

const platform::Bundle* VeskKitBundle::module() {
    // A function-local static is initialised once even with concurrent first callers, and the
    // returned pointer refers into it.
    static const std::optional<platform::Bundle> bundle = locate(candidateFolders());
    return bundle ? &*bundle : nullptr;
}

std::optional<fs::path> VeskKitBundle::resource(const std::string& name) {
    const platform::Bundle* bundle = module();
    if (!bundle) return std::nullopt;
    return bundle->resource(name);
}
