/*
 * Checks the path from a command envelope to a tool's command line and back to a result. The
 * invocation table fixes which arguments each command kind yields and which input is refused, and
 * the summary cases fix how output, error text and exit code become one line for the user. The
 * last two tests find and run real shell scripts, so they cover the search order, the time-out and
 * the result of a missing tool. Those scripts sit in temporary folders or in `~/.local/bin`, which
 * the tests share.
 */
#include <chrono>
#include <set>

#include <gtest/gtest.h>

#include "InteropFixture.hpp"
#include "Platform/XdgPaths.hpp"
#include "VeskKit/Interop/VeskSuiteCLIBridge.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"
#include "support/TestEnvironment.hpp"

using interoptest::writeScript;
using K = VeskSuiteCommandKind;
using A = VeskSuiteApp;
using Args = std::vector<std::string>;

namespace {

// Source and target are the same for every kind. A row that expects another app, such as wrenlock,
// therefore shows that the invocation takes its target from the kind and not from the envelope.
VeskSuiteCommandEnvelope envelope(K kind, std::optional<std::string> payload = std::nullopt,
                                  std::optional<std::string> name = std::nullopt,
                                  std::optional<std::int32_t> pid = std::nullopt) {
    return {"ID", 0, A::nettlow, A::umbervale, kind, pid, std::move(name), std::move(payload)};
}

// One line of the table: the envelope's variable parts first, then the expected outcome. When no
// app is given the command must be refused, and the arguments are not compared.
struct Row {
    K kind;
    // Which of the two wins depends on the kind. With payload `p` and name `n`, a workflow run
    // uses `n`, while a search for `cats` ignores its name. A snapshot takes the machine from the
    // name and the label from the payload, but with a payload alone that payload is the machine.
    std::optional<std::string> payload, name;
    // Takes precedence over a name when killing a tree: `node` with 77 gives `kill-tree 77`.
    // Process 1 is refused for freezing even when a name is given.
    std::optional<std::int32_t> pid;
    std::optional<A> app; // nothing: no invocation
    Args args;
};

} // namespace

