#pragma once
// The colour ink measures of VeskColourInk.hpp on OpenCV matrices, for the
// kit's own image code (OpenCV is private to VeskKit). Pure functions; any
// thread.

#include <opencv2/core.hpp>

#include <QImage>

#include "VeskKit/Vision/VeskColourInk.hpp"

namespace vesk::vision {

// The ground colour around each pixel: a per-channel median over a window
// wider than letters and narrower than buttons (a picture smaller than the
// window has one ground, its median). `rgb` is CV_8UC3; so is the result.
cv::Mat localGroundColour(const cv::Mat& rgb);

// colourInkDistance of VeskColourInk.hpp on two RGB pixels.
int colourInkDistance(const cv::Vec3b& pixel, const cv::Vec3b& ground);

// Each pixel's colour ink distance from its local ground (CV_8UC1, 0 on the
// ground). `rgb` is CV_8UC3.
cv::Mat colourInkStrength(const cv::Mat& rgb);

// stretchFaintInk of VeskFaintInk.hpp, in place on a CV_8UC1 matrix.
void stretchFaintInk(cv::Mat& levels, int ceiling, RuleInk rules);

// `image` as 8-bit RGB, transparent parts flattened onto white. The matrix
// owns its pixels.
cv::Mat toRGBMat(const QImage& image);

} // namespace vesk::vision
