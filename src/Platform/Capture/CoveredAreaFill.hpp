#pragma once
// Keeps what windows of ours cover out of the successive frames of one
// recording. Without a compositor nothing below a window can be read, so a
// covered pixel gets what the frame showed there last while it was uncovered
// (black when it never was), and every frame's result is kept for the next.
// One capture thread.

#include <future>

#include <QImage>
#include <QRegion>

namespace platform {

class CoveredAreaFill {
public:
    CoveredAreaFill() = default;
    ~CoveredAreaFill();
    CoveredAreaFill(const CoveredAreaFill&) = delete;
    CoveredAreaFill& operator=(const CoveredAreaFill&) = delete;

    // Starts making the memory for the kept frame on a thread of its own,
    // so that the first frame waits only for what is left of it.
    void prepare(QSize size);
    // `covered` in the frame's pixels; parts outside the frame are ignored.
    // The frame is Format_RGBA8888_Premultiplied of the same size every time
    // (another size starts over).
    void apply(QImage& frame, const QRegion& covered);

private:
    static QImage makeKept(QSize size);

    QImage last_;
    bool lastHoldsAFrame_ = false;
    std::future<QImage> preparing_;
};

} // namespace platform
