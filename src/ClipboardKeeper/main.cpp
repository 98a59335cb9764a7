// glimra-clipboard-keeper: keeps a copy on the clipboard after the program that
// made it has exited. It reads the prepared formats from a private file, goes
// into the background, takes the CLIPBOARD selection, reports "ready <pid>" on
// standard output and serves the formats until another client takes over.
//
//   glimra-clipboard-keeper <payload-file>
//
// The payload file must be a regular file of ours that only we can read; it is
// removed as soon as it has been read.

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <fcntl.h>
#include <poll.h>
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
    struct stat st{};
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
    ::unlink(argv[1]);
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

    keeper::SelectionOwner owner(std::move(*formats));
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
