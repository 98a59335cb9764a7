/*
 * Joins the page's parts to the view model in a loop. Input leaves a part through a callback that
 * changes the model; the model's change signals then call a refresh function, which reads a
 * complete new state and hands it to the part. Longer operations such as captures, recognition and
 * export are started as detached tasks. Apart from its widgets, the page itself remembers only
 * which label is being typed. The canvas is the exception to the plain-state scheme, as it gets
 * the view model itself.
 */
#include "Glimra/Editor/ScreenshotEditorView.hpp"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Glimra/Editor/AnnotationToolStrip.hpp"
#include "Glimra/Editor/EditorCanvas.hpp"
#include "Glimra/Editor/EditorSidePanel.hpp"
#include "Glimra/Editor/EditorText.hpp"
#include "Glimra/Editor/EmptyEditorState.hpp"
#include "Glimra/Editor/OcrResultDrawer.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "Platform/Desktop.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"

namespace {

constexpr int kColumnsSpacing = 14;
constexpr int kLeftSpacing = 10;
constexpr int kInspectorWidth = 298;

// Takes a full snapshot for the tool strip. Each model value read here needs its change signal in
// the strip's connection list in the constructor, or the strip keeps showing the old value.
AnnotationToolStrip::State stripState(const GlimraStudioViewModel& vm) {
    AnnotationToolStrip::State s;
    s.language = vm.language();
    s.mode = {vm.isSelectMode(), vm.isCropMode(), vm.selectedTool()};
    s.hasCrop = vm.cropRect().has_value();
    s.selectedColor = vm.selectedColor();
    s.hasAnnotations = !vm.annotations().empty();
    s.hasRedo = !vm.redoStack().empty();
    s.hasSelection = vm.selectedAnnotationID().has_value();
    // Needs s.mode, so the mode must be filled in before this line.
    s.labelFieldDue = glimra::editor::labelFieldDue(s.mode, vm.selectedAnnotationID(), vm.annotations());
    s.textDraft = vm.textDraft();
    s.hasImage = !vm.sourceImage().isNull();
    s.isRunningImageAI = vm.isRunningImageAI();
    return s;
}

// The same rule holds for the inspector: a value added here also needs its signal in the
// inspector's connection list.
EditorSidePanel::State inspectorState(const GlimraStudioViewModel& vm) {
    EditorSidePanel::State s;
    s.language = vm.language();
    s.hasImage = !vm.sourceImage().isNull();
    s.format = vm.selectedExportFormat();
    s.quality = vm.exportQuality();
    s.isRunningImageAI = vm.isRunningImageAI();
    s.isRunningOCR = vm.isRunningOCR();
    s.beautifyStyle = vm.beautifyStyle();
    s.selectedTool = vm.selectedTool();
    s.strokeWidth = vm.strokeWidth();
    s.blurIntensity = vm.blurIntensity();
    s.loupeMagnification = vm.loupeMagnification();
    s.showBeautifyInEditor = vm.showBeautifyInEditor();
    return s;
}

OcrResultDrawer::State drawerState(const GlimraStudioViewModel& vm) {
    return {vm.language(), vm.unredactedOCRResult(), vm.unredactedQRCodes()};
}

} // namespace