// Runs each row through the translation, then walks all command kinds to make sure that none was
// left out. The second half is what makes a newly added kind show up here.
TEST(VeskSuiteCLIBridge, InvocationTable) {
    // Converts to whichever optional a column holds, which keeps the rows short.
    const std::nullopt_t no = std::nullopt;
    // Switch words are trimmed and compared without case: ` On ` and `ENABLED` give `on`, `0`
    // gives `off`, and an unknown or absent word gives `toggle`. Text that starts with a dash is
    // refused, since a tool would read `-rf` as an option. Queries that need a file accept `file
    // :: query`; the vellicor one also takes JSON or a path in the name. A blank payload counts as
    // absent, so saving falls back to the clipboard.
    const Row rows[] = {
        {K::umbervaleSmartOffload, no, no, no, A::umbervale, {"offload", "--mode", "gentle", "--json"}},
        {K::umbervaleBalancedOffload, no, no, no, A::umbervale, {"offload", "--mode", "balanced", "--json"}},
        {K::umbervaleThawAll, no, no, no, A::umbervale, {"thaw", "--all", "--json"}},
        {K::umbervaleFreezePID, no, "worker", 4321, A::umbervale, {"freeze", "4321", "--json", "--name", "worker"}},
        {K::umbervaleFreezePID, no, no, 4321, A::umbervale, {"freeze", "4321", "--json"}},
        {K::umbervaleFreezePID, no, "worker", 1, no, {}},
        {K::umbervaleFreezePID, no, "-x", 4321, no, {}},
        {K::wrenlockAllFrozen, no, no, no, A::wrenlock, {"kill-frozen", "--json"}},
        {K::wrenlockProcessTree, "x", "node", no, A::wrenlock, {"kill-tree", "node", "--json"}},
        {K::wrenlockProcessTree, "x", "node", 77, A::wrenlock, {"kill-tree", "77", "--json"}},
        {K::wrenlockProcessTree, no, no, 1, no, {}},
        {K::yestramonToggleTopUp, " On ", no, no, A::yestramon, {"topup", "on", "--json"}},
        {K::hesperanNewIdentity, no, no, no, A::hesperan, {"newnym", "--json"}},
        {K::farrowenToggleShield, "0", no, no, A::farrowen, {"shield", "off", "--json"}},
        {K::farrowenSwitchProfile, no, "work", no, A::farrowen, {"profile", "work", "--json"}},
        {K::farrowenSwitchProfile, no, no, no, no, {}},
        {K::hollivarRunWorkflow, no, no, no, A::hollivar, {"run", "--json"}},
        {K::hollivarRunWorkflow, "p", "n", no, A::hollivar, {"run", "n", "--json"}},
        {K::gorstalQuickSearch, "cats", "n", no, A::gorstal, {"search", "cats", "--limit", "25", "--json"}},
        {K::gorstalQuickSearch, "-rf", no, no, no, {}},
        {K::jessamorSaveURL, "   ", "title", no, A::jessamor, {"save", "--clipboard", "--json"}},
        {K::jessamorSaveURL, "https://a", "T", no, A::jessamor, {"save", "https://a", "--json", "--title", "T"}},
        {K::tresmorAskPrompt, "why?", no, no, A::tresmor, {"ask", "why?", "--json"}},
        {K::tresmorAskPrompt, no, "n", no, no, {}},
        {K::tresmorIndexFolder, "/docs", no, no, A::tresmor, {"index", "/docs", "--json"}},
        {K::marrowickRunQuery,
         "/db.sqlite :: select 1",
         no,
         no,
         A::marrowick,
         {"query", "/db.sqlite", "select 1", "--json"}},
        {K::marrowickRunQuery, "select 1", no, no, no, {}},
        {K::nimbrevanParkFolder, "/srv", no, no, A::nimbrevan, {"park", "/srv"}},
        {K::nimbrevanToggleTLS, no, no, no, A::nimbrevan, {"secure", "all"}},
        {K::nimbrevanToggleTLS, "site", no, no, A::nimbrevan, {"secure", "site"}},
        {K::pimbrelowRefresh, no, no, no, A::pimbrelow, {"status", "--json"}},
        {K::pimbrelowStartAll, no, no, no, A::pimbrelow, {"start-all", "--json"}},
        {K::pimbrelowStopAll, no, no, no, A::pimbrelow, {"stop-all", "--json"}},
        {K::pimbrelowPruneDangling, no, no, no, A::pimbrelow, {"prune", "--json"}},
        {K::rendlewickRefresh, no, no, no, A::rendlewick, {"refresh", "--json"}},
        {K::rendlewickGenerateAICommit, no, "/repo", no, A::rendlewick, {"ai-commit", "/repo", "--json"}},
        {K::quarvenelRefreshDrives, no, no, no, A::quarvenel, {"list", "--json"}},
        {K::quarvenelEjectAllExternal, no, no, no, A::quarvenel, {"eject-all", "--json"}},
        {K::vellicorRunSQL,
         R"({"file":"/tmp/a.csv","query":"select 1"})",
         no,
         no,
         A::vellicor,
         {"sql", "/tmp/a.csv", "select 1", "--json"}},
        {K::vellicorRunSQL, "/tmp/a.csv :: select 1", no, no, A::vellicor, {"sql", "/tmp/a.csv", "select 1", "--json"}},
        {K::vellicorRunSQL, "select 1", "/tmp/a.csv", no, A::vellicor, {"sql", "/tmp/a.csv", "select 1", "--json"}},
        {K::vellicorRunSQL, R"({"path":"","sql":"x"})", no, no, no, {}},
        {K::solvandrelToggleLockdown, "maybe", no, no, A::solvandrel, {"lockdown", "toggle", "--json"}},
        {K::solvandrelSetMode, "strict", no, no, A::solvandrel, {"mode", "strict", "--json"}},
        {K::solvandrelSwitchProfile, no, "home", no, A::solvandrel, {"profile", "home", "--json"}},
        {K::solvandrelBlockProcess, "p", "n", no, A::solvandrel, {"block", "n", "--json"}},
        {K::tamberlowRefresh, no, no, no, A::tamberlow, {"list", "--json"}},
        {K::tamberlowStartMachine, "p", no, no, A::tamberlow, {"start", "p", "--headless"}},
        {K::tamberlowStopMachine, no, "vm", no, A::tamberlow, {"stop", "vm"}},
        {K::tamberlowCreateSnapshot, "snap", "vm", no, A::tamberlow, {"snapshot", "vm", "snap"}},
        {K::tamberlowCreateSnapshot, "vm", no, no, A::tamberlow, {"snapshot", "vm"}},
        {K::quessaryQuickUpscale, "/i.png", no, no, A::quessary, {"upscale", "/i.png", "--scale", "2", "--json"}},
        {K::quessaryRemoveBackground, no, "/i.png", no, A::quessary, {"remove-bg", "/i.png", "--json"}},
        {K::ulmstraveScanDevices, no, no, no, A::ulmstrave, {"scan", "--json"}},
        {K::ulmstraveStartBackup, no, no, no, A::ulmstrave, {"backup", "--json"}},
        {K::ulmstraveExportMessages, "d", no, no, A::ulmstrave, {"export-messages", "d", "--json"}},
        {K::vandrevilScanSnapshots, no, no, no, A::vandrevil, {"snapshots", "/", "--json"}},
        {K::yorvandelSwitchTopology, "mesh", no, no, A::yorvandel, {"mode", "mesh", "--json"}},
        {K::yorvandelToggleKillSwitch, "ENABLED", no, no, A::yorvandel, {"killswitch", "on", "--json"}},
        {K::yorvandelImportURI, "vless://x", no, no, A::yorvandel, {"import", "vless://x", "--json"}},
        {K::zelmorrowRunAll, no, no, no, A::zelmorrow, {"run", "--all"}},
        {K::zelmorrowRunPlan, no, no, no, A::zelmorrow, {"run", "--all"}},
        {K::zelmorrowRunPlan, "nightly", no, no, A::zelmorrow, {"run", "nightly"}},
        {K::morvaneToggleShield, no, no, no, A::morvane, {"shield", "toggle", "--json"}},
        {K::morvaneSyncProjectRules, no, no, no, A::morvane, {"sync-rules", "--json"}},
        {K::nettlowCompleteTask, "42", no, no, A::nettlow, {"done", "42"}},
        {K::nettlowCompleteTask, "-x", no, no, no, {}},
        {K::nettlowRefreshFromMorvane, no, no, no, A::nettlow, {"status", "--json"}},
        {K::nettlowOpenToday, "x", "y", 5, no, {}},
    };
    for (const auto& row : rows) {
        const auto got = VeskSuiteCLIBridge::invocation(envelope(row.kind, row.payload, row.name, row.pid));
        const std::string label(platform::rawValue(row.kind));
        // A refused row has no invocation to look into, so the loop moves on before the
        // comparisons below.
        if (!row.app) {
            EXPECT_FALSE(got) << label;
            continue;
        }
        // Stops the test here, because the next lines dereference the result.
        ASSERT_TRUE(got) << label;
        EXPECT_EQ(got->targetApp, *row.app) << label;
        EXPECT_EQ(got->arguments, row.args) << label;
    }
    // Every headless kind has a row above or is one of those without a command line.
    std::set<K> covered;
    // Refused rows count as covered too, so a kind needs only one row of either sort.
    for (const auto& row : rows) covered.insert(row.kind);
    int withoutCommandLine = 0;
    for (auto kind : platform::allCases<K>()) {
        // Payload, name and process ID are all filled in here and in the branch below, so a
        // refusal cannot be blamed on a missing argument.
        if (!vesk::suite::isHeadlessFeature(kind)) {
            EXPECT_FALSE(VeskSuiteCLIBridge::invocation(envelope(kind, "p", "n", 5))) << platform::rawValue(kind);
        } else if (!covered.count(kind)) {
            EXPECT_FALSE(VeskSuiteCLIBridge::invocation(envelope(kind, "p", "n", 5))) << platform::rawValue(kind);
            ++withoutCommandLine;
        }
    }
    // Pins the number of headless kinds without a command line. A new kind that has one but no row
    // fails in the loop above; a new kind without one changes this count.
    EXPECT_EQ(withoutCommandLine, 25);
}

