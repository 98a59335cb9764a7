#include "GlimraCore/Privacy/SensitiveLineRereading.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace glimra::privacy {

namespace {

// A pixel this far from the page's ground (grey levels) is ink.
constexpr int kInkContrast = 60;
// A row holds ink with at least this many ink pixels.
constexpr int kMinInkPixelsPerRow = 2;
// An unread run is a line when it is this high, in recognised line heights.
constexpr double kMinBandLineHeights = 0.5;
constexpr double kMaxBandLineHeights = 2.0;
// Each band costs a recognition; more than this are left alone.
constexpr std::size_t kMaxBands = 8;
// Bands are read this much larger, on a white margin this wide.
constexpr double kBandScale = 3.0;
constexpr int kBandPaddingPx = 24;
// A line with no neighbour on one side takes ink this many of its heights
// away from its middle as its own, halfway.
constexpr double kLonelyNeighbourLineHeights = 1.5;
// A thin horizontal stroke ("_") is at most this high and at least this
// wide, in line heights, and goes with a line whose ink lies at most this
// far above it.
constexpr double kMaxStrokeLineHeights = 0.12;
constexpr double kMinStrokeWidthLineHeights = 0.35;
constexpr double kStrokeReachLineHeights = 0.3;

QImage greyOf(const QImage& image) { return image.convertToFormat(QImage::Format_Grayscale8); }

int groundOf(const QImage& grey) {
    long long histogram[256] = {};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) ++histogram[row[x]];
    }
    const long long half = static_cast<long long>(grey.width()) * grey.height() / 2;
    long long seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += histogram[v];
        if (seen > half) return v;
    }
    return 255;
}

bool isInk(uchar value, int ground) { return std::abs(int(value) - ground) > kInkContrast; }

// The grey level that best splits the picture in two classes (Otsu).
int splitLevel(const QImage& grey) {
    double histogram[256] = {};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) ++histogram[row[x]];
    }
    double total = 0, weighted = 0;
    for (int v = 0; v < 256; ++v) {
        total += histogram[v];
        weighted += v * histogram[v];
    }
    double below = 0, belowWeighted = 0, best = -1;
    int level = 127;
    for (int v = 0; v < 256; ++v) {
        below += histogram[v];
        if (below == 0) continue;
        const double above = total - below;
        if (above == 0) break;
        belowWeighted += v * histogram[v];
        const double meanBelow = belowWeighted / below;
        const double meanAbove = (weighted - belowWeighted) / above;
        const double between = below * above * (meanBelow - meanAbove) * (meanBelow - meanAbove);
        if (between > best) {
            best = between;
            level = v;
        }
    }
    return level;
}

// Which line a run of ink rows or a stroke goes with.
enum class Owner { none, above, own, below };

// A connected piece of ink (eight neighbours) and whether any of its
// pixels lies within the cover's columns.
struct InkPiece {
    QRect box;
    bool inColumns = false;
};

// The pieces of ink in an area of the page and, per pixel, the piece it
// belongs to (-1: ground).
struct InkPieces {
    QRect area;
    std::vector<int> labels;
    std::vector<InkPiece> pieces;

    int labelAt(int x, int y) const {
        return labels[static_cast<std::size_t>((y - area.top()) * area.width() + (x - area.left()))];
    }
};

InkPieces inkPieces(const QImage& grey, int ground, const QRect& area, const QRect& columns) {
    InkPieces ink;
    ink.area = area;
    ink.labels.assign(static_cast<std::size_t>(area.width()) * area.height(), -1);
    auto index = [&](int x, int y) {
        return static_cast<std::size_t>((y - area.top()) * area.width() + (x - area.left()));
    };
    auto inked = [&](int x, int y) { return isInk(grey.constScanLine(y)[x], ground); };
    std::vector<QPoint> pending;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (ink.labels[index(x, y)] >= 0 || !inked(x, y)) continue;
            const int label = static_cast<int>(ink.pieces.size());
            InkPiece piece{QRect(x, y, 1, 1), false};
            ink.labels[index(x, y)] = label;
            pending.push_back({x, y});
            while (!pending.empty()) {
                const QPoint p = pending.back();
                pending.pop_back();
                piece.box = piece.box.united(QRect(p, QSize(1, 1)));
                piece.inColumns = piece.inColumns || (p.x() >= columns.left() && p.x() <= columns.right());
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QPoint n(p.x() + dx, p.y() + dy);
                        if (!area.contains(n) || ink.labels[index(n.x(), n.y())] >= 0 || !inked(n.x(), n.y())) continue;
                        ink.labels[index(n.x(), n.y())] = label;
                        pending.push_back(n);
                    }
            }
            ink.pieces.push_back(piece);
        }
    return ink;
}

} // namespace

