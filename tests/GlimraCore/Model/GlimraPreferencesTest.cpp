#include "GlimraCore/Model/GlimraPreferences.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "GlimraCore/Model/GlimraPreferencesStore.hpp"
#include "ModelTestSupport.hpp"
#include "Platform/AtomicFile.hpp"
#include "VeskKit/Foundation/VeskAppLogger.hpp"
#include "support/TestEnvironment.hpp"

namespace fs = std::filesystem;

namespace {

GlimraPreferences withDefaults(const std::function<void(GlimraPreferences&)>& change) {
    GlimraPreferences p = GlimraPreferences::defaults();
    change(p);
    return p;
}

void noChange(GlimraPreferences&) {}

struct FileCase {
    const char* name;
    const char* fileText;                               // written as preferences.json
    std::function<void(GlimraPreferences&)> expected;   // applied to the defaults
    bool keptAside;                                     // the file counts as undecodable
};

TEST(GlimraPreferencesStore, LoadsFilesAsTheyWereWritten) {
    const FileCase cases[] = {
        {"empty object", "{}", noChange, false},
        {"unknown keys", R"({"futureSetting": [1, 2], "playCaptureSound": false})",
         [](auto& p) { p.playCaptureSound = false; }, false},
        {"copy switch off", R"({"autoCopyScreenshots": false})",
         [](auto& p) { p.captureOutputAction = CaptureOutputAction::downloadToFolder; p.autoCopyScreenshots = false; }, false},
        {"copy switch on", R"({"autoCopyScreenshots": true})", noChange, false},
        {"copy switch null", R"({"autoCopyScreenshots": null})", noChange, false},
        {"action wins over switch", R"({"captureOutputAction": "copyAndDownload", "autoCopyScreenshots": false})",
         [](auto& p) { p.captureOutputAction = CaptureOutputAction::copyAndDownload; p.autoCopyScreenshots = true; }, false},
        {"switch follows saving action", R"({"captureOutputAction": "downloadToFolder", "autoCopyScreenshots": true})",
         [](auto& p) { p.captureOutputAction = CaptureOutputAction::downloadToFolder; p.autoCopyScreenshots = false; }, false},
        {"no clamping on read", R"({"defaultDelaySeconds": 0, "quickOverlayAutoDismissSeconds": 45, "defaultExportQuality": 0.1})",
         [](auto& p) { p.defaultDelaySeconds = 0; p.quickOverlayAutoDismissSeconds = 45; p.defaultExportQuality = 0.1; }, false},
        {"integral double for an integer", R"({"defaultDelaySeconds": 7.0})", [](auto& p) { p.defaultDelaySeconds = 7; }, false},
        {"nulls take defaults", R"({"quickHUDCorner": null, "downloadDirectoryPath": null, "defaultExportFormat": null})", noChange, false},
        {"optional fields", R"({"downloadDirectoryPath": "~/Shots", "lastCapturedRegionX": 10, "lastCapturedDisplayID": 4294967295})",
         [](auto& p) { p.downloadDirectoryPath = "~/Shots"; p.lastCapturedRegionX = 10; p.lastCapturedDisplayID = 4294967295u; }, false},
        {"unknown enum value", R"({"launchBehavior": "sometimes", "playCaptureSound": false})", noChange, true},
        {"enum in another case", R"({"quickHUDCorner": "TopLeft"})", noChange, true},
        {"fractional delay", R"({"defaultDelaySeconds": 2.5})", noChange, true},
        {"string for a number", R"({"defaultExportQuality": "0.8"})", noChange, true},
        {"number for a bool", R"({"playCaptureSound": 1})", noChange, true},
        {"bool for a number", R"({"quickOverlayAutoDismissSeconds": true})", noChange, true},
        {"negative display", R"({"lastCapturedDisplayID": -1})", noChange, true},
        {"display above 32 bits", R"({"lastCapturedDisplayID": 4294967296})", noChange, true},
        {"not an object", "[]", noChange, true},
        {"not JSON", "{\"launchBehavior\": ", noChange, true},
        {"empty file", "", noChange, true},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        const fs::path file = dir / "preferences.json";
        platform::AtomicFile::write(file, c.fileText);
        const GlimraPreferencesStore store(file);

        EXPECT_EQ(store.load(), withDefaults(c.expected)) << c.name;

        const fs::path aside = dir / "preferences.json.corrupt";
        EXPECT_EQ(fs::exists(aside), c.keptAside) << c.name;
        EXPECT_EQ(fs::exists(file), !c.keptAside) << c.name;
        if (c.keptAside) {
            EXPECT_EQ(platform::AtomicFile::read(aside), std::string(c.fileText)) << c.name;
            // Saving afterwards must not touch what was kept aside.
            store.save(GlimraPreferences::defaults());
            EXPECT_EQ(platform::AtomicFile::read(aside), std::string(c.fileText)) << c.name;
            EXPECT_EQ(store.load(), GlimraPreferences::defaults()) << c.name;
        }
    }
}

TEST(GlimraPreferencesStore, LogsWhatItKeepsAsideAndFailedSaves) {
    auto& log = VeskAppLogger::shared("Glimra");
    log.clear();
    testsupport::TempDir dir;
    platform::AtomicFile::write(dir / "preferences.json", R"({"quickHUDCorner": "middle"})");
    GlimraPreferencesStore(dir / "preferences.json").load();
    platform::AtomicFile::write(dir / "blocked", "x");
    GlimraPreferencesStore(dir / "blocked" / "preferences.json").save(GlimraPreferences::defaults());

    const auto entries = log.recentEntries(10);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].level, VeskLogLevel::warn);
    EXPECT_EQ(entries[1].category, "preferences");
    EXPECT_NE(entries[1].message.find("preferences.json.corrupt"), std::string::npos) << entries[1].message;
    EXPECT_EQ(entries[0].level, VeskLogLevel::error);
    EXPECT_EQ(entries[0].category, "preferences");
}

