#include "GlimraCore/Recognition/QRCodeDetectorService.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <map>
#include <set>

#include <QPolygonF>
#include <ZXing/ReadBarcode.h>
#include <opencv2/imgproc.hpp>

#include "Platform/Text.hpp"

namespace {

struct Symbology {
    ZXing::BarcodeFormat format;
    const char* name;
};

// The seven kinds reported.
constexpr Symbology kSymbologies[] = {
    {ZXing::BarcodeFormat::QRCode, "QR"},
    {ZXing::BarcodeFormat::Aztec, "Aztec"},
    {ZXing::BarcodeFormat::DataMatrix, "DataMatrix"},
    {ZXing::BarcodeFormat::PDF417, "PDF417"},
    {ZXing::BarcodeFormat::Code128, "Code128"},
    {ZXing::BarcodeFormat::EAN13, "EAN13"},
    {ZXing::BarcodeFormat::EAN8, "EAN8"},
};

// The Aztec and Data Matrix locators only look near the middle of an image, so
// those codes elsewhere are searched in overlapping windows of a few sizes.
constexpr int kWindowScales = 4;
constexpr int kSmallestWindowPixels = 96;

// Light codes on a dark ground are read from the inverted picture, which is
// searched when at least this share of the pixels is dark.
constexpr int kDarkLevel = 100;
constexpr double kMinDarkShare = 0.04;

// Turned symbols: blocks whose gradients agree on one direction (the bars of
// a barcode, the rows of a stacked code) give the angle to straighten by.
constexpr int kAngleBlockPixels = 24;
constexpr double kMinBlockCoherence = 0.75;
constexpr double kMinBlockEnergy = 400.0;      // mean squared gradient
constexpr double kUprightToleranceDegrees = 6; // nearer 0° or 90° is read without turning
constexpr int kAngleBinDegrees = 3;
constexpr int kMinBlocksPerAngle = 3;
constexpr int kMaxTurnedAngles = 3;

// Linear codes are read one pixel row at a time: the library's own multi-row
// merge for EAN codes aborts the process, and a row-wise scan never reaches it.
// A code must show on this many rows to count, which keeps out stray matches.
constexpr int kLinearRowStepPixels = 2;
constexpr int kLinearMinimumRows = 2;

struct Candidate {
    ZXing::BarcodeFormat format;
    std::string text;
    QRect area; // image pixels, top-left origin
    int rows = 1;
    QPolygon outline; // the symbol's corners, for matrix codes read whole
};

// The readers need this much contrast to see anything (the library's
// binariser treats a smaller spread as one flat tone), so windows and rows
// with less are not searched.
constexpr int kMinReadableContrast = 24;
constexpr int kContrastBlockPixels = 16;

// Lowest and highest grey of each block of a picture, to tell quickly
// whether a window of it can hold a code.
class ContrastMap {
public:
    explicit ContrastMap(const QImage& gray)
        : m_columns((gray.width() + kContrastBlockPixels - 1) / kContrastBlockPixels),
          m_rows((gray.height() + kContrastBlockPixels - 1) / kContrastBlockPixels),
          m_low(static_cast<std::size_t>(m_columns) * m_rows, 255), m_high(m_low.size(), 0) {
        for (int y = 0; y < gray.height(); ++y) {
            const uchar* row = gray.constScanLine(y);
            const int by = y / kContrastBlockPixels;
            for (int x = 0; x < gray.width(); ++x) {
                const std::size_t i = static_cast<std::size_t>(by) * m_columns + x / kContrastBlockPixels;
                m_low[i] = std::min(m_low[i], row[x]);
                m_high[i] = std::max(m_high[i], row[x]);
            }
        }
    }

