#pragma once
// The install tree seen as an application bundle: <prefix>/bin holds the
// executables, <prefix>/share/glimra the resources and the information file
// Info.plist. The build tree has the same shape.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace platform {

class Bundle {
public:
    // A bundle rooted at a resources folder (…/share/glimra).
    explicit Bundle(std::filesystem::path resourcesDir);

    // The bundle of the running executable: ../share/glimra from its resolved
    // path. `GLIMRA_SHARE_DIR` in the environment overrides it.
    static const Bundle& main();
    static std::filesystem::path executablePath();

    const std::filesystem::path& resourcesDir() const { return resourcesDir_; }
    std::filesystem::path infoPlistPath() const { return resourcesDir_ / "Info.plist"; }
    bool exists() const;

    // A string value of the information file; nothing when the file, the key or
    // a string value is missing.
    std::optional<std::string> infoString(const std::string& key) const;
    // The path of a resource when it exists.
    std::optional<std::filesystem::path> resource(const std::string& name) const;

    // Parses the string values of an XML property list's top-level dictionary.
    static std::optional<std::map<std::string, std::string>> readInfoPlist(const std::filesystem::path& file);

private:
    std::filesystem::path resourcesDir_;
};

} // namespace platform
