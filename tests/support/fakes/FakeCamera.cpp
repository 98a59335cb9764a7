#include "support/fakes/FakeCamera.hpp"

namespace testsupport {

QImage FakeCamera::flatFrame(QColor colour) {
    QImage frame(kFrameSize, QImage::Format_RGBA8888_Premultiplied);
    frame.fill(colour);
    return frame;
}

void FakeCamera::start(Deliver deliver) {
    if (startCount_) ++*startCount_;
    {
        std::lock_guard lock(mutex_);
        deliver_ = std::move(deliver);
    }
    if (frameOnStart_) this->deliver(flatFrame(*frameOnStart_));
}

void FakeCamera::stop() {
    std::lock_guard lock(mutex_);
    deliver_ = nullptr;
}

void FakeCamera::deliver(const QImage& frame) {
    Deliver deliver;
    {
        std::lock_guard lock(mutex_);
        deliver = deliver_;
    }
    if (deliver) deliver(frame);
}

} // namespace testsupport
