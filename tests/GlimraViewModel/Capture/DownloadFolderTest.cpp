// The download folder, the names written into it, the HUD's delete and
// slide choice, and where the focus goes after a capture.

#include <algorithm>
#include <fstream>
#include <functional>

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

#include "CaptureFixture.hpp"
#include "GlimraViewModel/Capture/DownloadNames.hpp"

using testsupport::CaptureFixture;

namespace {

// Each test stores preferences, builds a view model on the fake ports, drives its commands to
// their end with the fixture's run(), and then compares the files on disk and the stored history
// with what the fakes recorded. The HUD fake keeps its slides in the order they were shown, and
// the window fake keeps its activations. These records belong to the fixture and not to a view
// model, so a test that loops over cases has to clear them itself. A fake overlay or bar answers
// through its `outcome`, which is resolved before the command starts unless the test needs the
// command to wait.
class DownloadFolderTest : public CaptureFixture {
protected:
    // The preferences are saved before studio() makes the view model, so the model starts with
    // them. With copyAndDownload a finished capture also lands in the folder, which is what fills
    // `downloadedFile` on the slides; the default behaviour is the one that puts slides on the
    // HUD.
    GlimraStudioViewModel& studioSaving(std::optional<std::string> folder,
                                        PostCaptureBehavior behaviour = PostCaptureBehavior::quickOverlayAndCopy) {
        GlimraPreferences preferences;
        preferences.captureOutputAction = CaptureOutputAction::copyAndDownload;
        preferences.postCaptureBehavior = behaviour;
        preferences.downloadDirectoryPath = std::move(folder);
        engines.preferencesStore.save(preferences);
        return studio();
    }
    // Nothing in these tests creates this folder. The Trash test even removes it between cases, so
    // a save has to make it again.
    std::filesystem::path downloads() const { return engines.folder / "Downloads"; }
    static QImage shot() {
        // A new QImage holds uninitialised pixels, so the fill is what makes each shot the same.
        QImage image(40, 30, QImage::Format_RGBA8888_Premultiplied);
        image.fill(Qt::darkGreen);
        return image;
    }
    std::filesystem::path recording(const std::string& name) const {
        const auto path = engines.folder / name;
        // The stream is a temporary and closes at the end of this statement, so the bytes are on
        // disk before the path is handed to a command. The content is no real movie: copies are
        // judged by their bytes alone.
        std::ofstream(path) << "movie bytes";
        return path;
    }
};

TEST_F(DownloadFolderTest, TheFolderComesFromThePreferencesElseTheDownloadsFolder) {
    const std::filesystem::path home = QDir::homePath().toStdString();
    // A leading "~" stands for the home directory, so "~/Shots/Today" becomes home /
    // "Shots/Today", while an absolute path is taken as it is.
    EXPECT_EQ(studioSaving("~/Shots/Today").resolvedDownloadDirectoryURL(), home / "Shots/Today");
    EXPECT_EQ(studioSaving("/srv/shots").resolvedDownloadDirectoryURL(), "/srv/shots");
    // Where the fallback lies depends on the machine, so just its last component is checked. An
    // unset path must then lead to the same place as an empty one.
    const auto fallback = studioSaving("").resolvedDownloadDirectoryURL();
    EXPECT_EQ(fallback.filename(), "Downloads");
    EXPECT_EQ(studioSaving(std::nullopt).resolvedDownloadDirectoryURL(), fallback);
}

TEST_F(DownloadFolderTest, NamesCarryTheClocksSecondAndNeverReplaceAnEarlierFile) {
    auto& vm = studioSaving(downloads().string());
    // The fake clock stands at midnight on 1 January 2024. The name uses local time, so the digits
    // hold because the fixture sets TZ to UTC.
    EXPECT_EQ(vm.downloadTimestamp(), "20240101-000000");

    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        // Called on the spot, so each turn starts with an empty path. A failed ASSERT inside run()
        // leaves run() and not the test, which is why the result is asserted again below.
        const auto written = [&] {
            std::optional<std::filesystem::path> path;
            // The lambda captures nothing and gets what it needs as parameters, which are kept in
            // the coroutine frame. `into` is a reference, so its target has to live until run()
            // returns.
            auto save = [](GlimraStudioViewModel& studio, std::optional<std::filesystem::path>& into) -> QCoro::Task<> {
                into = co_await studio.saveImageToDownloadFolder(shot());
            };
            run(save(vm, path));
            return path;
        }();
        ASSERT_TRUE(written);
        names.push_back(written->filename().string());
    }
    // The first file has no number and counting starts at 2: turns 0, 1 and 2 give the bare name,
    // "-2" and "-3". This needs the three saves to fall within the same second of the fake clock.
    EXPECT_EQ(names, (std::vector<std::string>{"Glimra-20240101-000000.png", "Glimra-20240101-000000-2.png",
                                               "Glimra-20240101-000000-3.png"}));

