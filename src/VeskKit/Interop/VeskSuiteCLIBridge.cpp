/*
 * Maps a command envelope to the arguments of one sibling's command-line tool, runs that tool
 * while the caller waits and reports the outcome as a result record. runCLI chains the steps:
 * invocation picks the app and arguments from the command kind, cliExecutablePath searches the
 * disk for a binary, and runExecutable starts it beside a timer thread that cancels it when the
 * time is up. extractSummary then reduces the captured output to one line. runRawCLI joins at the
 * search step with arguments its caller has built. No state outlives a call, so the methods share
 * nothing but their parameters.
 */
#include "VeskKit/Interop/VeskSuiteCLIBridge.hpp"

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QString>

#include "Platform/JSON.hpp"
#include "Platform/XdgPaths.hpp"
#include "VeskKit/Interop/VeskBinaryLocator.hpp"
#include "VeskKit/Interop/VeskProcessRunner.hpp"
#include "VeskKit/Interop/VeskSuiteNotifications.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

using Args = std::vector<std::string>;
using Kind = VeskSuiteCommandKind;

// Line ends as extractSummary counts them. CR and LF are tested one by one, so a CRLF pair yields
// an empty line in between, which the caller skips.
bool isNewline(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// White space and newlines at both ends.
std::string trimmedText(const std::string& text) { return QString::fromStdString(text).trimmed().toStdString(); }

// Folds "absent" and "only white space" into one case, so that invocation can test a field with a
// plain if: "  " gives nothing and " vm1 " gives "vm1".
std::optional<std::string> cleaned(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    std::string text = trimmedText(*value);
    if (text.empty()) return std::nullopt;
    return text;
}

// The first argument wins when both are set; nothing comes back only when both are absent.
std::optional<std::string> either(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    return a ? a : b;
}

} // namespace

namespace vesk::suite {

// The order matters to cliExecutablePath, which returns the first name that fits within a folder.
// For istolver the short name comes before the two longer ones.
std::vector<std::string> cliBinaryNames(VeskSuiteApp app) {
    if (app == VeskSuiteApp::tamberlow) return {"tamberlow", "tamberlow-cli"};
    if (app == VeskSuiteApp::istolver) return {"istvo", "istolver-cli", "istolver"};
    return {stem(app) + "-cli", stem(app)};
}

// Builds the full list of candidates first and tests it afterwards, so the folder outranks the
// name: a second-choice name in an extra folder beats a first-choice name in ~/.local/bin. For
// tamberlow with the extra folder /opt/x the list begins /opt/x/tamberlow, /opt/x/tamberlow-cli.
std::optional<std::filesystem::path> cliExecutablePath(VeskSuiteApp app,
                                                       const std::vector<std::string>& extraSearchDirectories) {
    const auto names = cliBinaryNames(app);
    std::vector<std::filesystem::path> candidates;
    for (const auto& dir : extraSearchDirectories) {
        const std::filesystem::path folder(dir);
        // A relative folder would depend on the current working directory of the process, so it is
        // skipped without an error.
        if (!folder.is_absolute()) continue;
        for (const auto& name : names) candidates.push_back(folder / name);
    }
    // Covers a tool that sits next to the sibling's own binary; an app that is not installed adds
    // no candidates here.
    if (const auto installed = installedPath(app))
        for (const auto& name : names) candidates.push_back(installed->parent_path() / name);
    for (const auto& name : names) candidates.push_back(platform::XdgPaths::home() / ".local/bin" / name);
    for (const auto& candidate : candidates)
        if (VeskBinaryLocator::isSafeExecutable(candidate)) return candidate;
    // The bare names go to the general locator only after every fixed place has failed.
    for (const auto& name : names)
        if (auto found = VeskBinaryLocator::locate(name, {})) return found;
    return std::nullopt;
}

} // namespace vesk::suite

