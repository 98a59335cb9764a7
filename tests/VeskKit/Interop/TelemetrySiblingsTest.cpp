/*
 * Exercises VeskSuiteTelemetryBus against a temporary folder, with real files and real process
 * numbers. Publishers write one JSON file per application, and readers take the current time and a
 * maximum age in seconds and return only records that are fresh enough and decode. Live tiles have
 * their own LiveTiles subfolder and are returned as one list, sorted by priority and then by time,
 * without those whose sender has exited. Update notices arrive through the event loop, so tests
 * must run it before they count them.
 */
#include <fstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "VeskKit/Interop/VeskSuiteTelemetryBus.hpp"
#include "support/EventLoopWait.hpp"
#include "support/TestEnvironment.hpp"

namespace {

constexpr double kNow = 1740821400;

// Gives the number of a process that no longer exists. The child has to be reaped, since a zombie
// still occupies its number, and it leaves through _exit so that it runs none of the test
// program's exit handlers.
pid_t exitedProcess() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

// The sender defaults to this test process, which is alive, so a tile is dropped for a dead sender
// only where a test passes another pid.
VeskLiveActivityTile tile(VeskSuiteApp app, double timestamp, std::int64_t priority, std::int32_t pid = getpid()) {
    return VeskLiveActivityTile::make(app, timestamp, pid, "T", "T", "1", std::nullopt, std::nullopt, std::nullopt,
                                      VeskLiveActivityTone::neutral, priority);
}

// Reduces tiles to their applications, so a single comparison checks both which tiles were
// returned and in what order.
std::vector<VeskSuiteApp> apps(const std::vector<VeskLiveActivityTile>& tiles) {
    std::vector<VeskSuiteApp> out;
    for (const auto& t : tiles) out.push_back(t.app);
    return out;
}

} // namespace

TEST(TelemetrySiblings, EachSiblingRoundTripsThroughItsOwnFile) {
    testsupport::TempDir dir;
    const VeskSuiteTelemetryBus bus(dir.path());
    const auto me = getpid();

    VarrindelLiveStatus monitor;
    monitor.timestamp = kNow;
    monitor.senderPID = me;
    monitor.thermalState = "fair";
    monitor.cpuTempCelsius = 55;
    // Filled by position; the empty braces are the list of frozen processes and "Calm" is the
    // focus profile name.
    WrenlockLiveStatus processes{kNow, me, 300, 1, 2, {"Editor"}, 0, {}, "Calm", 1024, 9};
    const auto mixer = KestroveLiveStatus::make(kNow, me, 0.6, "Headphones",
                                                {KestroveAudioAppItem::make("1", "b", "Player", true, false, 1, 0.3f)});
    const auto music = LorrimandLiveStatus::make(kNow, me, "Song", "Artist", "Album", "FLAC", true, 20, 200, 0.5);
    auto focus = MorvaneLiveStatus::make(kNow, me, true, false, "pomodoro25", 600, 1500, "Write", {}, {}, {}, false, 0,
                                         0, false, false, 50, 1, 2, 900, false);
    const auto planner = NettlowLiveStatus::make(kNow, me, 3, 1, 0, 1, 120, 360, {}, {}, 25,
                                                 VeskScreenRect::make(0, 0, 300, 200), {}, false);

    // These two publishers have no notify argument; for the other four, false means that no update
    // is posted.
    bus.publishVarrindelStatus(monitor);
    bus.publishWrenlockStatus(processes);
    bus.publishKestroveStatus(mixer, false);
    bus.publishLorrimandStatus(music, false);
    bus.publishMorvaneStatus(focus, false);
    bus.publishNettlowStatus(planner, false);

    // All records carry the time kNow, so their age is 0 and well within the limit of 18 seconds.
    EXPECT_EQ(bus.readVarrindelStatus(kNow, 18), monitor);
    EXPECT_EQ(bus.readWrenlockStatus(kNow, 18), processes);
    EXPECT_EQ(bus.readKestroveStatus(kNow, 18), mixer);
    EXPECT_EQ(bus.readLorrimandStatus(kNow, 18), music);
    EXPECT_EQ(bus.readMorvaneStatus(kNow, 18), focus);
    EXPECT_EQ(bus.readNettlowStatus(kNow, 18), planner);
    for (const char* name : {"varrindel-live.json", "wrenlock-live.json", "kestrove-live.json", "lorrimand-live.json",
                             "morvane-live.json", "nettlow-live.json"}) {
        struct stat info {};
        ASSERT_EQ(stat((dir.path() / name).c_str(), &info), 0) << name;
        // The mask keeps only the permission bits: the owner may read and write, nobody else has
        // access.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }

    // At 19 seconds the record is past the limit of 18.
    EXPECT_FALSE(bus.readNettlowStatus(kNow + 19, 18));
    EXPECT_TRUE(bus.readNettlowStatus(kNow - 10, 18)) << "a record from the future counts by its distance";
    // Clearing one application's status leaves the others' files in place, as the planner record
    // shows.
    bus.clearStatus(VeskSuiteApp::morvane);
    EXPECT_FALSE(bus.readMorvaneStatus(kNow, 18));
    EXPECT_TRUE(bus.readNettlowStatus(kNow, 18));

    // A record that cannot be encoded writes nothing.
    focus.todayProductiveSeconds = std::numeric_limits<double>::infinity();
    // The file was removed by clearStatus above, so its absence now shows that the failed publish
    // created nothing, not even an empty file.
    bus.publishMorvaneStatus(focus, false);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "morvane-live.json"));
    // Valid JSON that lacks required keys reads as no record; the reader does not throw.
    std::ofstream(dir.path() / "wrenlock-live.json") << "{\"timestamp\":\"2025-03-01T09:30:00Z\"}";
    EXPECT_FALSE(bus.readWrenlockStatus(kNow, 18));
}

