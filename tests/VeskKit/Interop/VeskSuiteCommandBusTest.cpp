/*
 * Exercises the routes by which a suite command reaches another app: a command-line tool, a drop
 * file read by a running listener, or a launch of the installed app. The first tests use the drop
 * file alone and check its permissions, its age limit and that it is taken only once. The later
 * ones play the target inside the test process or start a script in its place. Listeners and
 * observers are called from the event loop, so each expected delivery is awaited by processing
 * events.
 */
#include <atomic>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>

#include <sys/stat.h>

#include <QProcess>
#include <gtest/gtest.h>

#include "InteropFixture.hpp"
#include "Platform/XdgPaths.hpp"
#include "VeskKit/App/VeskSingleInstance.hpp"
#include "VeskKit/Interop/VeskSuiteCommandBus.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"
#include "support/EventLoopWait.hpp"
#include "support/ScopedEnvironment.hpp"
#include "support/TestEnvironment.hpp"

using interoptest::writeScript;
using K = VeskSuiteCommandKind;
using A = VeskSuiteApp;

namespace {

// Whole seconds, the unit in which envelope timestamps and the age limit are compared.
std::int64_t now() { return static_cast<std::int64_t>(std::time(nullptr)); }

// Keeps only the nine permission bits. The structure starts zeroed, so a path that cannot be read
// gives 0, which matches neither expected mode.
unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

// Each test gets a bus rooted in its own folder, so drop files cannot leak between tests. Home
// folder, data home and session bus are not covered by this, so tests that use them clean up or
// replace them.
class CommandBus : public testing::Test {
protected:
    CommandBus() : bus(dir.path()) { VeskLanguage::setCurrent(VeskLanguage::en); }

    // Only target and timestamp vary. The kind stays the same even for another target, which is
    // enough because these tests look at addressing and age.
    VeskSuiteCommandEnvelope envelope(A to, std::int64_t timestamp) const {
        return {VeskSuiteCommandEnvelope::newID(),
                timestamp,
                A::nettlow,
                to,
                K::umbervaleThawAll,
                std::nullopt,
                std::nullopt,
                std::nullopt};
    }
    // Name and payload stay empty. `extra` lists further folders in which to look for the target's
    // tool, and left empty it means the usual places only.
    VeskSuiteCommandResult execute(K kind, A to, std::optional<std::int32_t> pid = std::nullopt,
                                   bool launchIfNeeded = false, bool bringToFront = false,
                                   const std::vector<std::string>& extra = {}) const {
        return bus.execute(kind, A::nettlow, to, pid, std::nullopt, std::nullopt, launchIfNeeded, bringToFront, extra,
                           5);
    }

    // Declared before the bus, which is constructed from its path.
    testsupport::TempDir dir;
    VeskSuiteCommandBus bus;
};

} // namespace

TEST_F(CommandBus, DropFilesArePrivateAndAgesAreChecked) {
    ASSERT_TRUE(bus.enqueue(envelope(A::umbervale, now())));
    EXPECT_EQ(bus.dropFile(A::umbervale), dir / "Commands/umbervale-cmd.json");
    EXPECT_EQ(modeOf(bus.dropFile(A::umbervale)), 0600u);
    EXPECT_EQ(modeOf(dir / "Commands"), 0700u);

    EXPECT_TRUE(bus.peekPendingCommand(A::umbervale, now(), 25));
    EXPECT_TRUE(bus.peekPendingCommand(A::umbervale, now(), 25)) << "peek leaves the file";

    // Offsets are in seconds against a limit of 25, which applies in both directions: an envelope
    // stamped 30 seconds ahead is refused just like one 30 seconds old, while 25 either way still
    // passes.
    struct Age {
        std::int64_t offset;
        bool delivered;
    } ages[] = {{-25, true}, {-30, false}, {30, false}, {25, true}};
    for (const auto& age : ages) {
        ASSERT_TRUE(bus.enqueue(envelope(A::umbervale, now() + age.offset)));
        EXPECT_EQ(bus.consumePendingCommand(A::umbervale, now(), 25).has_value(), age.delivered) << age.offset;
        EXPECT_FALSE(std::filesystem::exists(bus.dropFile(A::umbervale))) << "taken or stale, the file is gone";
    }

    // Addressed elsewhere but placed under umbervale's name: deleted, not delivered.
    ASSERT_TRUE(bus.enqueue(envelope(A::wrenlock, now())));
    // A rename changes the file name but not the target stored inside, so the reader has to
    // compare the two.
    std::filesystem::rename(bus.dropFile(A::wrenlock), bus.dropFile(A::umbervale));
    EXPECT_FALSE(bus.consumePendingCommand(A::umbervale, now(), 25));
    EXPECT_FALSE(std::filesystem::exists(bus.dropFile(A::umbervale)));
    // Expects an empty folder. Any leftover, including a helper file made while writing or taking
    // a command, is reported by its path.
    for (const auto& entry : std::filesystem::directory_iterator(dir / "Commands")) ADD_FAILURE() << entry.path();
}

