#pragma once
// Per-process test isolation and paths into the source and build trees.

#include <filesystem>

namespace testsupport {

class TestEnvironment {
public:
    // Points HOME and every XDG folder at a fresh temporary tree of this
    // process, and gives it a D-Bus session bus of its own.
    static void isolateProcess();
    static void cleanUp();
    static const std::filesystem::path& root();
    static const char* qpaPlatform();
    static std::filesystem::path sourceDir(); // the repository
    static std::filesystem::path binaryDir(); // the build tree
    static std::filesystem::path shareDir();  // build/share/glimra
};

// A temporary folder removed when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& rel) const { return path_ / rel; }

private:
    std::filesystem::path path_;
};

} // namespace testsupport