    vm.setSelectedExportFormat(VeskImageOutputFormat::jpeg);
    std::optional<std::filesystem::path> jpeg;
    auto save = [](GlimraStudioViewModel& studio, std::optional<std::filesystem::path>& into) -> QCoro::Task<> {
        into = co_await studio.saveImageToDownloadFolder(shot());
    };
    run(save(vm, jpeg));
    ASSERT_TRUE(jpeg);
    // The jpeg format writes ".jpg", not its own name. The stem is left open here, since the
    // earlier files are PNGs.
    EXPECT_EQ(jpeg->extension(), ".jpg");
    EXPECT_EQ(vm.lastExportedURL(), jpeg);
}

TEST_F(DownloadFolderTest, RecordingCopiesKeepTheirExtensionAndLeaveNoHiddenFile) {
    auto& vm = studioSaving(downloads().string());
    auto copy = [](GlimraStudioViewModel& studio, std::filesystem::path source,
                   std::optional<std::filesystem::path>& into) -> QCoro::Task<> {
        into = co_await studio.copyRecordingToDownloadFolder(source);
    };
    std::optional<std::filesystem::path> mov, bare, again;
    run(copy(vm, recording("take.mov"), mov));
    run(copy(vm, recording("take"), bare));
    run(copy(vm, recording("other.mp4"), again));
    ASSERT_TRUE(mov && bare && again);
    // The number depends on the full name, extension included. "take.mov" and the bare "take",
    // which becomes .mp4, do not collide, so both go without a number; "other.mp4" then meets the
    // second one and becomes "-2". The source's own stem plays no part.
    EXPECT_EQ(mov->filename(), "VeskRec-20240101-000000.mov");
    EXPECT_EQ(bare->filename(), "VeskRec-20240101-000000.mp4");
    EXPECT_EQ(again->filename(), "VeskRec-20240101-000000-2.mp4");
    std::ifstream copied(*mov);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), "movie bytes");
    // Work files start with a dot while they are written. One left behind would fail the name
    // check and also raise the count above the three finished copies.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(downloads())) {
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
        ++files;
    }
    EXPECT_EQ(files, 3);
    EXPECT_TRUE(std::filesystem::exists(engines.folder / "take.mov")) << "the source stays";
}

