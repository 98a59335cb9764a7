#include "GlimraCore/Privacy/SensitiveLineRereading.hpp"

#include <algorithm>
#include <cmath>

#include <QString>

namespace glimra::privacy {

namespace {

// A row holds ink with at least this many ink pixels.
constexpr int kMinInkPixelsPerRow = 2;
// An unread run is a line when it is this high, in recognised line heights.
constexpr double kMinBandLineHeights = 0.5;
constexpr double kMaxBandLineHeights = 2.0;
// A taller run (rows on grounds of their own, which the recogniser read as
// one line of signs or not at all) is cut at its emptiest row of pixels
// between these many line heights below the last cut, a line a band.
constexpr double kMinCutLineHeights = 0.75;
constexpr double kMaxCutLineHeights = 1.5;
// A cut needs a row of pixels holding at most this share of the ink of the
// run's most inked row (a run of even ink, a bar, is no lines).
constexpr double kMaxCutInkShare = 0.5;
// Each band costs a recognition; more than this are left alone.
constexpr std::size_t kMaxBands = 12;
// A word boxed wider than this many line heights a character was not read:
// the recogniser returned a sign or two for a whole row of ink.
constexpr double kMaxCharacterWidthHeights = 1.5;
// A line of at least this many characters, less than this share of them
// letters or digits, read nothing.
constexpr int kMinSignLineCharacters = 12;
constexpr double kMaxSignLineLetterShare = 0.25;
// A rule under or through a band's text is a run of pixel rows at most
// this share of the band's height thick, inked over at least this share of
// the width of its ink, which is this many band heights wide at least (a
// few characters: one character's cell is no rule).
constexpr double kMaxRuleThicknessShare = 0.15;
constexpr double kMinRuleInkShare = 0.9;
constexpr double kMinRuleWidthHeights = 3.0;
// Bands are read this much larger, on a white margin this wide.
constexpr double kBandScale = 3.0;
constexpr int kBandPaddingPx = 24;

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

// A line of signs with a letter or two ("es .____.___e___ki"): what the
// recogniser makes of a row it could not read, not a reading of it.
bool readsAsSigns(const std::string& text) {
    int characters = 0, letters = 0;
    for (const QChar c : QString::fromStdString(text)) {
        if (c.isSpace()) continue;
        ++characters;
        letters += c.isLetterOrNumber();
    }
    return characters >= kMinSignLineCharacters && letters < kMaxSignLineLetterShare * characters;
}

// The boxes (normalised, y up) of what was read: each word whose box is not
// far wider than its characters, or the line's box for a line without words.
std::vector<QRectF> readBoxes(const VeskOCRResult& result, QSize size) {
    auto plausible = [&](const std::string& text, const QRectF& box) {
        const double characters = QString::fromStdString(text).trimmed().size();
        return characters > 0 &&
               box.width() * size.width() <= characters * kMaxCharacterWidthHeights * box.height() * size.height();
    };
    std::vector<QRectF> boxes;
    for (const auto& line : result.lines) {
        if (readsAsSigns(line.text)) continue;
        if (line.words.empty()) {
            if (plausible(line.text, line.boundingBox)) boxes.push_back(line.boundingBox);
            continue;
        }
        for (const auto& word : line.words)
            if (plausible(word.text, word.boundingBox)) boxes.push_back(word.boundingBox);
    }
    return boxes;
}

// Erases from a black-on-white `page` the thin rules drawn under or
// through its text (an underline, a strike-through): runs of pixel rows
// inked across nearly the whole width of its ink, which join the glyphs
// over them into one shape the recogniser cannot read.
void withoutRules(QImage& page) {
    const int w = page.width(), h = page.height();
    int left = w, right = -1;
    std::vector<int> inked(static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
        const uchar* row = page.constScanLine(y);
        for (int x = 0; x < w; ++x)
            if (row[x] == 0) {
                ++inked[static_cast<std::size_t>(y)];
                left = std::min(left, x);
                right = std::max(right, x);
            }
    }
    if (right < left) return;
    const int span = right - left + 1;
    if (span < kMinRuleWidthHeights * h) return;
    auto full = [&](int y) { return inked[static_cast<std::size_t>(y)] >= kMinRuleInkShare * span; };
    const int thickest = static_cast<int>(kMaxRuleThicknessShare * h);
    for (int y = 0; y < h;) {
        if (!full(y)) {
            ++y;
            continue;
        }
        int end = y;
        while (end < h && full(end)) ++end;
        if (end - y <= thickest)
            for (int r = y; r < end; ++r) std::fill_n(page.scanLine(r), w, uchar(255));
        y = end;
    }
}

} // namespace

std::vector<QRect> unreadInkBands(const PageInk& ink, const QRect& bounds, const VeskOCRResult& result) {
    const QRect within = bounds.intersected(ink.rect());
    if (within.isEmpty() || result.lines.empty()) return {};
    const int w = ink.size().width(), h = ink.size().height();
    int left = w, right = 0;
    std::vector<bool> read(static_cast<std::size_t>(h), false);
    std::vector<double> heights;
    for (const auto& line : result.lines) {
        left = std::min(left, static_cast<int>(std::floor(line.boundingBox.left() * w)));
        right = std::max(right, static_cast<int>(std::ceil(line.boundingBox.right() * w)));
    }
    const std::vector<QRectF> boxes = readBoxes(result, ink.size());
    for (const QRectF& box : boxes) heights.push_back(box.height() * h);
    if (heights.empty()) return {};
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    const double lineHeight = heights[heights.size() / 2];
    for (const QRectF& box : boxes) {
        const int bottom = static_cast<int>(std::ceil((1.0 - box.top()) * h));
        int top = static_cast<int>(std::floor((1.0 - box.bottom()) * h));
        // A word boxed over two rows or more, reaching up from its own (as
        // the recogniser boxes small text), tells nothing of the rows above.
        if (box.height() * h > kMaxBandLineHeights * lineHeight) top = bottom - static_cast<int>(std::ceil(lineHeight));
        for (int y = std::max(top - 1, 0); y < std::min(bottom + 1, h); ++y) read[static_cast<std::size_t>(y)] = true;
    }
    left = std::clamp(left, within.left(), within.right() + 1);
    right = std::clamp(right, left, within.right() + 1);
    std::vector<QRect> bands;
    auto inkOfRow = [&](int y) {
        int inked = 0;
        for (int x = left; x < right; ++x) inked += ink.inked(x, y);
        return inked;
    };
    auto add = [&](int top, int bottom) {
        const int height = bottom - top;
        if (height < kMinBandLineHeights * lineHeight || height > kMaxBandLineHeights * lineHeight) return;
        if (bands.size() < kMaxBands) bands.push_back(QRect(left, top, right - left, height));
    };
    auto close = [&](int top, int bottom) {
        while (bottom - top > kMaxBandLineHeights * lineHeight) {
            const int from = top + static_cast<int>(std::ceil(kMinCutLineHeights * lineHeight));
            const int to = std::min(bottom - 1, top + static_cast<int>(std::floor(kMaxCutLineHeights * lineHeight)));
            int cut = from, least = inkOfRow(from), most = 0;
            for (int y = from + 1; y <= to; ++y)
                if (const int inked = inkOfRow(y); inked < least) least = inked, cut = y;
            for (int y = top; y < bottom; ++y) most = std::max(most, inkOfRow(y));
            if (least > kMaxCutInkShare * most) return;
            add(top, cut);
            top = cut;
        }
        add(top, bottom);
    };
    int start = -1;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        int inked = 0;
        if (!read[static_cast<std::size_t>(y)])
            for (int x = left; x < right && inked < kMinInkPixelsPerRow; ++x) inked += ink.inked(x, y);
        if (inked >= kMinInkPixelsPerRow) {
            if (start < 0) start = y;
        } else if (start >= 0) {
            close(start, y);
            start = -1;
        }
    }
    if (start >= 0) close(start, within.bottom() + 1);
    return bands;
}