    // Whether the blocks touching `area` (pixels) span too little contrast to hold a code.
    bool flat(const QRect& area) const {
        const int x0 = std::max(0, area.left() / kContrastBlockPixels);
        const int y0 = std::max(0, area.top() / kContrastBlockPixels);
        const int x1 = std::min(m_columns - 1, area.right() / kContrastBlockPixels);
        const int y1 = std::min(m_rows - 1, area.bottom() / kContrastBlockPixels);
        uchar low = 255, high = 0;
        for (int by = y0; by <= y1; ++by)
            for (int bx = x0; bx <= x1; ++bx) {
                const std::size_t i = static_cast<std::size_t>(by) * m_columns + bx;
                low = std::min(low, m_low[i]);
                high = std::max(high, m_high[i]);
            }
        return high < low + kMinReadableContrast;
    }

private:
    int m_columns, m_rows;
    std::vector<uchar> m_low, m_high;
};

// Whether row `y` of `view` spans too little contrast to hold a code.
bool flatRow(const ZXing::ImageView& view, int y) {
    const uint8_t* p = view.data(0, y);
    uint8_t low = 255, high = 0;
    for (int x = 0; x < view.width(); ++x, p += view.pixStride()) {
        low = std::min(low, *p);
        high = std::max(high, *p);
    }
    return high < low + kMinReadableContrast;
}

const char* nameOf(ZXing::BarcodeFormat format) {
    for (const auto& s : kSymbologies)
        if (s.format == format) return s.name;
    return nullptr;
}

QRect boundsOf(const ZXing::Position& position, QPoint offset) {
    int minX = position[0].x, maxX = minX, minY = position[0].y, maxY = minY;
    for (const auto& p : position) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return QRect(QPoint(minX, minY), QPoint(maxX, maxY)).translated(offset);
}

ZXing::ImageView viewOf(const QImage& gray) {
    return ZXing::ImageView(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                            static_cast<int>(gray.bytesPerLine()));
}

void addMatrixCodes(const ZXing::ImageView& view, QPoint offset, ZXing::BarcodeFormats formats,
                    std::vector<Candidate>& out) {
    ZXing::DecodeHints hints;
    hints.setFormats(formats);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    for (const auto& r : ZXing::ReadBarcodes(view, hints)) {
        if (!r.isValid()) continue;
        QPolygon outline;
        for (const auto& p : r.position()) outline << QPoint(p.x, p.y) + offset;
        out.push_back({r.format(), r.text(), boundsOf(r.position(), offset), 1, outline});
    }
}

void addCentredCodesInWindows(const QImage& gray, const ContrastMap& contrast, ZXing::BarcodeFormats formats,
                              std::vector<Candidate>& out) {
    const ZXing::ImageView view = viewOf(gray);
    int size = std::min(gray.width(), gray.height());
    for (int scale = 0; scale < kWindowScales && size >= kSmallestWindowPixels; ++scale, size /= 2) {
        const int step = std::max(size / 3, 1);
        for (int y = 0; y + size <= gray.height(); y += step)
            for (int x = 0; x + size <= gray.width(); x += step)
                if (!contrast.flat(QRect(x, y, size, size)))
                    addMatrixCodes(view.cropped(x, y, size, size), QPoint(x, y), formats, out);
    }
}

// Every dark blob of a symbol's size (its modules joined) is read once more
// from a window centred on it, whose parts beyond the picture's edges are
// light, so a symbol at an edge or in a corner gets its quiet zone back.
constexpr int kBlobJoinPixels = 3;
constexpr int kMinBlobSide = 12;
constexpr int kMaxBlobSide = 600;
constexpr double kMaxBlobAspect = 5.0;   // rectangular Data Matrix symbols are up to 1:4.5
constexpr double kBlobWindowScale = 1.3; // window side over the blob's longer side
constexpr int kBlobWindowMarginPixels = 8;
constexpr std::size_t kMaxBlobs = 400;

void addCodesAroundBlobs(const QImage& gray, ZXing::BarcodeFormats formats, std::vector<Candidate>& out) {
    const cv::Mat image(gray.height(), gray.width(), CV_8U, const_cast<uchar*>(gray.constBits()),
                        static_cast<size_t>(gray.bytesPerLine()));
    cv::Mat ink;
    cv::threshold(image, ink, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    cv::morphologyEx(ink, ink, cv::MORPH_CLOSE,
                     cv::getStructuringElement(cv::MORPH_RECT, cv::Size(kBlobJoinPixels, kBlobJoinPixels)));
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
    std::vector<int> blobs;
    for (int i = 1; i < count; ++i) {
        const int w = stats.at<int>(i, cv::CC_STAT_WIDTH), h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        if (std::min(w, h) < kMinBlobSide || std::max(w, h) > kMaxBlobSide) continue;
        if (std::max(w, h) > kMaxBlobAspect * std::min(w, h)) continue;
        blobs.push_back(i);
    }
    // Larger blobs first: letters and words are small.
    auto area = [&](int i) { return stats.at<int>(i, cv::CC_STAT_WIDTH) * stats.at<int>(i, cv::CC_STAT_HEIGHT); };
    std::stable_sort(blobs.begin(), blobs.end(), [&](int a, int b) { return area(a) > area(b); });
    if (blobs.size() > kMaxBlobs) blobs.resize(kMaxBlobs);
    for (const int i : blobs) {
        const int w = stats.at<int>(i, cv::CC_STAT_WIDTH), h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        const int side = static_cast<int>(kBlobWindowScale * std::max(w, h)) + 2 * kBlobWindowMarginPixels;
        const QPoint origin(stats.at<int>(i, cv::CC_STAT_LEFT) + w / 2 - side / 2,
                            stats.at<int>(i, cv::CC_STAT_TOP) + h / 2 - side / 2);
        QImage window(side, side, QImage::Format_Grayscale8);
        window.fill(255);
        const QRect inside = QRect(origin, QSize(side, side)).intersected(gray.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            std::copy_n(gray.constScanLine(y) + inside.left(), inside.width(),
                        window.scanLine(y - origin.y()) + (inside.left() - origin.x()));
        std::vector<Candidate> found;
        addMatrixCodes(viewOf(window), origin, formats, found);
        for (auto& c : found) {
            c.area = c.area.intersected(gray.rect());
            out.push_back(std::move(c));
        }
    }
}

// Scans rows of `gray`; `toImage` maps a hit (row, first x, last x) back to image pixels.
template <typename MapBack> void scanRows(const ZXing::ImageView& view, MapBack toImage, std::vector<Candidate>& hits) {
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8);
    hints.setTryHarder(true);
    hints.setMinLineCount(1);
    for (int y = 0; y < view.height(); y += kLinearRowStepPixels) {
        if (flatRow(view, y)) continue;
        for (const auto& r : ZXing::ReadBarcodes(view.cropped(0, y, view.width(), 1), hints)) {
            if (!r.isValid()) continue;
            const QRect row = boundsOf(r.position(), QPoint());
            const QRect area = toImage(y, row.left(), row.right());
            const auto it = std::find_if(hits.begin(), hits.end(), [&](const Candidate& c) {
                return c.format == r.format() && c.text == r.text();
            });
            if (it == hits.end()) {
                hits.push_back({r.format(), r.text(), area, 1, {}});
            } else {
                it->area = it->area.united(area);
                ++it->rows;
            }
        }
    }
}

void keepSeenOnEnoughRows(std::vector<Candidate>& hits, std::vector<Candidate>& out) {
    for (auto& hit : hits)
        if (hit.rows >= kLinearMinimumRows) out.push_back(std::move(hit));
}

void addUprightLinearCodes(const QImage& gray, std::vector<Candidate>& out) {
    std::vector<Candidate> hits;
    scanRows(
        viewOf(gray), [](int row, int x0, int x1) { return QRect(QPoint(x0, row), QPoint(x1, row)); }, hits);
    keepSeenOnEnoughRows(hits, out);
}

// Codes standing on their side: rows of the image turned clockwise (a view,
// nothing is copied), whose pixel (x', y') is the image's (y', h - 1 - x').
void addSidewaysLinearCodes(const QImage& gray, std::vector<Candidate>& out) {
    std::vector<Candidate> hits;
    const int h = gray.height();
    scanRows(
        viewOf(gray).rotated(90),
        [h](int row, int x0, int x1) { return QRect(QPoint(row, h - 1 - x1), QPoint(row, h - 1 - x0)); }, hits);
    keepSeenOnEnoughRows(hits, out);
}

QRectF normalisedBottomLeft(const QRect& area, int width, int height) {
    const double w = std::max(width, 1), h = std::max(height, 1);
    return QRectF(area.left() / w, 1.0 - (area.bottom() + 1) / h, area.width() / w, area.height() / h);
}

// The costly searches of one picture, for what the whole-picture read left:
// small Aztec and Data Matrix symbols off the middle and linear codes. They
// are independent, run side by side, and their results are taken in a fixed
// order (windows, upright rows, sideways rows), so the outcome does not
// depend on timing.
std::vector<Candidate> searchRest(const QImage& gray) {
    const ContrastMap contrast(gray);
    std::array<std::vector<Candidate>, 3> parts;
    std::array<std::future<void>, 2> running = {
        std::async(std::launch::async, [&] { addUprightLinearCodes(gray, parts[1]); }),
        std::async(std::launch::async, [&] { addSidewaysLinearCodes(gray, parts[2]); }),
    };
    const auto formats = ZXing::BarcodeFormat::Aztec | ZXing::BarcodeFormat::DataMatrix;
    addCentredCodesInWindows(gray, contrast, formats, parts[0]);
    addCodesAroundBlobs(gray, formats, parts[0]);
    for (auto& search : running) search.get();
    std::vector<Candidate> candidates;
    for (auto& part : parts)
        for (auto& c : part) candidates.push_back(std::move(c));
    return candidates;
}

// How much a symbol's outline is grown about its centre before it is painted
// over, so no module at its rim is left behind.
constexpr double kCoverGrowth = 1.15;
constexpr int kCoverMarginPixels = 2;

// Paints the symbols read so far over with the grey around them (the median
// along a ring just outside each), so the costly searches find nothing left
// to do there.
void coverSymbols(QImage& gray, const std::vector<Candidate>& symbols) {
    cv::Mat image(gray.height(), gray.width(), CV_8U, gray.bits(), static_cast<size_t>(gray.bytesPerLine()));
    for (const auto& symbol : symbols) {
        if (symbol.outline.size() < 3) continue;
        const QPointF centre = QPolygonF(symbol.outline).boundingRect().center();
        std::vector<cv::Point> grown;
        for (const QPoint& p : symbol.outline) {
            const QPointF away = QPointF(p) - centre;
            const double length = std::hypot(away.x(), away.y());
            const QPointF q = centre + away * (kCoverGrowth + (length > 0 ? kCoverMarginPixels / length : 0));
            grown.emplace_back(static_cast<int>(std::lround(q.x())), static_cast<int>(std::lround(q.y())));
        }
        const cv::Rect box = cv::boundingRect(grown) & cv::Rect(0, 0, image.cols, image.rows);
        if (box.empty()) continue;
        std::vector<uchar> ring;
        for (int x = box.x; x < box.x + box.width; ++x) {
            ring.push_back(image.at<uchar>(box.y, x));
            ring.push_back(image.at<uchar>(box.y + box.height - 1, x));
        }
        for (int y = box.y; y < box.y + box.height; ++y) {
            ring.push_back(image.at<uchar>(y, box.x));
            ring.push_back(image.at<uchar>(y, box.x + box.width - 1));
        }
        std::nth_element(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(ring.size() / 2), ring.end());
        std::vector<cv::Point> hull;
        cv::convexHull(grown, hull);
        cv::fillConvexPoly(image, hull, cv::Scalar(ring[ring.size() / 2]));
    }
}

// One picture: first the whole-picture read, which finds codes of every
// kind that stand clear (the common case, and quick); then the costly
// searches on the rest, with what was read painted over.
std::vector<Candidate> searchAll(const QImage& gray, QImage& rest) {
    std::vector<Candidate> candidates;
    addMatrixCodes(viewOf(gray), QPoint(),
                   ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::Aztec | ZXing::BarcodeFormat::DataMatrix |
                       ZXing::BarcodeFormat::PDF417,
                   candidates);
    rest = gray;
    coverSymbols(rest, candidates);
    for (auto& c : searchRest(rest)) candidates.push_back(std::move(c));
    return candidates;
}

double darkShare(const QImage& gray) {
    long long dark = 0;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* row = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x) dark += row[x] < kDarkLevel;
    }
    return static_cast<double>(dark) / std::max(1LL, static_cast<long long>(gray.width()) * gray.height());
}

