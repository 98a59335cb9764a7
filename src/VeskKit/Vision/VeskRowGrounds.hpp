#pragma once
// Grounds that change from one text row to the next: a terminal's coloured
// row grounds, a highlighted line, a status bar. A square median window
// mixes the rows above and below into a colour none of them has, and a row
// between two coloured ones measured as ink from edge to edge. Near such an
// edge the ground is taken from the pixel's own row band. OpenCV is private
// to VeskKit. Pure functions; any thread.

#include <opencv2/core.hpp>

namespace vesk::vision {

// Where a ground edge runs across a pixel's column within the reach of a
// `windowPx` square, replaces its `ground` (CV_8UC3, the square-window ground
// of `rgb`) by the ground of its own band: the same window cut at the edges
// above and below, its per-channel median taken twice, the second time with
// pixels `inkDistance` or more from the first put back to it. An edge is a
// step between two pixel rows along most of a window's width; a band thinner
// than a row between two like colours is a stroke (a dash, a rule), not a
// ground. Elsewhere `ground` is left as it is.
void keepGroundsWithinRows(const cv::Mat& rgb, cv::Mat& ground, int windowPx, int inkDistance);

} // namespace vesk::vision
