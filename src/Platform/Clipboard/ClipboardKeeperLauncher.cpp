/*
 * Passes clipboard contents to a separate helper process that can outlive this one. handOff()
 * encodes the formats, writes them to a file in the runtime folder and starts the helper with that
 * path as its argument. It then waits on a pipe tied to the helper's standard output for a line
 * starting with "ready ". The file and the pipe are released on the failure paths as well, and
 * failures surface as ClipboardError.
 */
#include "Platform/Clipboard/ClipboardKeeperLauncher.hpp"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Clipboard/ClipboardFormats.hpp"
#include "Platform/Clipboard/ClipboardKeeperPayload.hpp"
#include "Platform/Numbers.hpp"
#include "Platform/XdgPaths.hpp"

extern char** environ;

namespace platform {
namespace fs = std::filesystem;

namespace {

constexpr auto kReadyTimeout = std::chrono::seconds(10);
// Checked before each read of up to 128 bytes, so a reply can grow to 511 + 128 = 639 bytes at
// most.
constexpr std::size_t kMaxReplyBytes = 512;

// X clients ask for text under several names; the keeper answers each of them.
std::vector<keeperpayload::Entry> targetsFor(const ClipboardContents& contents) {
    std::vector<keeperpayload::Entry> entries;
    for (const auto& format : contents) {
        std::string bytes = format.bytes.toStdString();
        if (format.mimeType == clipboardformats::kPlainText) {
            entries.emplace_back("text/plain;charset=utf-8", bytes);
            entries.emplace_back("UTF8_STRING", bytes);
        }
        // The format's own name goes last because it moves the bytes that the aliases above had to
        // copy.
        entries.emplace_back(format.mimeType, std::move(bytes));
    }
    return entries;
}

void writeAll(int fd, const std::string& bytes, const std::string& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the next one continues from done.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw ClipboardError("Cannot write " + path + ": " + std::strerror(errno));
        done += static_cast<std::size_t>(n);
    }
}

std::string writePayloadFile(const std::string& payload) {
    std::string path = (XdgPaths::runtimeDir() / (std::string(keeperpayload::kFilePrefix) + "XXXXXX")).string();
    // mkostemp creates the file exclusively with mode 0600.
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0)
        throw ClipboardError("Cannot create a file in the runtime folder: " + std::string(std::strerror(errno)));
    // A half-written payload must not stay behind. After success the caller owns the file and has
    // to remove it.
    try {
        writeAll(fd, payload, path);
    } catch (...) {
        ::close(fd);
        ::unlink(path.c_str());
        throw;
    }
    ::close(fd);
    return path;
}

// Reads the helper's answer line until it closes its end or time runs out.
std::string readReply(int fd) {
    std::string reply;
    // One deadline for the whole reply: neither an interrupted poll nor a helper that answers byte
    // by byte extends it.
    const auto deadline = std::chrono::steady_clock::now() + kReadyTimeout;
    while (reply.size() < kMaxReplyBytes && reply.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd descriptor{fd, POLLIN, 0};
        const int ready = ::poll(&descriptor, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[128];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    // Without a newline find() gives npos, and substr() then keeps the whole text.
    return reply.substr(0, reply.find('\n'));
}

} // namespace

fs::path ClipboardKeeperLauncher::defaultExecutable() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) return "glimra-clipboard-keeper";
    // A program at /usr/bin/tool gives /usr/libexec/glimra-clipboard-keeper.
    return (self.parent_path() / ".." / "libexec" / "glimra-clipboard-keeper").lexically_normal();
}

// Returns the process number the helper reports, not that of the child started here, which has
// ended by then. Blocks for up to kReadyTimeout while waiting for the answer.
pid_t ClipboardKeeperLauncher::handOff(const ClipboardContents& contents, const fs::path& executable) {
    const auto payload = keeperpayload::encode(targetsFor(contents));
    if (!payload) throw ClipboardError("The clipboard contents can't be handed to the keeper.");
    if (::access(executable.c_str(), X_OK) != 0)
        throw ClipboardError("The clipboard keeper is missing: " + executable.string());
    const std::string payloadPath = writePayloadFile(*payload);

    int replyPipe[2];
    if (::pipe2(replyPipe, O_CLOEXEC) != 0) {
        ::unlink(payloadPath.c_str());
        throw ClipboardError("Cannot create a pipe: " + std::string(std::strerror(errno)));
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Both pipe ends close on exec, but the copy made by dup2 does not, so the helper holds the
    // pipe only as its standard output.
    posix_spawn_file_actions_adddup2(&actions, replyPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGHUP);
    sigaddset(&defaults, SIGTERM);
    // Blocked and ignored signals survive an exec. Without this reset, a caller that blocks or
    // ignores SIGTERM would pass that on, and the SIGTERM sent below could fail to end the child.
    // The new session keeps the helper clear of this terminal's hang-up.
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string program = executable.string();
    std::string argument = payloadPath;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int spawnError = ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(replyPipe[1]);
    // posix_spawn returns its error number instead of setting errno.
    if (spawnError != 0) {
        ::close(replyPipe[0]);
        ::unlink(payloadPath.c_str());
        throw ClipboardError("Cannot start the clipboard keeper: " + std::string(std::strerror(spawnError)));
    }

    // This side's write end is closed by now, so a helper that exits without answering ends the
    // read at once rather than after 10 seconds.
    const std::string reply = readReply(replyPipe[0]);
    ::close(replyPipe[0]);
    ::unlink(payloadPath.c_str()); // normally gone already

    // The started process forks the long-lived helper and ends at once.
    constexpr std::string_view kReady = "ready ";
    // "ready 1234" yields 1234; a number that can't be parsed falls through to the throw. Without
    // a ready line, the WNOHANG call gives 0 only while the child still runs, and a child that has
    // ended is reaped by that call and gets no signal.
    if (reply.rfind(kReady, 0) == 0) {
        ::waitpid(child, nullptr, 0);
        if (const auto pid = numbers::parseInt(std::string_view(reply).substr(kReady.size())))
            return static_cast<pid_t>(*pid);
    } else if (::waitpid(child, nullptr, WNOHANG) == 0) {
        ::kill(child, SIGTERM);
        ::waitpid(child, nullptr, 0);
    }
    throw ClipboardError("The clipboard keeper did not take the clipboard" +
                         (reply.empty() ? std::string(".") : ": " + reply));
}

} // namespace platform