TEST(GlimraPreferencesStore, KeepsEveryDamagedFileAsideAndReadsNoHugeOne) {
    testsupport::TempDir dir;
    const fs::path file = dir / "preferences.json";
    const GlimraPreferencesStore store(file);
    // Deep nesting, a file past 16 MiB (sparse: never read), and plain damage.
    const std::string deep = "{\"x\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    platform::AtomicFile::write(file, deep);
    EXPECT_EQ(store.load(), GlimraPreferences::defaults());
    platform::AtomicFile::write(file, "{}");
    fs::resize_file(file, 17u * 1024u * 1024u);
    EXPECT_EQ(store.load(), GlimraPreferences::defaults());
    platform::AtomicFile::write(file, "{broken");
    EXPECT_EQ(store.load(), GlimraPreferences::defaults());

    EXPECT_EQ(platform::AtomicFile::read(dir / "preferences.json.corrupt"), deep);
    EXPECT_EQ(fs::file_size(dir / "preferences.json.corrupt.1"), 17u * 1024u * 1024u);
    EXPECT_EQ(platform::AtomicFile::read(dir / "preferences.json.corrupt.2"), "{broken");
    EXPECT_FALSE(fs::exists(file));
}

TEST(GlimraPreferencesStore, MissingFileGivesTheDefaults) {
    testsupport::TempDir dir;
    const GlimraPreferencesStore store(dir / "Glimra" / "preferences.json");
    const GlimraPreferences p = store.load();

    EXPECT_EQ(p.launchBehavior, AppLaunchBehavior::lastUsedCaptureTool);
    EXPECT_EQ(p.lastUsedCaptureTool, QuickCaptureTool::captureArea);
    EXPECT_EQ(p.captureOutputAction, CaptureOutputAction::copyToClipboard);
    EXPECT_EQ(p.downloadDirectoryPath, std::nullopt);
    EXPECT_TRUE(p.autoCopyScreenshots && p.autoCopyAfterEdit && p.autoCopyRecordings);
    EXPECT_EQ(p.postCaptureBehavior, PostCaptureBehavior::quickOverlayAndCopy);
    EXPECT_EQ(p.clipboardImageMode, ClipboardImageMode::nativeRetinaPNG);
    EXPECT_EQ(p.quickHUDCorner, QuickHUDCorner::bottomRight);
    EXPECT_EQ(p.quickOverlayAutoDismissSeconds, 12);
    EXPECT_TRUE(p.playCaptureSound);
    EXPECT_FALSE(p.includeCursorInScreenshots);
    EXPECT_EQ(p.defaultDelaySeconds, 3);
    EXPECT_EQ(p.defaultExportFormat, "png");
    EXPECT_EQ(p.defaultExportQuality, 0.92);
    EXPECT_EQ(p.lastCapturedRegion(), std::nullopt);
    EXPECT_EQ(p.lastCapturedDisplayID, std::nullopt);
    EXPECT_FALSE(fs::exists(dir / "Glimra")) << "loading creates nothing";
}

TEST(GlimraPreferencesStore, DefaultFileLivesInTheConfigFolder) {
    const fs::path expected = fs::path(std::getenv("XDG_CONFIG_HOME")) / "Glimra" / "preferences.json";
    EXPECT_EQ(GlimraPreferencesStore().fileURL(), expected);
    EXPECT_EQ(GlimraPreferencesStore::shared().fileURL(), expected);
}