ScreenshotEditorView::ScreenshotEditorView(GlimraStudioViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
    // The callbacks below capture this pointer by value, and the page holds a reference, so the
    // view model must outlive the page and its parts.
    auto* vm = &viewModel_;
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(kColumnsSpacing);

    auto* left = new QVBoxLayout;
    left->setSpacing(kLeftSpacing);
    AnnotationToolStrip::Actions stripActions;
    // All three values are written for each choice, so flags left from the former mode are
    // overwritten too.
    stripActions.setMode = [vm](EditorModeState mode) {
        vm->setIsCropMode(mode.isCropMode);
        vm->setIsSelectMode(mode.isSelectMode);
        vm->setSelectedTool(mode.selectedTool);
    };
    // The rebuild comes last so that the new preview is made after the crop rectangle is gone.
    stripActions.resetCrop = [vm] {
        vm->setCropRect(std::nullopt);
        vm->setIsCropMode(false);
        vm->rebuildEditorPreview(true);
    };
    stripActions.pickColor = [vm](AnnotationColor colour) { vm->updateSelectedAnnotationColor(colour); };
    // While a freshly placed label is being typed, its stored id decides where the text goes, even
    // if the selection moves meanwhile. Otherwise the text goes to the selected annotation.
    stripActions.editLabel = [this, vm](const QString& text) {
        if (typedLabel_)
            vm->updateAnnotationText(*typedLabel_, text);
        else
            vm->updateSelectedAnnotationText(text);
    };
    // Ends that binding; later edits follow the selection again.
    stripActions.finishLabel = [this] { typedLabel_.reset(); };
    stripActions.deleteSelected = [vm] { vm->deleteSelectedAnnotation(); };
    stripActions.autoRedact = [vm] {
        // The handler keeps no handle to the task and does not wait for a result; progress comes
        // back to the page through the model's signals.
        platform::startDetached(vm->runSmartPrivacyAutoRedact(true, false), "auto-redact");
    };
    stripActions.pin = [vm] { vm->pinCurrentImageToScreen(); };
    stripActions.undo = [vm] { vm->undoLastAnnotation(); };
    stripActions.redo = [vm] { vm->redoLastAnnotation(); };
    stripActions.clear = [vm] { vm->clearAnnotations(); };
    strip_ = new AnnotationToolStrip(stripState(*vm), std::move(stripActions));
    left->addWidget(new VeskGlassCard(10, 12, strip_));

    canvasStack_ = new QStackedWidget;
    EmptyEditorState::Actions emptyActions;
    emptyActions.captureArea = [vm] { platform::startDetached(vm->captureRegionInteractive(), "capture-area"); };
    emptyActions.captureFullScreen = [vm] { platform::startDetached(vm->captureFullScreen(), "capture-full-screen"); };
    emptyActions.paste = [vm] { vm->pasteImageFromClipboardIntoStudio(); };
    emptyActions.open = [vm] { platform::startDetached(vm->openMediaPanel(), "open-media"); };
    empty_ = new EmptyEditorState(vm->language(), std::move(emptyActions));
    canvas_ = new EditorCanvas(*vm);
    // The canvas must have selected the new label before it emits this signal, since the id is
    // taken from the selection. The id is stored before the focus moves, so the first key typed
    // already reaches the right label.
    connect(canvas_, &EditorCanvas::labelPlaced, this, [this] {
        typedLabel_ = viewModel_.selectedAnnotationID();
        strip_->focusLabelField();
    });
    // The stack shows the page added first, so the empty state is current until a refresh finds an
    // image.
    canvasStack_->addWidget(empty_);
    canvasStack_->addWidget(canvas_);
    canvasCard_ = new VeskGlassCard(12, 16, canvasStack_);
    canvasCard_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The stretch gives the canvas the spare height, while the tool strip and the drawer get none
    // of it.
    left->addWidget(canvasCard_, 1);

    OcrResultDrawer::Actions drawerActions;
    drawerActions.copyAll = [vm] { vm->copyOCRText(); };
    drawerActions.close = [vm] { vm->setIsOCRDrawerVisible(false); };
    drawerActions.copyCode = [vm](const std::string& payload) {
        vm->clipboardService().copyText(payload, vm->pasteboard());
        // The language is read at the moment of the click, so the toast follows a language change
        // made after construction.
        vm->showToast(
            glimra::editor::text("QR copied — Ready for Ctrl+V", "QR kopyalandı — Ctrl+V Hazır", vm->language()),
            false);
    };
    drawerActions.openLink = [](const QUrl& url) { platform::Desktop::shared().openWebLink(url); };
    drawer_ = new OcrResultDrawer(drawerState(*vm), std::move(drawerActions));
    drawerCard_ = new VeskGlassCard(12, 14, drawer_);
    left->addWidget(drawerCard_);
    columns->addLayout(left, 1);

    EditorSidePanel::Actions inspectorActions;
    inspectorActions.copy = [vm] { vm->copyRenderedImageToClipboard(std::nullopt); };
    // Preferences are saved after the setter, so that they are written with the new format in
    // place.
    inspectorActions.chooseFormat = [vm](VeskImageOutputFormat format) {
        vm->setSelectedExportFormat(format);
        vm->savePreferences();
    };
    inspectorActions.setQuality = [vm](double quality) { vm->setExportQuality(quality); };
    inspectorActions.save = [vm] { platform::startDetached(vm->exportCurrentImage(), "export-image"); };
    inspectorActions.autoRedact = [vm] {
        platform::startDetached(vm->runSmartPrivacyAutoRedact(true, false), "auto-redact");
    };
    inspectorActions.recognizeText = [vm] {
        platform::startDetached(vm->runOCROnCurrentImage(true, false), "recognize-text");
    };
    inspectorActions.removeBackground = [vm] {
        platform::startDetached(vm->runAIBackgroundCutout(), "remove-background");
    };
    inspectorActions.upscale = [vm] { platform::startDetached(vm->runAIUpscale2x(), "upscale"); };
    // Only stores the style. The redraw is asked for by the separate callback below, which
    // schedules it instead of rebuilding at once.
    inspectorActions.writeBeautifyStyle = [vm](const BeautifyStyle& style) { vm->setBeautifyStyle(style); };
    inspectorActions.beautifyStyleChanged = [vm] { vm->scheduleEditorPreviewRefresh(true); };
    inspectorActions.setStrokeWidth = [vm](double value) { vm->setStrokeWidth(value); };
    inspectorActions.setBlurIntensity = [vm](double value) { vm->setBlurIntensity(value); };
    inspectorActions.setLoupeMagnification = [vm](double value) { vm->setLoupeMagnification(value); };
    inspectorActions.setShowBeautifyInEditor = [vm](bool on) {
        // Must be tested before the setter runs, as the values would be equal afterwards. It
        // spares a preview rebuild when the switch reports the value already held.
        if (on == vm->showBeautifyInEditor()) return;
        vm->setShowBeautifyInEditor(on);
        vm->rebuildEditorPreview(true);
    };
    inspector_ = new EditorSidePanel(inspectorState(*vm), std::move(inspectorActions));
    inspectorScroller_ = new QScrollArea;
    inspectorScroller_->setWidget(inspector_);
    // The panel follows the width of the viewport inside the fixed 298. With the horizontal bar
    // off, content that needs more width cannot be scrolled to.
    inspectorScroller_->setWidgetResizable(true);
    inspectorScroller_->setFrameShape(QFrame::NoFrame);
    inspectorScroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    inspectorScroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    inspectorScroller_->setFixedWidth(kInspectorWidth);
    // The child selectors reach the scroll area and the panel directly inside its viewport, so the
    // page behind shows through without restyling the controls deeper down.
    inspectorScroller_->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    columns->addWidget(inspectorScroller_);

    using VM = GlimraStudioViewModel;
    // The loop works because these signals share one member pointer type; a signal with other
    // parameters needs its own connect.
    for (const auto signal : {&VM::languageChanged, &VM::isSelectModeChanged, &VM::isCropModeChanged,
                              &VM::selectedToolChanged, &VM::cropRectChanged, &VM::selectedColorChanged,
                              &VM::annotationsChanged, &VM::redoStackChanged, &VM::selectedAnnotationIDChanged,
                              &VM::textDraftChanged, &VM::sourceImageChanged, &VM::isRunningImageAIChanged})
        connect(vm, signal, this, &ScreenshotEditorView::refreshStrip);
    // The card depends on both images, so it must hear of the rendered preview as well as the
    // source.
    for (const auto signal : {&VM::languageChanged, &VM::sourceImageChanged, &VM::renderedPreviewImageChanged})
        connect(vm, signal, this, &ScreenshotEditorView::refreshCanvasCard);
    // Edits to annotations also refresh the drawer, so the recognised text and codes are read from
    // the model again after each one.
    for (const auto signal : {&VM::languageChanged, &VM::ocrResultChanged, &VM::detectedQRCodesChanged,
                              &VM::isOCRDrawerVisibleChanged, &VM::annotationsChanged})
        connect(vm, signal, this, &ScreenshotEditorView::refreshDrawer);
    for (const auto signal :
         {&VM::languageChanged, &VM::sourceImageChanged, &VM::selectedExportFormatChanged, &VM::exportQualityChanged,
          &VM::isRunningImageAIChanged, &VM::isRunningOCRChanged, &VM::beautifyStyleChanged, &VM::selectedToolChanged,
          &VM::strokeWidthChanged, &VM::blurIntensityChanged, &VM::loupeMagnificationChanged,
          &VM::showBeautifyInEditorChanged})
        connect(vm, signal, this, &ScreenshotEditorView::refreshInspector);
    // The strip and inspector received their first state on construction. These two calls are
    // still needed to choose the canvas page and to set whether the drawer card is visible.
    refreshCanvasCard();
    refreshDrawer();
}

bool ScreenshotEditorView::isShowingEmptyState() const { return canvasStack_->currentWidget() == empty_; }

void ScreenshotEditorView::refreshStrip() { strip_->setState(stripState(viewModel_)); }

void ScreenshotEditorView::refreshCanvasCard() {
    empty_->setLanguage(viewModel_.language());
    // Both images are required: while a source is loaded but its preview is not yet rendered, the
    // empty state stays up.
    const bool loaded = !viewModel_.sourceImage().isNull() && !viewModel_.renderedPreviewImage().isNull();
    // The two pointer types are unrelated, so one is cast to QWidget* to give the conditional a
    // common type.
    canvasStack_->setCurrentWidget(loaded ? static_cast<QWidget*>(canvas_) : empty_);
}

void ScreenshotEditorView::refreshDrawer() {
    // The content is set before the card is shown, so it does not appear with old text. A hidden
    // drawer is kept up to date as well.
    drawer_->setState(drawerState(viewModel_));
    drawerCard_->setVisible(viewModel_.isOCRDrawerVisible());
}

void ScreenshotEditorView::refreshInspector() { inspector_->setState(inspectorState(viewModel_)); }
