#pragma once
// One screen of the region selection overlay: forwards pointer and keys to
// its RegionSelectionModel and paints the model's state over the screen's
// frozen still (kept dimmed and clear at the screen's pixel size, so a
// repaint copies only the rectangles that changed). Without a still it dims
// the live screen where a compositor runs, else paints an opaque dim.
// GUI thread only.

#include <functional>
#include <vector>

#include <QImage>
#include <QRegion>
#include <QWidget>

#include "Glimra/Overlays/RegionSelectionModel.hpp"

class RegionSelectionView : public QWidget {
public:
    // The format the stills are painted from.
    static constexpr QImage::Format kPaintFormat = QImage::Format_ARGB32_Premultiplied;

    // `translucent`: the live screen can show through (a compositor runs).
    // `dimmed`: the still already dimmed (dimmedStill()), else made here.
    RegionSelectionView(RegionSelectionModel::Config config, bool translucent, QImage dimmed = {},
                        QWidget* parent = nullptr);

    // A still with the overlay's dimming over it; any thread.
    static QImage dimmedStill(const QImage& still);

    const RegionSelectionModel& model() const { return model_; }

    // Called once per event that ends the selection.
    std::function<void(const RegionSelectionModel::Choice&)> onChoice;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Where the decorations of the current state go, in widget coordinates.
    struct Layout {
        std::optional<QRectF> highlight, highlightLabel;
        std::optional<QRectF> selection, sizeLabel;
        std::optional<QPointF> crosshair;
        std::optional<QRectF> loupe, loupeLabel;
        QRectF hint;
    };
    Layout layout() const;
    QRegion decorationRegion(const Layout& l) const;
    void changed();
    void deliver(const std::optional<RegionSelectionModel::Choice>& choice);
    QPointF toModel(QPointF widgetPoint) const;
    QRectF toWidget(const QRectF& modelRect) const;

    RegionSelectionModel model_;
    bool translucent_;
    QImage clear_;
    QImage dimmed_;
    QRegion painted_;
};
