#pragma once
// Keeps what windows of ours cover out of the successive frames of one
// recording. Without a compositor nothing below a window can be read, so a
// covered pixel gets what the frame showed there last while it was uncovered
// (black when it never was), and every frame's result is kept for the next.
// One capture thread.

#include <QImage>
#include <QRegion>

namespace platform {

class CoveredAreaFill {
public:
    // `covered` in the frame's pixels; parts outside the frame are ignored.
    // The frame is Format_RGBA8888_Premultiplied of the same size every time
    // (another size starts over).
    void apply(QImage& frame, const QRegion& covered);

private:
    QImage last_;
};

} // namespace platform
