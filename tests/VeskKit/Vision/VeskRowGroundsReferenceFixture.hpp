#pragma once
// keepGroundsWithinRows computed plainly, each step as its definition reads:
// what the fast version is checked against.

#include <opencv2/core.hpp>

namespace vesk::vision::test {

void keepGroundsWithinRowsReference(const cv::Mat& rgb, cv::Mat& ground, int windowPx, int inkDistance);

} // namespace vesk::vision::test
