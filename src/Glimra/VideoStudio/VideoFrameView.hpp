#pragma once
// Paints the frames the player composes while it plays, aspect-fitted and
// rounded, and reports the pixel size it shows them at (the player composes
// at it). Hooks the player's frame callback while it is given one and lets
// go of it after, unless a newer view has hooked it since. GUI thread only.

#include <functional>
#include <memory>

#include <QImage>
#include <QWidget>

#include "GlimraViewModel/Ports/VideoPlayerPort.hpp"

class VideoFrameView : public QWidget {
    Q_OBJECT
public:
    explicit VideoFrameView(QWidget* parent = nullptr);
    ~VideoFrameView() override;

    void setPlayer(std::shared_ptr<VideoPlayerPort> player);
    // Shows one frame; the player calls this through its frame callback.
    void showFrame(const QImage& frame);
    const QImage& frame() const { return frame_; }
    // Called with the pixel size frames are shown at, on a player and on a resize.
    std::function<void(QSize)> onPixelSize;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct FrameHook;
    void detach();
    void reportSize();

    std::shared_ptr<VideoPlayerPort> player_;
    QImage frame_;
};
