#pragma once
// Hands clipboard contents to the keeper helper (libexec/glimra-clipboard-keeper),
// which owns the X clipboard after the calling program has exited. The helper
// is started with an argument vector in a session of its own; the contents go
// through a 0600 file in the runtime folder that the helper removes at once.
// Any thread; it blocks until the helper owns the clipboard or has failed.

#include <filesystem>
#include <sys/types.h>

#include "Platform/Clipboard/Clipboard.hpp"

namespace platform {

class ClipboardKeeperLauncher {
public:
    // <folder of this executable>/../libexec/glimra-clipboard-keeper
    static std::filesystem::path defaultExecutable();

    // Returns the process id of the helper serving the contents. Throws
    // ClipboardError with the reason when it could not take the clipboard.
    static pid_t handOff(const ClipboardContents& contents,
                         const std::filesystem::path& executable = defaultExecutable());
};

} // namespace platform
