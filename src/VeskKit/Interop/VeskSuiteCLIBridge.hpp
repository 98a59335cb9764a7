#pragma once
// Does a sibling's background work through its command-line tool: finds the
// tool, turns a command envelope into an argument list, runs it under a
// time-out and condenses its output into a one-line result.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "VeskKit/Interop/VeskSuiteApp.hpp"
#include "VeskKit/Interop/VeskSuiteCommandKind.hpp"

struct VeskSuiteCLIInvocation {
    VeskSuiteApp targetApp = VeskSuiteApp::wrenlock;
    std::vector<std::string> arguments;
    bool operator==(const VeskSuiteCLIInvocation&) const = default;
};

struct VeskSuiteCommandTransport {
    enum class Kind { cli, liveDaemonSilentIPC, guiLaunch, unavailable };
    Kind kind = Kind::unavailable;
    std::string binaryName; // for cli: the file name of the tool that ran

    static VeskSuiteCommandTransport cli(std::string binaryName) { return {Kind::cli, std::move(binaryName)}; }
    static VeskSuiteCommandTransport liveDaemonSilentIPC() { return {Kind::liveDaemonSilentIPC, {}}; }
    static VeskSuiteCommandTransport guiLaunch() { return {Kind::guiLaunch, {}}; }
    static VeskSuiteCommandTransport unavailable() { return {Kind::unavailable, {}}; }
    bool operator==(const VeskSuiteCommandTransport&) const = default;
};

struct VeskSuiteCommandResult {
    bool succeeded = false;
    std::int32_t exitCode = 0; // -1: the run failed or timed out; 127: no tool
    std::string stdout;
    std::string stderr;
    VeskSuiteCommandTransport transport;
    std::string summary;
    bool operator==(const VeskSuiteCommandResult&) const = default;
};

namespace vesk::suite {

// Tool names tried in order: "<stem>-cli", "<stem>" (two siblings differ).
std::vector<std::string> cliBinaryNames(VeskSuiteApp app);
// Extra folders, the folder of the installed sibling, ~/.local/bin, then the
// general locator.
std::optional<std::filesystem::path> cliExecutablePath(VeskSuiteApp app,
                                                       const std::vector<std::string>& extraSearchDirectories);
inline bool isCLIAvailable(VeskSuiteApp app) { return cliExecutablePath(app, {}).has_value(); }

} // namespace vesk::suite

class VeskSuiteCLIBridge {
public:
    static std::string dataChangedNotificationName(VeskSuiteApp app);
    static void postDataChanged(VeskSuiteApp app);

    // Nothing when the kind has no command line or lacks what it needs. A
    // payload or name that would be a positional argument starting with "-"
    // gives nothing, so it can never be read as an option.
    static std::optional<VeskSuiteCLIInvocation> invocation(const VeskSuiteCommandEnvelope& envelope);

    // These block the calling thread while the tool runs; call them off the
    // GUI thread. The time-out (at least 1 s) is the only thing that stops a run.
    static std::optional<VeskSuiteCommandResult> runCLI(const VeskSuiteCommandEnvelope& envelope,
                                                        const std::vector<std::string>& extraSearchDirectories,
                                                        double timeoutSeconds);
    static VeskSuiteCommandResult runRawCLI(VeskSuiteApp app, const std::vector<std::string>& arguments,
                                            const std::vector<std::string>& extraSearchDirectories,
                                            double timeoutSeconds);
    static VeskSuiteCommandResult runExecutable(const std::filesystem::path& executable,
                                                const std::vector<std::string>& arguments, double timeoutSeconds);

    static std::string extractSummary(const std::string& stdoutText, const std::string& stderrText,
                                      const std::string& binaryName, std::int32_t exitCode);
    static std::string normalizeToggleAction(const std::optional<std::string>& payload);
    static std::optional<std::pair<std::string, std::string>>
    parsePathAndSQL(const std::optional<std::string>& payload, const std::optional<std::string>& targetName);
    // max(seconds, 1), and at most a day; a value that is not a number gives 1.
    static std::chrono::milliseconds clampedTimeout(double seconds);
};
