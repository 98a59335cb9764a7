// The median filter that skips flat tiles against OpenCV's filter of the
// whole picture, on random pages: flat grounds with patches of noise and
// lines of marks, of sizes around the tile and the window.

#include <random>
#include <string>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "VeskKit/Vision/VeskFlatMedian.hpp"

namespace {

// A flat ground with a few grounds of other colours and patches of random
// pixels, some touching the picture's edges.
cv::Mat randomPage(std::mt19937& random, cv::Size size, int type) {
    auto level = [&] { return std::uniform_int_distribution<int>(0, 255)(random); };
    cv::Mat page(size, type, cv::Scalar(level(), level(), level()));
    std::uniform_int_distribution<int> xs(-8, size.width), ys(-8, size.height), extent(1, 40);
    for (int i = std::uniform_int_distribution<int>(0, 3)(random); i > 0; --i)
        cv::rectangle(page, cv::Rect(xs(random), ys(random), extent(random) * 2, extent(random)),
                      cv::Scalar(level(), level(), level()), cv::FILLED);
    for (int i = std::uniform_int_distribution<int>(0, 5)(random); i > 0; --i) {
        const cv::Rect patch = cv::Rect(xs(random), ys(random), extent(random), extent(random) / 2 + 1) &
                               cv::Rect(0, 0, size.width, size.height);
        if (patch.empty()) continue;
        cv::Mat noise(patch.size(), type);
        cv::randu(noise, cv::Scalar::all(0), cv::Scalar::all(256));
        noise.copyTo(page(patch));
    }
    return page;
}

TEST(VeskFlatMedian, MatchesTheWholePictureFilter) {
    std::mt19937 random(20261217);
    const cv::Size sizes[] = {{1, 1}, {5, 9}, {31, 17}, {32, 32}, {33, 65}, {97, 40}, {160, 120}, {301, 77}};
    const int types[] = {CV_8UC1, CV_8UC3};
    const int windows[] = {3, 5, 7, 15};
    for (const cv::Size size : sizes)
        for (const int type : types)
            for (const int window : windows)
                for (int round = 0; round < 4; ++round) {
                    const cv::Mat page = randomPage(random, size, type);
                    cv::Mat expected;
                    cv::medianBlur(page, expected, window);
                    const cv::Mat filtered = vesk::vision::medianBlurWhereNotFlat(page, window);
                    const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height) + " c" +
                                             std::to_string(CV_MAT_CN(type)) + " window " + std::to_string(window) +
                                             " round " + std::to_string(round);
                    ASSERT_EQ(filtered.size(), expected.size()) << name;
                    ASSERT_EQ(filtered.type(), expected.type()) << name;
                    EXPECT_EQ(cv::norm(filtered, expected, cv::NORM_INF), 0.0) << name;
                }
}

TEST(VeskFlatMedian, LeavesAFlatPictureAsItIs) {
    const cv::Mat page(200, 300, CV_8UC3, cv::Scalar(30, 40, 50));
    EXPECT_EQ(cv::norm(vesk::vision::medianBlurWhereNotFlat(page, 15), page, cv::NORM_INF), 0.0);
}

} // namespace
