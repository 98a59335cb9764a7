/*
 * Carries commands between the apps of the suite, either by running a command-line tool or by
 * leaving an envelope in a drop file and posting a notification. send and execute route alike:
 * headless kinds try the tool first and a running target second, while other kinds go to the
 * running app or launch it. The file must be written before the notification is posted, since the
 * notification carries no command and only tells the listener to look. The receiver renames the
 * file to claim it, deletes it, and checks target and age before its handler sees the envelope.
 * The Commands directory is the state that both sides share.
 */
#include "VeskKit/Interop/VeskSuiteCommandBus.hpp"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>

#include <unistd.h>

#include <QObject>
#include <QTimer>

#include "Platform/AtomicFile.hpp"
#include "Platform/XdgPaths.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

using Result = VeskSuiteCommandResult;
using Transport = VeskSuiteCommandTransport;

// Whole seconds of wall-clock time. Sender and receiver must use the same unit, because accepted
// subtracts one from the other.
std::int64_t nowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::string raw(VeskSuiteApp app) { return std::string(platform::rawValue(app)); }
std::string raw(VeskSuiteCommandKind kind) { return std::string(platform::rawValue(kind)); }

Result invalidProcess() {
    return {false,
            2,
            {},
            "Invalid target PID.",
            Transport::unavailable(),
            vesk::veskText("Invalid target process ID.", "Geçersiz hedef süreç kimliği.")};
}

Result dispatched(VeskSuiteCommandKind kind, VeskSuiteApp to, Transport transport) {
    return {true,
            0,
            {},
            {},
            transport,
            vesk::veskText("Dispatched " + raw(kind) + " to " + raw(to) + ".", raw(to) + " uygulamasına iletildi.")};
}

Result unavailableTarget(VeskSuiteApp to) {
    return {false,
            1,
            {},
            raw(to) + " is not installed or unavailable.",
            Transport::unavailable(),
            vesk::veskText(raw(to) + " is not installed.", raw(to) + " kurulu değil.")};
}

// An absent ID is fine, as many commands need none; a given ID of 0, 1 or below is refused before
// an envelope is built.
bool invalidPID(const std::optional<std::int32_t>& pid) { return pid && *pid < 2; }

} // namespace

// A given base directory gets "Commands" appended. startListening depends on this when it rebuilds
// a bus from the parent of commandsDirectory_.
VeskSuiteCommandBus::VeskSuiteCommandBus(std::optional<std::filesystem::path> baseDirectory)
    : commandsDirectory_(baseDirectory
                             ? *baseDirectory / "Commands"
                             : platform::XdgPaths::applicationSupport() / "Tavrel" / "SuiteTelemetry" / "Commands") {}

VeskSuiteCommandBus& VeskSuiteCommandBus::shared() {
    static VeskSuiteCommandBus bus(std::nullopt);
    return bus;
}

std::string VeskSuiteCommandBus::notificationName(VeskSuiteApp app) {
    return "com.tavrel.suite.command." + vesk::suite::stem(app);
}

// There is one file per target app, so a second command sent before the first is picked up takes
// its place; this is not a queue.
std::filesystem::path VeskSuiteCommandBus::dropFile(VeskSuiteApp app) const {
    return commandsDirectory_ / (vesk::suite::stem(app) + "-cmd.json");
}