// Run as root: nobody is the other user, whose link in a shared folder
// points at a folder of theirs.
TEST_F(DownloadFolderTest, NothingLandsInAFolderAnotherUsersLinkLeadsTo) {
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kNogroup = 65534;
    // Giving a file to another user takes root on Linux, so without it the test cannot set up its
    // scene.
    if (::geteuid() != 0) GTEST_SKIP() << "handing a link over needs root";
    namespace fs = std::filesystem;
    const fs::path theirs = engines.folder / "nobody" / "shots";
    const fs::path shared = engines.folder / "tmp";
    fs::create_directories(theirs);
    fs::create_directories(shared);
    const fs::path link = shared / "shots";
    fs::create_symlink(theirs, link);
    ASSERT_EQ(::chown(theirs.c_str(), kNobody, kNogroup), 0);
    // lchown changes the owner of the link itself; chown would follow it and touch the target,
    // which already belongs to nobody.
    ASSERT_EQ(::lchown(link.c_str(), kNobody, kNogroup), 0);
    // World-writable with the sticky bit, as /tmp usually is. It is set with chmod because the
    // umask cuts down the mode of a newly created directory.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const fs::path source = recording("take.mp4");

    struct FolderCase {
        const char* name;
        fs::path folder;
    };
    // In the second case the link is a parent of the configured folder, and that folder does not
    // exist yet. Checking just the last component would miss the link, and creating "Glimra" would
    // already write into the other user's folder.
    const FolderCase cases[] = {{"the link", link}, {"a folder below the link", link / "Glimra"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& vm = studioSaving(c.folder.string());
        std::optional<fs::path> copied, saved;
        auto copy = [](GlimraStudioViewModel& studio, fs::path from, std::optional<fs::path>& into) -> QCoro::Task<> {
            into = co_await studio.copyRecordingToDownloadFolder(from);
        };
        auto save = [](GlimraStudioViewModel& studio, std::optional<fs::path>& into) -> QCoro::Task<> {
            into = co_await studio.saveImageToDownloadFolder(shot());
        };
        run(copy(vm, source, copied));
        EXPECT_FALSE(copied) << "copied to " << copied->string();
        // Read before the image save below, so the text belongs to the refused copy. It has to
        // name the link itself, also when the configured folder lies beneath it.
        const std::string told = vm.downloadFailureText();
        EXPECT_NE(told.find(link.string() + " is a link that another user placed in a shared folder"),
                  std::string::npos)
            << told;
        run(save(vm, saved));
        EXPECT_FALSE(saved);
        // An empty folder rules out the finished file, a leftover part file and a newly created
        // subfolder alike.
        EXPECT_TRUE(fs::is_empty(theirs)) << "something was written into their folder";
    }
}

TEST_F(DownloadFolderTest, ChoosingAFolderStoresItAndTheBarShowsItsName) {
    auto& vm = studioSaving(downloads().string());
    // This is the answer the fake chooser gives; a reset value stands for a cancelled dialog.
    ui.fileChooser.folder = engines.folder / "Chosen";
    ASSERT_TRUE(ui.captureBar.onChooseDownloadFolder);
    EXPECT_EQ(ui.captureBar.onChooseDownloadFolder(), "Chosen");
    // The preference keeps the whole path, whereas the bar and the toast get just the last
    // component.
    EXPECT_EQ(engines.preferencesStore.load().downloadDirectoryPath, (engines.folder / "Chosen").string());
    EXPECT_EQ(vm.toastMessage(), "Download folder set to Chosen");

    ui.fileChooser.folder.reset(); // cancelled: the name in force stays
    EXPECT_EQ(ui.captureBar.onChooseDownloadFolder(), "Chosen");
}

TEST_F(DownloadFolderTest, DeletingFromTheHUDRemovesOnlyTheSlidesCapture) {
    auto& vm = studioSaving(downloads().string());
    run(vm.finalizeCapturedScreenshot(shot(), "First", kDisplay));
    run(vm.finalizeCapturedScreenshot(shot(), "Second", kDisplay));
    ASSERT_EQ(ui.quickHUD.shown.size(), 2u);
    // Copies, so the ids and paths stay usable whatever the HUD's list does later. Slides are
    // appended: index 0 is "First", although the history lists the newest entry first.
    const auto first = ui.quickHUD.shown[0], second = ui.quickHUD.shown[1];
    ASSERT_TRUE(first.downloadedFile && second.downloadedFile);

    // The user goes back to the older slide and deletes it.
    ui.quickHUD.onSelectSlide(first.entryID, shot(), "First", first.downloadedFile);
    ui.quickHUD.onDeleteCapture(first.entryID);
    EXPECT_FALSE(std::filesystem::exists(*first.downloadedFile));
    EXPECT_TRUE(std::filesystem::exists(*second.downloadedFile));
    ASSERT_EQ(vm.historyEntries().size(), 1u);
    EXPECT_EQ(vm.historyEntries()[0].id(), second.entryID);
    EXPECT_TRUE(vm.sourceImage().isNull());
    EXPECT_EQ(vm.toastMessage(), "Capture deleted");

    // Its slide named again: nothing more goes, and nothing says it did.
    vm.setToastMessage(std::nullopt);
    // The id no longer has an entry. The command must not fall back to the newest capture, so
    // "Second" keeps both its file and its entry.
    ui.quickHUD.onDeleteCapture(first.entryID);
    EXPECT_TRUE(std::filesystem::exists(*second.downloadedFile));
    EXPECT_EQ(vm.historyEntries().size(), 1u);
    EXPECT_FALSE(vm.toastMessage());
}

// Every slide names its own capture: Trash removes that one and nothing
// else, and empties the editor only while the editor still shows it.
TEST_F(DownloadFolderTest, TrashRemovesOnlyTheCaptureOnItsSlide) {
    struct Case {
        const char* name;
        // Runs after "Older" was finalised; returns the slide Trash is pressed on.
        std::function<QUuid(GlimraStudioViewModel&)> then;
        std::vector<std::string> historyAfter; // titles, newest first
        bool editorEmptied;
    };
    const QImage other = [] {
        QImage image(20, 20, QImage::Format_RGBA8888_Premultiplied);
        image.fill(Qt::blue);
        return image;
    }();
    const std::vector<Case> cases = {
        {"the newest finalised capture",
         [&](GlimraStudioViewModel& vm) {
             // run() can be called from a lambda that returns a value because its ASSERT sits in a
             // void method; an ASSERT written directly here would not compile.
             run(vm.finalizeCapturedScreenshot(shot(), "Newer", kDisplay));
             return ui.quickHUD.shown.back().entryID;
         },
         {"Older"},
         true},
        {"a quick text capture from the bar",
         [&](GlimraStudioViewModel& vm) {
             MacCaptureBarOutcome outcome;
             outcome.choice =
                 MacCaptureBarOutcome::ExecuteArea{QuickCaptureTool::quickOCR, QRectF(0, 0, 40, 30), kDisplay};
             // The bar is answered before it opens, so the command goes through without waiting
             // for a choice.
             ui.captureBar.outcome.resolve(outcome);
             run(vm.openMacStyleCaptureBar());
             return ui.quickHUD.shown.back().entryID;
         },
         {"Older"},
         true},
        {"an older capture while the editor shows the newer one",
         [&](GlimraStudioViewModel& vm) {
             run(vm.finalizeCapturedScreenshot(shot(), "Newer", kDisplay));
             // The front slide is "Older", shown before this step ran. The editor holds "Newer" by
             // now and must keep it.
             return ui.quickHUD.shown.front().entryID;
         },
         {"Newer"},
         false},
        {"the newest capture while the studio shows another image",
         [&](GlimraStudioViewModel& vm) {
             run(vm.finalizeCapturedScreenshot(shot(), "Newer", kDisplay));
             // The editor now shows an image that belongs to neither slide. Trash on "Newer"
             // removes that capture but must leave the opened image alone.
             vm.loadCapturedImage(other, "Opened", false);
             return ui.quickHUD.shown.back().entryID;
         },
         {"Older"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Files, slides, the bar's answer and the history entries outlast a case. Each is cleared
        // so that the expected titles and files concern this case alone.
        std::filesystem::remove_all(downloads());
        ui.quickHUD.shown.clear();
        ui.captureBar.outcome = {};
        auto& vm = studioSaving(downloads().string());
        for (const auto& entry : vm.historyEntries()) vm.historyStore().deleteEntry(entry.id());
        run(vm.finalizeCapturedScreenshot(shot(), "Older", kDisplay));
        const auto older = ui.quickHUD.shown.back();
        ASSERT_TRUE(older.downloadedFile);

        const QUuid slide = c.then(vm);
        ASSERT_FALSE(slide.isNull()) << "a slide without its own capture";
        const auto trashed = std::find_if(ui.quickHUD.shown.begin(), ui.quickHUD.shown.end(),
                                          [&](const auto& shown) { return shown.entryID == slide; });
        ASSERT_NE(trashed, ui.quickHUD.shown.end());
        const auto trashedFile = trashed->downloadedFile;
        // Copying a QImage shares its data and keeps the cache key, while a new or changed image
        // has another key. Equal keys below therefore mean the editor still holds the very same
        // image.
        const QImage editorBefore = vm.sourceImage();
        ui.quickHUD.onDeleteCapture(slide);

        std::vector<std::string> titles;
        // Read from the store and not from the view model's list, so the check covers what was
        // really deleted.
        for (const auto& entry : vm.historyStore().loadEntries()) titles.push_back(entry.title());
        EXPECT_EQ(titles, c.historyAfter);
        for (const auto& shown : ui.quickHUD.shown) {
            if (shown.downloadedFile) {
                // A single comparison covers both directions: the trashed slide's file must be
                // gone and the file of any other slide must still be there. A slide without a file
                // is skipped.
                EXPECT_EQ(std::filesystem::exists(*shown.downloadedFile), shown.entryID != slide) << shown.title;
            }
        }
        if (trashedFile) {
            EXPECT_FALSE(std::filesystem::exists(*trashedFile));
        }
        if (c.editorEmptied) {
            EXPECT_TRUE(vm.sourceImage().isNull());
        } else {
            EXPECT_EQ(vm.sourceImage().cacheKey(), editorBefore.cacheKey()) << "the editor lost its image";
        }
        EXPECT_EQ(vm.toastMessage(), "Capture deleted");
    }
}

// The text read from a quick capture is reported on that capture's slide,
// never on the slide of the capture the HUD happened to show.
TEST_F(DownloadFolderTest, QuickTextStatusGoesToItsOwnSlide) {
    auto& vm = studioSaving(downloads().string());
    run(vm.finalizeCapturedScreenshot(shot(), "Older", kDisplay));
    const QUuid older = ui.quickHUD.shown.back().entryID;

    // From the region overlay (Ctrl+Alt+3) and from the bar: each one's
    // slide is up before its first status.
    const std::vector<std::function<void()>> starts = {
        [&] {
            SmartSelectionOutcome selection;
            selection.choice = SmartSelectionOutcome::Region{QRectF(0, 0, 40, 30), kDisplay};
            // An outcome is replaced by a fresh one before it is resolved, so an answer from an
            // earlier command is not met again.
            ui.regionSelector.outcome = {};
            ui.regionSelector.outcome.resolve(selection);
            run(vm.quickOCRCapture());
        },
        [&] {
            MacCaptureBarOutcome outcome;
            outcome.choice =
                MacCaptureBarOutcome::ExecuteArea{QuickCaptureTool::quickOCR, QRectF(0, 0, 40, 30), kDisplay};
            ui.captureBar.outcome.resolve(outcome);
            run(vm.openMacStyleCaptureBar());
        },
    };
    for (std::size_t i = 0; i < starts.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "overlay" : "bar");
        ui.quickHUD.statuses.clear();
        ui.quickHUD.statusSlides.clear();
        starts[i]();
        // `shown` is not cleared between the two starts. With "Older" already there, the overlay
        // run makes 2 slides and the bar run 3.
        ASSERT_EQ(ui.quickHUD.shown.size(), i + 2);
        const QUuid own = ui.quickHUD.shown.back().entryID;
        EXPECT_NE(own, older);
        // The first status arrives with the slide itself, as its statusText; later ones are
        // recorded in `statuses`, with their slide ids in `statusSlides`.
        EXPECT_EQ(ui.quickHUD.shown.back().statusText, "Running OCR…");
        ASSERT_FALSE(ui.quickHUD.statusSlides.empty());
        for (const auto& slide : ui.quickHUD.statusSlides) EXPECT_EQ(slide, own);
        EXPECT_EQ(ui.quickHUD.statuses.back(), "0 text/QR found");
    }
}

// Quick text recognition (Ctrl+Alt+3) says on the HUD what it copied or that
// it found nothing when the studio is not on the screen, whatever comes after
// a capture otherwise; with the studio up, that behaviour decides.
TEST_F(DownloadFolderTest, QuickTextShowsOnTheHUDWhileTheStudioIsHidden) {
    struct Case {
        PostCaptureBehavior behaviour;
        bool studioShown;
        VeskLanguage language;
        std::vector<std::string> statuses; // none: no slide
    };
    // While the studio is hidden a slide appears even for silentCopyOnly and openStudioAndCopy.
    // The third case repeats silentCopyOnly with the studio shown, and there the behaviour wins:
    // no slide. The Turkish case shows that the statuses follow the chosen language.
    const Case cases[] = {
        {PostCaptureBehavior::silentCopyOnly, false, VeskLanguage::en, {"Running OCR…", "0 text/QR found"}},
        {PostCaptureBehavior::openStudioAndCopy, false, VeskLanguage::tr, {"OCR taranıyor…", "Metin/QR bulunamadı"}},
        {PostCaptureBehavior::silentCopyOnly, true, VeskLanguage::en, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.behaviour)) + (c.studioShown ? " shown" : " hidden"));
        ui.quickHUD.shown.clear();
        ui.quickHUD.statuses.clear();
        ui.regionSelector.outcome = {};
        ui.notifier.studioShown = c.studioShown;
        auto& vm = studioSaving(downloads().string(), c.behaviour);
        vm.setLanguage(c.language);
        SmartSelectionOutcome selection;
        selection.choice = SmartSelectionOutcome::Region{QRectF(0, 0, 40, 30), kDisplay};
        ui.regionSelector.outcome.resolve(selection);
        run(vm.quickOCRCapture());
        if (c.statuses.empty()) {
            EXPECT_TRUE(ui.quickHUD.shown.empty());
            continue;
        }
        ASSERT_EQ(ui.quickHUD.shown.size(), 1u);
        // The slide's own text comes first, then the later updates, giving one list in order of
        // appearance. Only its ends are compared, so further statuses in between are allowed.
        std::vector<std::string> statuses{ui.quickHUD.shown[0].statusText};
        statuses.insert(statuses.end(), ui.quickHUD.statuses.begin(), ui.quickHUD.statuses.end());
        EXPECT_EQ(statuses.front(), c.statuses.front());
        EXPECT_EQ(statuses.back(), c.statuses.back());
    }
}

