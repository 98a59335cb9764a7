// The automatic copy after an edit: debounced on the scheduler, rendered off
// the GUI thread, one clipboard write.

#include <chrono>

#include <QThreadPool>

#include "../StudioFixture.hpp"
#include "support/EventLoopWait.hpp"

using namespace std::chrono_literals;
using testsupport::StudioFixture;

namespace {

// Makes edits, moves the scheduler's time by hand and looks at the clipboard. An edit starts a
// quiet time of 240 ms, a new edit starts it again, and when it ends the image is rendered on the
// thread pool and written back on the GUI thread. A test therefore has to advance the time first
// and then let the pool and the event loop catch up, or it would read the clipboard too early.
class AutoCopyTest : public StudioFixture {
protected:
    GlimraStudioViewModel& editor() {
        auto& vm = makeViewModel();
        vm.setSourceImage(picture());
        return vm;
    }
    // Lets pool work that has started come back to the GUI thread.
    void settle() {
        // The pool must be empty before events are processed, because finished work posts its
        // result to this thread. The second round handles events that the first one posted.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // A null image means either no PNG on the clipboard or one that could not be decoded.
    QImage copiedImage() {
        const auto png = engines.clipboard.read("image/png");
        return png ? QImage::fromData(*png, "PNG") : QImage();
    }
};

TEST_F(AutoCopyTest, ABurstOfEditsIsCopiedOnce240msAfterTheLast) {
    auto& vm = editor();
    for (int i = 0; i < 5; ++i) {
        vm.addAnnotation({0.1 * i, 0.1}, {0.1 * i + 0.05, 0.3}, {});
        ui.scheduler.advance(50ms);
    }
    // The last edit came at 200 ms and the loop has already advanced 50 ms past it. Another 189 ms
    // makes 239, one short of the limit.
    ui.scheduler.advance(239ms - 50ms);
    settle();
    EXPECT_EQ(engines.clipboard.writes, 0);
    ui.scheduler.advance(1ms);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return engines.clipboard.writes > 0; }));
    settle();
    EXPECT_EQ(engines.clipboard.writes, 1);
    ASSERT_TRUE(vm.lastClipboardSummary());
    EXPECT_FALSE(vm.lastClipboardSummary()->isEmpty());
    EXPECT_FALSE(copiedImage().isNull());
}

TEST_F(AutoCopyTest, AnImageRemovedDuringTheQuietTimeIsNotCopied) {
    auto& vm = editor();
    vm.addAnnotation({0.1, 0.1}, {0.5, 0.5}, {});
    ui.scheduler.advance(100ms);
    // The image goes 100 ms into the wait, so the copy must notice at its end that nothing is left
    // to render.
    vm.setSourceImage(QImage());
    ui.scheduler.advance(1s);
    settle();
    EXPECT_EQ(engines.clipboard.writes, 0);
    EXPECT_FALSE(vm.lastClipboardSummary());
}

TEST_F(AutoCopyTest, TheCopyHasTheFrameOnlyWhenTheEditorShowsIt) {
    struct Case {
        bool shown;
        ClipboardImageMode mode;
        bool framed;
    };
    const Case cases[] = {
        {false, ClipboardImageMode::nativeRetinaPNG, false},
        {false, ClipboardImageMode::beautifiedPNG, false},
        {true, ClipboardImageMode::beautifiedPNG, true},
    };
    for (const auto& c : cases) {
        // The counter runs across cases, and the wait below looks for exactly one write.
        engines.clipboard.writes = 0;
        auto& vm = editor();
        GlimraPreferences preferences = vm.preferences();
        preferences.clipboardImageMode = c.mode;
        vm.setPreferences(preferences);
        vm.setShowBeautifyInEditor(c.shown);
        vm.addAnnotation({0.1, 0.1}, {0.5, 0.5}, {});
        ui.scheduler.advance(240ms);
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return engines.clipboard.writes == 1; }));
        const QImage copied = copiedImage();
        const QSize source = vm.sourceImage().size();
        if (c.framed)
            EXPECT_GT(copied.width(), source.width()) << int(c.mode);
        else
            EXPECT_EQ(copied.size(), source) << int(c.mode);
    }
}

TEST_F(AutoCopyTest, ARefusedWriteChangesNothing) {
    auto& vm = editor();
    // The refusal is set on the inner clipboard, and a refused attempt is not counted, hence zero
    // writes below.
    engines.clipboard.inner.setRefusesWrites(true);
    vm.addAnnotation({0.1, 0.1}, {0.5, 0.5}, {});
    ui.scheduler.advance(240ms);
    settle();
    EXPECT_EQ(engines.clipboard.writes, 0);
    EXPECT_FALSE(vm.lastClipboardSummary());
}

TEST_F(AutoCopyTest, ACopyUnderWayWhenTheViewModelGoesIsDropped) {
    auto& vm = editor();
    vm.showToast("Pending", false);
    vm.addAnnotation({0.1, 0.1}, {0.5, 0.5}, {});
    ui.scheduler.advance(240ms); // the render is now on the pool
    // The view model goes while its render may still be running. The result then has nobody to
    // return to, and the pending toast timer must not reach it either when the time moves on.
    viewModel.reset();
    settle();
    ui.scheduler.advance(10s);
    EXPECT_EQ(engines.clipboard.writes, 0);
}

} // namespace
