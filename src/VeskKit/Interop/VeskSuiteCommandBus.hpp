#pragma once
// Carries a command from one application of the suite to another: a drop file
// named after the target in the shared "Commands" folder followed by a suite
// notification, a launch of the installed target that finds the file when it
// starts listening, or (for headless kinds) the target's command-line tool.
// The drop files are the only state.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VeskKit/Interop/VeskSuiteCLIBridge.hpp"
#include "VeskKit/Interop/VeskSuiteCommandKind.hpp"
#include "VeskKit/Interop/VeskSuiteNotifications.hpp"

class VeskSuiteCommandBus {
public:
    static constexpr double kListenerMaxAgeSeconds = 25;
    static constexpr int kDelayedCheckMilliseconds = 350;
    static constexpr double kSendTimeoutSeconds = 45;

    // Without a base folder: $XDG_DATA_HOME/Tavrel/SuiteTelemetry/Commands.
    explicit VeskSuiteCommandBus(std::optional<std::filesystem::path> baseDirectory);
    static VeskSuiteCommandBus& shared();

    static std::string notificationName(VeskSuiteApp app);
    const std::filesystem::path& commandsDirectory() const { return commandsDirectory_; }
    std::filesystem::path dropFile(VeskSuiteApp app) const;

    // Writes the target's drop file (0600, atomically, in 0700 folders).
    bool enqueue(const VeskSuiteCommandEnvelope& envelope) const;

    // Starts a delivery and says whether one was started. GUI thread.
    bool send(VeskSuiteCommandKind kind, VeskSuiteApp from, VeskSuiteApp to, std::optional<std::int32_t> targetPID,
              std::optional<std::string> targetName, std::optional<std::string> payload, bool launchIfNeeded,
              bool bringToFront) const;
    // Performs the delivery and answers with its outcome. Blocks while a tool
    // runs: call it off the GUI thread.
    VeskSuiteCommandResult execute(VeskSuiteCommandKind kind, VeskSuiteApp from, VeskSuiteApp to,
                                   std::optional<std::int32_t> targetPID, std::optional<std::string> targetName,
                                   std::optional<std::string> payload, bool launchIfNeeded, bool bringToFront,
                                   const std::vector<std::string>& extraCLISearchDirectories,
                                   double timeoutSeconds) const;

    // Hands each new command of `app` to the handler on the GUI thread, and
    // looks once more 0.35 s after the start for a command written before it.
    // Listening stops when the returned observer is destroyed.
    std::unique_ptr<VeskSuiteNotificationObserver>
    startListening(VeskSuiteApp app, std::function<void(const VeskSuiteCommandEnvelope&)> handler) const;
    std::unique_ptr<VeskSuiteNotificationObserver> observeDataChanged(VeskSuiteApp app,
                                                                      std::function<void()> handler) const;

    // Claims the drop file (renamed away before it is read, so one reader at
    // most gets it), deletes it, and returns the command when it is addressed
    // to `app` and no further than `maxAgeSeconds` from `now`.
    std::optional<VeskSuiteCommandEnvelope> consumePendingCommand(VeskSuiteApp app, std::int64_t now,
                                                                  double maxAgeSeconds) const;
    std::optional<VeskSuiteCommandEnvelope> peekPendingCommand(VeskSuiteApp app, std::int64_t now,
                                                               double maxAgeSeconds) const;

private:
    VeskSuiteCommandEnvelope makeEnvelope(VeskSuiteCommandKind kind, VeskSuiteApp from, VeskSuiteApp to,
                                          std::optional<std::int32_t> targetPID, std::optional<std::string> targetName,
                                          std::optional<std::string> payload) const;
    std::optional<VeskSuiteCommandEnvelope> accepted(const std::string& bytes, VeskSuiteApp app, std::int64_t now,
                                                     double maxAgeSeconds) const;
    void notify(VeskSuiteApp app) const;

    std::filesystem::path commandsDirectory_;
};