TEST_F(DownloadFolderTest, FocusGoesToTheOverlaysApplicationThenTheLastOtherOneUnlessItEnded) {
    auto& vm = studioSaving(downloads().string(), PostCaptureBehavior::silentCopyOnly);
    // The second field is the process id, which is what `endedPids` is matched against further
    // down.
    const FrontmostApp a{0x600001, 501, "a", "A"}, b{0x600002, 502, "b", "B"};
    ui.windowSystem.bringToFront(b); // B was the last other application in front

    // The bar remembered A: a bar capture returns to A.
    MacCaptureBarOutcome outcome;
    outcome.choice = MacCaptureBarOutcome::ExecuteFullScreen{QuickCaptureTool::captureFullScreen, kDisplay};
    outcome.previousFrontmostApp = a;
    ui.captureBar.outcome.resolve(outcome);
    run(vm.openMacStyleCaptureBar());
    // Exactly one activation: A is brought forward and B, although it was in front, is not
    // touched.
    EXPECT_EQ(ui.windowSystem.activations, std::vector<WId>{a.window});

    // A later hot-key capture has no overlay: the bar's A is stale, B wins.
    run(vm.captureFullScreen());
    // The application the bar remembered counts for that one capture. If it were kept, this
    // capture would activate A again.
    EXPECT_EQ(ui.windowSystem.activations.back(), b.window);

    // B's process ended: nobody is activated and the studio hides.
    ui.endedPids.insert(b.pid);
    const std::size_t before = ui.windowSystem.activations.size();
    run(vm.captureFullScreen());
    // The count is compared and not the last entry, since that would still be B from the capture
    // before. The hide count of 1 also shows that the two earlier captures did not hide the
    // studio.
    EXPECT_EQ(ui.windowSystem.activations.size(), before);
    EXPECT_EQ(ui.desktop.hideCount, 1);
}

