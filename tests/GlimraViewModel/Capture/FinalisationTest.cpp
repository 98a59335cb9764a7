// Screenshot finalisation: what the output action delivers, what the banner,
// the HUD and the toast say, and how failures of each step show.

#include <algorithm>
#include <fstream>

#include "CaptureFixture.hpp"
#include "VeskKit/HotKeys/VeskGlobalHotkeyManager.hpp"

using testsupport::CaptureFixture;

namespace {

// Passes a plain image through the view model's finalisation and checks what the user is told and
// which files and clipboard writes result. A test first stores preferences and obtains the view
// model, then arranges its failures, and only then finalises. Most failures are real ones on disk,
// made by putting a plain file where a folder belongs; the clipboard has a flag of its own for
// refusing. The HUD list, the notices, the log and the folders outlive a single finalisation, so
// the tests that loop over cases clear or reset what they compare.
class FinalisationTest : public CaptureFixture {
protected:
    // Preferences are saved before studio() is called because that is how the requested action
    // reaches the view model. The download path points into the fixture's own folder, which keeps
    // the user's real one out of the tests. The default image mode leaves captures unframed, so
    // size checks and the "2880×1800" texts hold.
    GlimraStudioViewModel& studioWith(CaptureOutputAction action, PostCaptureBehavior behaviour,
                                      ClipboardImageMode mode = ClipboardImageMode::nativeRetinaPNG) {
        GlimraPreferences preferences;
        preferences.captureOutputAction = action;
        preferences.postCaptureBehavior = behaviour;
        preferences.clipboardImageMode = mode;
        preferences.downloadDirectoryPath = downloads().string();
        engines.preferencesStore.save(preferences);
        return studio();
    }
    // Gives the path without creating anything. Depending on what ran before, it may be missing, a
    // folder with saved captures, or the plain file from blockDownloads.
    std::filesystem::path downloads() const { return engines.folder / "Downloads"; }
    // Puts a plain file where the download folder would be created.
    void blockDownloads() { std::ofstream(downloads()) << "not a folder"; }
    // The folder has to go first, since an output stream cannot open a path that is a directory.
    // Whoever calls this in a loop must remove the plain file afterwards, or the next case would
    // start with its history still blocked.
    void blockHistory() {
        std::filesystem::remove_all(engines.folder / "history");
        std::ofstream(engines.folder / "history") << "not a folder";
    }
    // The default size is the one spelled out in the expected "Captured 2880×1800" texts, so
    // changing it here breaks those strings. Tests that don't read the size pass a small one.
    static QImage shot(int width = 2880, int height = 1800) {
        QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
        image.fill(QColor(20, 120, 200));
        return image;
    }
    // The log keeps entries from earlier cases, so the count means something only as a difference
    // taken around one finalisation. The match is case-sensitive: an entry that says just
    // "History" is not counted.
    std::ptrdiff_t historyErrorsLogged() const {
        const auto errors = engines.logger.recentEntries(1000, VeskLogLevel::error);
        return std::count_if(errors.begin(), errors.end(), [](const VeskLogEntry& entry) {
            return entry.message.find("history") != std::string::npos;
        });
    }
    // The title given here comes back as the current title, as the banner's detail when no file
    // was saved and as the summary of a desktop notice, so those expectations depend on it.
    void finalise(GlimraStudioViewModel& vm, const QImage& image = shot()) {
        run(vm.finalizeCapturedScreenshot(image, "Area Capture", kDisplay));
    }
};

// The status lists what worked first and what failed after it, joined by bullets; when neither
// copy nor save worked, "Captured" and the size take the first place. One failed step is enough to
// lose the success look: with a refused clipboard and a working folder the text is "Saved: …  •
// Copy failed" and succeeded is false. A failed step does not stop the ones after it.
TEST_F(FinalisationTest, TheActionsStepsMakeTheStatusBannerAndHUD) {
    struct Case {
        const char* name;
        CaptureOutputAction action;
        bool clipboardRefuses, downloadsBlocked, historyBlocked;
        std::string status;
        bool succeeded;
        bool dragsDownload; // else the history file, or nothing without an entry
    };
    // The time in the name is the same for all cases, so they would save to the same path.
    // Emptying the folder before each case keeps one case from meeting the file of another.
    const std::string saved = "Saved: Glimra-20240101-000000.png";
    const std::vector<Case> cases = {
        {"copy", CaptureOutputAction::copyToClipboard, false, false, false, "Copied — Press Ctrl+V", true, false},
        {"copy and save", CaptureOutputAction::copyAndDownload, false, false, false,
         "Copied — Press Ctrl+V  •  " + saved, true, true},
        {"copy fails", CaptureOutputAction::copyToClipboard, true, false, false, "Captured 2880×1800  •  Copy failed",
         false, false},
        {"copy fails, save works", CaptureOutputAction::copyAndDownload, true, false, false, saved + "  •  Copy failed",
         false, true},
        {"save fails", CaptureOutputAction::downloadToFolder, false, true, false,
         "Captured 2880×1800  •  Save failed: " + downloads().string() + " (Not a directory)", false, false},
        {"history fails", CaptureOutputAction::downloadToFolder, false, false, true, saved + "  •  History save failed",
         false, true},
        {"history and copy fail", CaptureOutputAction::copyToClipboard, true, false, true,
         "Captured 2880×1800  •  History save failed  •  Copy failed", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes either kind of leftover: the folder with a saved capture, or the plain file that
        // the "save fails" case put there.
        std::filesystem::remove_all(downloads());
        ui.quickHUD.shown.clear();
        auto& vm = studioWith(c.action, PostCaptureBehavior::quickOverlayAndCopy);
        // Assigned on every pass, false included, so that a refusal does not carry over into the
        // next case.
        engines.clipboard.refuse = c.clipboardRefuses;
        if (c.downloadsBlocked) blockDownloads();
        if (c.historyBlocked) blockHistory();
        // Read just before finalising, so that errors logged by earlier cases don't count towards
        // this one.
        const auto historyErrorsBefore = historyErrorsLogged();
        finalise(vm);

        ASSERT_TRUE(vm.actionBanner());
        EXPECT_EQ(vm.actionBanner()->actionKey(), "capture-output");
        EXPECT_EQ(vm.actionBanner()->isSuccess(), c.succeeded);
        // Banner and HUD share one text. The check mark is put in front for the banner alone, and
        // only on full success; the HUD shows its state through statusIsError instead.
        EXPECT_EQ(vm.actionBanner()->headline(), (c.succeeded ? "✓ " : "") + c.status);
        ASSERT_EQ(ui.quickHUD.shown.size(), 1u);
        const auto& hud = ui.quickHUD.shown[0];
        EXPECT_EQ(hud.statusText, c.status);
        EXPECT_EQ(hud.statusIsError, !c.succeeded) << "a failure wears the error look, not the check";
        EXPECT_FALSE(vm.toastMessage()) << "the HUD speaks instead of a toast";
        if (c.dragsDownload) {
            ASSERT_TRUE(hud.downloadedFile);
            // A saved download takes precedence over the history file as the thing to drag, even
            // when both exist.
            EXPECT_EQ(hud.dragFile, hud.downloadedFile);
            EXPECT_EQ(vm.actionBanner()->detail(), hud.downloadedFile->string());
            EXPECT_TRUE(std::filesystem::is_regular_file(*hud.downloadedFile));
        } else {
            EXPECT_FALSE(hud.downloadedFile);
            EXPECT_EQ(vm.actionBanner()->detail(), "Area Capture");
        }
        // Every slide names its own capture, a stored one by its history
        // entry; one the history did not take offers nothing to trash.
        EXPECT_FALSE(hud.entryID.isNull());
        EXPECT_EQ(hud.stored, !c.historyBlocked);
        if (!c.historyBlocked) {
            ASSERT_FALSE(vm.historyEntries().empty());
            // Cases whose history works may find entries of earlier cases in the list, so this
            // also requires the newest entry to come first.
            EXPECT_EQ(hud.entryID, vm.historyEntries().front().id());
        }
        EXPECT_EQ(historyErrorsLogged() > historyErrorsBefore, c.historyBlocked)
            << "a failed history save was not logged, or a good one was";
        // Reached by "copy", "copy fails" and "save fails": no download exists there, so the drag
        // has to fall back to the stored history file.
        if (!c.historyBlocked && !c.dragsDownload) {
            ASSERT_TRUE(hud.dragFile);
            EXPECT_EQ(hud.dragFile->parent_path(), engines.folder / "history");
        }
        EXPECT_EQ(vm.currentTitle(), "Area Capture");
        if (c.historyBlocked) std::filesystem::remove(engines.folder / "history");
    }
}

// The HUD's Trash on a capture the history did not store deletes nothing,
// so nothing says it did.
TEST_F(FinalisationTest, TrashOnACaptureNotStoredClaimsNoDeletion) {
    auto& vm = studioWith(CaptureOutputAction::copyToClipboard, PostCaptureBehavior::quickOverlayAndCopy);
    blockHistory();
    finalise(vm);
    ASSERT_EQ(ui.quickHUD.shown.size(), 1u);
    // The slide carries an id although nothing was stored, so the callback runs with an id that
    // matches no history entry.
    ui.quickHUD.onDeleteCapture(ui.quickHUD.shown[0].entryID);
    // The streamed text is evaluated only if the expectation fails, which means a toast exists by
    // then; an empty optional is not dereferenced on a pass.
    EXPECT_FALSE(vm.toastMessage()) << vm.toastMessage()->toStdString();
    const auto logged = engines.logger.recentEntries(1000, VeskLogLevel::info);
    EXPECT_TRUE(std::none_of(logged.begin(), logged.end(), [](const VeskLogEntry& entry) {
        return entry.message.find("Capture deleted") != std::string::npos;
    }));
    std::filesystem::remove(engines.folder / "history");
}

// A failed capture step is told where the user is: on the HUD's slide when
// the HUD comes, else by the desktop while the studio is not on the screen.
TEST_F(FinalisationTest, AFailureIsToldByTheDesktopWhileTheStudioIsHidden) {
    // A desktop notice needs three things together: a failed step, a behaviour without the HUD,
    // and a hidden studio. The first case has all three, and each of the others takes one away.
    struct Case {
        const char* name;
        PostCaptureBehavior behaviour;
        bool historyBlocked, studioShown;
        bool notified;
    };
    const Case cases[] = {
        {"toast only, studio hidden", PostCaptureBehavior::silentCopyOnly, true, false, true},
        {"toast only, studio shown", PostCaptureBehavior::silentCopyOnly, true, true, false},
        {"the HUD tells it", PostCaptureBehavior::quickOverlayAndCopy, true, false, false},
        {"nothing failed", PostCaptureBehavior::silentCopyOnly, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.notifier.posted.clear();
        ui.notifier.studioShown = c.studioShown;
        auto& vm = studioWith(CaptureOutputAction::copyToClipboard, c.behaviour);
        if (c.historyBlocked) blockHistory();
        finalise(vm);
        if (c.notified) {
            ASSERT_EQ(ui.notifier.posted.size(), 1u);
            EXPECT_EQ(ui.notifier.posted[0].summary, "Area Capture");
            // The notice repeats the whole status, including the copy that worked, so the user
            // learns that pasting is possible despite the failed history.
            EXPECT_EQ(ui.notifier.posted[0].body, "Copied — Press Ctrl+V  •  History save failed");
        } else {
            EXPECT_TRUE(ui.notifier.posted.empty());
        }
        if (c.historyBlocked) std::filesystem::remove(engines.folder / "history");
    }
}

// The wording follows the chosen language, but the reason in brackets is the system's own text and
// stays as it is. Finalising twice against the same blocked folder also shows the shorter second
// message, without folder and reason.
TEST_F(FinalisationTest, SpeaksTurkish) {
    auto& vm = studioWith(CaptureOutputAction::downloadToFolder, PostCaptureBehavior::silentCopyOnly);
    vm.setLanguage(VeskLanguage::tr);
    blockDownloads();
    finalise(vm);
    EXPECT_EQ(vm.toastMessage(), QString::fromStdString("Yakalandı 2880×1800  •  Kaydedilemedi: " +
                                                        downloads().string() + " (Not a directory)"));
    EXPECT_TRUE(vm.toastIsError());
    finalise(vm);
    EXPECT_EQ(vm.toastMessage(), "Yakalandı 2880×1800  •  Kaydedilemedi");
}

// Hot-key captures into a folder that can't be written: no save dialog to
// wait on (a person may leave it open), the folder and reason told once, the
// clipboard copy made each time; a working folder resets the notice.
TEST_F(FinalisationTest, AnUnwritableDownloadFolderIsToldOnceAndNeverAsksOrWaits) {
    studioWith(CaptureOutputAction::copyAndDownload, PostCaptureBehavior::quickOverlayAndCopy);
    // If a save dialog were asked for after all, the capture would be left waiting on it and the
    // HUD count below would fall short.
    ui.fileChooser.holdSaveDialog = true;
    blockDownloads();
    // Moves time on in 100 steps of 10 ms, one second in all, and settles after each. A capture
    // passes through several timers and background jobs, and a timer armed by one job can only be
    // reached by a later step.
    const auto pressFullScreen = [&] {
        engines.hotKeyBackend.press({VeskGlobalHotkeyManager::kSignature, 1});
        for (int step = 0; step < 100; ++step) {
            ui.scheduler.advance(std::chrono::milliseconds(10));
            settle();
        }
    };
    pressFullScreen();
    pressFullScreen();
    EXPECT_TRUE(ui.fileChooser.suggestedNames.empty()) << "a save dialog was asked for";
    ASSERT_EQ(ui.quickHUD.shown.size(), 2u) << "a capture waits";
    const std::string copied = "Copied — Press Ctrl+V";
    EXPECT_EQ(ui.quickHUD.shown[0].statusText,
              copied + "  •  Save failed: " + downloads().string() + " (Not a directory)");
    EXPECT_EQ(ui.quickHUD.shown[1].statusText, copied + "  •  Save failed");
    // Both presses wrote the clipboard, so a failing save neither blocks the copy nor makes later
    // captures skip it.
    EXPECT_EQ(engines.clipboard.writes, 2);
    EXPECT_EQ(viewModel->historyEntries().size(), 2u);

    // Taking the plain file away lets the next capture create the folder and save, and that
    // success is what makes a later failure count as new.
    std::filesystem::remove(downloads());
    pressFullScreen();
    ASSERT_EQ(ui.quickHUD.shown.size(), 3u);
    EXPECT_TRUE(ui.quickHUD.shown[2].downloadedFile);
    // Now there is a real folder with a capture inside, which a plain remove() would refuse to
    // delete.
    std::filesystem::remove_all(downloads());
    blockDownloads();
    pressFullScreen();
    ASSERT_EQ(ui.quickHUD.shown.size(), 4u);
    EXPECT_NE(ui.quickHUD.shown[3].statusText.find(downloads().string()), std::string::npos)
        << "a folder that failed again after working is told again";
}

TEST_F(FinalisationTest, TheBeautifiedModeSavesTheFramedImageOnlyWhenTheFrameIsOn) {
    for (const bool frameOn : {true, false}) {
        SCOPED_TRACE(frameOn ? "frame on" : "frame off");
        std::filesystem::remove_all(downloads());
        auto& vm = studioWith(CaptureOutputAction::downloadToFolder, PostCaptureBehavior::silentCopyOnly,
                              ClipboardImageMode::beautifiedPNG);
        BeautifyStyle style = vm.beautifyStyle();
        style.enabled = frameOn;
        vm.setBeautifyStyle(style);
        finalise(vm, shot(300, 200));
        ASSERT_TRUE(vm.lastExportedURL());
        const QImage saved(QString::fromStdString(vm.lastExportedURL()->string()));
        // Compares two truths at once: with the frame off the file must be exactly 300×200, with
        // it on it must have some other size.
        EXPECT_EQ(saved.size() == QSize(300, 200), !frameOn) << saved.width() << "×" << saved.height();
        // Saving to the folder leaves the clipboard alone, whatever the clipboard image mode says;
        // that mode only decides here whether the saved file is framed.
        EXPECT_EQ(engines.clipboard.writes, 0);
    }
}

TEST_F(FinalisationTest, SilentCopyHidesTheStudioWhenNoOtherApplicationCanTakeTheFocus) {
    auto& vm = studioWith(CaptureOutputAction::copyToClipboard, PostCaptureBehavior::silentCopyOnly);
    finalise(vm, shot(40, 30));
    EXPECT_EQ(ui.desktop.hideCount, 1);
    EXPECT_EQ(vm.toastMessage(), "✓ Copied — Press Ctrl+V");
    EXPECT_FALSE(vm.toastIsError());
    EXPECT_TRUE(ui.quickHUD.shown.empty());
}

TEST_F(FinalisationTest, TheStitchsOwnCopyIsNotRepeated) {
    auto& vm = studioWith(CaptureOutputAction::copyToClipboard, PostCaptureBehavior::quickOverlayAndCopy);
    // With alreadyCopied the finalisation skips its own write yet still reports the copy, since
    // the image is on the clipboard from the user's point of view.
    run(vm.finalizeCapturedScreenshot(shot(40, 30), "Stitch", std::nullopt, /*alreadyCopied=*/true));
    EXPECT_EQ(engines.clipboard.writes, 0);
    EXPECT_EQ(ui.quickHUD.shown.at(0).statusText, "Copied — Press Ctrl+V");
}

TEST_F(FinalisationTest, LoadingAnImageKeepsTheToolsAndClearsTheEdits) {
    auto& vm = studio();
    vm.setSourceImage(shot(80, 60));
    vm.setSelectedTool(AnnotationTool::stepBadge);
    vm.addAnnotation({0.2, 0.2}, {0.3, 0.3}, {});
    vm.applyCropRect(QRectF(0.1, 0.1, 0.5, 0.5));
    BeautifyStyle style = vm.beautifyStyle();
    style.padding = 12;
    vm.setBeautifyStyle(style);
    // Leaves the editor on purpose, so that the return to it after loading can be seen.
    vm.setMode(StudioMode::history);

    vm.loadCapturedImage(shot(90, 70), "Next", false);
    EXPECT_TRUE(vm.annotations().empty());
    EXPECT_TRUE(vm.redoStack().empty());
    EXPECT_FALSE(vm.cropRect());
    // The badge added above had moved the counter on, so 1 shows that loading starts the numbering
    // again.
    EXPECT_EQ(vm.nextStepNumber(), 1);
    EXPECT_EQ(vm.mode(), StudioMode::screenshotEditor);
    EXPECT_EQ(vm.selectedTool(), AnnotationTool::stepBadge);
    EXPECT_EQ(vm.beautifyStyle().padding, 12);
    EXPECT_TRUE(vm.historyEntries().empty()) << "not stored without persistToHistory";
}

} // namespace
