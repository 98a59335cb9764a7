/*
 * Starts a child process with posix_spawn and collects what it writes, in a single polling loop on
 * the calling thread. Each read is kept in the result, cut to a tail limit, and passed on to the
 * callback, if there is one, in whole UTF-8 characters. The same loop watches for the child's exit
 * and for a cancellation that another thread may raise through the mutex-guarded token. The order
 * at the end matters: pipes closed, token detached, the group signalled a last time if cancelled,
 * and only then the child reaped.
 */
#include "VeskKit/Interop/VeskProcessRunner.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Text.hpp"
#include "VeskKit/Localization/VeskText.hpp"

extern char** environ;

namespace {

// Bytes at the end of `bytes` that begin a UTF-8 sequence not yet complete.
std::size_t incompleteTail(std::string_view bytes) {
    const std::size_t n = bytes.size();
    // Three bytes back is far enough, as the longest sequence has four. For text ending in E2 82,
    // the 82 is a continuation byte, then E2 at back = 2 announces three bytes, so 2 is returned.
    // With AC added, E2 is found at back = 3 and the result is 0.
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const auto c = static_cast<unsigned char>(bytes[n - back]);
        if ((c & 0xC0) == 0x80) continue; // continuation byte: look further back
        std::size_t length = 1;
        if ((c & 0xE0) == 0xC0)
            length = 2;
        else if ((c & 0xF0) == 0xE0)
            length = 3;
        else if ((c & 0xF8) == 0xF0)
            length = 4;
        return length > back ? back : 0;
    }
    return 0;
}

struct Stream {
    int fd = -1;
    std::string* buffer = nullptr;
    std::size_t limit = 0;
    std::string pendingText; // an incomplete UTF-8 sequence carried to the next read
};

void append(Stream& stream, const char* data, std::size_t size) {
    stream.buffer->append(data, size);
    // Drops the oldest bytes, so the end of the output survives. The cut may split a character;
    // stdoutString() and stderrString() turn the remains into U+FFFD.
    if (stream.buffer->size() > stream.limit) stream.buffer->erase(0, stream.buffer->size() - stream.limit);
}

void forward(Stream& stream, const char* data, std::size_t size,
             const std::function<void(const std::string&)>& onOutput) {
    if (!onOutput) return;
    stream.pendingText.append(data, size);
    const std::size_t tail = incompleteTail(stream.pendingText);
    const std::size_t ready = stream.pendingText.size() - tail;
    if (ready == 0) return;
    const std::string text = platform::text::sanitizeUtf8(std::string_view(stream.pendingText).substr(0, ready));
    stream.pendingText.erase(0, ready);
    onOutput(text);
}

struct Pipe {
    int fds[2] = {-1, -1};
    // Closes what is still open on every way out of run(), a throw included, so a descriptor
    // closed elsewhere must be set to -1.
    ~Pipe() {
        for (int fd : fds)
            if (fd >= 0) close(fd);
    }
};

std::vector<std::string> mergedEnvironment(const std::map<std::string, std::string>& overrides) {
    std::vector<std::string> list;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view item(*entry);
        const auto eq = item.find('=');
        if (eq != std::string_view::npos && overrides.count(std::string(item.substr(0, eq)))) continue;
        list.emplace_back(item);
    }
    for (const auto& [key, value] : overrides) list.push_back(key + "=" + value);
    return list;
}

} // namespace

std::string VeskProcessResult::stdoutString() const { return platform::text::sanitizeUtf8(stdout); }
std::string VeskProcessResult::stderrString() const { return platform::text::sanitizeUtf8(stderr); }

VeskProcessError VeskProcessError::binaryNotFound(const std::string& name) {
    return {Kind::binaryNotFound, vesk::veskText("Required executable '" + name + "' was not found.",
                                                 "Gerekli '" + name + "' aracı bulunamadı.")};
}

VeskProcessError VeskProcessError::nonZeroExit(std::int32_t code, const std::string& stderrText) {
    const std::string trimmed = platform::text::trimmed(stderrText);
    return {Kind::nonZeroExit, trimmed.empty() ? "Process exited with code " + std::to_string(code) + "." : trimmed};
}

VeskProcessError VeskProcessError::cancelled() {
    return {Kind::cancelled, vesk::veskText("Operation cancelled.", "İşlem iptal edildi.")};
}

VeskProcessError VeskProcessError::launchFailed(int error) {
    return {Kind::launchFailed, std::string("The process could not be started: ") + std::strerror(error) + "."};
}

bool VeskProcessCancellation::isCancelled() const {
    std::lock_guard guard(lock_);
    return cancelled_;
}

void VeskProcessCancellation::attach(pid_t processGroup) {
    std::lock_guard guard(lock_);
    group_ = processGroup;
    // cancel() may have come between the check at the top of run() and the spawn, when there was
    // no group to signal; the signal is sent here instead.
    if (cancelled_ && group_ > 0) kill(-group_, SIGTERM);
}

void VeskProcessCancellation::detach() {
    std::lock_guard guard(lock_);
    group_ = 0;
}

void VeskProcessCancellation::cancel() {
    std::lock_guard guard(lock_);
    // Only the first call sets the time. A repeated cancel() sends SIGTERM again but does not put
    // off the SIGKILL that run() counts from here.
    if (!cancelled_) cancelledAt_ = std::chrono::steady_clock::now();
    cancelled_ = true;
    // A negative number addresses the whole group. The test matters because kill with 0 would
    // signal our own process group.
    if (group_ > 0) kill(-group_, SIGTERM);
}

