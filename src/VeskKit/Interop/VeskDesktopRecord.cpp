/*
 * Reads one group of a key file into a map and turns Exec values into argument lists. A file goes
 * through read, which bounds its size, then parse, which walks the lines and unescapes values as
 * it stores them; value and flag then query the map. splitExec works separately on a string the
 * caller has already fetched, so key-file escapes are resolved before quoting is. dataDirectories
 * lists the folders in which such files are looked up.
 */
#include "VeskKit/Interop/VeskDesktopRecord.hpp"

#include <cstdlib>

#include "Platform/AtomicFile.hpp"
#include "Platform/Text.hpp"
#include "Platform/XdgPaths.hpp"

namespace {

constexpr std::string_view kDefaultDataDirs = "/usr/local/share:/usr/share";

// The carriage return is trimmed at the end only, which lets files with CRLF line ends parse like
// the rest.
std::string_view trimmedBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Undoes the key-file layer of escaping. An Exec value containing two backslashes becomes one
// here, and splitExec then takes that one as its own escape.
std::string unescapeValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        // An unknown escape keeps both characters, so "\;" stays "\;" for the caller to interpret.
        default: out += '\\'; out += value[i];
        }
    }
    return out;
}

bool isFieldCode(char c) { return std::string_view("fFuUdDnNickvm").find(c) != std::string_view::npos; }

// "%%" becomes "%", other field codes go; nothing when the argument was one field code.
std::optional<std::string> withoutFieldCodes(const std::string& argument) {
    // Dropping the whole argument matters: a bare "%f" would otherwise become an empty string
    // passed to the program.
    if (argument.size() == 2 && argument[0] == '%' && isFieldCode(argument[1])) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < argument.size(); ++i) {
        // A percent sign at the very end is kept as text.
        if (argument[i] != '%' || i + 1 == argument.size()) {
            out += argument[i];
            continue;
        }
        // The index moves past the code letter whatever it is: "--file=%f" becomes "--file=" and
        // "50%%" becomes "50%".
        if (argument[++i] == '%') out += '%';
    }
    return out;
}

} // namespace

std::optional<VeskDesktopRecord> VeskDesktopRecord::read(const std::filesystem::path& file, std::string_view group) {
    const auto read = platform::AtomicFile::readAtMost(file, maxFileBytes);
    if (read.status != platform::AtomicFile::BoundedRead::Status::read) return std::nullopt;
    return parse(read.bytes, group);
}

std::optional<VeskDesktopRecord> VeskDesktopRecord::parse(std::string_view text, std::string_view group) {
    // Text that sanitising would alter is not valid as it stands, so it is refused rather than
    // repaired.
    if (platform::text::sanitizeUtf8(text) != text) return std::nullopt;
    VeskDesktopRecord record;
    bool inGroup = false, seen = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimmedBlanks(text.substr(0, end));
        // Advances before the line is examined, so each continue below still makes progress. The
        // last line needs no newline.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Only the first group of that name counts.
            inGroup = !seen && line.back() == ']' && line.substr(1, line.size() - 2) == group;
            // Remembers the match after the group ends, so a second group with the same name
            // closes the first instead of adding keys to it.
            seen = seen || inGroup;
            continue;
        }
        if (!inGroup) continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string key(trimmedBlanks(line.substr(0, equals)));
        // A localised key such as "Name[tr]" is skipped here.
        if (key.empty() || key.find('[') != std::string::npos) continue;
        // The first definition of a key wins.
        record.keys_.emplace(key, unescapeValue(trimmedBlanks(line.substr(equals + 1))));
    }
    // A group that is present but has no keys still gives a record, an empty one.
    if (!seen) return std::nullopt;
    return record;
}

std::optional<std::string> VeskDesktopRecord::value(const std::string& key) const {
    const auto it = keys_.find(key);
    if (it == keys_.end()) return std::nullopt;
    return it->second;
}

// A missing key compares unequal to "true", so it reads as false, as do "True" and "1".
bool VeskDesktopRecord::flag(const std::string& key) const { return value(key) == "true"; }

std::optional<std::vector<std::string>> VeskDesktopRecord::splitExec(std::string_view exec, bool fieldCodes) {
    std::vector<std::string> arguments;
    std::string current;
    // Tracks whether an argument has begun separately from its text, so that "" in quotes yields
    // an empty argument instead of vanishing.
    bool inArgument = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inArgument) arguments.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is cleared before reuse.
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == '\\') {
            // A backslash with nothing after it makes the whole value invalid.
            if (++i == exec.size()) return std::nullopt;
            current += exec[i];
        } else if (c == '\'') {
            const auto close = exec.find('\'', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            current.append(exec.substr(i + 1, close - i - 1));
            // Lands on the closing quote and the loop steps past it. The argument stays open, so
            // a'b c'd gives the single argument "ab cd".
            i = close;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i == exec.size()) return std::nullopt;
                if (exec[i] == '"') break;
                // Before other characters the backslash is literal: "a\b" in double quotes keeps
                // its backslash.
                if (exec[i] == '\\' && i + 1 < exec.size() &&
                    std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos)
                    ++i;
                current += exec[i];
            }
        } else {
            current += c;
        }
    }
    if (inArgument) arguments.push_back(std::move(current));
    // Runs after splitting, so a field code inside quotes is handled too, and text around a code
    // can't change where arguments break.
    if (fieldCodes) {
        std::vector<std::string> kept;
        for (const auto& argument : arguments)
            if (auto clean = withoutFieldCodes(argument)) kept.push_back(std::move(*clean));
        arguments = std::move(kept);
    }
    // The first argument names the program, so an empty one makes the list unusable; later
    // arguments may be empty.
    if (arguments.empty() || arguments.front().empty()) return std::nullopt;
    return arguments;
}

std::vector<std::filesystem::path> VeskDesktopRecord::dataDirectories() {
    std::vector<std::filesystem::path> folders{platform::XdgPaths::dataHome()};
    const char* set = std::getenv("XDG_DATA_DIRS");
    // An empty variable is treated like an unset one and gives the defaults.
    std::string_view list = set && *set ? std::string_view(set) : kDefaultDataDirs;
    while (!list.empty()) {
        const auto colon = list.find(':');
        const std::filesystem::path folder(list.substr(0, colon));
        if (folder.is_absolute()) folders.push_back(folder);
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return folders;
}
