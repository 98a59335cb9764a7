// The editor preview while a drag or a burst of edits goes on: rendered on
// the pool at the canvas's size, the newest state winning, and at full size
// once the edits pause; what leaves the editor is always the full picture.

#include <chrono>

#include "../Actions/ActionsFixture.hpp"

using namespace std::chrono_literals;
using testsupport::ActionsFixture;
using testsupport::SignalCounter;

namespace {

class EditorPreviewTest : public ActionsFixture {
protected:
    // A 1600×1000 capture with a box, framed, on a canvas of 400×250.
    GlimraStudioViewModel& editor() {
        auto& vm = studio();
        vm.setSourceImage(picture(1600, 1000));
        vm.setSelectedTool(AnnotationTool::rectangle);
        vm.addAnnotation({0.1, 0.1}, {0.4, 0.4}, {});
        vm.setEditorCanvasSize(QSize(400, 250));
        ui.scheduler.advance(1s); // the copy of the add
        settle();
        return vm;
    }
    // A padding edit as the beautify card makes it.
    static void setPadding(GlimraStudioViewModel& vm, double padding) {
        BeautifyStyle style = vm.beautifyStyle();
        style.padding = padding;
        vm.setBeautifyStyle(style);
        vm.scheduleEditorPreviewRefresh(true);
    }
    // The editor's picture of the current state as the renderer makes it.
    static QImage fullPicture(const GlimraStudioViewModel& vm) {
        const auto& renderer = AnnotationAndBeautifyRenderer::shared();
        QImage image = renderer.renderAnnotations(vm.sourceImage(), vm.annotations());
        image = renderer.applyNormalizedCrop(vm.cropRect(), image);
        return renderer.applyBeautify(image, vm.beautifyStyle());
    }
};

TEST_F(EditorPreviewTest, ABurstRendersAtTheCanvasSizeOffTheGUIThreadAndAtFullSizeOnceItPauses) {
    auto& vm = editor();
    const qint64 before = vm.renderedPreviewImage().cacheKey();
    SignalCounter renders(&vm, &GlimraStudioViewModel::renderedPreviewImageChanged);
    // Ten ticks 5 ms apart: a render starts in the first frame and one more
    // is queued behind it for the newest style.
    for (int i = 1; i <= 10; ++i) {
        setPadding(vm, 20 + 4 * i);
        ui.scheduler.advance(5ms);
    }
    EXPECT_EQ(vm.renderedPreviewImage().cacheKey(), before); // nothing rendered on the GUI thread
    settle();
    EXPECT_GE(renders.count(), 1);
    EXPECT_LE(renders.count(), 2);
    EXPECT_FALSE(vm.isEditorPreviewSettled());
    EXPECT_EQ(vm.shownEditorPreviewStyle().padding, 60);
    EXPECT_LT(vm.renderedPreviewImage().width(), 500);

    // 200 ms after the last tick, once at full size.
    ui.scheduler.advance(194ms);
    settle();
    EXPECT_FALSE(vm.isEditorPreviewSettled());
    ui.scheduler.advance(1ms);
    settle();
    EXPECT_TRUE(vm.isEditorPreviewSettled());
    EXPECT_LE(renders.count(), 3);
    EXPECT_EQ(vm.renderedPreviewImage(), fullPicture(vm));
    ui.scheduler.advance(1s);
    settle();
    EXPECT_LE(renders.count(), 3);
}

TEST_F(EditorPreviewTest, ALateResultNeverReplacesANewerPicture) {
    // A synchronous rebuild while a preview renders.
    {
        auto& vm = editor();
        setPadding(vm, 40);
        ui.scheduler.advance(16ms); // the render is on the pool
        vm.undoLastAnnotation();
        const QImage rebuilt = vm.renderedPreviewImage();
        settle();
        ui.scheduler.advance(1s);
        settle();
        EXPECT_EQ(vm.renderedPreviewImage().cacheKey(), rebuilt.cacheKey());
        EXPECT_TRUE(vm.isEditorPreviewSettled());
        EXPECT_EQ(rebuilt, fullPicture(vm));
    }
    // A newer edit while the full-size picture of an older one renders.
    {
        auto& vm = editor();
        setPadding(vm, 40);
        ui.scheduler.advance(16ms);
        settle();
        ui.scheduler.advance(200ms); // the full-size render is on the pool
        setPadding(vm, 80);
        ui.scheduler.advance(16ms);
        settle();
        EXPECT_EQ(vm.shownEditorPreviewStyle().padding, 80);
        EXPECT_FALSE(vm.isEditorPreviewSettled());
        ui.scheduler.advance(200ms);
        settle();
        EXPECT_TRUE(vm.isEditorPreviewSettled());
        EXPECT_EQ(vm.renderedPreviewImage(), fullPicture(vm));
    }
    // Another image loaded while a preview of the first renders.
    {
        auto& vm = editor();
        setPadding(vm, 40);
        ui.scheduler.advance(16ms);
        vm.setSourceImage(picture(300, 200));
        vm.setRenderedPreviewImage(QImage());
        settle();
        EXPECT_TRUE(vm.renderedPreviewImage().isNull());
    }
}

TEST_F(EditorPreviewTest, DragStepsRenderOncePerFrameAtTheCanvasSizeAndTheCommitAtFullSize) {
    auto& vm = editor();
    vm.setShowBeautifyInEditor(false);
    vm.rebuildEditorPreview(false);
    SignalCounter renders(&vm, &GlimraStudioViewModel::renderedPreviewImageChanged);
    for (int i = 0; i < 5; ++i) vm.moveSelectedAnnotation(0.01, 0, false);
    settle();
    EXPECT_EQ(renders.count(), 0);
    ui.scheduler.advance(16ms);
    settle();
    EXPECT_EQ(renders.count(), 1);
    EXPECT_EQ(vm.renderedPreviewImage().size(), QSize(400, 250));
    EXPECT_FALSE(vm.isEditorPreviewSettled());

    const int writes = engines.clipboard.writes;
    vm.moveSelectedAnnotation(0, 0, true);
    EXPECT_EQ(vm.renderedPreviewImage().size(), QSize(1600, 1000));
    EXPECT_TRUE(vm.isEditorPreviewSettled());
    EXPECT_EQ(engines.clipboard.writes, writes); // the copy waits for its quiet time
}

TEST_F(EditorPreviewTest, ShareCopyAndExportRightAfterABurstUseTheLastStyleAtFullSize) {
    auto& vm = editor();
    for (int i = 1; i <= 5; ++i) {
        setPadding(vm, 10 * i);
        ui.scheduler.advance(16ms);
    }
    settle();
    ASSERT_FALSE(vm.isEditorPreviewSettled());
    const QImage expected = fullPicture(vm);

    vm.shareCurrentStudioMedia();
    ASSERT_EQ(ui.desktop.shared.size(), 1u);
    EXPECT_EQ(ui.desktop.shared[0].image, expected);
    EXPECT_TRUE(vm.isEditorPreviewSettled());

    vm.copyRenderedImageToClipboard(std::nullopt);
    EXPECT_EQ(clipboardPicture().convertToFormat(expected.format()), expected);

    const auto target = files / "Framed.png";
    ui.fileChooser.saveFile = target;
    vm.setSelectedExportFormat(VeskImageOutputFormat::png);
    run(vm.exportCurrentImage());
    EXPECT_EQ(AnnotationAndBeautifyRenderer::shared().loadCGImage(target), expected);
}

} // namespace
