/*
 * Exercises the preferences value and the store that keeps it as a JSON file. Most store tests
 * write raw text into a temporary folder, load it, and compare the result with the defaults plus a
 * few named changes; others save and then look at the bytes, the files left beside it, or the log.
 * Two kinds of bad input are kept apart: a file that does not decode is moved aside, while one
 * that cannot be opened stays where it is and is not written over. The logger is shared by the
 * process, so tests that count its entries clear it first.
 */
#include "GlimraCore/Model/GlimraPreferences.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "GlimraCore/Model/GlimraPreferencesStore.hpp"
#include "ModelTestSupport.hpp"
#include "Platform/AtomicFile.hpp"
#include "VeskKit/Foundation/VeskAppLogger.hpp"
#include "support/TestEnvironment.hpp"

namespace fs = std::filesystem;

namespace {

// Expected values are written as differences from the defaults, so a row names just the fields its
// file should change. The callable must not be empty: calling an empty std::function throws.
GlimraPreferences withDefaults(const std::function<void(GlimraPreferences&)>& change) {
    GlimraPreferences p = GlimraPreferences::defaults();
    change(p);
    return p;
}

// Fills the rows that expect plain defaults, because withDefaults calls whatever it is given.
void noChange(GlimraPreferences&) {}

struct FileCase {
    const char* name;
    const char* fileText;                             // written as preferences.json
    std::function<void(GlimraPreferences&)> expected; // applied to the defaults
    bool keptAside;                                   // the file counts as undecodable
};

TEST(GlimraPreferencesStore, LoadsFilesAsTheyWereWritten) {
    const FileCase cases[] = {
        {"empty object", "{}", noChange, false},
        {"unknown keys", R"({"futureSetting": [1, 2], "playCaptureSound": false})",
         [](auto& p) { p.playCaptureSound = false; }, false},
        {"copy switch off", R"({"autoCopyScreenshots": false})",
         [](auto& p) {
             // With no output action in the file, the older-style switch decides it: false means
             // saving to the folder without copying, while true or null leaves the default action,
             // which copies.
             p.captureOutputAction = CaptureOutputAction::downloadToFolder;
             p.autoCopyScreenshots = false;
         },
         false},
        {"copy switch on", R"({"autoCopyScreenshots": true})", noChange, false},
        {"copy switch null", R"({"autoCopyScreenshots": null})", noChange, false},
        {"action wins over switch", R"({"captureOutputAction": "copyAndDownload", "autoCopyScreenshots": false})",
         [](auto& p) {
             // The action is the stronger of the two keys. copyAndDownload copies, so the switch
             // ends up true although the file says false.
             p.captureOutputAction = CaptureOutputAction::copyAndDownload;
             p.autoCopyScreenshots = true;
         },
         false},
        {"switch follows saving action", R"({"captureOutputAction": "downloadToFolder", "autoCopyScreenshots": true})",
         [](auto& p) {
             // The reverse of the row before: this action does not copy, so the file's true
             // becomes false.
             p.captureOutputAction = CaptureOutputAction::downloadToFolder;
             p.autoCopyScreenshots = false;
         },
         false},
        {"no clamping on read",
         R"({"defaultDelaySeconds": 0, "quickOverlayAutoDismissSeconds": 45, "defaultExportQuality": 0.1})",
         [](auto& p) {
             // The constructor would turn these into 1, 30 and 0.3. Loading keeps them as written,
             // so code that uses loaded values cannot count on those ranges.
             p.defaultDelaySeconds = 0;
             p.quickOverlayAutoDismissSeconds = 45;
             p.defaultExportQuality = 0.1;
         },
         false},
        {"integral double for an integer", R"({"defaultDelaySeconds": 7.0})",
         [](auto& p) { p.defaultDelaySeconds = 7; }, false},
        {"nulls take defaults",
         R"({"quickHUDCorner": null, "downloadDirectoryPath": null, "defaultExportFormat": null})", noChange, false},
        {"optional fields",
         R"({"downloadDirectoryPath": "~/Shots", "lastCapturedRegionX": 10, "lastCapturedDisplayID": 4294967295})",
         [](auto& p) {
             p.downloadDirectoryPath = "~/Shots";
             p.lastCapturedRegionX = 10;
             // The largest value 32 bits hold; a later row goes one higher, to 4294967296, and
             // gets no display at all instead of a wrapped 0.
             p.lastCapturedDisplayID = 4294967295u;
         },
         false},
        // A value that does not decode costs its own field only.
        {"unknown enum value", R"({"launchBehavior": "sometimes", "playCaptureSound": false})",
         [](auto& p) { p.playCaptureSound = false; }, false},
        {"enum in another case", R"({"quickHUDCorner": "TopLeft", "defaultDelaySeconds": 9})",
         [](auto& p) { p.defaultDelaySeconds = 9; }, false},
        {"fractional delay", R"({"defaultDelaySeconds": 2.5})", noChange, false},
        {"string for a number", R"({"defaultExportQuality": "0.8"})", noChange, false},
        {"number for a bool", R"({"playCaptureSound": 1})", noChange, false},
        {"bool for a number", R"({"quickOverlayAutoDismissSeconds": true})", noChange, false},
        {"negative display", R"({"lastCapturedDisplayID": -1, "lastCapturedRegionX": 3})",
         [](auto& p) { p.lastCapturedRegionX = 3; }, false},
        {"display above 32 bits", R"({"lastCapturedDisplayID": 4294967296})", noChange, false},
        {"unknown output action beside the copy switch", R"({"captureOutputAction": 7, "autoCopyScreenshots": false})",
         [](auto& p) {
             // The 7 does not decode, so the action counts as absent and the switch decides, as in
             // the row that has the switch alone.
             p.captureOutputAction = CaptureOutputAction::downloadToFolder;
             p.autoCopyScreenshots = false;
         },
         false},
        {"not an object", "[]", noChange, true},
        {"not JSON", "{\"launchBehavior\": ", noChange, true},
        {"empty file", "", noChange, true},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        const fs::path file = dir / "preferences.json";
        // Written past the store, so that text the store would not produce itself can be tested.
        platform::AtomicFile::write(file, c.fileText);
        const GlimraPreferencesStore store(file);

        EXPECT_EQ(store.load(), withDefaults(c.expected)) << c.name;

        const fs::path aside = dir / "preferences.json.corrupt";
        EXPECT_EQ(fs::exists(aside), c.keptAside) << c.name;
        // Exactly one of the two names exists after a load: a damaged file is moved and not
        // copied, and a file with single bad values stays in place.
        EXPECT_EQ(fs::exists(file), !c.keptAside) << c.name;
        if (c.keptAside) {
            // The bytes must be unchanged, even for the empty file, so that the user can still
            // repair the settings by hand.
            EXPECT_EQ(platform::AtomicFile::read(aside), std::string(c.fileText)) << c.name;
            // Saving afterwards must not touch what was kept aside.
            store.save(GlimraPreferences::defaults());
            EXPECT_EQ(platform::AtomicFile::read(aside), std::string(c.fileText)) << c.name;
            // The save above made a new file under the normal name, and it loads without trouble.
            EXPECT_EQ(store.load(), GlimraPreferences::defaults()) << c.name;
        }
    }
}

// Runs `body` in a child process, as uid 65534 when we are root (root reads
// any file), after handing it `tree`; answers its exit status, or nothing
// when it had not ended after ten seconds (it is then killed).
std::optional<int> exitStatusOfChildAsAnotherUser(const fs::path& tree, const std::function<int()>& body) {
    const bool root = ::geteuid() == 0;
    if (root) {
        // The child has to own the tree. Then it could replace or rename the file if the store
        // tried to, and a file left untouched says something about the store and not about missing
        // rights on the folder.
        EXPECT_EQ(::lchown(tree.c_str(), 65534, 65534), 0);
        for (const auto& entry : fs::recursive_directory_iterator(tree))
            EXPECT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
    }
    const pid_t child = ::fork();
    if (child == 0) {
        // Groups go first and the user id last, since after setuid the process may no longer
        // change its groups. Status 100 lies apart from the small bit values the body returns, so
        // a failed switch is not taken for a failed check.
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
        ::_exit(body());
    }
    // A pidfd becomes readable when its process ends, which lets poll wait with a time limit;
    // waitpid alone has none.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    pollfd ended{pidfd, POLLIN, 0};
    const bool done = pidfd >= 0 && ::poll(&ended, 1, 10'000) == 1;
    if (pidfd >= 0) ::close(pidfd);
    if (!done) ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit status either. Both a crash and a timeout therefore
    // give nothing, which a caller comparing with 0 sees as a failure.
    if (!done || !WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

// A user's file: a download folder, a saving output action and a few more.
platform::JSON userFile() {
    // The copy switch is left out on purpose, so that loading has to derive it from the output
    // action.
    return {{"captureOutputAction", "downloadToFolder"},
            {"downloadDirectoryPath", "~/Shots"},
            {"defaultDelaySeconds", 5},
            {"quickHUDCorner", "topLeft"},
            {"playCaptureSound", false}};
}

// What userFile() must load as, so the two are changed together. autoCopyScreenshots is false here
// although the file does not name it, because downloadToFolder does not copy.
GlimraPreferences userPreferences() {
    return withDefaults([](GlimraPreferences& p) {
        p.captureOutputAction = CaptureOutputAction::downloadToFolder;
        p.autoCopyScreenshots = false;
        p.downloadDirectoryPath = "~/Shots";
        p.defaultDelaySeconds = 5;
        p.quickHUDCorner = QuickHUDCorner::topLeft;
        p.playCaptureSound = false;
    });
}

// One key a newer version, another program or a hand edit put in the file,
// or a file this user cannot read: the settings the file holds survive a
// load and a save, and so does what this version does not read.
TEST(GlimraPreferencesStore, WhatThisVersionCannotReadCostsNoOtherSetting) {
    struct SurvivalCase {
        const char* name;
        const char* key; // added to the user's file
        platform::JSON value;
        std::function<void(GlimraPreferences&)> change; // the user sets the field; nothing for an unknown key
        platform::JSON changedValue;                    // what the file holds then
    };
    // The first two rows use a known key with a value that cannot be decoded, the third a key
    // without a field. That one has no change to make, so its callable stays empty and ends its
    // pass early.
    const SurvivalCase cases[] = {
        {"unknown enum value", "postCaptureBehavior", "someModeOfALaterVersion",
         [](auto& p) { p.postCaptureBehavior = PostCaptureBehavior::silentCopyOnly; }, "silentCopyOnly"},
        {"wrong type", "defaultExportQuality", "0.8", [](auto& p) { p.defaultExportQuality = 0.5; }, 0.5},
        {"unknown extra key", "captureRegionPresets", platform::JSON::parse("[[0, 0, 640, 480]]"), nullptr, nullptr},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        const fs::path file = dir / "preferences.json";
        platform::JSON stored = userFile();
        stored[c.key] = c.value;
        platform::AtomicFile::write(file, platform::json::write(stored, platform::json::Style::pretty));
        const GlimraPreferencesStore store(file);

        GlimraPreferences loaded = store.load();
        // The added key has no effect on the loaded value: its field, if it has one, keeps the
        // default, and the five settings of the user's file come through.
        EXPECT_EQ(loaded, userPreferences()) << c.name;
        // One bad value does not make the file unreadable. If it did, the store would refuse the
        // save that follows.
        EXPECT_FALSE(store.unreadableReason()) << c.name;
        EXPECT_FALSE(fs::exists(dir / "preferences.json.corrupt")) << c.name;

        // Another setting changes: the stored value goes back as it was.
        loaded.includeCursorInScreenshots = true;
        store.save(loaded);
        platform::JSON saved = platform::json::parse(*platform::AtomicFile::read(file));
        // The raw JSON is compared, not the loaded field. For the wrong type this means the string
        // "0.8" is still there and was not replaced by the default 0.92 that the field was read
        // as.
        EXPECT_EQ(saved[c.key], c.value) << c.name;
        EXPECT_EQ(saved["downloadDirectoryPath"], "~/Shots") << c.name;
        EXPECT_EQ(saved["captureOutputAction"], "downloadToFolder") << c.name;
        EXPECT_EQ(saved["includeCursorInScreenshots"], true) << c.name;
        // Loading again gives the same value, so the foreign entry that went back still reads as
        // the default.
        EXPECT_EQ(store.load(), loaded) << c.name;

        // The user sets the field itself: that value is saved.
        if (!c.change) continue;
        // The new value differs from the default that stood in for the bad one, for example 0.5
        // against 0.92. That difference is what makes it a setting of the user's own, and it must
        // now win over the stored text.
        c.change(loaded);
        store.save(loaded);
        saved = platform::json::parse(*platform::AtomicFile::read(file));
        EXPECT_EQ(saved[c.key], c.changedValue) << c.name;
        EXPECT_EQ(store.load(), loaded) << c.name;
    }
}

TEST(GlimraPreferencesStore, AFileThatCannotBeReadIsNeverWrittenOverAndSaidOnce) {
    testsupport::TempDir dir;
    // The file gets a folder of its own, so that counting the folder's entries later shows
    // anything written beside it.
    const fs::path file = dir / "Glimra" / "preferences.json";
    const std::string text = platform::json::write(userFile(), platform::json::Style::pretty);
    platform::AtomicFile::write(file, text, {.mode = 0600});
    // Taken away after the write. With mode 0 even the owner cannot open the file, but root can,
    // which is why the store runs in a child under another user id.
    fs::permissions(file, fs::perms::none);

    const auto status = exitStatusOfChildAsAnotherUser(dir.path(), [&] {
        const GlimraPreferencesStore store(file);
        // A gtest failure recorded in the child would be lost with it, so the results travel as
        // bits in the exit status: 1 for wrong preferences, 2 for a missing reason, 3 for both.
        int failures = 0;
        if (store.load() != GlimraPreferences::defaults()) failures |= 1;
        if (!store.unreadableReason()) failures |= 2;
        // These differ from the defaults, so if the save had gone through, the next load would
        // show it. The second save checks that the refusal lasts after a repeated load.
        store.save(userPreferences());
        if (store.load() != GlimraPreferences::defaults()) failures |= 1;
        store.save(userPreferences());
        return failures;
    });
    EXPECT_EQ(status, 0) << "1: not the defaults, 2: not reported";
    struct stat st {};
    // Asking for the file's status needs no read right on the file itself, so this works while the
    // mode is still 0. The next check uses the result, hence the assertion that stops the test.
    ASSERT_EQ(::stat(file.c_str(), &st), 0) << "the file was moved";
    EXPECT_EQ(st.st_mode & 07777, 0u) << "the file was replaced";
    // Read and write rights come back before the content is compared, since without root the read
    // would fail here too.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(platform::AtomicFile::read(file), text);
    // A temporary file or a copy kept aside would raise the count to 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1)
        << "something was written beside the file";

    // The log says it once however often the file is tried (a folder in its
    // place is unreadable to root too).
    auto& log = VeskAppLogger::shared("Glimra");
    // Earlier tests share this logger, and the count below must cover only the store created next.
    log.clear();
    testsupport::TempDir other;
    fs::create_directories(other / "preferences.json" / "kept");
    const GlimraPreferencesStore store(other / "preferences.json");
    // One store object takes three loads and three saves, six tries in all, and still leaves a
    // single log entry.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(store.load(), GlimraPreferences::defaults());
        store.save(userPreferences());
    }
    EXPECT_EQ(log.recentEntries(20).size(), 1u);
    // The folder and what lies in it must survive: a save must not clear the way by removing what
    // stands at its path.
    EXPECT_TRUE(fs::is_directory(other / "preferences.json" / "kept"));
}

TEST(GlimraPreferencesStore, LogsWhatItKeepsAsideAndFailedSaves) {
    auto& log = VeskAppLogger::shared("Glimra");
    log.clear();
    testsupport::TempDir dir;
    // The closing brace is missing, and that is what makes the file undecodable. The unknown
    // corner "middle" alone would cost only its own field and keep nothing aside.
    platform::AtomicFile::write(dir / "preferences.json", R"({"quickHUDCorner": "middle")");
    GlimraPreferencesStore(dir / "preferences.json").load();
    // An ordinary file stands where the store needs a folder, so the save below cannot create its
    // path.
    platform::AtomicFile::write(dir / "blocked", "x");
    GlimraPreferencesStore(dir / "blocked" / "preferences.json").save(GlimraPreferences::defaults());

    const auto entries = log.recentEntries(10);
    // The entries come newest first: index 1 is the warning from the load, index 0 the error from
    // the save after it. The sizes are asserted because both are indexed next.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].level, VeskLogLevel::warn);
    EXPECT_EQ(entries[1].category, "preferences");
    EXPECT_NE(entries[1].message.find("preferences.json.corrupt"), std::string::npos) << entries[1].message;
    EXPECT_EQ(entries[0].level, VeskLogLevel::error);
    EXPECT_EQ(entries[0].category, "preferences");
}

// The same store meets three damaged files in a row. Each load moves its file away and frees the
// name for the next one.
TEST(GlimraPreferencesStore, KeepsEveryDamagedFileAsideAndReadsNoHugeOne) {
    testsupport::TempDir dir;
    const fs::path file = dir / "preferences.json";
    const GlimraPreferencesStore store(file);
    // Deep nesting, a file past 16 MiB (sparse: never read), and plain damage.
    const std::string deep = "{\"x\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    platform::AtomicFile::write(file, deep);
    EXPECT_EQ(store.load(), GlimraPreferences::defaults());
    platform::AtomicFile::write(file, "{}");
    // Growing the file gives it 17 MiB without writing them, just past the limit. Its start is
    // still "{}", so the size and not the first bytes decides.
    fs::resize_file(file, 17u * 1024u * 1024u);
    EXPECT_EQ(store.load(), GlimraPreferences::defaults());
    platform::AtomicFile::write(file, "{broken");
    EXPECT_EQ(store.load(), GlimraPreferences::defaults());

    // The first file takes the plain suffix and later ones add .1 and .2, so no earlier damaged
    // file is lost to a newer one.
    EXPECT_EQ(platform::AtomicFile::read(dir / "preferences.json.corrupt"), deep);
    EXPECT_EQ(fs::file_size(dir / "preferences.json.corrupt.1"), 17u * 1024u * 1024u);
    EXPECT_EQ(platform::AtomicFile::read(dir / "preferences.json.corrupt.2"), "{broken");
    // The last file was moved as well, and loading does not write a new one in its place.
    EXPECT_FALSE(fs::exists(file));
}

TEST(GlimraPreferencesStore, MissingFileGivesTheDefaults) {
    testsupport::TempDir dir;
    const GlimraPreferencesStore store(dir / "Glimra" / "preferences.json");
    const GlimraPreferences p = store.load();

    // The defaults are spelled out here because other tests build their expected values from
    // defaults() and would follow a changed default without failing.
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
    // A load for a missing file must leave no folder behind; the first save creates it.
    EXPECT_FALSE(fs::exists(dir / "Glimra")) << "loading creates nothing";
}

TEST(GlimraPreferencesStore, DefaultFileLivesInTheConfigFolder) {
    // XDG_CONFIG_HOME has to be set for this test: getenv gives a null pointer for an unset
    // variable, and no path can be built from that.
    const fs::path expected = fs::path(std::getenv("XDG_CONFIG_HOME")) / "Glimra" / "preferences.json";
    EXPECT_EQ(GlimraPreferencesStore().fileURL(), expected);
    EXPECT_EQ(GlimraPreferencesStore::shared().fileURL(), expected);
}

TEST(GlimraPreferencesStore, SavesSortedPrettyTextWithoutAbsentFields) {
    testsupport::TempDir dir;
    // Neither a nor b exists yet, so the save has to create both levels.
    const fs::path file = dir / "a" / "b" / "preferences.json";
    GlimraPreferences p = GlimraPreferences::defaults();
    p.downloadDirectoryPath = "~/Pictures/Shots";
    p.defaultExportQuality = 0.8;
    // Sets four region fields and the display in one call. The mix of 10.5 and 20 shows that whole
    // numbers are written without a fraction.
    p.setLastCapturedRegion({10.5, 20, 640, 480}, 2);
    GlimraPreferencesStore(file).save(p);

    // The layout is fixed to the byte: keys sorted, a space on both sides of the colon, slashes
    // escaped, no line break after the last brace. 0.8 must come out in its short form and not
    // with the digits of its binary value.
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

    // The file still holds the path and the region from the first save. Keys of known fields that
    // are now absent must go from the file, unlike unknown keys, which a save carries over. The
    // search for "null" makes sure that they are left out and not written as null.
    GlimraPreferencesStore(file).save(GlimraPreferences::defaults());
    const std::string plain = *platform::AtomicFile::read(file);
    for (const char* key : {"downloadDirectoryPath", "lastCapturedRegionX", "lastCapturedDisplayID", "null"})
        EXPECT_EQ(plain.find(key), std::string::npos) << key;
}

TEST(GlimraPreferencesStore, ReadsBackWhatItSaved) {
    testsupport::TempDir dir;
    const GlimraPreferencesStore store(dir / "preferences.json");
    // Each field with a fixed default is moved away from it, so a field that is not saved or not
    // read would show. The numbers lie within the constructor's ranges (0.25, 15 and 0.55), so
    // nothing is clamped before the save, and the path holds letters outside ASCII.
    GlimraPreferences p(AppLaunchBehavior::openStudioPanel, QuickCaptureTool::scrollingCapture,
                        CaptureOutputAction::downloadToFolder, std::string("/media/ş/Çekimler"), true, false, false,
                        PostCaptureBehavior::openStudioAndCopy, ClipboardImageMode::chatCompact1x,
                        QuickHUDCorner::topLeft, 0.25, false, true, 15, "heic", 0.55, -10.0, 5.5, 300.0, 200.0, 7u);
    store.save(p);

    GlimraPreferences expected = p;
    // The value was built with the switch on, but the action only saves to a folder, and loading
    // makes the switch agree with the action. A round trip is therefore not exact for such a pair.
    expected.autoCopyScreenshots = false; // follows the saving-only action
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
    // JSON has no form for NaN, so this value cannot be written. The save has to give up before it
    // touches the file that is there.
    broken.defaultExportQuality = std::nan("");
    EXPECT_NO_THROW(store.save(broken));
    // The earlier settings are still complete, including the sound switched off, which tells them
    // from the defaults.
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
        // The delays run from 4 to 7 and miss the default of 3. A load that fell back to the
        // defaults would match no version and be counted.
        p.defaultDelaySeconds = 4 + i;
        // Lengths from 200 to 800 make the files differ in size, so a text cut short or mixed from
        // two saves cannot pass for one of the versions.
        p.downloadDirectoryPath = std::string(200 * (i + 1), 'd');
        versions.push_back(p);
    }
    // Saved before the threads start, so that even the first load finds a whole file.
    store.save(versions[0]);

    std::vector<std::thread> threads;
    std::atomic<int> unexpected{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                // Each thread starts at another version: in the first round they write 0, 1, 2 and
                // 3 at the same time. All use the one store object.
                store.save(versions[(t + i) % versions.size()]);
                const GlimraPreferences loaded = store.load();
                // Another thread may have saved in between, so any complete version is accepted
                // and not just the one this thread wrote.
                if (std::find(versions.begin(), versions.end(), loaded) == versions.end()) ++unexpected;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(unexpected.load(), 0);
    // A half-written file seen by a load would have been taken for damage and moved aside.
    EXPECT_FALSE(fs::exists(dir / "preferences.json.corrupt"));
}

TEST(GlimraPreferences, ConstructorClampsWhereAssignmentDoesNot) {
    struct Row {
        double dismiss;
        std::int64_t delay;
        double quality;
        double wantDismiss;
        std::int64_t wantDelay;
        double wantQuality;
    };
    // The ranges are 0 to 30 for the dismiss time, 1 to 15 for the delay and 0.3 to 1.0 for the
    // quality. So -5, 0, 0.1 become 0, 1, 0.3, and 31, 20, 1.5 become 30, 15, 1.0, while the
    // bounds themselves stay. NaN compares false with every number and must still end at the lower
    // bound.
    const Row rows[] = {
        {12, 3, 0.92, 12, 3, 0.92}, {-5, 0, 0.1, 0, 1, 0.3},    {31, 20, 1.5, 30, 15, 1.0},
        {0, 1, 0.3, 0, 1, 0.3},     {30, 15, 1.0, 30, 15, 1.0}, {std::nan(""), -99, std::nan(""), 0, 1, 0.3},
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
        // The action copies while the switch is passed as false, and the pair is left as it is.
        // Only loading brings the two into line.
        EXPECT_FALSE(p.autoCopyScreenshots) << "the constructor does not derive the copy switch";
    }
    GlimraPreferences p = GlimraPreferences::defaults();
    p.defaultDelaySeconds = 0;
    p.defaultExportQuality = 5;
    EXPECT_EQ(p.defaultDelaySeconds, 0);
    EXPECT_EQ(p.defaultExportQuality, 5);
}

TEST(GlimraPreferences, LastCapturedRegionNeedsAllFiveFieldsAndFourPoints) {
    struct Row {
        const char* name;
        std::function<void(GlimraPreferences&)> set;
        bool present;
    };
    // Both sides must be at least 4: exactly 4 by 4 counts, and 3.9 on either side does not,
    // however long the other is.
    const Row rows[] = {
        {"4 x 4",
         [](auto& p) {
             p.setLastCapturedRegion({1, 2, 4, 4}, 9);
         },
         true},
        {"width 3.9",
         [](auto& p) {
             p.setLastCapturedRegion({1, 2, 3.9, 100}, 9);
         },
         false},
        {"height 3.9",
         [](auto& p) {
             p.setLastCapturedRegion({1, 2, 100, 3.9}, 9);
         },
         false},
        {"negative size kept",
         [](auto& p) {
             // The raw width of -50 is below 4, so there is no region. Flipped to a positive 50 by
             // 50 it would have counted, so this row catches any normalising.
             p.setLastCapturedRegion({100, 100, -50, -50}, 9);
         },
         false},
        {"no display",
         [](auto& p) {
             p.setLastCapturedRegion({1, 2, 40, 40}, 9);
             // The size is fine here; one missing field is enough to give no region rather than
             // one with a made-up value.
             p.lastCapturedDisplayID.reset();
         },
         false},
        {"no x",
         [](auto& p) {
             p.setLastCapturedRegion({1, 2, 40, 40}, 9);
             p.lastCapturedRegionX.reset();
         },
         false},
    };
    for (const auto& r : rows) {
        const GlimraPreferences p = withDefaults(r.set);
        EXPECT_EQ(p.lastCapturedRegion().has_value(), r.present) << r.name;
    }
    // A negative origin is allowed, as a display to the left of the main one has; only the size is
    // limited.
    const GlimraPreferences p = withDefaults([](auto& q) { q.setLastCapturedRegion({-1920, 12.5, 800, 600}, 3); });
    const CapturedRegion expected{{-1920, 12.5, 800, 600}, 3};
    EXPECT_EQ(p.lastCapturedRegion(), expected);
    const GlimraPreferences negative = withDefaults([](auto& q) { q.setLastCapturedRegion({100, 100, -50, -50}, 9); });
    // The setter stores what it gets, so the check happens when the region is read and not when it
    // is set.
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
    // A name is swept if it is a dot, the store's own file name, another dot and six characters,
    // and the file is old. The second row is too young, as a save still running would be; the
    // third has a three-letter ending; the fourth belongs to another file.
    const Leftover leftovers[] = {
        {".preferences.json.k3Jd9Q", true, true},
        {".preferences.json.Zx81aa", false, false},
        {".preferences.json.bak", true, false},
        {".defaults.json.k3Jd9Q", true, false},
    };
    for (const auto& leftover : leftovers) {
        const fs::path path = dir / leftover.name;
        platform::AtomicFile::write(path, "{\"captureOutputAction\":");
        // Two minutes back from the time just written, well past the limit of one minute, so the
        // test need not wait.
        if (leftover.old) fs::last_write_time(path, fs::last_write_time(path) - std::chrono::minutes(2));
    }
    // There is no preferences file in this folder, so the sweep must also run when the load finds
    // nothing to read.
    GlimraPreferencesStore(dir / "preferences.json").load();
    for (const auto& leftover : leftovers) EXPECT_NE(fs::exists(dir / leftover.name), leftover.swept) << leftover.name;
}

} // namespace