TEST(VeskSuiteCLIBridge, ExtractSummary) {
    // Each separator is tried as two leading blank lines and as the end of the first line. The
    // last three take more than one byte in UTF-8, so a search for single bytes would miss them.
    // Spaces and the tab around the line must go as well.
    const std::string names[] = {"\n", "\r", "\v", "\f", "\u0085", "\u2028", "\u2029"};
    for (const auto& nl : names)
        EXPECT_EQ(VeskSuiteCLIBridge::extractSummary(nl + nl + "  first line\t" + nl + "second", "", "t", 0),
                  "first line");
    // The rows show the order of choice. An empty JSON `summary` gives way to `message`, an
    // `error` is kept with its spaces, and an array is reported by its length. Otherwise a failed
    // tool's error text comes before its output, while after success the error text is ignored.
    // With no text at all, the sentence is built from the tool's name and exit code. A bare JSON
    // string is treated as plain text and keeps its quotes.
    struct Case {
        std::string out, err;
        std::int32_t code;
        std::string summary;
    } cases[] = {
        {R"({"summary":"","message":"Done"})", "", 0, "Done"},
        {R"({"error":" spaced "})", "", 1, " spaced "},
        {"[1,2,3]", "", 0, "tamberlow: 3 item(s)"},
        {"ok", "error: disk busy", 2, "error: disk busy"},
        {"ok", "ignored", 0, "ok"},
        {"", "", 2, "tamberlow exited with code 2."},
        {"", "", 0, "tamberlow completed."},
        {"\"text\"", "", 0, "\"text\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VeskSuiteCLIBridge::extractSummary(c.out, c.err, "tamberlow", c.code), c.summary) << c.out;
}

TEST(VeskSuiteCLIBridge, ToolNamesAndSearchOrder) {
    // The order in these lists matters, because it decides between two tools in the same folder.
    EXPECT_EQ(vesk::suite::cliBinaryNames(A::tamberlow), (Args{"tamberlow", "tamberlow-cli"}));
    EXPECT_EQ(vesk::suite::cliBinaryNames(A::istolver), (Args{"istvo", "istolver-cli", "istolver"}));
    EXPECT_EQ(vesk::suite::cliBinaryNames(A::wrenlock), (Args{"wrenlock-cli", "wrenlock"}));

    testsupport::TempDir dir;
    writeScript(dir / "extra/wrenlock", "true");
    writeScript(dir / "extra/wrenlock-cli", "true");
    // Both names exist in this folder, and the one ending in `-cli` wins because it comes first in
    // wrenlock's list.
    EXPECT_EQ(vesk::suite::cliExecutablePath(A::wrenlock, {(dir / "extra").string()}), dir / "extra/wrenlock-cli");
    // ~/.local/bin is searched after the extra folders.
    const auto home = platform::XdgPaths::home() / ".local/bin";
    writeScript(home / "gorstal", "true");
    EXPECT_EQ(vesk::suite::cliExecutablePath(A::gorstal, {}), home / "gorstal");
    writeScript(dir / "extra/gorstal", "true");
    // The same file name now exists in both places, so only the folder order can decide.
    EXPECT_EQ(vesk::suite::cliExecutablePath(A::gorstal, {(dir / "extra").string()}), dir / "extra/gorstal");
    EXPECT_TRUE(vesk::suite::isCLIAvailable(A::gorstal));
    std::filesystem::remove(home / "gorstal");
    // The copy in the extra folder still exists, but this query is given no extra folders and so
    // must not see it.
    EXPECT_FALSE(vesk::suite::isCLIAvailable(A::gorstal));
}

TEST(VeskSuiteCLIBridge, RunsToolsUnderTimeOut) {
    // Summaries are localized, and the comparisons below use the English wording.
    VeskLanguage::setCurrent(VeskLanguage::en);
    testsupport::TempDir dir;
    // The tool prints its JSON on standard output and echoes its arguments on standard error, so
    // one run shows both the summary that was read and the command line that was passed.
    const auto ok = writeScript(dir / "bin/pimbrelow-cli", R"(echo '{"summary":"3 running"}'; echo "$@" >&2)");
    const auto result = VeskSuiteCLIBridge::runCLI(envelope(K::pimbrelowStartAll), {(dir / "bin").string()}, 5);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->succeeded);
    EXPECT_EQ(result->summary, "3 running");
    // The newline that echo appends is not part of the stored text.
    EXPECT_EQ(result->stderr, "start-all --json");
    EXPECT_EQ(result->transport, VeskSuiteCommandTransport::cli("pimbrelow-cli"));

    // Nothing is written to standard output here, so the summary has to come from the error text.
    const auto failing = VeskSuiteCLIBridge::runExecutable(writeScript(dir / "fail", "echo boom >&2; exit 4"), {}, 5);
    EXPECT_FALSE(failing.succeeded);
    EXPECT_EQ(failing.exitCode, 4);
    EXPECT_EQ(failing.summary, "boom");

    // A time-out of 0 waits one second, then stops the tool.
    const auto start = std::chrono::steady_clock::now();
    const auto slow = VeskSuiteCLIBridge::runExecutable(writeScript(dir / "slow", "sleep 20"), {}, 0);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(slow.exitCode, -1);
    EXPECT_EQ(slow.summary, "Operation cancelled.");
    // The lower bound shows that 0 does not mean an immediate stop, with a little room for timer
    // accuracy. The upper bound lies far below the script's 20 seconds, so the tool must have been
    // stopped and cannot have ended by itself.
    EXPECT_GE(took, std::chrono::milliseconds(900));
    EXPECT_LT(took, std::chrono::seconds(5));

    // Without a tool to run, the raw call still returns a full result, with the shell's usual code
    // for a command not found.
    const auto missing = VeskSuiteCLIBridge::runRawCLI(A::umbervale, {}, {}, 5);
    EXPECT_EQ(missing.exitCode, 127);
    EXPECT_EQ(missing.summary, "Umbervale CLI is not installed.");
    // With the same tool missing, the envelope call returns nothing at all, so a caller can tell
    // this case from a tool that ran and failed.
    EXPECT_FALSE(VeskSuiteCLIBridge::runCLI(envelope(K::umbervaleThawAll), {}, 5));
}
