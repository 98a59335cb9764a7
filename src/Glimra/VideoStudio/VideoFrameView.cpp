#include "Glimra/VideoStudio/VideoFrameView.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include "Glimra/VideoStudio/FocusPreviewMapping.hpp"

namespace {

constexpr double kCornerRadius = 12;

} // namespace

// The player's frame callback while a view holds it; a named type, so a view
// can tell its own hook from the one a newer view installed.
struct VideoFrameView::FrameHook {
    QPointer<VideoFrameView> view;
    void operator()(const QImage& frame) const {
        if (view) view->showFrame(frame);
    }
};

VideoFrameView::VideoFrameView(QWidget* parent) : QWidget(parent) {}

VideoFrameView::~VideoFrameView() { detach(); }

void VideoFrameView::setPlayer(std::shared_ptr<VideoPlayerPort> player) {
    if (player == player_) return;
    detach();
    player_ = std::move(player);
    frame_ = {};
    if (!player_) return;
    player_->onFrame = FrameHook{this};
    reportSize();
    update();
}

void VideoFrameView::showFrame(const QImage& frame) {
    frame_ = frame;
    update();
}

void VideoFrameView::detach() {
    if (!player_) return;
    // Another view may have taken the player since (a page rebuilt after a
    // language change): its hook stays.
    const FrameHook* hook = player_->onFrame.target<FrameHook>();
    if (hook && hook->view == this) player_->onFrame = nullptr;
    player_.reset();
}

void VideoFrameView::reportSize() {
    if (player_ && onPixelSize) onPixelSize(size() * devicePixelRatioF());
}

void VideoFrameView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    reportSize();
}

void VideoFrameView::paintEvent(QPaintEvent*) {
    if (frame_.isNull()) return;
    const QRectF target = glimra::videostudio::fittedImageRect(frame_.deviceIndependentSize(), size());
    if (target.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(target, kCornerRadius, kCornerRadius);
    p.setClipPath(clip);
    p.drawImage(target, frame_);
}