cv::Mat matOf(const QImage& gray) {
    return cv::Mat(gray.height(), gray.width(), CV_8U, const_cast<uchar*>(gray.constBits()),
                   static_cast<size_t>(gray.bytesPerLine()));
}

// The angles (degrees, counter-clockwise as drawn) by which turned symbols
// lie off the upright, most frequent first: for each block with strong,
// parallel gradients, the direction across its stripes, folded into
// 0...180 and binned.
std::vector<double> turnedAngles(const QImage& gray) {
    const cv::Mat image = matOf(gray);
    cv::Mat gx, gy;
    cv::Sobel(image, gx, CV_32F, 1, 0);
    cv::Sobel(image, gy, CV_32F, 0, 1);
    std::map<int, int> bins;
    for (int by = 0; by + kAngleBlockPixels <= image.rows; by += kAngleBlockPixels) {
        for (int bx = 0; bx + kAngleBlockPixels <= image.cols; bx += kAngleBlockPixels) {
            double xx = 0, yy = 0, xy = 0;
            for (int y = by; y < by + kAngleBlockPixels; ++y) {
                const float* px = gx.ptr<float>(y);
                const float* py = gy.ptr<float>(y);
                for (int x = bx; x < bx + kAngleBlockPixels; ++x) {
                    xx += px[x] * px[x];
                    yy += py[x] * py[x];
                    xy += px[x] * py[x];
                }
            }
            const double energy = (xx + yy) / (kAngleBlockPixels * kAngleBlockPixels);
            if (energy < kMinBlockEnergy) continue;
            const double coherence = std::sqrt((xx - yy) * (xx - yy) + 4 * xy * xy) / (xx + yy);
            if (coherence < kMinBlockCoherence) continue;
            double degrees = 0.5 * std::atan2(2 * xy, xx - yy) * 180.0 / M_PI; // gradient direction, y down
            degrees = std::fmod(-degrees + 180.0, 180.0);
            const double offUpright = std::fmod(degrees, 90.0);
            if (offUpright < kUprightToleranceDegrees || offUpright > 90.0 - kUprightToleranceDegrees) continue;
            ++bins[static_cast<int>(std::lround(degrees / kAngleBinDegrees))];
        }
    }
    std::vector<std::pair<int, int>> ranked; // (blocks, bin)
    for (const auto& [bin, count] : bins)
        if (count >= kMinBlocksPerAngle) ranked.emplace_back(count, bin);
    std::sort(ranked.rbegin(), ranked.rend());
    std::vector<double> angles;
    for (const auto& [count, bin] : ranked) {
        const double angle = bin * kAngleBinDegrees;
        // Neighbouring bins belong to the same symbol.
        if (std::any_of(angles.begin(), angles.end(),
                        [&](double a) { return std::abs(std::fmod(a + 180.0, 180.0) - angle) <= kAngleBinDegrees; }))
            continue;
        // The smaller turn of the two that stand the stripes upright.
        angles.push_back(angle > 90 ? angle - 180 : angle);
        if (static_cast<int>(angles.size()) == kMaxTurnedAngles) break;
    }
    return angles;
}

