#include "VeskKit/Vision/VeskFlatMedian.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace {

// The picture is looked at in tiles this many pixels square: small against
// a page's blank margins and the grounds between windows.
constexpr int kTilePx = 32;
// The picture's commonest colour is counted on every this many pixels
// across and down.
constexpr int kSampleStepPx = 4;

// 1 where a pixel differs from its right or lower neighbour: a window with
// none of these within it (its last row and column included, which errs
// towards filtering) is of one colour.
cv::Mat colourChanges(const cv::Mat& image) {
    cv::Mat changes(image.size(), CV_8UC1, cv::Scalar(0));
    const int channels = image.channels();
    auto differ = [channels](const uchar* a, const uchar* b) {
        for (int c = 0; c < channels; ++c)
            if (a[c] != b[c]) return true;
        return false;
    };
    for (int y = 0; y < image.rows; ++y) {
        const uchar* row = image.ptr<uchar>(y);
        const uchar* below = y + 1 < image.rows ? image.ptr<uchar>(y + 1) : nullptr;
        uchar* out = changes.ptr<uchar>(y);
        for (int x = 0; x < image.cols; ++x) {
            const uchar* p = row + x * channels;
            out[x] = (x + 1 < image.cols && differ(p, p + channels)) || (below && differ(p, below + x * channels));
        }
    }
    return changes;
}

// A pixel's channels in one number, to compare pixels whole.
std::uint32_t packed(const uchar* pixel, int channels) {
    std::uint32_t value = 0;
    for (int c = 0; c < channels; ++c) value |= std::uint32_t(pixel[c]) << (8 * c);
    return value;
}

// The commonest colour among a sample of the picture's pixels.
std::uint32_t commonestColour(const cv::Mat& image) {
    std::map<std::uint32_t, int> counts;
    for (int y = 0; y < image.rows; y += kSampleStepPx)
        for (int x = 0; x < image.cols; x += kSampleStepPx)
            ++counts[packed(image.ptr<uchar>(y) + x * image.channels(), image.channels())];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? 0 : most->first;
}

} // namespace

namespace vesk::vision {

cv::Mat medianBlurWhereNotFlat(const cv::Mat& image, int windowPx) {
    const int half = windowPx / 2;
    cv::Mat counts;
    cv::integral(colourChanges(image), counts, CV_32S);
    auto changesIn = [&](int left, int top, int right, int bottom) { // [left, right) x [top, bottom), clamped
        left = std::max(0, left), top = std::max(0, top);
        right = std::min(image.cols, right), bottom = std::min(image.rows, bottom);
        return counts.at<int>(bottom, right) - counts.at<int>(top, right) - counts.at<int>(bottom, left) +
               counts.at<int>(top, left);
    };
    // A window more than half of whose pixels (its replicated edge counted
    // as the filter counts it) have one colour has that colour as its median
    // in every channel: a ground with a few letters on it.
    const std::uint32_t common = commonestColour(image);
    cv::Mat commonCounts;
    {
        cv::Mat ofCommon(image.size(), CV_8UC1), padded;
        for (int y = 0; y < image.rows; ++y)
            for (int x = 0; x < image.cols; ++x)
                ofCommon.at<uchar>(y, x) =
                    packed(image.ptr<uchar>(y) + x * image.channels(), image.channels()) == common;
        cv::copyMakeBorder(ofCommon, padded, half, half, half, half, cv::BORDER_REPLICATE);
        cv::integral(padded, commonCounts, CV_32S);
    }
    const int windowArea = windowPx * windowPx;
    auto commonHolds = [&](int x, int y) { // in the padded picture, the window at (x, y) starts there
        const int right = x + windowPx, bottom = y + windowPx;
        const int n = commonCounts.at<int>(bottom, right) - commonCounts.at<int>(y, right) -
                      commonCounts.at<int>(bottom, x) + commonCounts.at<int>(y, x);
        return 2 * n > windowArea;
    };
    cv::Mat result = image.clone();
    std::vector<uchar> commonColour(image.elemSize());
    std::memcpy(commonColour.data(), &common, commonColour.size());
    // Which tiles hold a pixel whose window is neither flat nor mostly of the
    // commonest colour; the others get that colour where it holds.
    const int tileRows = (image.rows + kTilePx - 1) / kTilePx, tileColumns = (image.cols + kTilePx - 1) / kTilePx;
    cv::Mat needed(tileRows, tileColumns, CV_8UC1, cv::Scalar(0));
    for (int ty = 0; ty < tileRows; ++ty)
        for (int tx = 0; tx < tileColumns; ++tx) {
            const int left = tx * kTilePx, top = ty * kTilePx;
            const int right = std::min(image.cols, left + kTilePx), bottom = std::min(image.rows, top + kTilePx);
            if (changesIn(left - half, top - half, right + half, bottom + half) == 0) continue;
            bool filter = false;
            for (int y = top; y < bottom && !filter; ++y)
                for (int x = left; x < right; ++x) {
                    if (changesIn(x - half, y - half, x + half + 1, y + half + 1) == 0) continue;
                    if (!commonHolds(x, y)) {
                        filter = true;
                        break;
                    }
                    std::memcpy(result.ptr<uchar>(y) + x * image.elemSize(), commonColour.data(), commonColour.size());
                }
            needed.at<uchar>(ty, tx) = filter;
        }
    // Bands of tile rows with a tile to filter, cut where no row of the band
    // needs a column of tiles: each piece is filtered once with the margin
    // its windows reach (at the picture's edges the filter's own replicated
    // edge is the picture's).
    for (int ty = 0; ty < tileRows;) {
        int end = ty;
        while (end < tileRows && cv::countNonZero(needed.row(end)) > 0) ++end;
        if (end == ty) {
            ++ty;
            continue;
        }
        cv::Mat columns;
        cv::reduce(needed.rowRange(ty, end), columns, 0, cv::REDUCE_MAX);
        for (int tx = 0; tx < tileColumns;) {
            if (!columns.at<uchar>(0, tx)) {
                ++tx;
                continue;
            }
            int last = tx;
            while (last < tileColumns && columns.at<uchar>(0, last)) ++last;
            const cv::Rect piece = cv::Rect(tx * kTilePx, ty * kTilePx, (last - tx) * kTilePx, (end - ty) * kTilePx) &
                                   cv::Rect(0, 0, image.cols, image.rows);
            const cv::Rect reach =
                cv::Rect(piece.x - half, piece.y - half, piece.width + 2 * half, piece.height + 2 * half) &
                cv::Rect(0, 0, image.cols, image.rows);
            cv::Mat filtered;
            cv::medianBlur(image(reach).clone(), filtered, windowPx);
            filtered(piece - reach.tl()).copyTo(result(piece));
            tx = last;
        }
        ty = end;
    }
    return result;
}

} // namespace vesk::vision
