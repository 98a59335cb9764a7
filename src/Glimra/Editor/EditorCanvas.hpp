#pragma once
// The editor's canvas: the rendered capture fitted into the view with its
// shadow, then the selection outline, the live drag sketch and the crop
// hint. Mouse events go to the drag gesture; a lost grab or a hidden window
// cancels the running drag. A click takes the keyboard focus, so the delete
// keys reach the selection rather than a text field. The picture is drawn from a pixmap made once per
// rendered image and on-screen size. Reports the on-screen size to the view
// model, which renders drag previews at it, for the current frame style.
// GUI thread only.

#include <QPixmap>
#include <QWidget>

#include "Glimra/Editor/EditorCanvasGeometry.hpp"
#include "Glimra/Editor/EditorDragGesture.hpp"

class GlimraStudioViewModel;
class QLabel;

class EditorCanvas : public QWidget {
    Q_OBJECT
public:
    explicit EditorCanvas(GlimraStudioViewModel& viewModel, QWidget* parent = nullptr);

    // The layout of the picture on screen: the current size and view-model
    // state, with the frame the shown picture was rendered with (while an
    // edit of the frame is still rendering, the previous one).
    EditorCanvasGeometry geometry() const;
    const EditorDragGesture& gesture() const { return gesture_; }
    QLabel* cropHint() const { return cropHint_; }
    // How many times the picture was scaled into its pixmap.
    int pixmapBuilds() const { return pixmapBuilds_; }

signals:
    // A click with the text tool placed a label, now the selected annotation.
    void labelPlaced();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();
    EditorCanvasGeometry geometry(const BeautifyStyle& style) const;
    void reportCanvasSize();
    void placeCropHint();
    const QPixmap& picture(const QRectF& fitted);

    GlimraStudioViewModel& viewModel_;
    EditorDragGesture gesture_;
    QLabel* cropHint_ = nullptr;
    QPixmap pixmap_;
    qint64 pixmapKey_ = 0;
    QSize pixmapSize_;
    int pixmapBuilds_ = 0;
    QPixmap shadow_;
    QSizeF shadowSize_;
};