std::vector<QRect> unreadInkBands(const QImage& image, const VeskOCRResult& result) {
    if (image.isNull() || result.lines.empty()) return {};
    const int w = image.width(), h = image.height();
    int left = w, right = 0;
    std::vector<bool> read(static_cast<std::size_t>(h), false);
    std::vector<double> heights;
    for (const auto& line : result.lines) {
        const QRectF& box = line.boundingBox;
        const int top = static_cast<int>(std::floor((1.0 - box.bottom()) * h));
        const int bottom = static_cast<int>(std::ceil((1.0 - box.top()) * h));
        for (int y = std::max(top - 1, 0); y < std::min(bottom + 1, h); ++y) read[static_cast<std::size_t>(y)] = true;
        left = std::min(left, static_cast<int>(std::floor(box.left() * w)));
        right = std::max(right, static_cast<int>(std::ceil(box.right() * w)));
        heights.push_back(box.height() * h);
    }
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    const double lineHeight = heights[heights.size() / 2];
    left = std::clamp(left, 0, w);
    right = std::clamp(right, left, w);

    const QImage grey = greyOf(image);
    const int ground = groundOf(grey);
    std::vector<QRect> bands;
    auto close = [&](int top, int bottom) {
        const int height = bottom - top;
        if (height < kMinBandLineHeights * lineHeight || height > kMaxBandLineHeights * lineHeight) return;
        if (bands.size() < kMaxBands) bands.push_back(QRect(left, top, right - left, height));
    };
    int start = -1;
    for (int y = 0; y < h; ++y) {
        int ink = 0;
        if (!read[static_cast<std::size_t>(y)]) {
            const uchar* row = grey.constScanLine(y);
            for (int x = left; x < right && ink < kMinInkPixelsPerRow; ++x) ink += isInk(row[x], ground);
        }
        if (ink >= kMinInkPixelsPerRow) {
            if (start < 0) start = y;
        } else if (start >= 0) {
            close(start, y);
            start = -1;
        }
    }
    if (start >= 0) close(start, h);
    return bands;
}

BandPicture bandPicture(const QImage& image, const QRect& band) {
    BandPicture picture;
    picture.band = band.intersected(image.rect());
    picture.scale = kBandScale;
    picture.padding = kBandPaddingPx;
    QImage grey = greyOf(image.copy(picture.band));
    if (grey.isNull()) return picture;
    if (groundOf(grey) < 128) grey.invertPixels();
    const QImage enlarged = grey.scaled(QSize(static_cast<int>(std::lround(grey.width() * kBandScale)),
                                              static_cast<int>(std::lround(grey.height() * kBandScale))),
                                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_Grayscale8);
    const int level = splitLevel(enlarged);
    picture.page = QImage(enlarged.width() + 2 * kBandPaddingPx, enlarged.height() + 2 * kBandPaddingPx,
                          QImage::Format_Grayscale8);
    picture.page.fill(255);
    for (int y = 0; y < enlarged.height(); ++y) {
        const uchar* from = enlarged.constScanLine(y);
        uchar* to = picture.page.scanLine(y + kBandPaddingPx) + kBandPaddingPx;
        for (int x = 0; x < enlarged.width(); ++x) to[x] = from[x] > level ? 255 : 0;
    }
    return picture;
}

std::vector<VeskOCRLine> placeInImage(const VeskOCRResult& read, const BandPicture& picture, QSize imageSize) {
    const double pw = picture.page.width(), ph = picture.page.height();
    const double iw = imageSize.width(), ih = imageSize.height();
    auto place = [&](const QRectF& box) {
        // Page pixels, y down, then image pixels, then normalised with y up.
        const double left = (box.left() * pw - picture.padding) / picture.scale + picture.band.left();
        const double right = (box.right() * pw - picture.padding) / picture.scale + picture.band.left();
        const double top = ((1.0 - box.bottom()) * ph - picture.padding) / picture.scale + picture.band.top();
        const double bottom = ((1.0 - box.top()) * ph - picture.padding) / picture.scale + picture.band.top();
        const double l = std::clamp(left, 0.0, iw), r = std::clamp(right, l, iw);
        const double t = std::clamp(top, 0.0, ih), b = std::clamp(bottom, t, ih);
        return QRectF(l / iw, 1.0 - b / ih, (r - l) / iw, (b - t) / ih);
    };
    std::vector<VeskOCRLine> lines;
    for (const auto& line : read.lines) {
        VeskOCRLine placed(line.text, place(line.boundingBox), line.confidence);
        for (const auto& word : line.words) placed.words.push_back({word.text, place(word.boundingBox)});
        lines.push_back(std::move(placed));
    }
    return lines;
}

int inkRight(const QImage& image, const QRect& band) {
    const QImage grey = greyOf(image);
    const int ground = groundOf(grey);
    const QRect rows = band.intersected(image.rect());
    int right = rows.left();
    for (int y = rows.top(); y <= rows.bottom(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = rows.right(); x >= right; --x)
            if (isInk(row[x], ground)) {
                right = std::max(right, x + 1);
                break;
            }
    }
    return right;
}