TEST(TelemetrySiblings, OnlyTheNotifyingPublishersPost) {
    testsupport::TempDir dir;
    const VeskSuiteTelemetryBus bus(dir.path());
    int updates = 0;
    auto observer = bus.observeTelemetryUpdates([&] { ++updates; });
    VarrindelLiveStatus monitor;
    monitor.timestamp = kNow;
    monitor.senderPID = getpid();
    bus.publishVarrindelStatus(monitor);
    bus.publishWrenlockStatus(WrenlockLiveStatus{kNow, getpid(), 0, 0, 0, {}, 0, {}, {}, 0, 0});
    bus.publishKestroveStatus(KestroveLiveStatus::make(kNow, getpid(), 1, "", {}), false);
    bus.publishLiveTile(tile(VeskSuiteApp::kestrove, kNow, 0), false);
    // The condition is never true, so the loop runs for the full 150 ms and a stray notice has
    // time to arrive. Without that wait, a count of 0 would prove nothing.
    testsupport::processEventsUntil([] { return false; }, std::chrono::milliseconds(150));
    EXPECT_EQ(updates, 0);

    bus.publishLorrimandStatus(LorrimandLiveStatus::make(kNow, getpid(), "", "", "", "", false, 0, 0, 0), true);
    bus.publishLiveTile(tile(VeskSuiteApp::lorrimand, kNow, 0), true);
    // One notice for the status and one for the tile, both published with true.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return updates == 2; }));

    auto broken = tile(VeskSuiteApp::varrindel, kNow, 0);
    // Set on the finished tile, because make() would have turned NaN into 0 and the tile could
    // then be encoded.
    broken.progress = std::nan("");
    bus.publishLiveTile(broken, true);
    testsupport::processEventsUntil([] { return false; }, std::chrono::milliseconds(150));
    EXPECT_EQ(updates, 2) << "an unencodable tile is not announced";
    EXPECT_FALSE(std::filesystem::exists(bus.liveTileFile(VeskSuiteApp::varrindel)));
}

