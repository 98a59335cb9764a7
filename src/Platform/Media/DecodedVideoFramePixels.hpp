#pragma once
// The storage behind DecodedVideoFrame. Private to Platform/Media.

#include <QImage>

extern "C" {
#include <libavutil/frame.h>
}

#include "Platform/Media/DecodedVideoFrame.hpp"
#include "Platform/Media/FfmpegSupport.hpp"

namespace platform::media {

struct DecodedVideoFrame::Pixels {
    detail::FramePtr frame; // decoder output, unrotated; empty for image frames
    int rotationDegrees = 0;
    QImage image; // RGBA, displayed orientation; converted lazily for rotated frames
};

} // namespace platform::media