QRect fitToLineInk(const QImage& image, const QRect& cover, const QRect& line, const std::vector<QRect>& neighbours) {
    const QRect columns = cover.intersected(image.rect());
    if (columns.isEmpty() || line.isEmpty()) return cover;
    const QImage grey = greyOf(image);
    const int ground = groundOf(grey);
    // The middles of the nearest lines above and below that share columns
    // with the cover; without one, a line height and a half away.
    const double own = line.top() + line.height() / 2.0;
    double above = own - kLonelyNeighbourLineHeights * line.height();
    double below = own + kLonelyNeighbourLineHeights * line.height();
    for (const QRect& other : neighbours) {
        if (other.right() < columns.left() || other.left() > columns.right()) continue;
        const double middle = other.top() + other.height() / 2.0;
        if (middle < own - line.height() / 2.0) above = std::max(above, middle);
        if (middle > own + line.height() / 2.0) below = std::min(below, middle);
    }
    const double upperSplit = (above + own) / 2, lowerSplit = (own + below) / 2;
    const int first = std::max(0, int(std::floor(above))), last = std::min(grey.height() - 1, int(std::ceil(below)));
    if (last < first) return cover;

    // Pieces are found a line height beyond the cover's sides, so a stroke
    // the cover's edge cuts is still seen whole.
    const int margin = int(std::ceil(line.height()));
    const QRect area(QPoint(std::max(0, columns.left() - margin), first),
                     QPoint(std::min(grey.width() - 1, columns.right() + margin), last));
    const InkPieces ink = inkPieces(grey, ground, area, columns);
    const int strokeRows = std::max(1, int(std::lround(kMaxStrokeLineHeights * line.height())));
    auto isStroke = [&](const InkPiece& piece) {
        return piece.box.height() <= strokeRows && piece.box.width() >= kMinStrokeWidthLineHeights * line.height();
    };

    // Rows holding ink other than strokes within the cover's columns; runs
    // of them go with the line whose middle is nearer theirs, and a run
    // that reaches across a split is cut there.
    const int rows = last - first + 1;
    std::vector<bool> plain(static_cast<std::size_t>(rows), false);
    for (int y = first; y <= last; ++y)
        for (int x = columns.left(); x <= columns.right(); ++x) {
            const int piece = ink.labelAt(x, y);
            if (piece >= 0 && !isStroke(ink.pieces[static_cast<std::size_t>(piece)]))
                plain[static_cast<std::size_t>(y - first)] = true;
        }
    auto ownerBySplits = [&](int y, double middle) {
        if (middle < upperSplit) return Owner::above;
        if (middle > lowerSplit) return Owner::below;
        if (y <= std::floor(upperSplit)) return Owner::above;
        if (y >= std::ceil(lowerSplit)) return Owner::below;
        return Owner::own;
    };
    std::vector<Owner> owner(static_cast<std::size_t>(rows), Owner::none);
    for (int y = 0; y < rows;) {
        if (!plain[static_cast<std::size_t>(y)]) {
            ++y;
            continue;
        }
        int end = y;
        while (end + 1 < rows && plain[static_cast<std::size_t>(end + 1)]) ++end;
        const double middle = first + (y + end) / 2.0;
        for (int k = y; k <= end; ++k) owner[static_cast<std::size_t>(k)] = ownerBySplits(first + k, middle);
        y = end + 1;
    }

    // The box may reach a neighbour's ink: only ink rows count as the line's.
    int ownTop = std::numeric_limits<int>::max(), ownBottom = std::numeric_limits<int>::min();
    int inkAbove = first - 1, inkBelow = last + 1;
    auto take = [&](Owner who, int top, int bottom) {
        if (who == Owner::above) inkAbove = std::max(inkAbove, bottom);
        if (who == Owner::below) inkBelow = std::min(inkBelow, top);
        if (who == Owner::own) ownTop = std::min(ownTop, top), ownBottom = std::max(ownBottom, bottom);
    };
    for (int y = first; y <= last; ++y) take(owner[static_cast<std::size_t>(y - first)], y, y);
    // A thin horizontal stroke ("_") sits below the text of its own line, where
    // the next line's text may come closer than that line's middle: it goes
    // with the line whose ink lies right above it.
    const int reach = int(std::ceil(kStrokeReachLineHeights * line.height()));
    for (const InkPiece& piece : ink.pieces) {
        if (!piece.inColumns || !isStroke(piece)) continue;
        Owner who = Owner::none;
        for (int y = piece.box.top() - 1; y >= std::max(first, piece.box.top() - reach) && who == Owner::none; --y)
            who = owner[static_cast<std::size_t>(y - first)];
        if (who == Owner::none) who = ownerBySplits(piece.box.top(), piece.box.top() + (piece.box.height() - 1) / 2.0);
        take(who, piece.box.top(), piece.box.bottom());
    }
    // A row clear of the neighbour's ink where the line's own ink leaves
    // one: a cover's outline falls half a pixel outside it.
    const int top = std::max(std::min(cover.top(), ownTop), std::min(inkAbove + 2, ownTop));
    const int bottom = std::min(std::max(cover.bottom(), ownBottom), std::max(inkBelow - 2, ownBottom));
    if (bottom < top) return cover;
    return QRect(QPoint(cover.left(), top), QPoint(cover.right(), bottom));
}

} // namespace glimra::privacy