// Reads the picture turned so that stripes at `degrees` stand upright, and
// maps what it finds back onto the picture.
std::vector<Candidate> searchTurned(const QImage& gray, double degrees) {
    const cv::Mat image = matOf(gray);
    const cv::Point2f centre(image.cols / 2.0f, image.rows / 2.0f);
    cv::Mat turn = cv::getRotationMatrix2D(centre, -degrees, 1.0);
    const cv::Rect2f bounds = cv::RotatedRect(centre, image.size(), static_cast<float>(-degrees)).boundingRect2f();
    turn.at<double>(0, 2) += bounds.width / 2.0 - centre.x;
    turn.at<double>(1, 2) += bounds.height / 2.0 - centre.y;
    cv::Mat straight;
    cv::warpAffine(image, straight, turn,
                   cv::Size(static_cast<int>(std::ceil(bounds.width)), static_cast<int>(std::ceil(bounds.height))),
                   cv::INTER_CUBIC, cv::BORDER_REPLICATE);
    QImage upright(straight.cols, straight.rows, QImage::Format_Grayscale8);
    for (int y = 0; y < straight.rows; ++y) std::copy_n(straight.ptr<uchar>(y), straight.cols, upright.scanLine(y));

    std::vector<Candidate> found;
    addMatrixCodes(viewOf(upright), QPoint(), ZXing::BarcodeFormat::PDF417, found);
    addUprightLinearCodes(upright, found);
    addSidewaysLinearCodes(upright, found);

    cv::Mat back;
    cv::invertAffineTransform(turn, back);
    for (auto& c : found) {
        std::vector<cv::Point2f> corners{{float(c.area.left()), float(c.area.top())},
                                         {float(c.area.right()), float(c.area.top())},
                                         {float(c.area.left()), float(c.area.bottom())},
                                         {float(c.area.right()), float(c.area.bottom())}};
        cv::transform(corners, corners, back);
        const cv::Rect box = cv::boundingRect(corners);
        c.area = QRect(box.x, box.y, box.width, box.height).intersected(gray.rect());
    }
    return found;
}

} // namespace

