#pragma once
// The kit's own resource bundle: a "VeskKit" folder beside the application's
// resources. Looked up once, on first use, from any thread. Without it, kit
// resources behave as missing and their users fall back to built-in data.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Bundle.hpp"

class VeskKitBundle {
public:
    VeskKitBundle() = delete;

    static constexpr const char* kFolderName = "VeskKit";

    // The kit's bundle, or nothing when no candidate folder holds one.
    static const platform::Bundle* module();
    // A kit resource by name; nothing when the bundle or the resource is missing.
    static std::optional<std::filesystem::path> resource(const std::string& name);

    // Folders searched, in order: the main bundle's resources, then the share
    // folder beside the running executable.
    static std::vector<std::filesystem::path> candidateFolders();
    // The first candidate holding a kit folder.
    static std::optional<platform::Bundle> locate(const std::vector<std::filesystem::path>& candidates);
};
