#pragma once
// The studio page that assembles a long screenshot from overlapping frames:
// the frame queue sidebar (live region scroll, + Screen, Import, the frame
// list that takes file drops, Clear and Stitch) and the stitched preview.
// Holds only the view model. GUI thread only.

#include <QWidget>

class EditorButton;
class GlimraStudioViewModel;
class QLabel;
class StitchFrameList;
class StitchedPreviewPane;

class ScrollingStitchView : public QWidget {
    Q_OBJECT
public:
    explicit ScrollingStitchView(GlimraStudioViewModel& viewModel, QWidget* parent = nullptr);

    QLabel* countBadge() const { return badge_; }
    EditorButton* liveCaptureButton() const { return live_; }
    EditorButton* screenButton() const { return screen_; }
    EditorButton* importButton() const { return import_; }
    EditorButton* clearButton() const { return clear_; }
    EditorButton* stitchButton() const { return stitch_; }
    StitchFrameList* frameList() const { return list_; }
    StitchedPreviewPane* previewPane() const { return preview_; }

private:
    void refresh();

    GlimraStudioViewModel& viewModel_;
    QLabel* title_ = nullptr;
    QLabel* badge_ = nullptr;
    QLabel* explanation_ = nullptr;
    EditorButton* live_ = nullptr;
    EditorButton* screen_ = nullptr;
    EditorButton* import_ = nullptr;
    StitchFrameList* list_ = nullptr;
    EditorButton* clear_ = nullptr;
    EditorButton* stitch_ = nullptr;
    StitchedPreviewPane* preview_ = nullptr;
};
