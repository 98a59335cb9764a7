#pragma once
// A per-channel median filter that skips the flat parts of a picture: where
// every pixel of a window has one colour, or more than half of them the
// picture's commonest colour, that colour is its median, so OpenCV's filter
// runs only on the tiles where some window is neither. Screens are mostly
// flat ground, and the ground estimate of the colour ink
// filters the whole picture twice. Pure; any thread. Private to VeskKit.

#include <opencv2/core.hpp>

namespace vesk::vision {

// The same matrix as cv::medianBlur(image, result, windowPx) (replicated
// edges), for 8-bit images of 1, 3 or 4 channels and an odd window of 3 px or
// more.
cv::Mat medianBlurWhereNotFlat(const cv::Mat& image, int windowPx);

} // namespace vesk::vision
