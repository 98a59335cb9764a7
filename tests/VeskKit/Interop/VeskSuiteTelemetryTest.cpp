/*
 * Covers the live status record and the bus that carries it between processes. Records are built
 * by the helpers below, converted to JSON and back, and then published to a file that a reader
 * accepts only while the timestamp is recent and the sending process is alive. Several tests
 * therefore fork real processes to obtain a dead sender or one owned by another user.
 * Notifications and dock hover messages arrive through the event loop, so those tests must run it
 * before they look at what was received.
 */
#include <cmath>
#include <limits>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "VeskKit/Interop/VeskSuiteTelemetryBus.hpp"
#include "support/EventLoopWait.hpp"
#include "support/TestEnvironment.hpp"

using vesk::suite::isFresh;

namespace {

UmbervaleOffloadLiveProgress progress(double fraction = 0.5) {
    return UmbervaleOffloadLiveProgress::make(1000, true, false, 2, 4, fraction, "Freezing", "Donduruluyor", "d", "dt",
                                              1, 2, {"Editor"}, "warning");
}

// The timestamp and pid are parameters because freshness depends on both.
UmbervaleLiveStatus status(double timestamp, std::int32_t pid) {
    UmbervaleLiveStatus s;
    s.timestamp = timestamp;
    s.senderPID = pid;
    s.physicalTotalBytes = 16LL << 30;
    s.usedPercent = 42.5;
    s.pressureLevel = "normal";
    s.diskPoolNames = {"pool"};
    s.frozenPIDs = {77};
    s.offloadProgress = progress();
    return s;
}

// Returns a pid that no longer names a process, unless the system reuses it. Without waitpid the
// child would stay a zombie and its pid would remain in use. The child leaves by _exit so that it
// does not run the exit handlers or flush the buffers it inherited from the test.
pid_t exitedProcess() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

} // namespace

// Steps are raised to at least 1 and the fraction is held within 0 to 1, with NaN stored as 0. The
// step index is not clamped: -3 stays -3.
TEST(LiveStatusRecords, ProgressInitialiserClamps) {
    struct Case {
        std::int64_t steps;
        double fraction;
        std::int64_t storedSteps;
        double storedFraction;
    } cases[] = {{0, 1.7, 1, 1}, {-4, -0.2, 1, 0}, {4, std::nan(""), 4, 0}, {3, 0.25, 3, 0.25}};
    for (const auto& c : cases) {
        const auto p =
            UmbervaleOffloadLiveProgress::make(0, false, false, -3, c.steps, c.fraction, "", "", "", "", 0, 0, {}, "");
        EXPECT_EQ(p.totalSteps, c.storedSteps);
        EXPECT_EQ(p.fractionCompleted, c.storedFraction);
        EXPECT_EQ(p.stepIndex, -3);
    }
}

TEST(LiveStatusRecords, DecodingIsStrictAndUnclamped) {
    const auto original = status(1740821400, 321);
    platform::JSON json = original;
    EXPECT_EQ(json["timestamp"], "2025-03-01T09:30:00Z");
    EXPECT_EQ(json.get<UmbervaleLiveStatus>(), original);

    // Clamping belongs to make alone, so a decoded 1.7 is kept as it came.
    json["offloadProgress"]["fractionCompleted"] = 1.7;
    EXPECT_EQ(json.get<UmbervaleLiveStatus>().offloadProgress->fractionCompleted, 1.7);

    // Null and a missing key both decode to an empty optional, and encoding that again writes no
    // key.
    for (bool asNull : {true, false}) {
        platform::JSON copy = json;
        if (asNull)
            copy["offloadProgress"] = nullptr;
        else
            copy.erase("offloadProgress");
        const auto decoded = copy.get<UmbervaleLiveStatus>();
        EXPECT_FALSE(decoded.offloadProgress);
        EXPECT_FALSE(platform::JSON(decoded).contains("offloadProgress"));
    }
    auto without = json;
    // Unlike offloadProgress, this list is required, even if a sender has nothing to put in it.
    without.erase("frozenPIDs");
    EXPECT_THROW(without.get<UmbervaleLiveStatus>(), std::exception);
    auto wide = json;
    // Above 2147483647, so it cannot fit the 32-bit field and must throw instead of wrapping.
    wide["senderPID"] = 3000000000LL;
    EXPECT_THROW(wide.get<UmbervaleLiveStatus>(), std::exception);
    auto fractional = json;
    fractional["healthScore"] = 1.5;
    EXPECT_THROW(fractional.get<UmbervaleLiveStatus>(), std::exception);

    auto nan = original;
    // NaN is unequal even to itself, which carries over to the record. JSON has no NaN either, so
    // the conversion at the end throws.
    nan.usedPercent = std::nan("");
    EXPECT_FALSE(nan == nan);
    auto other = original;
    other.offloadProgress->detailTR = "başka";
    EXPECT_FALSE(other == original);
    EXPECT_THROW(platform::JSON{nan}, platform::JSONError);
}

// Pool and sparse disk sizes are summed, 5 + 7 = 12, without the RAM disk's 1 << 30. A sum past
// the 64-bit maximum stays at that maximum, since signed overflow would be undefined.
TEST(LiveStatusRecords, DerivedValuesSaturate) {
    UmbervaleLiveStatus s;
    s.mountedRAMDiskCount = 1;
    s.ramDiskTotalBytes = 1 << 30;
    s.diskPoolVirtualBytes = 5;
    s.sparseDiskVirtualBytes = 7;
    EXPECT_TRUE(s.hasVirtualDiskExpansion());
    EXPECT_EQ(s.totalVirtualPoolCapacityBytes(), 12);
    s.diskPoolActualDiskBytes = std::numeric_limits<std::int64_t>::max();
    s.sparseDiskActualBytes = 1;
    EXPECT_EQ(s.totalVirtualDiskActualBytes(), std::numeric_limits<std::int64_t>::max());
    EXPECT_FALSE(UmbervaleLiveStatus{}.hasVirtualDiskExpansion());
}