// False means that nothing was handed over, and callers must not notify or launch in that case.
// Errors from the write are caught here, so they too arrive as false. Mode 0600 limits the file to
// the current user.
bool VeskSuiteCommandBus::enqueue(const VeskSuiteCommandEnvelope& envelope) const {
    if (!platform::XdgPaths::ensurePrivateDirectory(commandsDirectory_)) return false;
    try {
        platform::AtomicFile::write(dropFile(envelope.targetApp), envelope.encoded(), {0600, false});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void VeskSuiteCommandBus::notify(VeskSuiteApp app) const { VeskSuiteNotifications::post(notificationName(app)); }

// Every call stamps a new ID and the current time, so the age that accepted measures starts here
// and not when the file is written.
VeskSuiteCommandEnvelope VeskSuiteCommandBus::makeEnvelope(VeskSuiteCommandKind kind, VeskSuiteApp from,
                                                           VeskSuiteApp to, std::optional<std::int32_t> targetPID,
                                                           std::optional<std::string> targetName,
                                                           std::optional<std::string> payload) const {
    return {VeskSuiteCommandEnvelope::newID(),
            nowSeconds(),
            from,
            to,
            kind,
            targetPID,
            std::move(targetName),
            std::move(payload)};
}

// For a headless command true means only that the work was started or handed over. Callers that
// need the outcome use execute.
bool VeskSuiteCommandBus::send(VeskSuiteCommandKind kind, VeskSuiteApp from, VeskSuiteApp to,
                               std::optional<std::int32_t> targetPID, std::optional<std::string> targetName,
                               std::optional<std::string> payload, bool launchIfNeeded, bool bringToFront) const {
    if (invalidPID(targetPID)) return false;
    const auto envelope = makeEnvelope(kind, from, to, targetPID, std::move(targetName), std::move(payload));
    const auto style = vesk::suite::executionStyle(kind);
    if (style == VeskSuiteCommandExecutionStyle::headlessFeature) {
        const auto call = VeskSuiteCLIBridge::invocation(envelope);
        // Tests for a command line and a tool up front, so that the caller learns at once whether
        // this route exists. The tool belongs to the app that the kind implies, while the fallback
        // below addresses the parameter to.
        if (call && vesk::suite::cliExecutablePath(call->targetApp, {})) {
            // The tool can take up to kSendTimeoutSeconds, so it runs on its own thread and its
            // result is dropped. The lambda owns a copy of the envelope and does not touch this
            // object, as the detached thread may outlive the call.
            std::thread([envelope] {
                const auto again = VeskSuiteCLIBridge::invocation(envelope);
                if (!again) return;
                if (const auto tool = vesk::suite::cliExecutablePath(again->targetApp, {}))
                    VeskSuiteCLIBridge::runExecutable(*tool, again->arguments, kSendTimeoutSeconds);
            }).detach();
            return true;
        }
        // A headless command never launches the target, so launchIfNeeded has no effect on this
        // path.
        if (vesk::suite::isRunning(to) && enqueue(envelope)) {
            notify(to);
            return true;
        }
        return false;
    }
    // Only kinds of the openUI style may come to the front, and only if the caller asks for it.
    const bool activate = style == VeskSuiteCommandExecutionStyle::openUI && bringToFront;
    if (vesk::suite::isRunning(to)) {
        if (!enqueue(envelope)) return false;
        notify(to);
        // The target is already running, so this call only serves to bring it forward; its result
        // does not change the answer.
        if (activate) vesk::suite::launch(to);
        return true;
    }
    // The order of the tests matters: the file is written only when a launch is allowed and
    // possible, and before the launch, so that the new process finds it in its delayed check.
    if (!launchIfNeeded || !vesk::suite::isInstalled(to) || !enqueue(envelope)) return false;
    return vesk::suite::launch(to);
}

// Takes the same route as send but waits for the tool and returns its result. It can block for the
// whole time-out, so it does not belong on the GUI thread.
VeskSuiteCommandResult
VeskSuiteCommandBus::execute(VeskSuiteCommandKind kind, VeskSuiteApp from, VeskSuiteApp to,
                             std::optional<std::int32_t> targetPID, std::optional<std::string> targetName,
                             std::optional<std::string> payload, bool launchIfNeeded, bool bringToFront,
                             const std::vector<std::string>& extraCLISearchDirectories, double timeoutSeconds) const {
    if (invalidPID(targetPID)) return invalidProcess();
    const auto envelope = makeEnvelope(kind, from, to, targetPID, std::move(targetName), std::move(payload));
    const auto style = vesk::suite::executionStyle(kind);
    if (style == VeskSuiteCommandExecutionStyle::headlessFeature) {
        // Any result ends the call, including one from a tool that failed or timed out. The drop
        // file is tried only when no tool was started, so a command is not carried out twice.
        if (auto result = VeskSuiteCLIBridge::runCLI(envelope, extraCLISearchDirectories, timeoutSeconds))
            return *result;
        if (vesk::suite::isRunning(to)) {
            if (!enqueue(envelope))
                return {false,
                        1,
                        {},
                        "Failed to enqueue silent IPC command.",
                        Transport::liveDaemonSilentIPC(),
                        vesk::veskText("Failed to send command to " + raw(to) + ".",
                                       raw(to) + " uygulamasına komut gönderilemedi.")};
            notify(to);
            // Success here means that the command was delivered. The running app does not report
            // back, so the output fields stay empty.
            return {true,
                    0,
                    {},
                    {},
                    Transport::liveDaemonSilentIPC(),
                    vesk::veskText("Sent " + raw(kind) + " silently to running " + raw(to) + ".",
                                   raw(to) + " arka plan işlemine sessizce iletildi.")};
        }
        return {false,
                127,
                {},
                raw(to) + " CLI is unavailable and " + raw(to) + " is not running.",
                Transport::unavailable(),
                vesk::veskText(raw(to) + " CLI not found and app is not running in background.",
                               raw(to) + " CLI bulunamadı ve arka planda çalışmıyor.")};
    }
    const bool activate = style == VeskSuiteCommandExecutionStyle::openUI && bringToFront;
    if (vesk::suite::isRunning(to)) {
        if (!enqueue(envelope)) return unavailableTarget(to);
        notify(to);
        if (activate) vesk::suite::launch(to);
        return dispatched(kind, to, Transport::liveDaemonSilentIPC());
    }
    // The steps run from left to right and stop at the first that fails, and each failure gives
    // the same "not installed or unavailable" result.
    if (!launchIfNeeded || !vesk::suite::isInstalled(to) || !enqueue(envelope) || !vesk::suite::launch(to))
        return unavailableTarget(to);
    return dispatched(kind, to, Transport::guiLaunch());
}

// The age limit works in both directions, which also rejects timestamps too far in the future.
// With now = 1000 and a limit of 30, timestamps from 970 to 1030 pass and 969 does not. The
// negated <= makes a NaN limit reject everything.
std::optional<VeskSuiteCommandEnvelope> VeskSuiteCommandBus::accepted(const std::string& bytes, VeskSuiteApp app,
                                                                      std::int64_t now, double maxAgeSeconds) const {
    auto envelope = VeskSuiteCommandEnvelope::decode(bytes);
    if (!envelope || envelope->targetApp != app) return std::nullopt;
    if (!(std::fabs(static_cast<double>(envelope->timestamp - now)) <= maxAgeSeconds)) return std::nullopt;
    return envelope;
}

// Takes the command at most once. The file is gone after a successful claim, even if its content
// then proves unreadable, too old or meant for another app, so a bad command is not tried again.
std::optional<VeskSuiteCommandEnvelope> VeskSuiteCommandBus::consumePendingCommand(VeskSuiteApp app, std::int64_t now,
                                                                                   double maxAgeSeconds) const {
    // Together with the process ID this keeps claim names distinct, even across several bus
    // objects and threads in one process.
    static std::atomic<unsigned> counter{0};
    const auto file = dropFile(app);
    // The claim name ends in neither "-cmd.json" nor ".json", so no reader mistakes it for a drop file.
    const auto claimed = commandsDirectory_ / ("." + file.filename().string() + ".claimed." + std::to_string(getpid()) +
                                               "." + std::to_string(counter++));
    // The rename decides who gets the command: when two readers compete, one succeeds and the
    // other finds no file and returns nothing. Having no pending command ends here as well.
    if (std::rename(file.c_str(), claimed.c_str()) != 0) return std::nullopt;
    // Reads the claimed copy, at most 1048576 bytes, so a new command written to the drop file
    // meanwhile is left alone.
    const auto read = platform::AtomicFile::readAtMost(claimed, 1 << 20);
    std::error_code ignored;
    std::filesystem::remove(claimed, ignored);
    if (read.status != platform::AtomicFile::BoundedRead::Status::read) return std::nullopt;
    return accepted(read.bytes, app, now, maxAgeSeconds);
}

// Applies the same checks as consumePendingCommand but leaves the file in place, so a later
// consume may still find the command or may lose it to another reader.
std::optional<VeskSuiteCommandEnvelope> VeskSuiteCommandBus::peekPendingCommand(VeskSuiteApp app, std::int64_t now,
                                                                                double maxAgeSeconds) const {
    const auto read = platform::AtomicFile::readAtMost(dropFile(app), 1 << 20);
    if (read.status != platform::AtomicFile::BoundedRead::Status::read) return std::nullopt;
    return accepted(read.bytes, app, now, maxAgeSeconds);
}

// Checks for a command on each notification and once more after a delay. The caller must keep the
// returned observer for as long as it wants to listen.
std::unique_ptr<VeskSuiteNotificationObserver>
VeskSuiteCommandBus::startListening(VeskSuiteApp app,
                                    std::function<void(const VeskSuiteCommandEnvelope&)> handler) const {
    const auto base = commandsDirectory_.parent_path();
    // Captures copies and builds its own bus, so the callback stays valid after this object is
    // gone. If several notifications arrive for one file, the first check consumes it and the
    // others find nothing.
    auto check = [base, app, handler] {
        const VeskSuiteCommandBus bus(base);
        if (const auto envelope = bus.consumePendingCommand(app, nowSeconds(), kListenerMaxAgeSeconds))
            handler(*envelope);
    };
    // The zero delay moves the work out of the notification callback and into the next turn of the
    // event loop.
    auto observer = VeskSuiteNotifications::observe(notificationName(app),
                                                    [check](const std::string&) { QTimer::singleShot(0, check); });
    // Without a bus a launched target still finds the command written before it started.
    QObject* context = observer.get();
    // With the observer as context, Qt drops the delayed check if the observer is destroyed first.
    if (context)
        QTimer::singleShot(kDelayedCheckMilliseconds, context, check);
    else
        QTimer::singleShot(kDelayedCheckMilliseconds, check);
    return observer;
}

// The notification says only that something changed, so the handler has to reload the data itself.
// It too runs from the event loop and not inside the callback.
std::unique_ptr<VeskSuiteNotificationObserver>
VeskSuiteCommandBus::observeDataChanged(VeskSuiteApp app, std::function<void()> handler) const {
    return VeskSuiteNotifications::observe(VeskSuiteCLIBridge::dataChangedNotificationName(app),
                                           [handler](const std::string&) { QTimer::singleShot(0, handler); });
}
