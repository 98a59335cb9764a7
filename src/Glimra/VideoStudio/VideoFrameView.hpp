#pragma once
// Paints the frames the player composes while it plays, aspect-fitted and
// rounded, and tells the player the pixel size it shows them at. Hooks the
// player's frame callback while it is given one and lets go of it after.
// GUI thread only.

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

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void detach();
    void reportSize();

    std::shared_ptr<VideoPlayerPort> player_;
    QImage frame_;
};