TEST(LiveStatusRecords, Freshness) {
    const double now = 5000;
    const auto me = getpid();
    // Distance from now counts in both directions: 10 seconds ahead passes a limit of 18 but not
    // one of 9. The limit itself is included, so an age of exactly 18 is still fresh.
    EXPECT_TRUE(isFresh(now + 10, me, now, 18));
    EXPECT_FALSE(isFresh(now + 10, me, now, 9));
    EXPECT_TRUE(isFresh(now - 18, me, now, 18));
    EXPECT_FALSE(isFresh(now, me, now, std::nan("")));
    // To kill, zero and negative numbers address groups of processes, so they can never identify
    // one living sender.
    for (std::int64_t pid : {0, -1, -100}) EXPECT_FALSE(isFresh(now, pid, now, 18));
    EXPECT_FALSE(isFresh(now, exitedProcess(), now, 18));

    // A process of another user answers the probe with EPERM and counts as alive.
    if (getuid() == 0) {
        // Root may signal anyone, so the child has to give up its rights before it can meet EPERM.
        const pid_t parent = getpid();
        const pid_t child = fork();
        if (child == 0) {
            // The group goes first, because after setuid the child may no longer change it. Exit
            // code 2 means the switch failed, 1 that the parent looked dead.
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
            _exit(vesk::suite::isPIDAlive(parent) ? 0 : 1);
        }
        // WEXITSTATUS of -1 is 255, so a waitpid that fills in nothing cannot look like success.
        int code = -1;
        waitpid(child, &code, 0);
        EXPECT_EQ(WEXITSTATUS(code), 0);
    } else {
        struct stat init {};
        ASSERT_EQ(stat("/proc/1", &init), 0);
        // If init runs as the same user, the probe would succeed outright and prove nothing about
        // EPERM.
        if (init.st_uid != getuid()) {
            EXPECT_TRUE(vesk::suite::isPIDAlive(1));
        }
    }
}

TEST(VeskSuiteTelemetryBus, PublishReadAndClear) {
    testsupport::TempDir dir;
    const VeskSuiteTelemetryBus bus(dir.path() / "SuiteTelemetry");
    int updates = 0;
    auto observer = bus.observeTelemetryUpdates([&] { ++updates; });
    ASSERT_TRUE(observer);

    // Published without a notification; the final count of 1 shows that only the second publish
    // was announced.
    bus.publishUmbervaleStatus(status(2000, getpid()), false);
    const auto file = dir / "SuiteTelemetry/umbervale-live.json";
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(bus.readUmbervaleStatus(2010, 18));
    EXPECT_FALSE(bus.readUmbervaleStatus(2019, 18));

    // The age is zero here, so the dead sender alone makes the status unreadable.
    bus.publishUmbervaleStatus(status(2000, exitedProcess()), true);
    EXPECT_FALSE(bus.readUmbervaleStatus(2000, 18));
    EXPECT_TRUE(std::filesystem::exists(file)) << "a stale file stays";
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return updates == 1; }));

    bus.clearStatus(VeskSuiteApp::yarrowel);
    EXPECT_TRUE(std::filesystem::exists(file));
    bus.clearStatus(VeskSuiteApp::umbervale);
    EXPECT_FALSE(std::filesystem::exists(file));
    // The condition never holds, so this just runs the event loop for 150 ms to let any surplus
    // notification arrive.
    testsupport::processEventsUntil([] { return false; }, std::chrono::milliseconds(150));
    EXPECT_EQ(updates, 1);
}

TEST(VeskSuiteTelemetryBus, DockHover) {
    const VeskSuiteTelemetryBus bus(std::nullopt);
    std::vector<std::optional<std::string>> seen;
    auto observer = bus.observeMorvaneDockHover([&](std::optional<std::string> target) { seen.push_back(target); });
    // The bus installs the observer's match rule on its own thread: posts go
    // unseen until it is in place. Probes still on their way come first.
    ASSERT_TRUE(testsupport::processEventsUntil([&] {
        // Posted again at each check, because a post sent before the rule is in place is lost.
        bus.postMorvaneDockHoverTarget("mini");
        return !seen.empty();
    }));
    seen.clear();
    bus.postMorvaneDockHoverTarget("studio");
    bus.postMorvaneDockHoverTarget(std::nullopt);
    // Late "mini" probes may still precede these posts, so the test waits for the closing nullopt
    // and compares the last two entries instead of the whole list.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !seen.empty() && seen.back() == std::nullopt; }));
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2], "studio");

    using T = VeskSuiteTelemetryBus;
    const QRectF studio(0, 0, 100, 100);
    // Centre outside the studio frame, overlapping it by 100 x 22 and 100 x 21.
    EXPECT_EQ(T::detectDockDropTarget(QRectF(0, 78, 100, 100), std::nullopt, studio), "studio");
    // An overlap of 2100 is too little where 2200 was enough.
    EXPECT_EQ(T::detectDockDropTarget(QRectF(0, 79, 100, 100), std::nullopt, studio), std::nullopt);
    // The centre (50, 50) lies in both frames, and mini wins.
    EXPECT_EQ(T::detectDockDropTarget(QRectF(40, 40, 20, 20), QRectF(30, 30, 40, 40), studio), "mini");
    // The centre is inside studio, but a frame one unit wide is not accepted as a dragged window.
    EXPECT_EQ(T::detectDockDropTarget(QRectF(40, 40, 1, 20), std::nullopt, studio), std::nullopt);
}