// The sender in postDataChanged and the receiver in VeskSuiteCommandBus::observeDataChanged both
// take the name from here. Building it by hand in either place would let the two drift apart.
std::string VeskSuiteCLIBridge::dataChangedNotificationName(VeskSuiteApp app) {
    return "com.tavrel.suite.datachanged." + vesk::suite::stem(app);
}

void VeskSuiteCLIBridge::postDataChanged(VeskSuiteApp app) {
    VeskSuiteNotifications::post(dataChangedNotificationName(app));
}

// Returns one of three fixed words, whatever the payload holds, which is why invocation passes the
// result on without the leading "-" check. Case is ignored but white space is not removed here:
// invocation hands over a payload that is already trimmed, while a direct call with " on " gives
// "toggle". An absent or unknown word also gives "toggle".
std::string VeskSuiteCLIBridge::normalizeToggleAction(const std::optional<std::string>& payload) {
    if (!payload) return "toggle";
    const std::string value = QString::fromStdString(*payload).toLower().toStdString();
    for (const char* on : {"on", "enable", "enabled", "true", "1"})
        if (value == on) return "on";
    for (const char* off : {"off", "disable", "disabled", "false", "0"})
        if (value == off) return "off";
    return "toggle";
}

// Tries three forms in order: a JSON object, "path::sql", then targetName as the path with the
// whole payload as the SQL. A form that lacks a non-empty path or SQL is not an error; the next
// one is tried. Without a payload there is no result, even if targetName is set.
std::optional<std::pair<std::string, std::string>>
VeskSuiteCLIBridge::parsePathAndSQL(const std::optional<std::string>& payload,
                                    const std::optional<std::string>& targetName) {
    if (!payload) return std::nullopt;
    if (payload->rfind("{", 0) == 0) {
        if (const auto json = platform::json::tryParse(*payload); json && json->is_object()) {
            // Takes the first of the two keys that holds a string. With {"path": 5, "file":
            // "a.db"} the number is passed over and "a.db" is used.
            auto text = [&](const char* first, const char* second) -> std::string {
                for (const char* key : {first, second}) {
                    const auto it = json->find(key);
                    if (it != json->end() && it->is_string()) return trimmedText(it->get<std::string>());
                }
                return {};
            };
            const std::string path = text("path", "file"), sql = text("sql", "query");
            if (!path.empty() && !sql.empty()) return std::pair{path, sql};
        }
    }
    // Only the first "::" splits, so later ones stay in the SQL: "a.db::SELECT x::int" gives the
    // path "a.db" and the SQL "SELECT x::int".
    if (const auto split = payload->find("::"); split != std::string::npos) {
        const std::string path = trimmedText(payload->substr(0, split));
        const std::string sql = trimmedText(payload->substr(split + 2));
        if (!path.empty() && !sql.empty()) return std::pair{path, sql};
    }
    if (targetName) return std::pair{*targetName, *payload};
    return std::nullopt;
}

