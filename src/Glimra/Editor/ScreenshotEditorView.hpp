#pragma once
// The studio page on which one screenshot is annotated, cropped, read,
// redacted, framed and exported: the tool strip, the canvas card (or the
// empty state while no image is loaded), the OCR drawer while it is shown,
// and the inspector column at a fixed width on the right. Holds only the
// view model; its parts take plain values and callbacks. After a text-tool
// click places a label, the label field takes the keys and types into that
// label. GUI thread only.

#include <optional>

#include <QUuid>
#include <QWidget>

class AnnotationToolStrip;
class EditorCanvas;
class EditorSidePanel;
class EmptyEditorState;
class GlimraStudioViewModel;
class OcrResultDrawer;
class QScrollArea;
class QStackedWidget;
class VeskGlassCard;

class ScreenshotEditorView : public QWidget {
    Q_OBJECT
public:
    explicit ScreenshotEditorView(GlimraStudioViewModel& viewModel, QWidget* parent = nullptr);

    AnnotationToolStrip* toolStrip() const { return strip_; }
    EditorCanvas* canvas() const { return canvas_; }
    EmptyEditorState* emptyState() const { return empty_; }
    bool isShowingEmptyState() const;
    VeskGlassCard* canvasCard() const { return canvasCard_; }
    VeskGlassCard* drawerCard() const { return drawerCard_; }
    OcrResultDrawer* ocrDrawer() const { return drawer_; }
    EditorSidePanel* inspector() const { return inspector_; }
    QScrollArea* inspectorScroller() const { return inspectorScroller_; }

private:
    void refreshStrip();
    void refreshCanvasCard();
    void refreshDrawer();
    void refreshInspector();

    GlimraStudioViewModel& viewModel_;
    AnnotationToolStrip* strip_ = nullptr;
    VeskGlassCard* canvasCard_ = nullptr;
    QStackedWidget* canvasStack_ = nullptr;
    EmptyEditorState* empty_ = nullptr;
    EditorCanvas* canvas_ = nullptr;
    VeskGlassCard* drawerCard_ = nullptr;
    OcrResultDrawer* drawer_ = nullptr;
    EditorSidePanel* inspector_ = nullptr;
    QScrollArea* inspectorScroller_ = nullptr;
    // The label a text-tool click just placed: the label field types into it
    // until the field loses the focus or Return is pressed.
    std::optional<QUuid> typedLabel_;
};