TEST_F(DownloadFolderTest, OurWindowActiveWhenTheCaptureBeganKeepsTheFocus) {
    auto& vm = studioSaving(downloads().string(), PostCaptureBehavior::silentCopyOnly);
    const FrontmostApp a{0x600001, 501, "a", "A"}, b{0x600002, 502, "b", "B"};
    // The process id marks this window as our own; the other two carry foreign ids.
    const FrontmostApp ownStudio{0x900001, testsupport::FakeUIPorts::kOwnPid, "glimra", "Glimra"};
    ui.windowSystem.bringToFront(b); // the last other application in front
    // Changes a copy of the preferences in force, so the folder and the silent behaviour stay. The
    // stored region and display give captureLastRegion something to capture.
    GlimraPreferences preferences = vm.preferences();
    preferences.lastCapturedRegionX = 0;
    preferences.lastCapturedRegionY = 0;
    preferences.lastCapturedRegionW = 40;
    preferences.lastCapturedRegionH = 30;
    preferences.lastCapturedDisplayID = kDisplay;
    vm.setPreferences(preferences);

    // Each overlay remembers A from an older selection.
    const auto selected = [&](decltype(SmartSelectionOutcome::choice) choice) {
        ui.regionSelector.outcome = {};
        ui.regionSelector.outcome.resolve(SmartSelectionOutcome{std::move(choice), a});
    };
    const auto barChose = [&](decltype(MacCaptureBarOutcome::choice) choice) {
        ui.captureBar.outcome = {};
        ui.captureBar.outcome.resolve(MacCaptureBarOutcome{std::move(choice), a});
    };
    struct Command {
        const char* name;
        // A function and not a ready task, because the command must begin after our window has
        // been brought to the front; what is active at that moment decides where the focus goes.
        std::function<QCoro::Task<>()> begin;
    };
    const Command commands[] = {
        {"full screen", [&] { return vm.captureFullScreen(); }},
        {"last region", [&] { return vm.captureLastRegion(); }},
        {"timed", [&] { return vm.captureDelayedFullScreen(1); }},
        {"area",
         [&] {
             selected(SmartSelectionOutcome::Region{QRectF(0, 0, 40, 30), kDisplay});
             return vm.captureRegionInteractive();
         }},
        {"window pick",
         [&] {
             selected(SmartSelectionOutcome::Window{vm.availableWindows().at(0)});
             return vm.captureWindowInteractive();
         }},
        {"bar area",
         [&] {
             barChose(MacCaptureBarOutcome::ExecuteArea{QuickCaptureTool::captureArea, QRectF(0, 0, 40, 30), kDisplay});
             return vm.openMacStyleCaptureBar();
         }},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        ui.windowSystem.bringToFront(ownStudio);
        // The list grows over the whole test, so each command is measured against the count just
        // before it.
        const std::size_t activations = ui.windowSystem.activations.size();
        run(command.begin());
        EXPECT_EQ(ui.windowSystem.activations.size(), activations) << "another application was brought forward";
        EXPECT_EQ(ui.desktop.hideCount, 0);
    }

    // The focus went to B while the overlay was up: it comes back to the studio.
    ui.regionSelector.outcome = {};
    // start() is used in place of run() because the overlay has no answer yet: the command waits
    // there while the focus moves to B. After the answer, finish() moves the clock until the
    // command ends.
    start(vm.captureRegionInteractive());
    ui.windowSystem.bringToFront(b);
    ui.regionSelector.outcome.resolve(
        SmartSelectionOutcome{SmartSelectionOutcome::Region{QRectF(0, 0, 40, 30), kDisplay}, a});
    ASSERT_TRUE(finish());
    // The window active at the start beats both B, which is in front now, and A, which the overlay
    // remembered.
    EXPECT_EQ(ui.windowSystem.activations.back(), ownStudio.window);
    EXPECT_EQ(ui.desktop.hideCount, 0);

    // Started from B, the same capture goes back to the overlay's application.
    ui.windowSystem.bringToFront(b);
    selected(SmartSelectionOutcome::Region{QRectF(0, 0, 40, 30), kDisplay});
    run(vm.captureRegionInteractive());
    EXPECT_EQ(ui.windowSystem.activations.back(), a.window);
}

