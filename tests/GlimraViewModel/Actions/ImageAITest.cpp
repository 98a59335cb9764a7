// The image commands without recognition: the missing picture, 2× upscale,
// and results that arrive after the editor moved on.

#include "ActionsFixture.hpp"

using testsupport::ActionsFixture;

namespace {

// Calls the studio's image commands directly and reads the outcome from the size of the picture,
// the messages and the busy flags. The loaded picture is 160×100 and an upscale doubles each side,
// so the size alone shows whether a result was applied once, twice or not at all. Commands that
// must overlap are started without waiting and then awaited separately.
class ImageAITest : public ActionsFixture {};

TEST_F(ImageAITest, EveryCommandNeedsAPicture) {
    auto& vm = studio();
    // Attached before the first command, so a brief switch of the busy flag to true and back would
    // be counted too.
    testsupport::SignalCounter busy(&vm, &GlimraStudioViewModel::isRunningImageAIChanged);
    for (auto command : {&GlimraStudioViewModel::runAIUpscale2x, &GlimraStudioViewModel::runAIBackgroundCutout}) {
        // Clears the previous message, so each command has to set its own.
        vm.setToastMessage(std::nullopt);
        run((vm.*command)());
        EXPECT_EQ(toast(), "Capture or load an image first");
        EXPECT_TRUE(vm.toastIsError());
    }
    run(vm.runOCROnCurrentImage(true, true));
    EXPECT_EQ(toast(), "Capture or load an image first");
    run(vm.runSmartPrivacyAutoRedact(true, true));
    EXPECT_EQ(busy.count(), 0);
    EXPECT_FALSE(vm.isRunningOCR());
    EXPECT_TRUE(ui.quickHUD.statuses.empty());
    EXPECT_FALSE(vm.actionBanner());
}

TEST_F(ImageAITest, UpscaleReplacesThePictureAndKeepsTheEdits) {
    auto& vm = studio();
    vm.loadCapturedImage(picture(), "Shot", false);
    vm.addAnnotation({0.1, 0.1}, {0.4, 0.4}, {});
    run(vm.runAIUpscale2x());
    EXPECT_EQ(vm.sourceImage().size(), QSize(320, 200));
    EXPECT_EQ(vm.annotations().size(), 1u);
    EXPECT_EQ(headline(), "✓ Upscaled 2× → 320×200 (1 ms) — Ctrl+V Ready");
    EXPECT_EQ(vm.actionBanner()->actionKey(), "ai-upscale");
    EXPECT_FALSE(vm.isRunningImageAI());
}

// Two runs from one picture: the first result lands, the second started
// from a picture the editor no longer shows and is dropped.
TEST_F(ImageAITest, OverlappingRunsApplyOnlyToThePictureTheyStartedFrom) {
    auto& vm = studio();
    vm.loadCapturedImage(picture(), "Shot", false);
    launch(vm.runAIUpscale2x());
    bool secondDone = false;
    // The lambda captures nothing and takes the task and the flag as parameters, because a
    // coroutine keeps its parameters while suspended but not the captures of a temporary lambda.
    // The flag is a reference, so the test must wait for it before returning.
    auto second = [](QCoro::Task<> inner, bool& finished) -> QCoro::Task<> {
        co_await std::move(inner);
        finished = true;
    };
    platform::startDetached(second(vm.runAIUpscale2x(), secondDone));
    EXPECT_TRUE(vm.isRunningImageAI());
    ASSERT_TRUE(finish());
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return secondDone; }));
    // Applying both results in turn would have given 640×400.
    EXPECT_EQ(vm.sourceImage().size(), QSize(320, 200));
    EXPECT_EQ(toast(), "The image changed while this ran — result dropped");
    EXPECT_FALSE(vm.isRunningImageAI());
}

} // namespace