std::optional<std::chrono::steady_clock::time_point> VeskProcessCancellation::cancelledAt() const {
    std::lock_guard guard(lock_);
    return cancelledAt_;
}

VeskProcessResult VeskProcessRunner::run(const std::filesystem::path& executable,
                                         const std::vector<std::string>& arguments,
                                         const std::optional<std::filesystem::path>& workingDirectory,
                                         const std::optional<std::map<std::string, std::string>>& environment,
                                         bool captureFullStdout, VeskProcessCancellation* cancellation,
                                         const std::function<void(const std::string&)>& onOutput) {
    if (cancellation && cancellation->isCancelled()) throw VeskProcessError::cancelled();

    Pipe out, err;
    // Close-on-exec keeps these descriptors out of the child; the dup2 copies at 1 and 2 do not
    // inherit the flag and stay open.
    if (pipe2(out.fds, O_CLOEXEC) != 0 || pipe2(err.fds, O_CLOEXEC) != 0) throw VeskProcessError::launchFailed(errno);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err.fds[1], 2);
    if (workingDirectory) posix_spawn_file_actions_addchdir_np(&actions, workingDirectory->c_str());

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    // Ignored signals and the signal mask survive an exec, so the child would otherwise inherit
    // ours and could, for example, miss the SIGTERM of a cancellation.
    for (int sig : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&defaults, sig);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    // 0 makes the child's own number its group number, which is why pid can be passed to attach()
    // and negated for kill.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::string program = executable.string();
    std::vector<std::string> argStorage;
    argStorage.reserve(arguments.size() + 1);
    argStorage.push_back(program);
    argStorage.insert(argStorage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into argStorage, so the strings must be complete and unmoved from here until the
    // spawn; envp depends on envStorage in the same way.
    for (auto& arg : argStorage) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStorage;
    std::vector<char*> envp;
    if (environment) {
        envStorage = mergedEnvironment(*environment);
        for (auto& entry : envStorage) envp.push_back(entry.data());
        envp.push_back(nullptr);
    }

    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environment ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) throw VeskProcessError::launchFailed(spawned);
    // While we hold a write end ourselves, read would never report the end of the stream.
    close(out.fds[1]);
    out.fds[1] = -1;
    close(err.fds[1]);
    err.fds[1] = -1;
    if (cancellation) cancellation->attach(pid);

    VeskProcessResult result;
    Stream streams[2];
    streams[0] = {out.fds[0], &result.stdout, captureFullStdout ? kFullStdoutLimit : kTailLimit, {}};
    streams[1] = {err.fds[0], &result.stderr, kTailLimit, {}};

    using Clock = std::chrono::steady_clock;
    // The child is reaped only once nothing signals its group any more: until
    // then its zombie keeps the number, so no other process can take it.
    bool exited = false;
    std::optional<Clock::time_point> drainUntil;
    bool killed = false;
    char chunk[65536];
    for (;;) {
        pollfd fds[2];
        nfds_t count = 0;
        Stream* order[2];
        for (auto& stream : streams)
            if (stream.fd >= 0) {
                fds[count] = {stream.fd, POLLIN, 0};
                order[count++] = &stream;
            }
        // Closed pipes alone do not end the loop: a child can close its output and keep running.
        if (count == 0 && exited) break;
        if (drainUntil && Clock::now() >= *drainUntil) break;
        // The 20 ms limit lets the exit and cancellation checks below run even when the child is
        // silent. With both pipes closed, the sleep keeps the same pace.
        const int ready = count ? poll(fds, count, 20) : (usleep(20000), 0);
        for (nfds_t i = 0; ready > 0 && i < count; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(order[i]->fd, chunk, sizeof chunk);
            if (n > 0) {
                append(*order[i], chunk, static_cast<std::size_t>(n));
                forward(*order[i], chunk, static_cast<std::size_t>(n), onOutput);
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                close(order[i]->fd);
                order[i]->fd = -1;
            }
        }
        if (!exited) {
            siginfo_t info{};
            // WNOWAIT leaves the zombie in place. With WNOHANG a child still running also gives 0,
            // so si_pid, zeroed beforehand, tells the two apart.
            if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
                exited = true;
                drainUntil = Clock::now() + kDrainDeadline;
            } else if (cancellation && !killed) {
                const auto since = cancellation->cancelledAt();
                if (since && Clock::now() - *since >= kKillDelay) {
                    kill(-pid, SIGKILL);
                    killed = true;
                }
            }
        }
    }
    for (auto& stream : streams)
        if (stream.fd >= 0) {
            close(stream.fd);
            stream.fd = -1;
        }
    // The descriptors were closed through the copies in streams; -1 stops the Pipe destructors
    // from closing them twice.
    out.fds[0] = err.fds[0] = -1;
    if (onOutput)
        for (auto& stream : streams)
            if (!stream.pendingText.empty()) onOutput(platform::text::sanitizeUtf8(stream.pendingText));
    bool cancelled = false;
    if (cancellation) {
        // After this a late cancel() finds no group to signal, but it can still set the flag that
        // the next line reads.
        cancellation->detach();
        cancelled = cancellation->isCancelled();
        if (cancelled) kill(-pid, SIGKILL); // whatever of the group outlived the child
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Cancellation outranks the exit status: the collected output is discarded even if the child
    // had ended normally.
    if (cancelled) throw VeskProcessError::cancelled();
    if (WIFSIGNALED(status)) {
        result.exitCode = WTERMSIG(status);
        result.terminatedBySignal = true;
    } else {
        result.exitCode = WEXITSTATUS(status);
    }
    return result;
}