std::optional<QUrl> DetectedBarcodePayload::webURL() const {
    const QString text = QString::fromStdString(platform::text::trimmed(payload));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
    return url;
}

bool DetectedBarcodePayload::operator==(const DetectedBarcodePayload& other) const {
    return id == other.id && payload == other.payload && symbology == other.symbology &&
           boundingBox.normalized() == other.boundingBox.normalized();
}

QRCodeDetectorService& QRCodeDetectorService::shared() {
    static QRCodeDetectorService service;
    return service;
}

std::vector<DetectedBarcodePayload> QRCodeDetectorService::detect(const QImage& image) const {
    std::vector<DetectedBarcodePayload> found;
    if (image.isNull()) return found;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);

    QImage rest;
    std::vector<Candidate> candidates = searchAll(gray, rest);
    if (darkShare(gray) >= kMinDarkShare) {
        QImage negative = rest;
        negative.invertPixels();
        QImage negativeRest;
        for (auto& c : searchAll(negative, negativeRest)) candidates.push_back(std::move(c));
        rest = negativeRest;
        rest.invertPixels();
    }
    for (const double angle : turnedAngles(rest))
        for (auto& c : searchTurned(rest, angle)) candidates.push_back(std::move(c));

    std::set<std::string> reported;
    for (const auto& c : candidates) {
        const char* name = nameOf(c.format);
        if (!name) continue;
        // An EAN-13 starting with 0 is a UPC-A symbol, which is not reported.
        if (c.format == ZXing::BarcodeFormat::EAN13 && c.text.size() == 13 && c.text[0] == '0') continue;
        std::string payload = platform::text::trimmed(c.text);
        if (payload.empty() || !reported.insert(payload).second) continue;
        found.push_back(
            {QUuid::createUuid(), std::move(payload), name, normalisedBottomLeft(c.area, gray.width(), gray.height())});
    }
    return found;
}
