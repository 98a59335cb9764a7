#pragma once
// The records through which the desktop knows an installed application: a
// desktop entry (".desktop", group "Desktop Entry") and a D-Bus activation
// file (".service", group "D-BUS Service"). Both are key files; this reads
// one group of one and splits an Exec line into arguments. Stateless; any
// thread.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class VeskDesktopRecord {
public:
    static constexpr std::uintmax_t maxFileBytes = 64 * 1024;

    // The keys of `group` (localised keys such as "Name[tr]" left out), their
    // values unescaped (\s \n \t \r \\). Nothing when the file is not a
    // regular file of at most maxFileBytes of UTF-8 or lacks the group.
    static std::optional<VeskDesktopRecord> read(const std::filesystem::path& file, std::string_view group);
    static std::optional<VeskDesktopRecord> parse(std::string_view text, std::string_view group);

    std::optional<std::string> value(const std::string& key) const;
    // The value is exactly "true".
    bool flag(const std::string& key) const;

    // An Exec value as arguments: blanks separate them; double or single
    // quotes group, and a backslash escapes the next character (inside double
    // quotes only " ` $ and \). With `fieldCodes` (desktop entries) "%%" is
    // "%", an argument that is one field code (%f, %U, %i, ...) is dropped and
    // other field codes are removed. Nothing when a quote is left open or no
    // argument remains.
    static std::optional<std::vector<std::string>> splitExec(std::string_view exec, bool fieldCodes);

    // $XDG_DATA_HOME, then each absolute folder of $XDG_DATA_DIRS (default
    // /usr/local/share and /usr/share): where applications/ and
    // dbus-1/services/ are looked up, first match winning.
    static std::vector<std::filesystem::path> dataDirectories();

private:
    std::map<std::string, std::string> keys_;
};
