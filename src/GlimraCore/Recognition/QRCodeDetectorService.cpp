#include "GlimraCore/Recognition/QRCodeDetectorService.hpp"

#include <algorithm>
#include <array>
#include <future>
#include <set>

#include <QTransform>
#include <ZXing/ReadBarcode.h>

#include "Platform/Text.hpp"

namespace {

struct Symbology {
    ZXing::BarcodeFormat format;
    const char* name;
};

// The seven kinds reported.
constexpr Symbology kSymbologies[] = {
    {ZXing::BarcodeFormat::QRCode, "QR"},         {ZXing::BarcodeFormat::Aztec, "Aztec"},
    {ZXing::BarcodeFormat::DataMatrix, "DataMatrix"}, {ZXing::BarcodeFormat::PDF417, "PDF417"},
    {ZXing::BarcodeFormat::Code128, "Code128"},   {ZXing::BarcodeFormat::EAN13, "EAN13"},
    {ZXing::BarcodeFormat::EAN8, "EAN8"},
};

// The Aztec and Data Matrix locators only look near the middle of an image, so
// those codes elsewhere are searched in overlapping windows of a few sizes.
constexpr int kWindowScales = 3;
constexpr int kSmallestWindowPixels = 96;

// Linear codes are read one pixel row at a time: the library's own multi-row
// merge for EAN codes aborts the process, and a row-wise scan never reaches it.
// A code must show on this many rows to count, which keeps out stray matches.
constexpr int kLinearRowStepPixels = 2;
constexpr int kLinearMinimumRows = 2;

struct Candidate {
    ZXing::BarcodeFormat format;
    std::string text;
    QRect area;  // image pixels, top-left origin
    int rows = 1;
};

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
    for (const auto& r : ZXing::ReadBarcodes(view, hints))
        if (r.isValid()) out.push_back({r.format(), r.text(), boundsOf(r.position(), offset)});
}

void addCentredCodesInWindows(const QImage& gray, ZXing::BarcodeFormats formats, std::vector<Candidate>& out) {
    const ZXing::ImageView view = viewOf(gray);
    int size = std::min(gray.width(), gray.height());
    for (int scale = 0; scale < kWindowScales && size >= kSmallestWindowPixels; ++scale, size /= 2) {
        const int step = std::max(size / 3, 1);
        for (int y = 0; y + size <= gray.height(); y += step)
            for (int x = 0; x + size <= gray.width(); x += step)
                addMatrixCodes(view.cropped(x, y, size, size), QPoint(x, y), formats, out);
    }
}

// Scans rows of `gray`; `toImage` maps a hit (row, first x, last x) back to image pixels.
template <typename MapBack>
void scanRows(const QImage& gray, MapBack toImage, std::vector<Candidate>& hits) {
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8);
    hints.setTryHarder(true);
    hints.setMinLineCount(1);
    const ZXing::ImageView view = viewOf(gray);
    for (int y = 0; y < gray.height(); y += kLinearRowStepPixels) {
        for (const auto& r : ZXing::ReadBarcodes(view.cropped(0, y, gray.width(), 1), hints)) {
            if (!r.isValid()) continue;
            const QRect row = boundsOf(r.position(), QPoint());
            const QRect area = toImage(y, row.left(), row.right());
            const auto it = std::find_if(hits.begin(), hits.end(), [&](const Candidate& c) {
                return c.format == r.format() && c.text == r.text();
            });
            if (it == hits.end()) {
                hits.push_back({r.format(), r.text(), area});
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
    scanRows(gray, [](int row, int x0, int x1) { return QRect(QPoint(x0, row), QPoint(x1, row)); }, hits);
    keepSeenOnEnoughRows(hits, out);
}

// Codes standing on their side: rows of the image turned clockwise, whose
// pixel (x', y') is the image's (y', h - 1 - x').
void addSidewaysLinearCodes(const QImage& gray, std::vector<Candidate>& out) {
    std::vector<Candidate> hits;
    const int h = gray.height();
    scanRows(gray.transformed(QTransform().rotate(90)),
             [h](int row, int x0, int x1) { return QRect(QPoint(row, h - 1 - x1), QPoint(row, h - 1 - x0)); }, hits);
    keepSeenOnEnoughRows(hits, out);
}

QRectF normalisedBottomLeft(const QRect& area, int width, int height) {
    const double w = std::max(width, 1), h = std::max(height, 1);
    return QRectF(area.left() / w, 1.0 - (area.bottom() + 1) / h, area.width() / w, area.height() / h);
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

    // The four searches are independent; they run side by side and their
    // results are taken in a fixed order, so the outcome does not depend on timing.
    std::array<std::vector<Candidate>, 4> parts;
    std::array<std::future<void>, 3> running = {
        std::async(std::launch::async, [&] {
            addCentredCodesInWindows(gray, ZXing::BarcodeFormat::Aztec | ZXing::BarcodeFormat::DataMatrix, parts[1]);
        }),
        std::async(std::launch::async, [&] { addUprightLinearCodes(gray, parts[2]); }),
        std::async(std::launch::async, [&] { addSidewaysLinearCodes(gray, parts[3]); }),
    };
    addMatrixCodes(viewOf(gray), QPoint(),
                   ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::Aztec | ZXing::BarcodeFormat::DataMatrix |
                       ZXing::BarcodeFormat::PDF417,
                   parts[0]);
    for (auto& search : running) search.get();
    std::vector<Candidate> candidates;
    for (auto& part : parts)
        for (auto& c : part) candidates.push_back(std::move(c));

    std::set<std::string> reported;
    for (const auto& c : candidates) {
        const char* name = nameOf(c.format);
        if (!name) continue;
        // An EAN-13 starting with 0 is a UPC-A symbol, which is not reported.
        if (c.format == ZXing::BarcodeFormat::EAN13 && c.text.size() == 13 && c.text[0] == '0') continue;
        std::string payload = platform::text::trimmed(c.text);
        if (payload.empty() || !reported.insert(payload).second) continue;
        found.push_back({QUuid::createUuid(), std::move(payload), name, normalisedBottomLeft(c.area, gray.width(), gray.height())});
    }
    return found;
}