TEST(DownloadNames, TimestampsArePaddedDigitsInLocalTime) {
    // This test runs without the fixture, so it sets the time zone itself; the expected digits are
    // UTC.
    setenv("TZ", "UTC", 1);
    tzset();
    const auto moment = std::chrono::system_clock::time_point(std::chrono::seconds(1709269505)); // 2024-03-01 05:05:05
    EXPECT_EQ(glimra::capture::downloadTimestamp(moment), "20240301-050505");
    // The dot in the directory "b.c" must not count as an extension. The file "take" has none, so
    // it gets the default.
    EXPECT_EQ(glimra::capture::recordingExtension("/a/b.c/take"), "mp4");
    EXPECT_EQ(glimra::capture::downloadExtension(VeskImageOutputFormat::tiff), "tiff");
}

// Stand-ins for the calls a folder without hard links (FAT, exFAT, SMB,
// FUSE) refuses.
int refuseHardLink(int, int, const char*) {
    errno = EPERM;
    return -1;
}
// EINVAL is how Linux reports a file system that does not support a rename flag. The caller should
// then try another way, as the table below expects.
int lackNoReplaceRename(int, const char*, const char*) {
    errno = EINVAL;
    return -1;
}
// An input/output error is a real failure and not a missing feature, so no other way is tried and
// nothing arrives.
int failRename(int, const char*, const char*) {
    errno = EIO;
    return -1;
}

