#include "support/fakes/FakeCaptureBackend.hpp"

#include <QPainter>

namespace testsupport {

FakeCaptureBackend::FakeCaptureBackend(std::vector<platform::CaptureMonitor> monitors,
                                       std::vector<platform::CaptureWindow> windows)
    : monitors_(std::move(monitors)), windows_(std::move(windows)) {
    QRect bounds;
    for (const auto& monitor : monitors_) bounds |= monitor.pixelFrame;
    screen = QImage(bounds.united(QRect(0, 0, 1, 1)).bottomRight().x() + 1,
                    bounds.united(QRect(0, 0, 1, 1)).bottomRight().y() + 1, QImage::Format_RGBA8888_Premultiplied);
    screen.fill(Qt::white);
    QPainter painter(&screen);
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
        if (it->viewable) painter.fillRect(it->pixelFrame, colourOf(it->id));
}

QColor FakeCaptureBackend::colourOf(std::uint32_t windowID) {
    return QColor::fromHsv(int(windowID * 47 % 360), 255, 200);
}

void FakeCaptureBackend::requireConnection() const {
    if (lost_)
        throw platform::ScreenCaptureError(platform::ScreenCaptureError::Kind::unavailable,
                                           "The connection to the X display was lost.");
}

std::vector<platform::CaptureMonitor> FakeCaptureBackend::monitors() {
    requireConnection();
    return monitors_;
}

std::vector<platform::CaptureWindow> FakeCaptureBackend::windows() {
    requireConnection();
    return windows_;
}

QImage FakeCaptureBackend::grab(QRect pixelRect, const platform::GrabOptions& options) {
    if (beforeGrab) beforeGrab();
    requireConnection();
    grabs.push_back(options);
    QImage image(pixelRect.size(), QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), screen, pixelRect);
    return image;
}

QImage FakeCaptureBackend::grabWindow(std::uint32_t windowID, const platform::GrabOptions& options) {
    requireConnection();
    for (const auto& window : windows_)
        if (window.id == windowID) return grab(window.pixelFrame, options);
    throw platform::ScreenCaptureError(platform::ScreenCaptureError::Kind::windowGone,
                                       "The window " + std::to_string(windowID) + " does not exist.");
}

namespace {

class FakeHiddenWindows final : public platform::HiddenWindows {
public:
    explicit FakeHiddenWindows(FakeCaptureBackend& backend) : backend_(backend) {}
    void restore(const std::vector<std::uint32_t>& stillShown) override {
        if (restored_) return;
        restored_ = true;
        backend_.hidings.emplace_back("restore", stillShown);
    }

private:
    FakeCaptureBackend& backend_;
    bool restored_ = false;
};

} // namespace

std::unique_ptr<platform::HiddenWindows> FakeCaptureBackend::hideWindows(const std::vector<std::uint32_t>& windows) {
    requireConnection();
    hidings.emplace_back("hide", windows);
    return std::make_unique<FakeHiddenWindows>(*this);
}

} // namespace testsupport