TEST_F(CommandBus, RacingListenersTakeACommandOnce) {
    // A race shows only when the threads happen to overlap, hence the many rounds.
    for (int round = 0; round < 40; ++round) {
        ASSERT_TRUE(bus.enqueue(envelope(A::umbervale, now())));
        std::atomic<int> taken{0};
        auto take = [&] {
            if (bus.consumePendingCommand(A::umbervale, now(), 25)) ++taken;
        };
        std::thread a(take), b(take);
        a.join();
        b.join();
        // Two would mean a command carried out twice, and zero a command lost between the
        // listeners.
        EXPECT_EQ(taken.load(), 1) << round;
    }
}

TEST_F(CommandBus, ExecuteWithoutATarget) {
    // Process IDs of 1 and below are turned down with their own exit code, before the missing tool
    // is reported.
    for (std::int32_t pid : {0, 1, -5}) {
        const auto result = execute(K::umbervaleThawAll, A::umbervale, pid);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.summary, "Invalid target process ID.");
    }
    // 2 is the lowest ID accepted, so this call gets past that check and fails only because there
    // is neither a tool nor a running app.
    const auto headless = execute(K::umbervaleThawAll, A::umbervale, 2);
    EXPECT_EQ(headless.exitCode, 127);
    EXPECT_EQ(headless.summary, "Umbervale CLI not found and app is not running in background.");
    EXPECT_EQ(headless.transport, VeskSuiteCommandTransport::unavailable());
    // This kind opens a window, so the answer concerns the app itself and not a tool, even though
    // launching was allowed.
    const auto window = execute(K::wystaneOpenPath, A::wystane, std::nullopt, true, true);
    EXPECT_EQ(window.exitCode, 1);
    EXPECT_EQ(window.summary, "Wystane is not installed.");
    EXPECT_FALSE(
        bus.send(K::umbervaleThawAll, A::nettlow, A::umbervale, std::nullopt, std::nullopt, std::nullopt, true, true));
    // None of the calls above may leave a command behind, or a target started later would carry
    // out something already reported as failed.
    EXPECT_FALSE(std::filesystem::exists(dir / "Commands"));
}

TEST_F(CommandBus, DeliversToARunningTarget) {
    // Its own session bus: tests running beside it count on Umbervale not running.
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                 QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(daemon.waitForStarted()) << "dbus-daemon is needed";
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return daemon.canReadLine(); }));
    const QByteArray address = daemon.readLine().trimmed();
    testsupport::ScopedEnvironment privateBus("DBUS_SESSION_BUS_ADDRESS", address.constData());

    // Claiming the target's identifier on the private bus makes this process stand in for the
    // running Umbervale.
    VeskSingleInstance owner(vesk::suite::bundleIdentifier(A::umbervale));
    ASSERT_EQ(owner.claim(), VeskSingleInstance::Outcome::primary);
    int activations = 0;
    owner.onActivate = [&] { ++activations; };
    ASSERT_TRUE(vesk::suite::isRunning(A::umbervale));
    EXPECT_FALSE(vesk::suite::isRunning(A::wrenlock));

    std::vector<VeskSuiteCommandEnvelope> received;
    // The returned handle is kept in a variable so that the subscription lasts to the end of the
    // test.
    auto listener = bus.startListening(A::umbervale, [&](const VeskSuiteCommandEnvelope& e) { received.push_back(e); });
    ASSERT_TRUE(listener);

    const auto silent = execute(K::umbervaleThawAll, A::umbervale);
    EXPECT_TRUE(silent.succeeded);
    EXPECT_EQ(silent.summary, "Sent umbervaleThawAll silently to running Umbervale.");
    // The waits count the running total, so a command delivered twice would upset the later
    // counts.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0].kind, K::umbervaleThawAll);

    // An overlay is never brought to front; a window is when asked.
    EXPECT_TRUE(execute(K::umbervaleToggleHUD, A::umbervale, std::nullopt, false, true).succeeded);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return received.size() == 2; }));
    const auto opened = execute(K::umbervaleOpenDiskLab, A::umbervale, std::nullopt, false, true);
    EXPECT_EQ(opened.summary, "Dispatched umbervaleOpenDiskLab to Umbervale.");
    EXPECT_EQ(opened.transport, VeskSuiteCommandTransport::liveDaemonSilentIPC());
    // Three commands but one activation: the overlay call also asked to be brought to front, and
    // had it been obeyed the count would not stay at 1 through the check further down.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return received.size() == 3 && activations == 1; }));

    EXPECT_TRUE(bus.send(K::umbervaleOpenAppFreezer, A::nettlow, A::umbervale, 4242, "w", "p", false, false));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return received.size() == 4; }));
    EXPECT_EQ(received[3].targetPID, 4242);
    EXPECT_EQ(received[3].payload, "p");
    EXPECT_EQ(activations, 1);

    // A failing tool is the answer even though the target runs; no file is written.
    testsupport::TempDir tools;
    writeScript(tools / "umbervale-cli", R"(echo '{"error":"no swap"}'; exit 5)");
    // The tool comes first even while the app is running. Its failure is final: sending the same
    // command to the app as well could carry it out a second time.
    const auto failing =
        execute(K::umbervaleSmartOffload, A::umbervale, std::nullopt, false, false, {tools.path().string()});
    EXPECT_EQ(failing.exitCode, 5);
    EXPECT_EQ(failing.summary, "no swap");
    EXPECT_FALSE(std::filesystem::exists(bus.dropFile(A::umbervale)));
}