// Each case either calls make or leaves out empty, and an empty out means that there is no command
// to run. The app in the result follows from the kind, not from the envelope's targetApp. Text
// from the envelope has to pass through use, or the check at the end will not see it.
std::optional<VeskSuiteCLIInvocation> VeskSuiteCLIBridge::invocation(const VeskSuiteCommandEnvelope& envelope) {
    const auto P = cleaned(envelope.payload);
    const auto N = cleaned(envelope.targetName);
    // Kinds differ in which field names their object. pOrN suits those where the payload comes
    // first, such as a profile or a search text; nOrP suits those where the name comes first, such
    // as a process or a machine.
    const auto pOrN = either(P, N);
    const auto nOrP = either(N, P);
    const std::int32_t rawPID = envelope.targetPID.value_or(0);
    // Process IDs 0 and 1 and negative numbers count as no ID at all. A missing targetPID becomes
    // 0 and so ends up the same way.
    const std::optional<std::string> pid =
        rawPID >= 2 ? std::optional<std::string>(std::to_string(rawPID)) : std::nullopt;
    // Texts from the envelope that land in the argument list.
    std::vector<std::string> given;
    // Records the value for the final check and returns the caller's own string. A reference into
    // the vector would dangle once a later push_back made it grow.
    auto use = [&](const std::string& value) -> const std::string& {
        given.push_back(value);
        return value;
    };
    std::optional<VeskSuiteCLIInvocation> out;
    auto make = [&](VeskSuiteApp app, Args args) { out = VeskSuiteCLIInvocation{app, std::move(args)}; };
    using A = VeskSuiteApp;

    switch (envelope.kind) {
    case Kind::umbervaleSmartOffload: make(A::umbervale, {"offload", "--mode", "gentle", "--json"}); break;
    case Kind::umbervaleBalancedOffload: make(A::umbervale, {"offload", "--mode", "balanced", "--json"}); break;
    case Kind::umbervaleThawAll: make(A::umbervale, {"thaw", "--all", "--json"}); break;
    case Kind::umbervaleFreezePID:
        // Freezing needs a numeric ID; a name alone gives no command and serves only as an extra
        // label.
        if (pid) {
            Args args{"freeze", *pid, "--json"};
            if (N) args.insert(args.end(), {"--name", use(*N)});
            make(A::umbervale, args);
        }
        break;
    case Kind::wrenlockAllFrozen: make(A::wrenlock, {"kill-frozen", "--json"}); break;
    case Kind::wrenlockProcessTree:
        // The ID takes precedence over text. With the ID 4321 and the name "foo" the argument is
        // "4321"; with an ID of 1 it is "foo".
        if (pid)
            make(A::wrenlock, {"kill-tree", *pid, "--json"});
        else if (nOrP)
            make(A::wrenlock, {"kill-tree", use(*nOrP), "--json"});
        break;
    case Kind::yestramonToggleTopUp: make(A::yestramon, {"topup", normalizeToggleAction(P), "--json"}); break;
    case Kind::hesperanNewIdentity: make(A::hesperan, {"newnym", "--json"}); break;
    case Kind::farrowenToggleShield: make(A::farrowen, {"shield", normalizeToggleAction(P), "--json"}); break;
    case Kind::farrowenSwitchProfile:
        if (pOrN) make(A::farrowen, {"profile", use(*pOrN), "--json"});
        break;
    case Kind::hollivarRunWorkflow:
        // A missing workflow name is allowed here and gives a bare "run", unlike the kinds that
        // give nothing without their text.
        make(A::hollivar, nOrP ? Args{"run", use(*nOrP), "--json"} : Args{"run", "--json"});
        break;
    case Kind::gorstalQuickSearch:
        if (pOrN) make(A::gorstal, {"search", use(*pOrN), "--limit", "25", "--json"});
        break;
    case Kind::jessamorSaveURL:
        // Without a payload the tool is told to read the clipboard instead, and a name that was
        // sent along is then dropped.
        if (P) {
            Args args{"save", use(*P), "--json"};
            if (N) args.insert(args.end(), {"--title", use(*N)});
            make(A::jessamor, args);
        } else {
            make(A::jessamor, {"save", "--clipboard", "--json"});
        }
        break;
    case Kind::tresmorAskPrompt:
        if (P) make(A::tresmor, {"ask", use(*P), "--json"});
        break;
    case Kind::tresmorIndexFolder:
        if (P) make(A::tresmor, {"index", use(*P), "--json"});
        break;
    case Kind::marrowickRunQuery:
    case Kind::vellicorRunSQL:
        // Both kinds share the parser and differ only in app and verb. Path and SQL remain
        // separate arguments, so neither needs quoting.
        if (const auto parsed = parsePathAndSQL(P, N)) {
            const bool marrowick = envelope.kind == Kind::marrowickRunQuery;
            make(marrowick ? A::marrowick : A::vellicor,
                 {marrowick ? "query" : "sql", use(parsed->first), use(parsed->second), "--json"});
        }
        break;
    case Kind::nimbrevanParkFolder:
        if (P) make(A::nimbrevan, {"park", use(*P)});
        break;
    // No payload means every site, since the fixed word "all" takes the place of the name.
    case Kind::nimbrevanToggleTLS: make(A::nimbrevan, {"secure", P ? use(*P) : std::string("all")}); break;
    case Kind::pimbrelowRefresh: make(A::pimbrelow, {"status", "--json"}); break;
    case Kind::pimbrelowStartAll: make(A::pimbrelow, {"start-all", "--json"}); break;
    case Kind::pimbrelowStopAll: make(A::pimbrelow, {"stop-all", "--json"}); break;
    case Kind::pimbrelowPruneDangling: make(A::pimbrelow, {"prune", "--json"}); break;
    case Kind::rendlewickRefresh:
        make(A::rendlewick, pOrN ? Args{"refresh", use(*pOrN), "--json"} : Args{"refresh", "--json"});
        break;
    case Kind::rendlewickGenerateAICommit:
        make(A::rendlewick, pOrN ? Args{"ai-commit", use(*pOrN), "--json"} : Args{"ai-commit", "--json"});
        break;
    case Kind::quarvenelRefreshDrives: make(A::quarvenel, {"list", "--json"}); break;
    case Kind::quarvenelEjectAllExternal: make(A::quarvenel, {"eject-all", "--json"}); break;
    case Kind::solvandrelToggleLockdown: make(A::solvandrel, {"lockdown", normalizeToggleAction(P), "--json"}); break;
    case Kind::solvandrelSetMode:
        if (pOrN) make(A::solvandrel, {"mode", use(*pOrN), "--json"});
        break;
    case Kind::solvandrelSwitchProfile:
        if (pOrN) make(A::solvandrel, {"profile", use(*pOrN), "--json"});
        break;
    case Kind::solvandrelBlockProcess:
        if (nOrP) make(A::solvandrel, {"block", use(*nOrP), "--json"});
        break;
    case Kind::tamberlowRefresh: make(A::tamberlow, {"list", "--json"}); break;
    case Kind::tamberlowStartMachine:
        if (nOrP) make(A::tamberlow, {"start", use(*nOrP), "--headless"});
        break;
    case Kind::tamberlowStopMachine:
        if (nOrP) make(A::tamberlow, {"stop", use(*nOrP)});
        break;
    case Kind::tamberlowCreateSnapshot:
        // The payload becomes the snapshot's label only if a name is present too. Name "vm1" with
        // payload "before" gives snapshot vm1 before; payload "vm1" alone gives snapshot vm1,
        // because nOrP has already used it as the machine.
        if (nOrP) {
            Args args{"snapshot", use(*nOrP)};
            if (N && P) args.push_back(use(*P));
            make(A::tamberlow, args);
        }
        break;
    case Kind::quessaryQuickUpscale:
        if (pOrN) make(A::quessary, {"upscale", use(*pOrN), "--scale", "2", "--json"});
        break;
    case Kind::quessaryRemoveBackground:
        if (pOrN) make(A::quessary, {"remove-bg", use(*pOrN), "--json"});
        break;
    case Kind::ulmstraveScanDevices: make(A::ulmstrave, {"scan", "--json"}); break;
    case Kind::ulmstraveStartBackup:
        make(A::ulmstrave, pOrN ? Args{"backup", use(*pOrN), "--json"} : Args{"backup", "--json"});
        break;
    case Kind::ulmstraveExportMessages:
        make(A::ulmstrave, pOrN ? Args{"export-messages", use(*pOrN), "--json"} : Args{"export-messages", "--json"});
        break;
    case Kind::vandrevilScanSnapshots:
        // The root directory stands in when no path was given.
        make(A::vandrevil, {"snapshots", P ? use(*P) : std::string("/"), "--json"});
        break;
    case Kind::yorvandelSwitchTopology:
        if (P) make(A::yorvandel, {"mode", use(*P), "--json"});
        break;
    case Kind::yorvandelToggleKillSwitch: make(A::yorvandel, {"killswitch", normalizeToggleAction(P), "--json"}); break;
    case Kind::yorvandelImportURI:
        if (P) make(A::yorvandel, {"import", use(*P), "--json"});
        break;
    case Kind::zelmorrowRunAll: make(A::zelmorrow, {"run", "--all"}); break;
    // Without a plan name this gives the same command line as zelmorrowRunAll.
    case Kind::zelmorrowRunPlan: make(A::zelmorrow, pOrN ? Args{"run", use(*pOrN)} : Args{"run", "--all"}); break;
    case Kind::morvaneToggleShield: make(A::morvane, {"shield", normalizeToggleAction(P), "--json"}); break;
    case Kind::morvaneSyncProjectRules: make(A::morvane, {"sync-rules", "--json"}); break;
    case Kind::nettlowCompleteTask:
        if (P) make(A::nettlow, {"done", use(*P)});
        break;
    case Kind::nettlowRefreshFromMorvane: make(A::nettlow, {"status", "--json"}); break;
    default: break;
    }
    // Runs after the switch so that one check covers every case. It also covers values that follow
    // an option such as --name or --title, and SQL that begins with a "--" comment. One such value
    // discards the whole command: a name of "-x" gives nothing, even beside a valid ID.
    for (const auto& value : given)
        if (value.rfind('-', 0) == 0) return std::nullopt;
    return out;
}