TEST(GlimraPreferencesStore, SavesSortedPrettyTextWithoutAbsentFields) {
    testsupport::TempDir dir;
    const fs::path file = dir / "a" / "b" / "preferences.json";
    GlimraPreferences p = GlimraPreferences::defaults();
    p.downloadDirectoryPath = "~/Pictures/Shots";
    p.defaultExportQuality = 0.8;
    p.setLastCapturedRegion({10.5, 20, 640, 480}, 2);
    GlimraPreferencesStore(file).save(p);

    const char* expected = R"({
  "autoCopyAfterEdit" : true,
  "autoCopyRecordings" : true,
  "autoCopyScreenshots" : true,
  "captureOutputAction" : "copyToClipboard",
  "clipboardImageMode" : "nativeRetinaPNG",
  "defaultDelaySeconds" : 3,
  "defaultExportFormat" : "png",
  "defaultExportQuality" : 0.8,
  "downloadDirectoryPath" : "~\/Pictures\/Shots",
  "includeCursorInScreenshots" : false,
  "lastCapturedDisplayID" : 2,
  "lastCapturedRegionH" : 480,
  "lastCapturedRegionW" : 640,
  "lastCapturedRegionX" : 10.5,
  "lastCapturedRegionY" : 20,
  "lastUsedCaptureTool" : "captureArea",
  "launchBehavior" : "lastUsedCaptureTool",
  "playCaptureSound" : true,
  "postCaptureBehavior" : "quickOverlayAndCopy",
  "quickHUDCorner" : "bottomRight",
  "quickOverlayAutoDismissSeconds" : 12
})";
    EXPECT_EQ(platform::AtomicFile::read(file), std::string(expected));

    GlimraPreferencesStore(file).save(GlimraPreferences::defaults());
    const std::string plain = *platform::AtomicFile::read(file);
    for (const char* key : {"downloadDirectoryPath", "lastCapturedRegionX", "lastCapturedDisplayID", "null"})
        EXPECT_EQ(plain.find(key), std::string::npos) << key;
}

TEST(GlimraPreferencesStore, ReadsBackWhatItSaved) {
    testsupport::TempDir dir;
    const GlimraPreferencesStore store(dir / "preferences.json");
    GlimraPreferences p(AppLaunchBehavior::openStudioPanel, QuickCaptureTool::scrollingCapture,
                        CaptureOutputAction::downloadToFolder, std::string("/media/ş/Çekimler"), true, false, false,
                        PostCaptureBehavior::openStudioAndCopy, ClipboardImageMode::chatCompact1x,
                        QuickHUDCorner::topLeft, 0.25, false, true, 15, "heic", 0.55, -10.0, 5.5, 300.0, 200.0,
                        7u);
    store.save(p);

    GlimraPreferences expected = p;
    expected.autoCopyScreenshots = false;  // follows the saving-only action
    EXPECT_EQ(store.load(), expected);
}

TEST(GlimraPreferencesStore, FailedSaveKeepsThePreviousFile) {
    testsupport::TempDir dir;
    const fs::path file = dir / "preferences.json";
    const GlimraPreferencesStore store(file);
    GlimraPreferences first = GlimraPreferences::defaults();
    first.playCaptureSound = false;
    store.save(first);

    GlimraPreferences broken = first;
    broken.defaultExportQuality = std::nan("");
    EXPECT_NO_THROW(store.save(broken));
    EXPECT_EQ(store.load(), first);

    // A file where the folder should be: the folder can't be made.
    platform::AtomicFile::write(dir / "blocked", "x");
    EXPECT_NO_THROW(GlimraPreferencesStore(dir / "blocked" / "preferences.json").save(first));
}

