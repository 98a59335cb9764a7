// Recording control over a scripted screen: the phases, the countdown, the
// activity tokens, the clock across a pause, the delivery of a stopped
// recording and what each delivery step's failure shows.

#include <fstream>
#include <regex>

#include <unistd.h>

#include "GlimraViewModel/Recording/RecordingStatus.hpp"
#include "RecordingFixture.hpp"
#include "support/FileSizeLimit.hpp"
#include "support/MediaTools.hpp"
#include "support/fakes/ScriptedScreenGrabber.hpp"

using testsupport::RecordingFixture;

namespace {

using namespace std::chrono_literals;

// Two kinds of time run in these tests: ui.scheduler.advance() moves the fake time that the
// elapsed reading follows, while QThread::msleep() waits in real time for frames to reach the MP4
// file. One can't stand in for the other.
class RecordingCommandsTest : public RecordingFixture {};

// A brief recording lasts a second or more on a slow or busy machine: its
// length in a headline reads "(mm:ss)" here.
std::string withoutLength(std::string headline) {
    // Needs two digits on both sides of the colon, so "(00:01)" matches and the "(s)" of
    // "click(s)" does not. Static, so the pattern is compiled once.
    static const std::regex length(R"(\(\d\d:\d\d\))");
    return std::regex_replace(headline, length, "(mm:ss)", std::regex_constants::format_first_only);
}

// Follows one recording from start to delivery with the fixture's defaults: copy to the clipboard,
// no countdown. The checks before stop() fix the live state, those after it the filed result.
TEST_F(RecordingCommandsTest, ARecordingWithoutCountdownIsFiledOpenedAndItsActivityEnded) {
    auto& vm = recorder();
    int openedStudio = 0;
    std::vector<std::pair<bool, bool>> states;
    vm.onRequestOpenStudioWindow = [&] { ++openedStudio; };
    vm.onRecordingStateChanged = [&](bool recording, bool paused) { states.emplace_back(recording, paused); };

    recordBriefly(vm);
    // With countdownSeconds at 0 the countdown port is not called at all, not even with a zero
    // length.
    EXPECT_TRUE(ui.countdown.runs.empty());
    EXPECT_EQ(vm.recordingPhase(), RecordingPhase::recording);
    EXPECT_TRUE(ui.recordingPill.visible);
    EXPECT_EQ(vm.recordingActivity().openCount(), 1u);
    ASSERT_TRUE(vm.actionBanner());
    EXPECT_EQ(vm.actionBanner()->actionKey(), "recording");
    EXPECT_TRUE(vm.actionBanner()->isRunning());

    EXPECT_TRUE(stop(vm));
    EXPECT_EQ(vm.recordingPhase(), RecordingPhase::idle);
    EXPECT_FALSE(vm.isRecording());
    EXPECT_FALSE(ui.recordingPill.visible);
    EXPECT_EQ(vm.recordingActivity().openCount(), 0u);
    // openCount() falls back to 0 when a token ends while begunCount() keeps its total, so 0 and 1
    // together prove that exactly one token was begun and then ended.
    EXPECT_EQ(vm.recordingActivity().begunCount(), 1u);
    EXPECT_EQ(states, (std::vector<std::pair<bool, bool>>{{true, false}, {false, false}}));

    ASSERT_EQ(vm.historyEntries().size(), 1u);
    EXPECT_EQ(vm.historyEntries().front().kind(), CaptureMediaKind::video);
    ASSERT_TRUE(vm.videoURL());
    EXPECT_TRUE(std::filesystem::exists(*vm.videoURL()));
    EXPECT_EQ(vm.mode(), StudioMode::videoStudio);
    EXPECT_GT(vm.videoDuration(), 0);
    // A recording just opened in the studio is not trimmed: its trim end sits at the full length.
    EXPECT_EQ(vm.videoEditConfig().trimEnd, vm.videoDuration());
    EXPECT_FALSE(vm.videoPreviewImage().isNull());
    EXPECT_EQ(openedStudio, 1);
    ASSERT_TRUE(vm.actionBanner());
    EXPECT_EQ(vm.actionBanner()->actionKey(), "recording-done");
    EXPECT_EQ(withoutLength(vm.actionBanner()->headline()), "✓ Recording saved (mm:ss) · 0 click(s) · Ctrl+V Ready");
    EXPECT_FALSE(vm.toastIsError());
}

// The held countdown notes its seconds and label, then waits on `answer`. Resolving that with
// false is the cancel, with true the countdown running out.
TEST_F(RecordingCommandsTest, ACancelledCountdownLeavesNoFileTokenOrBanner) {
    auto& vm = recorder(CaptureOutputAction::copyToClipboard, 3, /*held=*/true);
    start(vm.startRecording());
    ASSERT_EQ(heldCountdown.runs.size(), 1u);
    EXPECT_EQ(heldCountdown.runs.front(), std::make_pair(std::int64_t(3), std::string("Recording starts in…")));
    EXPECT_TRUE(vm.isRecordingStarting());
    heldCountdown.answer.resolve(false);
    ASSERT_TRUE(finish());

    EXPECT_EQ(vm.recordingPhase(), RecordingPhase::idle);
    EXPECT_FALSE(vm.isRecording());
    // Zero tokens begun, not merely none open: the activity starts after the countdown, so a
    // cancelled start has nothing to end.
    EXPECT_EQ(vm.recordingActivity().begunCount(), 0u);
    EXPECT_FALSE(vm.actionBanner());
    EXPECT_FALSE(vm.toastMessage());
    EXPECT_TRUE(historyMedia().empty());
}

TEST_F(RecordingCommandsTest, ACountdownThatRunsOutStartsTheRecording) {
    auto& vm = recorder(CaptureOutputAction::copyToClipboard, 3, /*held=*/true);
    start(vm.startRecording());
    heldCountdown.answer.resolve(true);
    ASSERT_TRUE(finish());
    EXPECT_TRUE(vm.isRecording());
    EXPECT_EQ(vm.recordingActivity().openCount(), 1u);
    QThread::msleep(400); // frames for the file
    EXPECT_TRUE(stop(vm));
}

// Walks one studio through starting, recording, paused and stopping and tries another start in
// each. Refusal is read from counts that stay put: one countdown run, one token begun, one history
// entry at the end.
TEST_F(RecordingCommandsTest, ASecondStartIsRefusedInEveryPhase) {
    auto& vm = recorder(CaptureOutputAction::copyToClipboard, 3, /*held=*/true);

    // Starting: still counting down.
    start(vm.startRecording());
    ASSERT_TRUE(vm.isRecordingStarting());
    run(vm.startRecording());
    run(vm.startRegionRecordingInteractive());
    // A second start that got through would call runCountdown() again and make this 2; a region
    // start that got through would leave a mode in the selector.
    EXPECT_EQ(heldCountdown.runs.size(), 1u);
    EXPECT_TRUE(ui.regionSelector.modes.empty());
    heldCountdown.answer.resolve(true);
    // The start goes on in steps after the countdown's answer, so fake time and events are moved
    // until the phase changes, for at most 500 × 10 ms = 5 s of fake time.
    for (int step = 0; step < 500 && vm.recordingPhase() != RecordingPhase::recording; ++step) {
        ui.scheduler.advance(10ms);
        settle();
    }
    ASSERT_EQ(vm.recordingPhase(), RecordingPhase::recording);

    // Recording and paused.
    run(vm.startRecording());
    vm.togglePauseRecording();
    EXPECT_EQ(vm.recordingPhase(), RecordingPhase::paused);
    run(vm.startRecording());
    // Resumes, so that the stop below begins from a running recording and not from a paused one.
    vm.togglePauseRecording();
    EXPECT_EQ(heldCountdown.runs.size(), 1u);
    EXPECT_EQ(vm.recordingActivity().begunCount(), 1u);

    // Stopping: the engine's stop has not come back yet.
    QThread::msleep(300);
    bool stored = false, stopped = false;
    // Detached instead of through the fixture's stop(), which returns after the whole delivery:
    // control has to come back while the phase is still stopping.
    platform::startDetached(watchedStop(vm.stopRecording(), stored, stopped), "stop");
    ASSERT_EQ(vm.recordingPhase(), RecordingPhase::stopping);
    // Refused at once, before any await.
    platform::startDetached(vm.startRecording(), "start");
    platform::startDetached(vm.startRegionRecordingInteractive(), "region");
    EXPECT_TRUE(ui.regionSelector.modes.empty());
    EXPECT_EQ(heldCountdown.runs.size(), 1u);
    ASSERT_TRUE(waitFor(stopped));
    EXPECT_EQ(vm.recordingActivity().begunCount(), 1u);
    EXPECT_EQ(vm.recordingActivity().openCount(), 0u);
    EXPECT_TRUE(stored);
    EXPECT_EQ(engines.historyStore.loadEntries().size(), 1u);
}

// Both calls overlap: the second is made while the first is still stopping. It must share the
// first one's result, because a second stop sent to the engine would find nothing recording and
// report an error.
TEST_F(RecordingCommandsTest, AStopDuringTheStopAwaitsTheFirstAndGetsItsAnswer) {
    auto& vm = recorder();
    recordBriefly(vm);
    bool first = false, second = false, firstEnded = false, secondEnded = false;
    platform::startDetached(watchedStop(vm.stopRecording(), first, firstEnded), "first stop");
    ASSERT_TRUE(vm.isStoppingRecording());
    platform::startDetached(watchedStop(vm.stopRecording(), second, secondEnded), "second stop");
    // Waits on the second stop alone; the check of firstEnded below then shows that the second did
    // not answer ahead of the first.
    ASSERT_TRUE(waitFor(secondEnded));
    EXPECT_TRUE(firstEnded);
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    // One stop reached the engine: no "not recording" error followed.
    EXPECT_FALSE(vm.toastIsError());
    EXPECT_EQ(vm.historyEntries().size(), 1u);
}

TEST_F(RecordingCommandsTest, AStopWhileIdleReportsTheEngineErrorAndStoresNothing) {
    auto& vm = recorder();
    EXPECT_FALSE(stop(vm));
    EXPECT_TRUE(vm.toastIsError());
    EXPECT_EQ(vm.recordingPhase(), RecordingPhase::idle);
    EXPECT_TRUE(vm.historyEntries().empty());
}

// `screenFails` makes the fixture's screen factory throw noDisplayAvailable when the recording
// opens its screen. The token has been begun by then, hence one begun and none open, unlike a
// cancelled countdown, which begins none.
TEST_F(RecordingCommandsTest, AFailedStartEndsItsActivityAndLeavesNoFile) {
    screenFails = true;
    auto& vm = recorder();
    run(vm.startRecording());
    EXPECT_FALSE(vm.isRecording());
    EXPECT_EQ(vm.recordingPhase(), RecordingPhase::idle);
    EXPECT_EQ(vm.recordingActivity().begunCount(), 1u);
    EXPECT_EQ(vm.recordingActivity().openCount(), 0u);
    EXPECT_TRUE(vm.toastIsError());
    ASSERT_TRUE(vm.actionBanner());
    EXPECT_EQ(vm.actionBanner()->actionKey(), "capture-error");
    EXPECT_TRUE(historyMedia().empty());
}

TEST_F(RecordingCommandsTest, APauseIsLeftOutOfTheElapsedTime) {
    auto& vm = recorder();
    run(vm.startRecording());
    ui.scheduler.advance(1s);
    const double beforePause = vm.recordingElapsed();
    EXPECT_NEAR(beforePause, 1.0, 0.21);
    vm.togglePauseRecording();
    EXPECT_TRUE(ui.recordingPill.paused);
    // Counted after the toggle, so an update sent by the pause itself is not taken for one made
    // during the ten paused seconds.
    const std::size_t pillUpdates = ui.recordingPill.elapsed.size();
    ui.scheduler.advance(10s);
    EXPECT_EQ(ui.recordingPill.elapsed.size(), pillUpdates); // frozen while paused
    vm.togglePauseRecording();
    EXPECT_FALSE(ui.recordingPill.paused);
    ui.scheduler.advance(200ms);
    // From a reading of 1.0 before the pause the limit is 1.4: the 200 ms run since the resume and
    // 200 ms of tolerance. Had the pause been counted, the reading would be near 11.2.
    EXPECT_LE(vm.recordingElapsed(), beforePause + 0.2 + 0.2 + 1e-9);
    EXPECT_GE(vm.recordingElapsed(), beforePause);
    QThread::msleep(400); // frames for the file
    EXPECT_TRUE(stop(vm));
}

// Our windows leave the screen before the recording's first frame and come
// back after its last, before the studio opens; the pill learns what is
// recorded so it can stay out of it.
TEST_F(RecordingCommandsTest, OurWindowsStayOutOfTheRecording) {
    constexpr std::uint32_t kStudio = 0x600001;
    // Carries this process's id, which marks it as one of our own windows; the hide below must
    // name exactly this window.
    engines.windows.push_back({kStudio, "Glimra", "Glimra", QRect(0, 0, 300, 200), ::getpid(), true, false});
    auto& vm = recorder();
    std::size_t hidingsWhenStudioOpened = 0;
    // Notes how many hide and restore calls had been made at the moment the studio is asked to
    // open, since the order can't be told from the final list.
    vm.onRequestOpenStudioWindow = [&] { hidingsWhenStudioOpened = engines.backend->hidings.size(); };
    const int hudHidesBefore = ui.quickHUD.hideCount;

    run(vm.startRecording(RecordingTarget::region(GlimraRect{10, 20, 50, 40}, kDisplay)));
    ASSERT_TRUE(vm.isRecording());
    ASSERT_TRUE(engines.backend);
    ASSERT_EQ(engines.backend->hidings.size(), 1u);
    EXPECT_EQ(engines.backend->hidings[0].first, "hide");
    EXPECT_EQ(engines.backend->hidings[0].second, std::vector<std::uint32_t>{kStudio});
    // The fixture's screen factory stores this count as it hands out the grabber: 1 means that the
    // hide came first, 0 would mean that the screen was opened before it.
    EXPECT_EQ(hidingsWhenScreenOpened, 1u) << "the screen was recorded before our windows left";
    EXPECT_GT(ui.quickHUD.hideCount, hudHidesBefore);
    EXPECT_EQ(ui.recordingPill.area, (RecordedArea{QRectF(10, 20, 50, 40), true}));

    QThread::msleep(300);
    EXPECT_TRUE(stop(vm));
    ASSERT_EQ(engines.backend->hidings.size(), 2u);
    EXPECT_EQ(engines.backend->hidings[1].first, "restore");
    EXPECT_EQ(hidingsWhenStudioOpened, 2u) << "the studio opened before our windows came back";

    // A whole display is not outlined; a start that fails brings them back.
    run(vm.startRecording(RecordingTarget::display(kDisplay)));
    EXPECT_EQ(ui.recordingPill.area, (RecordedArea{QRectF(0, 0, 200, 150), false}));
    QThread::msleep(300);
    EXPECT_TRUE(stop(vm));
    screenFails = true;
    run(vm.startRecording(RecordingTarget::display(kDisplay)));
    settle();
    // Three starts with a hide and a restore apiece: entries 0 and 1 belong to the region, 2 and 3
    // to the whole display, 4 and 5 to the failed start.
    ASSERT_EQ(engines.backend->hidings.size(), 6u);
    EXPECT_EQ(engines.backend->hidings[5].first, "restore");
}

// With one screen recorded whole the pill has nowhere to go: the desktop
// says the screen is recorded and how to stop, and the toast points to no
// pill; both name the tray menu only where a tray host shows it. The studio
// counts as open, yet the recording takes it off the screen too. With the
// pill shown nothing is posted.
TEST_F(RecordingCommandsTest, AStartWithoutPillIsToldByTheDesktop) {
    // `posted` holds the summary and body of the expected desktop notices; it stays empty where
    // the pill fits.
    struct Case {
        VeskLanguage language;
        bool pillFits;
        bool trayShown;
        std::string toast;
        std::vector<std::pair<std::string, std::string>> posted;
    };
    // With the pill shown the tray plays no part in the text, so one row per language is enough.
    // Without it both languages are crossed with tray and no tray, as the hint about the menu
    // comes and goes with the tray.
    const std::vector<Case> cases = {
        {VeskLanguage::en, true, true, "Recording started — use floating pill to Pause, Zoom, or Stop", {}},
        {VeskLanguage::tr, true, false, "Kayıt başladı — Duraklat, Zoom veya Bitir için yüzen çubuğu kullanın", {}},
        {VeskLanguage::en,
         false,
         true,
         "Recording started — stop it with Ctrl+Alt+4 or from the tray menu",
         {{"Recording started", "Your screen is being recorded. To stop, press Ctrl+Alt+4 or use the tray menu."}}},
        {VeskLanguage::tr,
         false,
         true,
         "Kayıt başladı — durdurmak için Ctrl+Alt+4'e basın veya sistem tepsisi menüsünü kullanın",
         {{"Kayıt başladı",
           "Ekranınız kaydediliyor. Durdurmak için Ctrl+Alt+4'e basın veya sistem tepsisi menüsünü kullanın."}}},
        {VeskLanguage::en,
         false,
         false,
         "Recording started — stop it with Ctrl+Alt+4",
         {{"Recording started", "Your screen is being recorded. To stop, press Ctrl+Alt+4."}}},
        {VeskLanguage::tr,
         false,
         false,
         "Kayıt başladı — durdurmak için Ctrl+Alt+4'e basın",
         {{"Kayıt başladı", "Ekranınız kaydediliyor. Durdurmak için Ctrl+Alt+4'e basın."}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.language == VeskLanguage::tr ? "tr" : "en")
                                        << (c.pillFits ? ", pill" : ", no pill")
                                        << (c.trayShown ? ", tray" : ", no tray"));
        ui.recordingPill.roomOutside = c.pillFits;
        ui.notifier.studioShown = true;
        ui.notifier.trayShown = c.trayShown;
        // The fake ports live on across the cases, so notices of the case before would otherwise
        // be compared with this one's.
        ui.notifier.posted.clear();
        auto& vm = recorder();
        vm.setLanguage(c.language);
        run(vm.startRecording(RecordingTarget::display(kDisplay)));
        ASSERT_TRUE(vm.isRecording());
        EXPECT_EQ(ui.recordingPill.visible, c.pillFits);
        ASSERT_TRUE(vm.toastMessage());
        EXPECT_EQ(vm.toastMessage()->toStdString(), c.toast);
        EXPECT_FALSE(vm.toastIsError());
        std::vector<std::pair<std::string, std::string>> posted;
        for (const auto& notice : ui.notifier.posted) {
            posted.emplace_back(notice.summary, notice.body);
            EXPECT_FALSE(notice.urgent) << "a confirmation, not a failure";
        }
        EXPECT_EQ(posted, c.posted);
        QThread::msleep(300); // frames for the file
        EXPECT_TRUE(stop(vm));
        // Destroys the studio before the next round. makeViewModel() builds the new studio before
        // it assigns the pointer, so without this two studios would share the same engines and
        // ports for a moment.
        viewModel.reset();
    }
}

// While a recording runs, the region command acts as a stop: no selector appears and the recording
// is filed. In the starting and stopping phases the same command does nothing.
TEST_F(RecordingCommandsTest, ARegionRecordingStartedWhileRecordingStopsIt) {
    auto& vm = recorder();
    recordBriefly(vm);
    run(vm.startRegionRecordingInteractive());
    EXPECT_TRUE(ui.regionSelector.modes.empty());
    EXPECT_FALSE(vm.isRecording());
    EXPECT_EQ(vm.historyEntries().size(), 1u);
}

TEST_F(RecordingCommandsTest, EachDeliveryStepShowsInTheHeadlineOnlyWhenItWorked) {
    // `suffix` is what follows the click count in the headline, with "*" for the name of the
    // downloaded file. `mp4Summary` tells whether a clipboard summary is kept: the plain copy
    // leaves one, copy and save does not, although it copies too.
    struct Case {
        const char* name;
        CaptureOutputAction action;
        bool clipboardRefuses, downloadsBlocked;
        std::string suffix;
        bool errorToast;
        bool mp4Summary;
    };
    const std::vector<Case> cases = {
        {"copy", CaptureOutputAction::copyToClipboard, false, false, " · Ctrl+V Ready", false, true},
        {"copy and save", CaptureOutputAction::copyAndDownload, false, false, " · Saved * · Ctrl+V", false, false},
        {"save fails", CaptureOutputAction::downloadToFolder, false, true, "", true, false},
        {"copy fails", CaptureOutputAction::copyToClipboard, true, false, "", true, false},
        {"save works, copy fails", CaptureOutputAction::copyAndDownload, true, false, " · Saved *", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(downloads());
        // A plain file at the folder's path makes the save fail, since no folder can be created or
        // written there. It has to be in place before the recording is delivered.
        if (c.downloadsBlocked) std::ofstream(downloads()) << "not a folder";
        engines.clipboard.refuse = c.clipboardRefuses;
        auto& vm = recorder(c.action);
        recordBriefly(vm);
        EXPECT_TRUE(stop(vm));
        ASSERT_TRUE(vm.actionBanner());
        // The banner reports success even when the copy or the save failed, because the recording
        // itself was stored; the failure shows in the error toast and as a part left out of the
        // headline.
        EXPECT_TRUE(vm.actionBanner()->isSuccess());
        const std::string prefix = "✓ Recording saved (mm:ss) · 0 click(s)";
        const std::string headline = withoutLength(vm.actionBanner()->headline());
        // rfind() from position 0 tests for a leading prefix. It is an ASSERT because the substr()
        // below throws if the headline is shorter than the prefix.
        ASSERT_EQ(headline.rfind(prefix, 0), 0u) << headline;
        std::string suffix = headline.substr(prefix.size());
        // The downloaded copy's name carries the time of the test.
        if (const auto saved = suffix.find("Saved VeskRec-"); saved != std::string::npos) {
            const auto end = suffix.find(" · ", saved);
            // Skips the 6 characters of "Saved " and replaces the name up to the next separator or
            // the end, so " · Saved VeskRec-A.mp4 · Ctrl+V" becomes " · Saved * · Ctrl+V".
            // Positions count bytes, which works because find() and replace() both do.
            suffix.replace(saved + 6, (end == std::string::npos ? suffix.size() : end) - saved - 6, "*");
        }
        EXPECT_EQ(suffix, c.suffix);
        EXPECT_EQ(vm.toastIsError(), c.errorToast);
        EXPECT_EQ(vm.lastClipboardSummary().has_value(), c.mp4Summary);
        EXPECT_EQ(vm.recordingActivity().openCount(), 0u);
        std::filesystem::remove_all(downloads());
        viewModel.reset();
    }
}

TEST(RecordingStatus, TheHeadlineNamesTheDurationAndClicksInBothLanguages) {
    using glimra::recording::savedHeadline;
    // The length is shown in whole seconds: 7.2 reads 00:07.
    EXPECT_EQ(savedHeadline(7.2, 0, "", VeskLanguage::en), "✓ Recording saved (00:07) · 0 click(s)");
    EXPECT_EQ(savedHeadline(7.2, 3, " · Ctrl+V Ready", VeskLanguage::tr),
              "✓ Kayıt tamamlandı (00:07) · 3 tıklama · Ctrl+V Ready");

    glimra::recording::RecordingDelivery delivery;
    // What was asked for and what was done are separate fields. Here both steps were asked for and
    // both worked, so the suffix names the download first and then the clipboard, and there is no
    // failure notice.
    delivery.downloadRequested = delivery.clipboardRequested = delivery.clipboardCopied = true;
    delivery.downloadedName = "VeskRec-20240101-000000.mp4";
    EXPECT_EQ(glimra::recording::statusSuffix(delivery, VeskLanguage::tr),
              " · İndirildi: VeskRec-20240101-000000.mp4 · Ctrl+V");
    EXPECT_FALSE(glimra::recording::failureNotice(delivery, VeskLanguage::en));
    // A history failure alone is enough for a notice, even with the copy and the download done;
    // the error text is appended as it is.
    delivery.historyFailed = true;
    delivery.historyError = "disk full";
    EXPECT_EQ(glimra::recording::failureNotice(delivery, VeskLanguage::en), "Not added to the history: disk full");
}

// A disk that fills up while recording: the studio stops calling the
// recording live at once, says why, and what was written before is kept.
TEST_F(RecordingCommandsTest, AWriteFailureEndsTheLiveRecordingAndKeepsWhatWasRecorded) {
    auto& vm = recorder();
    run(vm.startRecording());
    ASSERT_TRUE(vm.isRecording());
    std::filesystem::path work;
    // While recording, the media is written to a work file with the extension ".recording" in the
    // history folder; the limit below needs its path.
    for (const auto& file : historyMedia())
        if (file.extension() == ".recording") work = file;
    ASSERT_FALSE(work.empty()) << "no work file beside the recording";
    // Counts the "moof" boxes, one for each fragment of a fragmented MP4. The file is read again
    // on every call, so the result grows as the recorder writes.
    const auto fragments = [&] {
        const auto boxes = testsupport::mp4TopLevelBoxes(work);
        return std::count(boxes.begin(), boxes.end(), "moof");
    };
    // Waits up to 500 × 20 ms = 10 s of real time for a first fragment; without one on disk there
    // would be nothing to recover at the end.
    for (int step = 0; step < 500 && fragments() == 0; ++step) QThread::msleep(20);
    ASSERT_GT(fragments(), 0) << "nothing reached the disk";
    {
        // The limit is the file's present size, so the work file can't grow any further. The block
        // ends the limit before the later steps, which have files of their own to write.
        const testsupport::FileSizeLimit full(std::filesystem::file_size(work));
        for (int step = 0; step < 500 && vm.isRecording(); ++step) {
            // The write fails while the test sits in this loop, and the studio learns of it
            // through the event loop, so sleeping alone would not end the recording.
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
    }
    EXPECT_FALSE(vm.isRecording()) << "still recording after the writer failed";
    // isRecording() turns false at once, but the phase reaches idle only after the remaining
    // clean-up, which needs fake time and events to move on.
    for (int step = 0; step < 500 && vm.recordingPhase() != RecordingPhase::idle; ++step) {
        ui.scheduler.advance(10ms);
        settle();
    }
    EXPECT_EQ(vm.recordingPhase(), RecordingPhase::idle);
    EXPECT_FALSE(ui.recordingPill.visible);
    EXPECT_EQ(vm.recordingActivity().openCount(), 0u);
    ASSERT_TRUE(vm.actionBanner());
    EXPECT_FALSE(vm.actionBanner()->isRunning());
    EXPECT_FALSE(vm.actionBanner()->isSuccess());
    EXPECT_EQ(vm.actionBanner()->headline(), "Recording stopped");
    ASSERT_TRUE(vm.toastMessage());
    EXPECT_TRUE(vm.toastIsError());
    // The system's text for EFBIG, the error of a write beyond the file size limit: the cause
    // reaches the user instead of a general message.
    EXPECT_TRUE(vm.toastMessage()->contains("File too large")) << vm.toastMessage()->toStdString();
    // The studio is not on the screen: the desktop tells it.
    ASSERT_EQ(ui.notifier.posted.size(), 1u);
    EXPECT_EQ(ui.notifier.posted[0].summary, "Recording stopped");
    EXPECT_EQ(ui.notifier.posted[0].body, vm.toastMessage()->toStdString());

    // At the latest the next start files what was recorded.
    makeViewModel();
    settle();
    const auto entries = viewModel->historyEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind(), CaptureMediaKind::video);
    // The title sets a recovered recording apart from one that was stopped normally, and the
    // duration above zero shows that the fragments written before the failure can be read.
    EXPECT_EQ(entries[0].title(), "Screen Recording (recovered)");
    ASSERT_TRUE(entries[0].durationSeconds());
    EXPECT_GT(*entries[0].durationSeconds(), 0.1);
}

} // namespace
