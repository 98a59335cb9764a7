#include "VeskKit/Vision/VeskFlatMedian.hpp"

#include <algorithm>

#include <opencv2/imgproc.hpp>

namespace {

// The picture is looked at in tiles this many pixels square: small against
// a page's blank margins and the grounds between windows.
constexpr int kTilePx = 32;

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
    // Which tiles hold a pixel whose window is not flat.
    const int tileRows = (image.rows + kTilePx - 1) / kTilePx, tileColumns = (image.cols + kTilePx - 1) / kTilePx;
    cv::Mat needed(tileRows, tileColumns, CV_8UC1);
    for (int ty = 0; ty < tileRows; ++ty)
        for (int tx = 0; tx < tileColumns; ++tx) {
            const int left = tx * kTilePx, top = ty * kTilePx;
            needed.at<uchar>(ty, tx) =
                changesIn(left - half, top - half, left + kTilePx + half, top + kTilePx + half) > 0;
        }
    cv::Mat result = image.clone();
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
