#include "GalleryFrame.hpp"

#include <QApplication>
#include <QPainter>
#include <QThreadPool>
#include <QVBoxLayout>

#include "VeskKit/UI/VeskProductPalette.hpp"

namespace gallery {

namespace {
constexpr int kMarginPixels = 20;
}

GalleryFrame::GalleryFrame(Scene scene) : requestedSize_(scene.windowSize) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMarginPixels, kMarginPixels, kMarginPixels, kMarginPixels);
    layout->addWidget(scene.widget.release());
}

void GalleryFrame::showAndSettle() {
    layout()->activate();
    QSize size = sizeHint().expandedTo(minimumSizeHint());
    if (requestedSize_.width() > 0) size.setWidth(requestedSize_.width());
    if (requestedSize_.height() > 0) size.setHeight(requestedSize_.height());
    if (requestedSize_.width() > 0 && requestedSize_.height() <= 0 && layout()->hasHeightForWidth())
        size.setHeight(layout()->totalHeightForWidth(size.width()));
    resize(size);
    show();
    // Pool work a view started (a picture scaled for showing) comes back
    // first; a view whose pool work runs on (a sign-in waiting for its
    // browser) is shown as it stands after a while.
    constexpr int kPoolWaitMilliseconds = 3000;
    for (int i = 0; i < 3; ++i) {
        QThreadPool::globalInstance()->waitForDone(kPoolWaitMilliseconds);
        QApplication::processEvents();
    }
}

void GalleryFrame::paintEvent(QPaintEvent*) {
    const auto stops = VeskProductPalette(VeskProductPalette::deepCrimson).groundStops();
    QLinearGradient gradient(QPointF(0, 0), QPointF(width(), height()));
    gradient.setColorAt(0, stops.topLeft);
    gradient.setColorAt(0.5, stops.middle);
    gradient.setColorAt(1, stops.bottomRight);
    QPainter(this).fillRect(rect(), gradient);
}

} // namespace gallery