TEST(TelemetrySiblings, LiveTilesAreFreshAndOrderedByPriorityThenTime) {
    testsupport::TempDir dir;
    const VeskSuiteTelemetryBus bus(dir.path());
    // A missing folder gives an empty list, not an error.
    EXPECT_TRUE(bus.readLiveTiles(kNow, 30).empty()) << "no folder yet";

    // With a limit of 30 seconds, wrenlock leads on priority 9; nettlow and morvane tie at 5, and
    // nettlow is newer (1 second old against 5). The last two have priority 99 and would come
    // first if the filters let them through.
    bus.publishLiveTile(tile(VeskSuiteApp::morvane, kNow - 5, 5), false);
    bus.publishLiveTile(tile(VeskSuiteApp::nettlow, kNow - 1, 5), false);
    bus.publishLiveTile(tile(VeskSuiteApp::wrenlock, kNow - 9, 9), false);
    bus.publishLiveTile(tile(VeskSuiteApp::kestrove, kNow - 60, 99), false);              // too old
    bus.publishLiveTile(tile(VeskSuiteApp::lorrimand, kNow, 99, exitedProcess()), false); // sender gone
    // File names use the lower-case application name, unlike the "app" value inside the JSON.
    EXPECT_EQ(bus.liveTileFile(VeskSuiteApp::morvane), dir.path() / "LiveTiles" / "morvane.json");
    struct stat file {};
    struct stat tiles {};
    ASSERT_EQ(stat(bus.liveTileFile(VeskSuiteApp::morvane).c_str(), &file), 0);
    ASSERT_EQ(stat((dir.path() / "LiveTiles").c_str(), &tiles), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    // The folder also needs the execute bit, without which its owner could not open files in it.
    EXPECT_EQ(tiles.st_mode & 0777, 0700u);

    EXPECT_EQ(apps(bus.readLiveTiles(kNow, 30)),
              (std::vector{VeskSuiteApp::wrenlock, VeskSuiteApp::nettlow, VeskSuiteApp::morvane}));

    // A newer tile of an application replaces its file; others are left alone.
    bus.publishLiveTile(tile(VeskSuiteApp::morvane, kNow, 10), false);
    EXPECT_EQ(apps(bus.readLiveTiles(kNow, 30)),
              (std::vector{VeskSuiteApp::morvane, VeskSuiteApp::wrenlock, VeskSuiteApp::nettlow}));

    // Extension case does not matter; hidden and non-JSON files are skipped.
    const auto folder = dir.path() / "LiveTiles";
    std::filesystem::rename(folder / "nettlow.json", folder / "nettlow.JSON");
    // The hidden copy holds a valid wrenlock tile, and the original loses its .json ending below.
    // If either were read, wrenlock would show up in the list.
    std::filesystem::copy_file(folder / "wrenlock.json", folder / ".hidden.json");
    std::filesystem::rename(folder / "wrenlock.json", folder / "wrenlock.txt");
    // A file that cannot be parsed is skipped without costing the other tiles their place.
    std::ofstream(folder / "broken.json") << "{";
    EXPECT_EQ(apps(bus.readLiveTiles(kNow, 30)), (std::vector{VeskSuiteApp::morvane, VeskSuiteApp::nettlow}));

    bus.clearLiveTile(VeskSuiteApp::morvane);
    // No tile was ever published for yarrowel; clearing it must do nothing.
    bus.clearLiveTile(VeskSuiteApp::yarrowel);
    EXPECT_EQ(apps(bus.readLiveTiles(kNow, 30)), (std::vector{VeskSuiteApp::nettlow}));
}

TEST(TelemetrySiblings, EqualPriorityAndTimeKeepListingOrder) {
    testsupport::TempDir dir;
    const VeskSuiteTelemetryBus bus(dir.path());
    // Priority and time are the same for all three, so nothing in the sort tells them apart. Their
    // order is left open, and the test asks only that repeated reads agree, so that tiles do not
    // swap places between refreshes.
    for (auto app : {VeskSuiteApp::varrindel, VeskSuiteApp::dorvique, VeskSuiteApp::morvane})
        bus.publishLiveTile(tile(app, kNow, 3), false);
    const auto first = apps(bus.readLiveTiles(kNow, 30));
    ASSERT_EQ(first.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(apps(bus.readLiveTiles(kNow, 30)), first);
}
