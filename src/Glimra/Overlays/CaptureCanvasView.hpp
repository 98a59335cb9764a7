#pragma once
// The capture bar's canvas: forwards pointer and keys to its
// CaptureCanvasModel, hands the requests to the controller and repaints only
// the rectangles the decorations left or entered. GUI thread only.

#include <functional>

#include <QRegion>
#include <QWidget>

#include "Glimra/Overlays/CaptureCanvasModel.hpp"
#include "Glimra/Overlays/CaptureCanvasPainter.hpp"

class CaptureCanvasView : public QWidget {
public:
    CaptureCanvasView(CaptureCanvasModel::Config config, CaptureCanvasBackdrop backdrop, QWidget* parent = nullptr);

    const CaptureCanvasModel& model() const { return model_; }
    // Changes from the controller; each repaints what it moved.
    void setTool(QuickCaptureTool tool);
    void setAspectPreset(CaptureAspectPreset preset);

    std::function<void(const CaptureCanvasModel::Request&)> onRequest;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void changed();
    void deliver(const std::optional<CaptureCanvasModel::Request>& request);
    void press(QMouseEvent* event, int clickCount);
    void updateCursor(QPointF modelPoint);
    QPointF toModel(QPointF widgetPoint) const;

    CaptureCanvasModel model_;
    CaptureCanvasBackdrop backdrop_;
    QRegion painted_;
};
