/*
 * Writes small /bin/sh scripts to disk with chosen permission bits and reads files back whole, so
 * that tests can launch real programs.
 */
#pragma once
// Small shell-script executables for the runner, locator and bridge tests.

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

namespace interoptest {

inline std::filesystem::path writeScript(const std::filesystem::path& path, const std::string& body,
                                         unsigned mode = 0755) {
    std::filesystem::create_directories(path.parent_path());
    {
        std::ofstream out(path, std::ios::trunc);
        out << "#!/bin/sh\n" << body << "\n";
    }
    // Runs after the inner scope has closed the file. Unlike file creation, chmod ignores the
    // umask, so 0777 really becomes 0777.
    chmod(path.c_str(), mode);
    return path;
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace interoptest