// Examples: 0.2 gives 1000 ms, 1.5 gives 1500 ms and 100000 gives 86400000 ms. Infinity gives 1 s,
// not a day. The bounds must be applied before the cast, since converting a NaN or an out-of-range
// double to an integer is undefined in C++.
std::chrono::milliseconds VeskSuiteCLIBridge::clampedTimeout(double seconds) {
    if (!std::isfinite(seconds) || seconds < 1) seconds = 1;
    seconds = std::min(seconds, 86400.0);
    return std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000));
}

// Blocks until the tool has ended. A tool that exits with a non-zero code still gives a full
// result with its output; only a VeskProcessError leads to exit code -1, with the error text as
// both stderr and summary.
VeskSuiteCommandResult VeskSuiteCLIBridge::runExecutable(const std::filesystem::path& executable,
                                                         const std::vector<std::string>& arguments,
                                                         double timeoutSeconds) {
    const std::string binaryName = executable.filename().string();
    VeskProcessCancellation token;
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    // The timer thread uses the locals above by reference, so it must be joined before the
    // function returns. Because wait_for tests done first, a tool that ends before the timer
    // begins to wait does not trigger a cancel.
    std::thread timer([&] {
        std::unique_lock guard(lock);
        if (!finished.wait_for(guard, clampedTimeout(timeoutSeconds), [&] { return done; })) token.cancel();
    });
    VeskSuiteCommandResult result;
    try {
        const auto run = VeskProcessRunner::run(executable, arguments, std::nullopt, std::nullopt, true, &token, {});
        result.stdout = trimmedText(run.stdoutString());
        result.stderr = trimmedText(run.stderrString());
        result.exitCode = run.exitCode;
        // Both conditions are needed: a run that was ended by a signal does not count as a
        // success, whatever its exit code says.
        result.succeeded = run.exitCode == 0 && !run.terminatedBySignal;
        result.transport = VeskSuiteCommandTransport::cli(binaryName);
        result.summary = extractSummary(result.stdout, result.stderr, binaryName, run.exitCode);
    } catch (const VeskProcessError& error) {
        result = {false,
                  -1,
                  {},
                  error.errorDescription(),
                  VeskSuiteCommandTransport::cli(binaryName),
                  error.errorDescription()};
    }
    {
        // done is set under the lock so that the timer cannot miss it between testing the
        // predicate and going to sleep. The block ends before notify_all, so the timer does not
        // wake up to a mutex that is still held.
        std::lock_guard guard(lock);
        done = true;
    }
    finished.notify_all();
    // Without the notification this join would wait for the rest of the time-out, even after a
    // quick run.
    timer.join();
    return result;
}

