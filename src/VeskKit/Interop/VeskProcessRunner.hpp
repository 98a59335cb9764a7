#pragma once
// Runs a command-line executable to completion without a shell: an argument
// vector, /dev/null as input, both output pipes drained as data arrives. The
// child leads its own process group; cancelling signals that group (SIGTERM,
// then SIGKILL two seconds later). The child is reaped only after the group's
// last signal, so its number, and the group's, cannot have gone to another
// process by then.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/types.h>

struct VeskProcessResult {
    // The exit status, or the signal number when a signal ended the process.
    std::int32_t exitCode = 0;
    bool terminatedBySignal = false;
    std::string stdout;
    std::string stderr;
    // UTF-8 with every invalid sequence replaced by U+FFFD.
    std::string stdoutString() const;
    std::string stderrString() const;
};

class VeskProcessError : public std::runtime_error {
public:
    enum class Kind { binaryNotFound, nonZeroExit, cancelled, launchFailed };

    static VeskProcessError binaryNotFound(const std::string& name);
    static VeskProcessError nonZeroExit(std::int32_t code, const std::string& stderrText);
    static VeskProcessError cancelled();
    static VeskProcessError launchFailed(int error);

    Kind kind() const { return kind_; }
    // The text a caller shows, in the current language where it is localized.
    std::string errorDescription() const { return what(); }

private:
    VeskProcessError(Kind kind, const std::string& description) : std::runtime_error(description), kind_(kind) {}
    Kind kind_;
};

// Shared between the thread that runs a process and any thread that stops it.
class VeskProcessCancellation {
public:
    bool isCancelled() const;
    // Stops the attached process group at once when already cancelled.
    void attach(pid_t processGroup);
    void detach();
    void cancel();
    // When cancel() first took effect.
    std::optional<std::chrono::steady_clock::time_point> cancelledAt() const;

private:
    mutable std::mutex lock_;
    bool cancelled_ = false;
    std::optional<std::chrono::steady_clock::time_point> cancelledAt_;
    pid_t group_ = 0;
};

class VeskProcessRunner {
public:
    static constexpr std::size_t kTailLimit = 32768;
    static constexpr std::size_t kFullStdoutLimit = 16 * 1024 * 1024;
    static constexpr std::chrono::seconds kKillDelay{2};
    // How long the pipes are drained once the child has exited (a grandchild
    // may hold them open).
    static constexpr std::chrono::milliseconds kDrainDeadline{500};

    // Blocks until the child has exited and its output is drained. Throws
    // VeskProcessError::cancelled when the token was (or became) cancelled,
    // launchFailed when the child could not start. A non-zero exit is a result.
    // `environment` overrides single variables of ours. `onOutput` gets every
    // complete UTF-8 piece of either stream, from the calling thread.
    static VeskProcessResult run(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                                 const std::optional<std::filesystem::path>& workingDirectory,
                                 const std::optional<std::map<std::string, std::string>>& environment,
                                 bool captureFullStdout, VeskProcessCancellation* cancellation,
                                 const std::function<void(const std::string&)>& onOutput);
};