TEST_F(CommandBus, LaunchesAnInstalledTarget) {
    const auto marker = dir / "launched";
    const auto exe = platform::XdgPaths::home() / ".local/bin/wystane";
    // `$$` is the shell's own process ID, which the test needs below to see when this copy has
    // ended.
    writeScript(exe, "echo \"$$\" > '" + marker.string() + "'");
    // Installed means a desktop entry; the executable alone would be a tool.
    EXPECT_EQ(execute(K::wystaneOpenPath, A::wystane, std::nullopt, true, true).summary, "Wystane is not installed.");
    const auto entry = vesk::suite::desktopEntryCandidates(A::wystane).front();
    std::filesystem::create_directories(entry.parent_path());
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nExec=" << exe.string() << "\n";

    // The app is installed by now, so only the missing permission to launch explains the failure,
    // and no drop file may stay behind.
    EXPECT_EQ(execute(K::wystaneOpenPath, A::wystane).exitCode, 1) << "launchIfNeeded false";
    EXPECT_FALSE(std::filesystem::exists(bus.dropFile(A::wystane)));

    const auto launched = execute(K::wystaneOpenPath, A::wystane, std::nullopt, true, true);
    EXPECT_TRUE(launched.succeeded);
    EXPECT_EQ(launched.transport, VeskSuiteCommandTransport::guiLaunch());
    // The first copy writes its pid; until it has exited it counts as
    // running, and the next send would not start another.
    std::string pid;
    // The file is opened afresh on every try, since it may not exist yet or may still be empty.
    ASSERT_TRUE(testsupport::processEventsUntil([&] {
        std::ifstream(marker) >> pid;
        return !pid.empty();
    }));
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return !std::filesystem::exists("/proc/" + pid); }));
    // Removed so that its return can only come from a second start.
    std::filesystem::remove(marker);
    EXPECT_TRUE(bus.send(K::wystaneToggleShelf, A::nettlow, A::wystane, std::nullopt, std::nullopt, "/x", true, false));
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return std::filesystem::exists(marker); }));

    // The target starts listening after the file was written: the delayed check delivers it.
    std::optional<VeskSuiteCommandEnvelope> received;
    // The script never reads its command, so the drop file from the send above is still waiting
    // when this listener begins.
    auto listener = bus.startListening(A::wystane, [&](const VeskSuiteCommandEnvelope& e) { received = e; });
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return received.has_value(); }));
    EXPECT_EQ(received->kind, K::wystaneToggleShelf);
    EXPECT_EQ(received->payload, "/x");
    // Both files lie outside the test's folder and would leave Wystane installed for later tests.
    std::filesystem::remove(exe);
    std::filesystem::remove(entry);
}

TEST_F(CommandBus, DataChangedReachesObservers) {
    int changes = 0;
    auto observer = bus.observeDataChanged(A::nettlow, [&] { ++changes; });
    // Adds 100 so that a notice delivered to the wrong app's observer stands out in the shared
    // counter.
    auto other = bus.observeDataChanged(A::morvane, [&] { changes += 100; });
    ASSERT_TRUE(observer);
    VeskSuiteCLIBridge::postDataChanged(A::nettlow);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return changes >= 1; }));
    // Dropping the handle ends the observation, so the second post must go unheard.
    observer.reset();
    VeskSuiteCLIBridge::postDataChanged(A::nettlow);
    // The condition is never met, so this processes events for the full 200 milliseconds and gives
    // a stray notice time to arrive before the count is read.
    testsupport::processEventsUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(changes, 1);
}