// Nothing means that no tool was started, either because the envelope has no command line or
// because no binary was found. VeskSuiteCommandBus::execute relies on this to choose its fallback,
// so a tool that ran and failed must come back as a result.
std::optional<VeskSuiteCommandResult> VeskSuiteCLIBridge::runCLI(const VeskSuiteCommandEnvelope& envelope,
                                                                 const std::vector<std::string>& extraSearchDirectories,
                                                                 double timeoutSeconds) {
    const auto call = invocation(envelope);
    if (!call) return std::nullopt;
    const auto tool = vesk::suite::cliExecutablePath(call->targetApp, extraSearchDirectories);
    if (!tool) return std::nullopt;
    return runExecutable(*tool, call->arguments, timeoutSeconds);
}

// Unlike runCLI it always returns a result: a missing tool becomes exit code 127 with a localized
// summary. The arguments go to the tool unchanged.
VeskSuiteCommandResult VeskSuiteCLIBridge::runRawCLI(VeskSuiteApp app, const std::vector<std::string>& arguments,
                                                     const std::vector<std::string>& extraSearchDirectories,
                                                     double timeoutSeconds) {
    const auto tool = vesk::suite::cliExecutablePath(app, extraSearchDirectories);
    if (!tool) {
        const std::string raw(platform::rawValue(app));
        return {false,
                127,
                {},
                raw + " CLI binary not found.",
                VeskSuiteCommandTransport::unavailable(),
                vesk::veskText(raw + " CLI is not installed.", raw + " CLI aracı kurulu değil.")};
    }
    return runExecutable(*tool, arguments, timeoutSeconds);
}