TEST(GlimraPreferencesStore, ConcurrentSavesNeverExposeAPartialFile) {
    testsupport::TempDir dir;
    const GlimraPreferencesStore store(dir / "preferences.json");
    std::vector<GlimraPreferences> versions;
    for (int i = 0; i < 4; ++i) {
        GlimraPreferences p = GlimraPreferences::defaults();
        p.defaultDelaySeconds = 4 + i;
        p.downloadDirectoryPath = std::string(200 * (i + 1), 'd');
        versions.push_back(p);
    }
    store.save(versions[0]);

    std::vector<std::thread> threads;
    std::atomic<int> unexpected{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                store.save(versions[(t + i) % versions.size()]);
                const GlimraPreferences loaded = store.load();
                if (std::find(versions.begin(), versions.end(), loaded) == versions.end()) ++unexpected;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(unexpected.load(), 0);
    EXPECT_FALSE(fs::exists(dir / "preferences.json.corrupt"));
}

TEST(GlimraPreferences, ConstructorClampsWhereAssignmentDoesNot) {
    struct Row { double dismiss; std::int64_t delay; double quality; double wantDismiss; std::int64_t wantDelay; double wantQuality; };
    const Row rows[] = {
        {12, 3, 0.92, 12, 3, 0.92},
        {-5, 0, 0.1, 0, 1, 0.3},
        {31, 20, 1.5, 30, 15, 1.0},
        {0, 1, 0.3, 0, 1, 0.3},
        {30, 15, 1.0, 30, 15, 1.0},
        {std::nan(""), -99, std::nan(""), 0, 1, 0.3},
    };
    for (const auto& r : rows) {
        const GlimraPreferences p(AppLaunchBehavior::lastUsedCaptureTool, QuickCaptureTool::captureArea,
                                  CaptureOutputAction::copyToClipboard, std::nullopt, false, true, true,
                                  PostCaptureBehavior::quickOverlayAndCopy, ClipboardImageMode::nativeRetinaPNG,
                                  QuickHUDCorner::bottomRight, r.dismiss, true, false, r.delay, "png", r.quality,
                                  std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        EXPECT_EQ(p.quickOverlayAutoDismissSeconds, r.wantDismiss) << r.dismiss;
        EXPECT_EQ(p.defaultDelaySeconds, r.wantDelay) << r.delay;
        EXPECT_EQ(p.defaultExportQuality, r.wantQuality) << r.quality;
        EXPECT_FALSE(p.autoCopyScreenshots) << "the constructor does not derive the copy switch";
    }
    GlimraPreferences p = GlimraPreferences::defaults();
    p.defaultDelaySeconds = 0;
    p.defaultExportQuality = 5;
    EXPECT_EQ(p.defaultDelaySeconds, 0);
    EXPECT_EQ(p.defaultExportQuality, 5);
}

TEST(GlimraPreferences, LastCapturedRegionNeedsAllFiveFieldsAndFourPoints) {
    struct Row { const char* name; std::function<void(GlimraPreferences&)> set; bool present; };
    const Row rows[] = {
        {"4 x 4", [](auto& p) { p.setLastCapturedRegion({1, 2, 4, 4}, 9); }, true},
        {"width 3.9", [](auto& p) { p.setLastCapturedRegion({1, 2, 3.9, 100}, 9); }, false},
        {"height 3.9", [](auto& p) { p.setLastCapturedRegion({1, 2, 100, 3.9}, 9); }, false},
        {"negative size kept", [](auto& p) { p.setLastCapturedRegion({100, 100, -50, -50}, 9); }, false},
        {"no display", [](auto& p) { p.setLastCapturedRegion({1, 2, 40, 40}, 9); p.lastCapturedDisplayID.reset(); }, false},
        {"no x", [](auto& p) { p.setLastCapturedRegion({1, 2, 40, 40}, 9); p.lastCapturedRegionX.reset(); }, false},
    };
    for (const auto& r : rows) {
        const GlimraPreferences p = withDefaults(r.set);
        EXPECT_EQ(p.lastCapturedRegion().has_value(), r.present) << r.name;
    }
    const GlimraPreferences p = withDefaults([](auto& q) { q.setLastCapturedRegion({-1920, 12.5, 800, 600}, 3); });
    const CapturedRegion expected{{-1920, 12.5, 800, 600}, 3};
    EXPECT_EQ(p.lastCapturedRegion(), expected);
    const GlimraPreferences negative = withDefaults([](auto& q) { q.setLastCapturedRegion({100, 100, -50, -50}, 9); });
    EXPECT_EQ(negative.lastCapturedRegionW, -50) << "stored without normalising";
}

// Temporaries of saves killed mid-way go at the first load once older than a
// minute; younger ones and files of other names stay.
TEST(GlimraPreferencesStore, TheFirstLoadSweepsTemporariesOfKilledSaves) {
    testsupport::TempDir dir;
    struct Leftover {
        const char* name;
        bool old;
        bool swept;
    };
    const Leftover leftovers[] = {
        {".preferences.json.k3Jd9Q", true, true},
        {".preferences.json.Zx81aa", false, false},
        {".preferences.json.bak", true, false},
        {".defaults.json.k3Jd9Q", true, false},
    };
    for (const auto& leftover : leftovers) {
        const fs::path path = dir / leftover.name;
        platform::AtomicFile::write(path, "{\"captureOutputAction\":");
        if (leftover.old) fs::last_write_time(path, fs::last_write_time(path) - std::chrono::minutes(2));
    }
    GlimraPreferencesStore(dir / "preferences.json").load();
    for (const auto& leftover : leftovers) EXPECT_NE(fs::exists(dir / leftover.name), leftover.swept) << leftover.name;
}

} // namespace