TEST(DownloadNames, ACopyArrivesInAFolderWithoutHardLinksAndReplacesNothing) {
    using Calls = platform::OutputFolder::PublishCalls;
    const Calls system = Calls::system();
    struct Case {
        const char* name;
        Calls calls;
        bool swapped; // another file took the part file's name while it was written
        bool arrives;
    };
    // Whether a swapped part still arrives depends on the call. The hard link works from the open
    // descriptor, so it publishes the bytes that were written, whoever holds the name. Both
    // renames go by name and would move the other file, so they must refuse.
    const Case cases[] = {
        {"hard links", system, false, true},
        {"no hard links", {&refuseHardLink, system.renameNoReplace}, false, true},
        {"no hard links, no no-replace rename", {&refuseHardLink, &lackNoReplaceRename}, false, true},
        {"every rename fails", {&refuseHardLink, &failRename}, false, false},
        {"hard links, part swapped", system, true, true},
        {"no hard links, part swapped", {&refuseHardLink, system.renameNoReplace}, true, false},
        {"no no-replace rename, part swapped", {&refuseHardLink, &lackNoReplaceRename}, true, false},
    };
    const auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::TempDir folder;
        // Takes the first name in a fresh folder, so a successful publish always has to end at
        // "VeskRec-1-2.mp4".
        std::ofstream(folder / "VeskRec-1.mp4") << "earlier";
        const platform::OutputFolder output(folder.path());
        const auto part = glimra::capture::createExclusiveFile(output, ".VeskRec-1", "mp4.part", 0600);
        ASSERT_TRUE(part);
        // "movie bytes" is 11 characters; the terminating zero is not written.
        ASSERT_EQ(::write(part->fd(), "movie bytes", 11), 11);
        if (c.swapped) {
            // The open descriptor follows the file to its new name, while the part's old name now
            // leads to "planted".
            std::filesystem::rename(folder / part->name(), folder / "moved-away");
            std::ofstream(folder / part->name()) << "planted";
        }

        const auto moved = glimra::capture::publishExclusive(output, *part, "VeskRec-1", "mp4", c.calls);
        EXPECT_EQ(read(folder / "VeskRec-1.mp4"), "earlier");
        if (c.arrives) {
            ASSERT_TRUE(moved);
            EXPECT_EQ(*moved, folder / "VeskRec-1-2.mp4");
            EXPECT_EQ(read(*moved), "movie bytes");
            // After a swap the old name belongs to the other file, and the test makes no demand on
            // what becomes of it.
            if (!c.swapped) {
                EXPECT_FALSE(std::filesystem::exists(folder / part->name()));
            }
        } else {
            EXPECT_FALSE(moved);
            EXPECT_FALSE(std::filesystem::exists(folder / "VeskRec-1-2.mp4")) << "published what was not written";
            if (!c.swapped) {
                // A failed publish leaves the part in place with its bytes intact; removing it is
                // up to the caller.
                EXPECT_EQ(read(folder / part->name()), "movie bytes") << "the caller removes its part";
            }
        }
    }
}

} // namespace