BandPicture bandPicture(const PageInk& ink, const QRect& band) {
    BandPicture picture;
    picture.band = band.intersected(ink.rect());
    picture.scale = kBandScale;
    picture.padding = kBandPaddingPx;
    QImage grey = ink.levels().copy(picture.band);
    if (grey.isNull()) return picture;
    // Dark text on white, whatever the colours were.
    grey.invertPixels();
    const QImage enlarged = grey.scaled(QSize(static_cast<int>(std::lround(grey.width() * picture.scale)),
                                              static_cast<int>(std::lround(grey.height() * picture.scale))),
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
    withoutRules(picture.page);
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

QImage withBoxesErased(const QImage& image, const std::vector<QRect>& boxes) {
    QImage erased = image.convertToFormat(QImage::Format_ARGB32);
    for (const QRect& wanted : boxes) {
        const QRect box = wanted.intersected(erased.rect());
        if (box.isEmpty()) continue;
        const QRect ring = box.adjusted(-1, -1, 1, 1).intersected(erased.rect());
        std::vector<QRgb> around;
        auto take = [&](int x, int y) {
            if (!box.contains(x, y)) around.push_back(erased.pixel(x, y));
        };
        for (int x = ring.left(); x <= ring.right(); ++x) take(x, ring.top()), take(x, ring.bottom());
        for (int y = ring.top() + 1; y < ring.bottom(); ++y) take(ring.left(), y), take(ring.right(), y);
        if (around.empty()) continue; // the box is the whole picture: no ground to tell
        std::sort(around.begin(), around.end());
        QRgb ground = around.front();
        std::size_t best = 0;
        for (std::size_t i = 0; i < around.size();) {
            std::size_t j = i;
            while (j < around.size() && around[j] == around[i]) ++j;
            if (j - i > best) best = j - i, ground = around[i];
            i = j;
        }
        for (int y = box.top(); y <= box.bottom(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(erased.scanLine(y));
            std::fill(row + box.left(), row + box.right() + 1, ground);
        }
    }
    return erased.convertToFormat(image.format());
}

int inkRight(const PageInk& ink, const QRect& band) {
    const QRect rows = band.intersected(ink.rect());
    int right = rows.left();
    for (int y = rows.top(); y <= rows.bottom(); ++y) {
        for (int x = rows.right(); x >= right; --x)
            if (ink.inked(x, y)) {
                right = std::max(right, x + 1);
                break;
            }
    }
    return right;
}

} // namespace glimra::privacy