// Looks for a JSON answer on stdout first, whatever the exit code, then for the first line with
// text, and finally falls back to a fixed sentence. The result is therefore never empty.
std::string VeskSuiteCLIBridge::extractSummary(const std::string& stdoutText, const std::string& stderrText,
                                               const std::string& binaryName, std::int32_t exitCode) {
    if (const auto json = platform::json::tryParse(stdoutText)) {
        if (json->is_object()) {
            // The order of the keys is their rank, and empty or non-string values are passed over:
            // {"summary": "", "message": "Done"} gives "Done". An object with none of the three
            // falls through to the search by line.
            for (const char* key : {"summary", "message", "error"}) {
                const auto it = json->find(key);
                if (it != json->end() && it->is_string() && !it->get<std::string>().empty())
                    return it->get<std::string>();
            }
        } else if (json->is_array()) {
            return binaryName + ": " + std::to_string(json->size()) + " item(s)";
        }
    }
    // stderr is used only if the tool failed and wrote something there; a warning from a
    // successful run does not become the summary.
    const QString source = QString::fromStdString(exitCode != 0 && !stderrText.empty() ? stderrText : stdoutText);
    QString line;
    auto consider = [&]() -> bool {
        const QString candidate = line.trimmed();
        line.clear();
        return !candidate.isEmpty();
    };
    // The index runs one past the end so that a last line without a newline is examined too. For
    // "\n  Done\nmore" the empty first line is skipped and "Done" is returned.
    for (qsizetype i = 0; i <= source.size(); ++i) {
        if (i == source.size() || isNewline(source[i])) {
            // The text is copied before consider runs, because consider clears line for the next
            // round.
            const QString candidate = line.trimmed();
            if (consider()) return candidate.toStdString();
        } else {
            line.append(source[i]);
        }
    }
    if (exitCode != 0) return binaryName + " exited with code " + std::to_string(exitCode) + ".";
    return binaryName + " completed.";
}
