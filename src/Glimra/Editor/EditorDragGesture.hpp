#pragma once
// The editor canvas's one drag gesture: pointer positions in view points
// become the view model's drag members while the drag runs, and a new
// annotation, a moved selection or a crop when it ends. The mode and tool
// are read afresh at every event; the press is the drag's first change.
// GUI thread only.

#include <functional>

#include <QPointF>
#include <QRectF>

class GlimraStudioViewModel;

class EditorDragGesture {
public:
    explicit EditorDragGesture(GlimraStudioViewModel& viewModel);

    // Each takes the image rectangle of the canvas's current layout.
    void press(QPointF location, const QRectF& imageRect);
    void move(QPointF location, const QRectF& imageRect);
    void release(QPointF location, const QRectF& imageRect);
    // The pointer went away mid-drag (lost grab, hidden window): the drag
    // members are cleared and nothing is added, cropped or copied.
    void cancel();

    bool isDragging() const { return dragging_; }

    // Called after a release placed a text label (it is then the selection).
    std::function<void()> onLabelPlaced;

private:
    void change(QPointF location, const QRectF& imageRect);
    void clearDragMembers();
    bool drawsOrCrops() const;

    GlimraStudioViewModel& viewModel_;
    bool dragging_ = false;
    QPointF startLocation_;
    // A select-mode drag that moved the selection; only such a drag commits.
    bool movedSelection_ = false;
};
