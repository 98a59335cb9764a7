// glimra-clipboard-keeper: keeps a copy on the clipboard after the program that
// made it has exited. It reads the prepared formats from a private file, goes
// into the background, takes the CLIPBOARD selection, reports "ready <pid>" on
// standard output and serves the formats until another client takes over.
//
//   glimra-clipboard-keeper <payload-file>
//
// The payload file must be a regular file of ours that only we can read; it is
// removed as soon as it has been read, but only when it is one the launcher
// made: its name pattern, directly in the runtime folder.

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "ClipboardKeeper/SelectionOwner.hpp"
#include "Platform/Clipboard/ClipboardKeeperPayload.hpp"

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitBadPayload = 3;
constexpr int kExitNoSelection = 4;

void writeLine(const std::string& line) {
    std::string_view rest = line;
    while (!rest.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, rest.data(), rest.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

bool readPrivateFile(const char* path, std::string& out) {
    const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const bool usable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
                        (st.st_mode & 0077) == 0 &&
                        static_cast<std::uint64_t>(st.st_size) <= platform::keeperpayload::kMaxTotalBytes;
    if (usable) {
        out.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        out.resize(done);
    }
    ::close(fd);
    return usable;
}

// True once the starter has stopped waiting for our answer (its end of the
// pipe is closed): taking the clipboard then would only lose what it holds.
bool starterGaveUp() {
    pollfd descriptor{STDOUT_FILENO, POLLOUT, 0};
    return ::poll(&descriptor, 1, 0) == 1 && (descriptor.revents & POLLERR) != 0;
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string canonical(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return {};
    std::string out(resolved);
    std::free(resolved);
    return out;
}

bool isPrivateFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 0077) == 0;
}

// The launcher's runtime folder: $XDG_RUNTIME_DIR when it is absolute and
// private, else "glimra-runtime" in the cache home.
std::string runtimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && isPrivateFolder(runtime)) return canonical(runtime);
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    std::string base;
    if (cache && cache[0] == '/')
        base = cache;
    else if (home && home[0] == '/')
        base = std::string(home) + "/.cache";
    else
        return {};
    return canonical(base + "/glimra-runtime");
}

bool isLaunchersPayload(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!platform::keeperpayload::isPayloadFileName(name)) return false;
    const std::string folder = runtimeFolder();
    return !folder.empty() && canonical(parentOf(path)) == folder;
}

void detachStdout() {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        writeLine("error: usage: glimra-clipboard-keeper <payload-file>\n");
        return kExitUsage;
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);

    std::string bytes;
    const bool read = readPrivateFile(argv[1], bytes);
    if (isLaunchersPayload(argv[1])) ::unlink(argv[1]);
    auto formats = read ? platform::keeperpayload::decode(bytes) : std::nullopt;
    bytes.clear();
    bytes.shrink_to_fit();
    if (!formats) {
        writeLine("error: unreadable payload\n");
        return kExitBadPayload;
    }

    // The process that started us waits for this one to end; the grandchild
    // lives on with no parent to outlive.
    const pid_t child = ::fork();
    if (child < 0) {
        writeLine("error: cannot fork\n");
        return kExitNoSelection;
    }
    if (child > 0) _exit(0);
    if (::chdir("/") != 0) {
        // Keeping the old working folder is harmless.
    }

    platform::keeper::SelectionOwner owner(std::move(*formats));
    if (starterGaveUp()) return kExitNoSelection;
    std::string reason;
    if (!owner.acquire(reason)) {
        writeLine("error: " + reason + "\n");
        return kExitNoSelection;
    }
    writeLine("ready " + std::to_string(::getpid()) + "\n");
    detachStdout();
    owner.run();
    return 0;
}
