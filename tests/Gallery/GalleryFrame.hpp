#pragma once
// The window a gallery scene is shown in: the suite's dark ground with a
// margin around the view, sized to the scene's request or its own hint.

#include <QWidget>

#include "GalleryRegistry.hpp"

namespace gallery {

class GalleryFrame : public QWidget {
public:
    explicit GalleryFrame(Scene scene);
    // Shows the window offscreen and lets layouts and polish settle.
    void showAndSettle();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize requestedSize_;
};

} // namespace gallery
