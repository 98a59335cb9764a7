// The scrolling stitch: the frame list, a real stitch of overlapping cuts,
// and the live capture on the fake screen.

#include <atomic>
#include <future>
#include <random>

#include <unistd.h>

#include "ActionsFixture.hpp"

using namespace std::chrono_literals;
using testsupport::ActionsFixture;

namespace {

// Drives the view model through queuing, joining and delivering frames cut from a known page, so
// the result can be compared with the source. Frames enter the queue directly, by import, by
// screen grab or through a live capture; a stitch then turns the queue into one picture, its
// detected steps and a toast. A live capture runs in order: start, region answer, first grab after
// the overlay's fade, further grabs, then finish or cancel. The fake screen has to hold the right
// cut before the grab that reads it.
class StitchTest : public ActionsFixture {
protected:
    // A tall page of coloured blocks that no two cuts share by chance.
    static QImage tallPage(int width, int height) {
        QImage page(width, height, QImage::Format_RGBA8888_Premultiplied);
        // The fixed seed makes the page repeatable: calls with the same size give the same pixels,
        // and a taller page of the same width begins with the rows of a shorter one.
        std::mt19937 random(7);
        QPainter painter(&page);
        for (int y = 0; y < height; y += 10) {
            for (int x = 0; x < width; x += 10)
                painter.fillRect(QRect(x, y, 10, 10), QColor::fromRgb(random() & 0xffffff));
        }
        return page;
    }
    static int largestChannelDifference(const QImage& a, const QImage& b) {
        // Both pictures go to one unpremultiplied byte layout first, so the bytes compared stand
        // for the same channel. The loops take their bounds from `a` alone, so `b` must be at
        // least as large; the callers assert equal sizes beforehand.
        const QImage x = a.convertToFormat(QImage::Format_RGBA8888);
        const QImage y = b.convertToFormat(QImage::Format_RGBA8888);
        int largest = 0;
        for (int row = 0; row < x.height(); ++row) {
            const uchar* p = x.constScanLine(row);
            const uchar* q = y.constScanLine(row);
            for (int i = 0; i < x.width() * 4; ++i) largest = std::max(largest, std::abs(int(p[i]) - int(q[i])));
        }
        return largest;
    }
    // Starts a live scrolling capture and chooses an area of `screen`; the
    // first frame is grabbed once the overlay has gone.
    void beginLiveCapture(GlimraStudioViewModel& vm, const QImage& screen) {
        // The helper must stay void: the ASSERT below returns from this helper only, so callers
        // wrap it in ASSERT_NO_FATAL_FAILURE to stop as well. The region is answered last, when
        // the screen is already set, because that answer lets the capture go on to its first grab.
        start(vm.startLiveScrollingRegionCapture());
        ASSERT_TRUE(engines.backend);
        engines.backend->screen = screen;
        SmartSelectionOutcome outcome;
        // The area is 200×150 points while the cuts put on the screen are 400×300 pixels, two
        // pixels to the point.
        outcome.choice = SmartSelectionOutcome::Region{QRectF(0, 0, 200, 150), kDisplay};
        ui.regionSelector.outcome.resolve(outcome);
    }
    std::vector<QString> labels() const {
        std::vector<QString> result;
        for (const auto& frame : current().stitchFrames()) result.push_back(frame.label);
        return result;
    }
};

TEST_F(StitchTest, FramesMoveWithinTheListOnly) {
    struct Case {
        const char* name;
        int index;
        int delta;
        std::vector<QString> order;
    };
    // A frame moves by `delta` places or not at all. Moving "a" from 0 by 2 takes it out and puts
    // it back at 2, giving b, c, a; a swap of the two ends would give c, b, a. Steps past either
    // end leave the order alone instead of wrapping round.
    const Case cases[] = {
        {"first up", 0, -1, {"a", "b", "c"}},    {"last down", 2, 1, {"a", "b", "c"}},
        {"first by two", 0, 2, {"b", "c", "a"}}, {"middle up", 1, -1, {"b", "a", "c"}},
        {"unknown", -1, 1, {"a", "b", "c"}},
    };
    auto& vm = studio();
    for (const auto& c : cases) {
        vm.clearStitchFrames();
        for (const char* label : {"a", "b", "c"}) vm.appendStitchFrame(picture(), label);
        vm.moveStitchFrame(c.index < 0 ? QUuid::createUuid() : vm.stitchFrames()[c.index].id, c.delta);
        EXPECT_EQ(labels(), c.order) << c.name;
    }

    // The last case moved nothing, so the queue is still a, b, c. Taking a frame out leaves an
    // already stitched picture in place.
    vm.setStitchedImage(picture());
    vm.removeStitchFrame(vm.stitchFrames()[0].id);
    EXPECT_EQ(labels(), (std::vector<QString>{"b", "c"}));
    EXPECT_FALSE(vm.stitchedImage().isNull());
}

TEST_F(StitchTest, FilesAndScreenGrabsJoinTheQueueWithTheirLabels) {
    auto& vm = studio();
    // The text file between the two pictures is passed over, so the toast counts 2, not the 3
    // files chosen.
    ui.fileChooser.openFiles = {writePicture("one.png", picture()), writeFile("notes.txt", "text"),
                                writePicture("two.png", picture())};
    run(vm.importFramesForStitch());
    ASSERT_EQ(ui.fileChooser.openRequests.size(), 1u);
    EXPECT_TRUE(ui.fileChooser.openRequests[0].second);
    EXPECT_EQ(labels(), (std::vector<QString>{"one.png", "two.png"}));
    EXPECT_EQ(toast(), "Added 2 frame(s) for stitching");

    // The number in a grab's label is its place in the queue: two imports and "Third" come before
    // it, so it is #4, although it is the first screen grab here.
    vm.appendStitchFrame(picture(), "Third");
    run(vm.captureFrameForStitch());
    ASSERT_EQ(vm.stitchFrames().size(), 4u);
    EXPECT_EQ(vm.stitchFrames()[3].label, "Screen #4");
    EXPECT_EQ(vm.stitchFrames()[3].image.size(), QSize(400, 300));
    EXPECT_EQ(toast(), "Added frame #4 to stitch queue");
    EXPECT_FALSE(engines.backend->grabs.back().showsCursor);

    // The name says PNG but the content is no picture. The old toast is removed first, so an empty
    // one afterwards shows that an import which adds nothing stays silent.
    ui.fileChooser.openFiles = {writeFile("bad.png", "x")};
    vm.setToastMessage(std::nullopt);
    run(vm.importFramesForStitch());
    EXPECT_EQ(vm.stitchFrames().size(), 4u);
    EXPECT_FALSE(vm.toastMessage());
}

TEST_F(StitchTest, OverlappingCutsBecomeThePageCopiedAndStored) {
    auto& vm = studio();
    GlimraPreferences preferences = vm.preferences();
    preferences.clipboardImageMode = ClipboardImageMode::chatCompact1x;
    vm.setPreferences(preferences);

    vm.appendStitchFrame(picture(), "only");
    run(vm.runScrollingStitch(true));
    EXPECT_EQ(toast(), "Add at least two frames to create a scrolling capture.");
    EXPECT_FALSE(vm.actionBanner());

    vm.clearStitchFrames();
    const QImage page = tallPage(1000, 1400);
    // Cuts 600 high at 0, 400 and 800 overlap by 200 rows and end at 800 + 600 = 1400, the page's
    // height. The steps found must be the distances between the tops, 400 and 400.
    for (int top : {0, 400, 800}) vm.appendStitchFrame(page.copy(0, top, 1000, 600), "cut");
    run(vm.runScrollingStitch(true));

    ASSERT_EQ(vm.stitchedImage().size(), page.size());
    // Seams fade one cut into the next; the cuts agree, so only rounding shows.
    EXPECT_LE(largestChannelDifference(vm.stitchedImage(), page), 2);
    EXPECT_EQ(vm.detectedStitchSteps(), (std::vector<double>{400, 400}));
    EXPECT_FALSE(vm.isStitching());
    ASSERT_EQ(vm.historyEntries().size(), 1u);
    EXPECT_EQ(vm.historyEntries()[0].title(), "Scrolling Stitch");
    // The stitch copies at full size whatever the preference.
    EXPECT_EQ(clipboardPicture().size(), page.size());
    // rfind with position 0 tests for a beginning. The elapsed time in the brackets differs from
    // run to run, so only the text on both sides of it is compared.
    EXPECT_EQ(toast().rfind("✓ Stitched 3 frames → 1000×1400 (", 0), 0u) << toast();
    EXPECT_TRUE(toast().ends_with(" ms) — Ctrl+V Ready")) << toast();

    vm.openStitchedInEditor();
    EXPECT_EQ(vm.sourceImage().size(), page.size());
    EXPECT_EQ(vm.currentTitle(), "Stitched Capture");
    EXPECT_EQ(vm.historyEntries().size(), 1u);

    // Cut while scrolling up: the same page, and the list turned top first.
    vm.clearStitchFrames();
    // The labels carry the offsets, so the order can be read afterwards: queued as 800, 400, 0,
    // the list comes back as 0, 400, 800, and the steps are positive as in the downward run.
    for (int top : {800, 400, 0}) vm.appendStitchFrame(page.copy(0, top, 1000, 600), QString::number(top));
    run(vm.runScrollingStitch(false));
    ASSERT_EQ(vm.stitchedImage().size(), page.size());
    EXPECT_LE(largestChannelDifference(vm.stitchedImage(), page), 2);
    EXPECT_EQ(vm.detectedStitchSteps(), (std::vector<double>{400, 400}));
    EXPECT_TRUE(vm.untrustedStitchSteps().empty());
    EXPECT_EQ(labels(), (std::vector<QString>{"0", "400", "800"}));
    EXPECT_EQ(toast().rfind("✓ Stitched 3 frames → 1000×1400 (", 0), 0u) << toast();
}

TEST_F(StitchTest, AStitchThatCouldNotBeCopiedDoesNotSayItIsReady) {
    auto& vm = studio();
    const QImage page = tallPage(300, 500);
    for (int top : {0, 200}) vm.appendStitchFrame(page.copy(0, top, 300, 300), "cut");
    engines.clipboard.refuse = true;
    run(vm.runScrollingStitch(true));
    EXPECT_FALSE(vm.stitchedImage().isNull());
    EXPECT_FALSE(headline().ends_with("Ctrl+V Ready")) << headline();
    // The refused copy only takes away the promise of a ready paste; the stitch was made, so the
    // banner still counts as a success.
    EXPECT_TRUE(vm.actionBanner()->isSuccess());
}

// Frames that share nothing are still joined (at a guess), but the result
// says the seam is unmatched instead of announcing success.
TEST_F(StitchTest, AnUnmatchedSeamIsReportedInsteadOfSuccess) {
    auto& vm = studio();
    // The height after "300×" is left out of the expected text, since it depends on where the
    // unmatched frames were joined. Two frames have one seam, hence 1 of 1.
    const struct {
        VeskLanguage language;
        const char* start;
        const char* middle;
    } cases[] = {
        {VeskLanguage::en, "Stitched 2 frames → 300×", "but 1 of 1 seam found no clear match — check it before"},
        {VeskLanguage::tr, "2 kare birleştirildi → 300×", "ancak 1 birleşimden 1 tanesi net eşleşmedi"},
    };
    // What the studio reads when the toast appears.
    bool errorWhenShown = false;
    // The flag is read inside the signal, so it must already be set when the toast change is
    // announced; setting it afterwards would leave listeners with the old state.
    QObject::connect(&vm, &GlimraStudioViewModel::toastMessageChanged, &vm,
                     [&] { errorWhenShown = vm.toastIsError(); });
    for (const auto& c : cases) {
        // A plain toast clears the error state left by the pass before, so the checks below cannot
        // pass on an old value.
        vm.showToast("Copied", false);
        vm.setLanguage(c.language);
        vm.clearStitchFrames();
        vm.appendStitchFrame(tallPage(300, 400), "top");
        // Both calls draw the same page; giving the second half a turn puts other blocks at the
        // seam.
        vm.appendStitchFrame(tallPage(300, 400).mirrored(true, true), "unrelated");
        run(vm.runScrollingStitch(true));
        EXPECT_FALSE(vm.stitchedImage().isNull());
        EXPECT_EQ(toast().rfind(c.start, 0), 0u) << toast();
        EXPECT_NE(toast().find(c.middle), std::string::npos) << toast();
        EXPECT_EQ(toast().find("Ctrl+V"), std::string::npos) << toast();
        EXPECT_TRUE(vm.toastIsError());
        EXPECT_TRUE(errorWhenShown);
        ASSERT_TRUE(vm.actionBanner());
        EXPECT_FALSE(vm.actionBanner()->isSuccess());
        EXPECT_EQ(headline(), toast());
        // What the stitch page reads to draw the size line as a warning.
        EXPECT_EQ(vm.untrustedStitchSteps(), std::vector<std::size_t>{0});
    }
    vm.clearStitchFrames();
    EXPECT_TRUE(vm.untrustedStitchSteps().empty());
}

// One region chosen once, a grab per press, then one history entry and one
// clipboard write for the whole capture.
TEST_F(StitchTest, ALiveCaptureIsStoredAndCopiedOnce) {
    auto& vm = studio();
    GlimraPreferences preferences = vm.preferences();
    preferences.captureOutputAction = CaptureOutputAction::copyToClipboard;
    preferences.playCaptureSound = true;
    vm.setPreferences(preferences);
    vm.appendStitchFrame(picture(), "left over");

    const QImage page = tallPage(400, 700);
    ASSERT_NO_FATAL_FAILURE(beginLiveCapture(vm, page.copy(0, 0, 400, 300)));
    settle();
    ui.scheduler.advance(119ms);
    settle();
    EXPECT_EQ(vm.stitchFrames().size(), 0u); // cleared; the overlay is still fading
    ASSERT_TRUE(finish());
    EXPECT_EQ(ui.regionSelector.modes, std::vector<OverlayInitialMode>{OverlayInitialMode::area});
    EXPECT_TRUE(ui.scrollingPill.visible);

    // The screen is changed before each press, as scrolling would do. The frames start at 0, 200
    // and 400 and are 300 high, so the stitch ends at 400 + 300 = 700. Three frames, the first
    // included, give three sounds.
    for (int top : {200, 400}) {
        engines.backend->screen = page.copy(0, top, 400, 300);
        run(vm.captureNextScrollRegionFrame());
    }
    EXPECT_EQ(labels(), (std::vector<QString>{"Scroll #1", "Scroll #2", "Scroll #3"}));
    EXPECT_EQ(ui.scrollingPill.captured, 3);
    EXPECT_EQ(ui.sound.plays, 3);

    run(vm.finishLiveScrollingCapture());
    EXPECT_FALSE(ui.scrollingPill.visible);
    EXPECT_EQ(vm.stitchedImage().size(), QSize(400, 700));
    ASSERT_EQ(vm.historyEntries().size(), 1u);
    EXPECT_EQ(vm.historyEntries()[0].title(), "Scrolling Capture");
    EXPECT_EQ(engines.clipboard.writes, 1);
    EXPECT_EQ(clipboardPicture().size(), QSize(400, 700));

    // The pill's next press after the finish grabs nothing.
    run(vm.captureNextScrollRegionFrame());
    EXPECT_EQ(vm.stitchFrames().size(), 3u);
}

// The studio would lie over the page the user scrolls and take the wheel:
// our windows leave the screen before the first frame and come back when the
// capture is finished (before the finalisation may open the studio) or
// cancelled, or when its first grab failed. The pill learns the area so it
// can stay clear of it.
TEST_F(StitchTest, OurWindowsStayOffTheScreenWhileALiveCaptureRuns) {
    constexpr std::uint32_t kStudio = 0x600001;
    engines.windows.push_back({kStudio, "Glimra", "Glimra", QRect(0, 0, 300, 200), ::getpid(), true, false});
    auto& vm = studio();
    GlimraPreferences preferences = vm.preferences();
    preferences.postCaptureBehavior = PostCaptureBehavior::openStudioAndCopy;
    vm.setPreferences(preferences);
    std::size_t hidingsWhenStudioOpened = 0;
    // Keeps how many hide and restore calls had been made at the moment the studio was opened: 2
    // means the windows were already back, 1 that they were still hidden.
    vm.onRequestOpenStudioWindow = [&] { hidingsWhenStudioOpened = engines.backend->hidings.size(); };
    const QImage page = tallPage(400, 500);
    using Hidings = std::vector<std::string>;
    const auto hidings = [&] {
        Hidings kinds;
        for (const auto& [kind, windows] : engines.backend->hidings) kinds.push_back(kind);
        return kinds;
    };

    struct Case {
        const char* name;
        bool cancel;
    };
    for (const Case c : {Case{"finished", false}, Case{"cancelled", true}}) {
        SCOPED_TRACE(c.name);
        // An answered outcome stays answered, so a further capture needs a new one; otherwise the
        // overlay would reply at once with the last region, before the helper had put up the
        // screen.
        ui.regionSelector.outcome = {};
        ASSERT_NO_FATAL_FAILURE(beginLiveCapture(vm, page.copy(0, 0, 400, 300)));
        ASSERT_TRUE(finish());
        ASSERT_TRUE(ui.scrollingPill.visible);
        EXPECT_EQ(hidings(), Hidings{"hide"}) << "our windows are over the area while the user scrolls";
        EXPECT_EQ(engines.backend->hidings[0].second, std::vector<std::uint32_t>{kStudio});
        EXPECT_EQ(ui.scrollingPill.area, QRectF(0, 0, 200, 150));
        engines.backend->screen = page.copy(0, 200, 400, 300);
        run(vm.captureNextScrollRegionFrame());
        EXPECT_EQ(hidings(), Hidings{"hide"}) << "a frame brought our windows back";

        if (c.cancel) {
            ui.scrollingPill.hide();
            ui.scrollingPill.onCancel();
            settle();
        } else {
            run(vm.finishLiveScrollingCapture());
            EXPECT_EQ(hidingsWhenStudioOpened, 2u) << "the studio opened before our windows came back";
        }
        EXPECT_EQ(hidings(), (Hidings{"hide", "restore"}));
        engines.backend->hidings.clear();
    }

    // The studio asked for while the user scrolls: our windows come back
    // at once and the capture goes on.
    ui.regionSelector.outcome = {};
    ASSERT_NO_FATAL_FAILURE(beginLiveCapture(vm, page.copy(0, 0, 400, 300)));
    ASSERT_TRUE(finish());
    EXPECT_TRUE(vm.ownWindowsKeptHidden());
    // Once the windows have been brought back on request, neither the next frame nor the finish
    // may hide or restore them again: the list stays at one hide and one restore.
    run(vm.showOwnWindowsOnRequest());
    EXPECT_EQ(hidings(), (Hidings{"hide", "restore"}));
    EXPECT_FALSE(vm.ownWindowsKeptHidden());
    EXPECT_TRUE(ui.scrollingPill.visible);
    engines.backend->screen = page.copy(0, 200, 400, 300);
    run(vm.captureNextScrollRegionFrame());
    run(vm.finishLiveScrollingCapture());
    EXPECT_EQ(hidings(), (Hidings{"hide", "restore"}));
    EXPECT_EQ(vm.stitchedImage().size(), QSize(400, 500));
    engines.backend->hidings.clear();

    // A first grab that fails brings them back at once.
    ui.regionSelector.outcome = {};
    start(vm.startLiveScrollingRegionCapture());
    // The connection goes after the start but before the region is answered, so the first grab is
    // the one that fails.
    engines.backend->loseConnection();
    SmartSelectionOutcome outcome;
    outcome.choice = SmartSelectionOutcome::Region{QRectF(0, 0, 50, 50), kDisplay};
    ui.regionSelector.outcome.resolve(outcome);
    ASSERT_TRUE(finish());
    EXPECT_FALSE(ui.scrollingPill.visible);
    // An even count accepts both a hide matched by a restore and no hide at all; an odd one would
    // mean a hide without its restore.
    EXPECT_EQ(hidings().size() % 2, 0u) << "our windows stayed hidden after a failed first grab";
}

// "Done" pressed while a "+ Capture" grab is still under way: the finish
// waits for that frame and stitches it with the rest.
TEST_F(StitchTest, FinishingALiveCaptureWaitsForTheFrameStillBeingGrabbed) {
    auto& vm = studio();
    const QImage page = tallPage(400, 500);
    ASSERT_NO_FATAL_FAILURE(beginLiveCapture(vm, page.copy(0, 0, 400, 300)));
    ASSERT_TRUE(finish());
    ASSERT_EQ(vm.stitchFrames().size(), 1u);

    engines.backend->screen = page.copy(0, 200, 400, 300);
    // The hook holds the grab until the promise is fulfilled, while the test goes on in its own
    // thread. `grabbing` is atomic because the grabbing side writes it and the test reads it.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> grabbing{false};
    engines.backend->beforeGrab = [&grabbing, released] {
        grabbing = true;
        released.wait();
    };
    launch(vm.captureNextScrollRegionFrame());
    // Without this wait the finish could start before the grab had begun, and the case under test
    // would not arise.
    ASSERT_TRUE(testsupport::waitFor([&] { return grabbing.load(); }));

    bool finished = false;
    // Task and flag are passed as parameters because a coroutine stores its parameters in its own
    // frame, while captures would stay in the lambda object.
    auto watched = [](QCoro::Task<> inner, bool& ended) -> QCoro::Task<> {
        co_await std::move(inner);
        ended = true;
    };
    platform::startDetached(watched(vm.finishLiveScrollingCapture(), finished), "finish");
    QCoreApplication::processEvents();
    EXPECT_FALSE(finished);
    EXPECT_TRUE(ui.scrollingPill.visible);
    EXPECT_TRUE(vm.historyEntries().empty());

    release.set_value();
    engines.backend->beforeGrab = nullptr;
    // Time moves in steps of 10 ms, at most 500 of them, so a finish that never ends fails after 5
    // s of scheduler time instead of hanging.
    for (int step = 0; !finished && step < 500; ++step) {
        ui.scheduler.advance(10ms);
        settle();
    }
    ASSERT_TRUE(finished);
    EXPECT_EQ(labels(), (std::vector<QString>{"Scroll #1", "Scroll #2"}));
    EXPECT_EQ(vm.stitchedImage().size(), QSize(400, 500));
    ASSERT_EQ(vm.historyEntries().size(), 1u);
    EXPECT_EQ(vm.historyEntries()[0].title(), "Scrolling Capture");
    EXPECT_FALSE(ui.scrollingPill.visible);
}

// The capture's own status toast comes after the stitch; the doubt about a
// seam must still be what the user reads last.
TEST_F(StitchTest, ALiveCaptureWithAnUnmatchedSeamEndsOnTheWarning) {
    auto& vm = studio();
    GlimraPreferences preferences = vm.preferences();
    preferences.postCaptureBehavior = PostCaptureBehavior::openStudioAndCopy;
    vm.setPreferences(preferences);
    const QImage page = tallPage(400, 300);
    ASSERT_NO_FATAL_FAILURE(beginLiveCapture(vm, page));
    settle();
    ui.scheduler.advance(120ms);
    ASSERT_TRUE(finish());
    // The same picture after half a turn gives no clear match, yet the capture is still stored
    // once; the last toast has to tell of the doubt.
    engines.backend->screen = page.mirrored(true, true);
    run(vm.captureNextScrollRegionFrame());

    run(vm.finishLiveScrollingCapture());
    ASSERT_EQ(vm.historyEntries().size(), 1u);
    EXPECT_EQ(toast().rfind("Stitched 2 frames → 400×", 0), 0u) << toast();
    EXPECT_TRUE(vm.toastIsError());
}

TEST_F(StitchTest, CancellingTheRegionKeepsTheQueueAndAFailedFirstGrabEndsTheCapture) {
    auto& vm = studio();
    vm.appendStitchFrame(picture(), "kept");
    vm.setStitchedImage(picture());
    start(vm.startLiveScrollingRegionCapture());
    // An empty outcome means that nothing was chosen. The old queue and stitched picture survive,
    // so clearing has to wait until a region is known.
    ui.regionSelector.outcome.resolve(SmartSelectionOutcome{});
    ASSERT_TRUE(finish());
    EXPECT_EQ(labels(), std::vector<QString>{"kept"});
    EXPECT_FALSE(vm.stitchedImage().isNull());

    ui.regionSelector.outcome = {};
    start(vm.startLiveScrollingRegionCapture());
    engines.backend->loseConnection();
    SmartSelectionOutcome outcome;
    outcome.choice = SmartSelectionOutcome::Region{QRectF(0, 0, 50, 50), kDisplay};
    ui.regionSelector.outcome.resolve(outcome);
    ASSERT_TRUE(finish());
    EXPECT_TRUE(vm.toastIsError());
    // Here a region was chosen, so "kept" is gone as well, and the failed grab leaves no capture
    // running: a later press adds nothing.
    EXPECT_TRUE(vm.stitchFrames().empty());
    EXPECT_FALSE(ui.scrollingPill.visible);
    run(vm.captureNextScrollRegionFrame());
    EXPECT_TRUE(vm.stitchFrames().empty());
}

} // namespace
