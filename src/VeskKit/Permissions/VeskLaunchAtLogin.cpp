#include "VeskKit/Permissions/VeskLaunchAtLogin.hpp"

#include <sstream>
#include <string>
#include <system_error>

#include "Platform/AtomicFile.hpp"
#include "Platform/Bundle.hpp"
#include "Platform/Text.hpp"
#include "Platform/XdgPaths.hpp"

namespace {

constexpr const char* kEntryName = "glimra.desktop";
constexpr const char* kApplicationName = "Glimra";
// Ours is a few hundred bytes; a desktop entry of any size is still small.
constexpr std::uintmax_t kMaxEntryBytes = 64 * 1024;

// A desktop-entry Exec value for one program path: quoted, with the quoting
// escapes, then "%" doubled (field codes) and backslashes doubled again for
// the string-value level of the file.
std::string quotedExec(const std::string& program) {
    std::string exec = "\"";
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') exec += '\\';
        if (c == '%') exec += '%';
        exec += c;
    }
    exec += '"';
    std::string escaped;
    for (char c : exec) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

bool hasControlCharacters(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

} // namespace

std::filesystem::path VeskLaunchAtLogin::entryPath() {
    return platform::XdgPaths::configHome() / "autostart" / kEntryName;
}

bool VeskLaunchAtLogin::isEnabled() {
    // A FIFO, a device or a huge file in its place reads as no entry.
    const auto entry = platform::AtomicFile::readAtMost(entryPath(), kMaxEntryBytes);
    if (entry.status != platform::AtomicFile::BoundedRead::Status::read) return false;
    std::istringstream lines(entry.bytes);
    std::string line;
    bool inMainGroup = false;
    while (std::getline(lines, line)) {
        line = platform::text::trimmed(line);
        if (!line.empty() && line.front() == '[') {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = platform::text::trimmed(line.substr(0, equals));
        const std::string value = platform::text::trimmed(line.substr(equals + 1));
        if ((key == "Hidden" && value == "true") || (key == "X-GNOME-Autostart-enabled" && value == "false"))
            return false;
    }
    return true;
}

bool VeskLaunchAtLogin::setEnabled(bool enabled) { return setEnabled(enabled, platform::Bundle::executablePath()); }

bool VeskLaunchAtLogin::setEnabled(bool enabled, const std::filesystem::path& program) {
    if (!enabled) {
        std::error_code error;
        std::filesystem::remove(entryPath(), error);
        return !error;
    }
    const std::string path = program.string();
    // A line break in the path would start a new key in the entry.
    if (!program.is_absolute() || hasControlCharacters(path)) return false;
    std::string entry = "[Desktop Entry]\n";
    entry += "Type=Application\n";
    entry += "Name=" + std::string(kApplicationName) + "\n";
    entry += "Exec=" + quotedExec(path) + " " + kArgument + "\n";
    entry += "Terminal=false\n";
    entry += "X-GNOME-Autostart-enabled=true\n";
    try {
        platform::AtomicFile::write(entryPath(), entry);
        return true;
    } catch (const platform::FileError&) {
        return false;
    }
}
