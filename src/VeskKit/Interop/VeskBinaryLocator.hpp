#pragma once
// Finds a command-line executable by file name in a fixed order of folders.
// Keeps no state.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class VeskBinaryLocator {
public:
    // Candidates in order: <prefix>/bin and <prefix>/libexec (the prefix is
    // the folder above our own executable's), the extra folders, then
    // /usr/local/bin, /usr/bin, /bin and the absolute PATH entries. Relative
    // folders (extra or PATH) are never searched.
    static std::vector<std::filesystem::path> candidates(const std::string& name,
                                                         const std::vector<std::string>& extraSearchDirectories);
    // The first candidate that is a safe executable.
    static std::optional<std::filesystem::path> locate(const std::string& name,
                                                       const std::vector<std::string>& extraSearchDirectories);
    // A regular file (after links) that we may execute and that neither group
    // nor others may write.
    static bool isSafeExecutable(const std::filesystem::path& path);
};
