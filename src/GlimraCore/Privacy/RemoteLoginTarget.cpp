#include "GlimraCore/Privacy/RemoteLoginTarget.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace glimra::privacy {

namespace {

// Commands whose arguments name a login on another machine as "user@host".
constexpr auto kRemoteLoginCommands = std::to_array<std::string_view>(
    {"ssh", "scp", "sftp", "rsync", "mosh", "sshfs", "autossh", "ssh-copy-id", "telnet", "rlogin"});

std::string utf8Of(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Whether a word of the pipeline step before `start` (a command given by
// its path too: "/usr/bin/ssh") is a remote login's command.
bool followsRemoteLoginCommand(const icu::UnicodeString& line, int32_t start) {
    int32_t from = start;
    while (from > 0 && !u_strchr(u"|;&", line.charAt(from - 1))) --from;
    for (int32_t i = from; i < start;) {
        while (i < start && u_isUWhiteSpace(line.charAt(i))) ++i;
        int32_t end = i;
        while (end < start && !u_isUWhiteSpace(line.charAt(end))) ++end;
        const int32_t slash = line.tempSubStringBetween(i, end).lastIndexOf(u'/');
        const std::string word = utf8Of(line.tempSubStringBetween(slash < 0 ? i : i + slash + 1, end));
        if (std::find(kRemoteLoginCommands.begin(), kRemoteLoginCommands.end(), word) != kRemoteLoginCommands.end())
            return true;
        i = end;
    }
    return false;
}

} // namespace

bool isRemoteLoginTarget(const icu::UnicodeString& line, int32_t start, int32_t end) {
    // "host:path" is where a remote copy or a repository lives; a mail has no path.
    if (end + 1 < line.length() && line.charAt(end) == u':' && !u_isUWhiteSpace(line.charAt(end + 1))) return true;
    if (start >= 3 && line.tempSubStringBetween(start - 3, start) == icu::UnicodeString(u"://")) return true;
    return followsRemoteLoginCommand(line, start);
}

} // namespace glimra::privacy
