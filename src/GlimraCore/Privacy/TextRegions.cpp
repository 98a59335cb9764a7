#include "GlimraCore/Privacy/TextRegions.hpp"

#include <QString>

#include "GlimraCore/Privacy/PageInk.hpp"
#include "GlimraCore/Privacy/PixelBox.hpp"
#include "GlimraCore/Privacy/TerminalPanes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace glimra::privacy {

namespace {

// A pixel whose red, green and blue each lie this close to a ground's is of
// that ground: a terminal's ground is flat, and a dark one (#1E1E1E) stays
// apart from a black desktop.
constexpr int kGroundTolerance = 20;
// The ground is sampled on a ring this far outside a word's box.
constexpr int kRingOffsetPx = 2;
// A ground less tall than this many recognised lines is a row's own.
constexpr double kMaxRowGroundLines = 2.5;
// A band of pixel rows at least this many lines tall, where one colour other
// than the region's ground holds more than this share of each row, is a row's
// ground too, read or not.
constexpr double kMinRowGroundLines = 0.5;
constexpr double kMinRowGroundShare = 0.5;
// A ground's extent reaches over the rows where it holds at least this share
// of its width: a pane's divider of a status row's colour, joined to it, is
// no part of that row's ground.
constexpr double kMinExtentRowShare = 0.25;
// A region's ground is a rectangle: its colour reaches within this many
// pixels of both sides of its extent on most rows. Grounds drawn behind runs
// of cells (an error's or a match's mark on words of several rows) reach
// that far on fewer than kMinSpanningRowShare of them: no region, their
// colour is ground where they lie. A ground whose rows end short of a side
// along one straight edge for more than kMaxStraightShortLines lines is a
// pane joined to another ground (past a status row's end), no mark.
constexpr int kMaxEdgeStepPx = 2;
constexpr double kMinSpanningRowShare = 0.6;
constexpr double kMaxStraightShortLines = 3;
constexpr int kCellGround = -2;
// A patch of a mark's colour less tall than this share of a line is a glyph's stroke.
constexpr double kMinMarkRowShare = 0.8;
// A glyph's stroke is at most this many pixels wide between two pixels of
// the ground drawn behind it.
constexpr int kMaxStrokePx = 2;
// Glyphs on a mark stay ink on the ground around it when their colour lies
// at least this far from it (white or black glyphs on a dark or light page).
constexpr int kMinMarkedGlyphContrast = 128;
// A monospaced character's cell is at least this share of its word box's
// height wide; a box narrower than that for its text holds only part of it.
constexpr double kMinCellHeightShare = 0.4;
// A word beside a rule starts (or ends) at most this many cells from it;
// the pieces moved past the rule keep a pixel off it.
constexpr double kMaxRuleGapCells = 1.5;

// A region lies in another when at least this share of it does.
constexpr double kMinHeldShare = 0.5;
// A ground inside a region of another ground, up to this many lines tall,
// whose rows of pixels end more than this share of a line apart on either
// side, is cells drawn on a colour of their own (`cat` of a file printed on
// a background): rows of its page, not a window, which is a rectangle.
constexpr double kMaxCellGroundLines = 8;
constexpr double kMinRaggedEdgeLines = 0.75;
// A region held by another of its ground is one of that region's panes when
// each of the two holds at least this share of the other's area.
constexpr double kMinClosedPaneShare = 0.9;

qint64 area(const QRect& r) { return qint64(r.width()) * r.height(); }

// The boxes of the recognised words (a line's own box where it has none).
std::vector<QRect> wordBoxes(const VeskOCRResult& result, QSize size) {
    std::vector<QRect> boxes;
    for (const auto& line : result.lines) {
        if (line.text.empty()) continue;
        if (line.words.empty()) boxes.push_back(pixelBox(line.boundingBox, size));
        for (const auto& word : line.words)
            if (!word.text.empty()) boxes.push_back(pixelBox(word.boundingBox, size));
    }
    return boxes;
}

// The median height (pixels) of the recognised lines whose middles lie in
// `bounds`; 0 when none does.
double medianLineHeight(const VeskOCRResult& result, QSize size, const QRect& bounds) {
    std::vector<double> heights;
    for (const auto& line : result.lines) {
        const QRect box = pixelBox(line.boundingBox, size);
        if (!line.text.empty() && bounds.contains(box.center()))
            heights.push_back(line.boundingBox.height() * size.height());
    }
    if (heights.empty()) return 0;
    std::nth_element(heights.begin(), heights.begin() + std::ptrdiff_t(heights.size() / 2), heights.end());
    return heights[heights.size() / 2];
}

// A ground's extent, the share of its rows of pixels it spans from side to
// side, and the most rows in a row it falls short of one side on, ending
// along one straight edge.
struct Extent {
    QRect bounds;
    double spanningRows = 0;
    int longestShortRun = 0;
};

class GroundLabels {
public:
    explicit GroundLabels(const QImage& picture)
        : picture_(picture), width_(picture.width()), pixels_(picture.constBits()), stride_(picture.bytesPerLine()),
          labels_(static_cast<std::size_t>(picture.width()) * picture.height(), -1) {}

    int labelAt(QPoint p) const { return labels_[index(p)]; }

    // Labels every pixel of `ground`'s colour connected to `seed` (four
    // neighbours) and returns their extent, less the rows above and below
    // where they hold little of its width. The fill goes by runs along rows:
    // a ground is most of a screen, and a pixel at a time is slow there.
    Extent fill(QPoint seed, QRgb ground, int label) {
        const int width = picture_.width(), height = picture_.height();
        int left = seed.x(), right = seed.x(), top = seed.y(), bottom = seed.y();
        std::vector<int> perRow(static_cast<std::size_t>(height), 0);
        std::vector<int> rowFirst(static_cast<std::size_t>(height), width),
            rowLast(static_cast<std::size_t>(height), -1);
        auto open = [&](int x, int y) { return labels_[index(x, y)] < 0 && isGround(x, y, ground); };
        // A pixel of each run not labelled yet, from the rows next to a labelled one.
        std::vector<QPoint> pending{seed};
        while (!pending.empty()) {
            const QPoint p = pending.back();
            pending.pop_back();
            const int y = p.y();
            if (labels_[index(p.x(), y)] >= 0) continue;
            int a = p.x(), b = p.x();
            while (a > 0 && open(a - 1, y)) --a;
            while (b + 1 < width && open(b + 1, y)) ++b;
            std::fill_n(labels_.begin() + std::ptrdiff_t(index(a, y)), b - a + 1, label);
            perRow[static_cast<std::size_t>(y)] += b - a + 1;
            rowFirst[static_cast<std::size_t>(y)] = std::min(rowFirst[static_cast<std::size_t>(y)], a);
            rowLast[static_cast<std::size_t>(y)] = std::max(rowLast[static_cast<std::size_t>(y)], b);
            left = std::min(left, a), right = std::max(right, b);
            top = std::min(top, y), bottom = std::max(bottom, y);
            for (const int next : {y - 1, y + 1}) {
                if (next < 0 || next >= height) continue;
                for (int x = a; x <= b; ++x) {
                    if (!open(x, next)) continue;
                    pending.emplace_back(x, next);
                    while (x < b && open(x + 1, next)) ++x;
                }
            }
        }
        const int extentWidth = right - left + 1;
        auto holds = [&](int y) { return perRow[static_cast<std::size_t>(y)] >= kMinExtentRowShare * extentWidth; };
        while (top < bottom && !holds(top)) ++top;
        while (bottom > top && !holds(bottom)) --bottom;
        // Rows short of a side along one straight edge: a run of them is a
        // rectangle's (a pane's) side, not the ends of a mark's rows of cells.
        int spanning = 0, longestShort = 0;
        int shortOfLeft = 0, shortOfRight = 0, leftEdge = -1, rightEdge = -1;
        for (int y = top; y <= bottom; ++y) {
            const int first = rowFirst[static_cast<std::size_t>(y)], last = rowLast[static_cast<std::size_t>(y)];
            const bool reachesLeft = first <= left + kMaxEdgeStepPx, reachesRight = last >= right - kMaxEdgeStepPx;
            spanning += reachesLeft && reachesRight;
            const bool alongLeft = !reachesLeft && shortOfLeft > 0 && std::abs(first - leftEdge) <= kMaxEdgeStepPx;
            shortOfLeft = reachesLeft ? 0 : alongLeft ? shortOfLeft + 1 : 1;
            if (!alongLeft) leftEdge = first;
            const bool alongRight = !reachesRight && shortOfRight > 0 && std::abs(last - rightEdge) <= kMaxEdgeStepPx;
            shortOfRight = reachesRight ? 0 : alongRight ? shortOfRight + 1 : 1;
            if (!alongRight) rightEdge = last;
            longestShort = std::max({longestShort, shortOfLeft, shortOfRight});
        }
        return {QRect(QPoint(left, top), QPoint(right, bottom)), double(spanning) / (bottom - top + 1), longestShort};
    }

    // The first and last column of each row of pixels in `extent` labelled
    // `label`, top to bottom; {-1, -1} where a row holds none.
    std::vector<std::pair<int, int>> rowSpans(const QRect& extent, int label) const {
        std::vector<std::pair<int, int>> spans;
        for (int y = extent.top(); y <= extent.bottom(); ++y) {
            int first = -1, last = -1;
            for (int x = extent.left(); x <= extent.right(); ++x)
                if (labels_[index(x, y)] == label) {
                    if (first < 0) first = x;
                    last = x;
                }
            spans.emplace_back(first, last);
        }
        return spans;
    }

    bool isGround(int x, int y, QRgb ground) const {
        return PageInk::colourDistance(reinterpret_cast<const QRgb*>(pixels_ + std::ptrdiff_t(y) * stride_)[x],
                                       ground) <= kGroundTolerance;
    }

private:
    std::size_t index(QPoint p) const { return index(p.x(), p.y()); }
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

    // The picture's size and pixels, kept out of QImage's calls in the fill.
    const QImage& picture_;
    int width_;
    const uchar* pixels_;
    qsizetype stride_;
    std::vector<int> labels_;
};

// The colour most pixels of the ring around `box` have, and one of them.
std::optional<std::pair<QRgb, QPoint>> groundAround(const QImage& picture, const QRect& box) {
    const QRect ring = box.adjusted(-kRingOffsetPx, -kRingOffsetPx, kRingOffsetPx, kRingOffsetPx);
    std::map<QRgb, std::pair<int, QPoint>> colours;
    auto sample = [&](int x, int y) {
        if (!picture.rect().contains(x, y)) return;
        auto& [count, at] = colours[reinterpret_cast<const QRgb*>(picture.constScanLine(y))[x] | 0xFF000000u];
        if (count++ == 0) at = QPoint(x, y);
    };
    for (int x = ring.left(); x <= ring.right(); ++x) sample(x, ring.top()), sample(x, ring.bottom());
    for (int y = ring.top() + 1; y < ring.bottom(); ++y) sample(ring.left(), y), sample(ring.right(), y);
    if (colours.empty()) return std::nullopt;
    const auto most = std::max_element(colours.begin(), colours.end(),
                                       [](const auto& a, const auto& b) { return a.second.first < b.second.first; });
    return std::pair<QRgb, QPoint>{most->first, most->second.second};
}

// The colour most pixels of row `y` in [left, right] have, when it is not
// `ground` and holds more than `kMinRowGroundShare` of them.
std::optional<QRgb> rowGroundAt(const QImage& picture, int y, int left, int right, QRgb ground) {
    const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    const int width = right - left + 1;
    int onGround = 0;
    for (int x = left; x <= right; ++x) onGround += PageInk::colourDistance(row[x], ground) <= kGroundTolerance;
    if (onGround >= kMinRowGroundShare * width) return std::nullopt;
    // The colour more than half the pixels have, if any (a majority vote).
    QRgb candidate = 0;
    int lead = 0;
    for (int x = left; x <= right; ++x) {
        const QRgb pixel = row[x] | 0xFF000000u;
        if (lead == 0) candidate = pixel;
        lead += pixel == candidate ? 1 : -1;
    }
    int count = 0;
    for (int x = left; x <= right; ++x) count += (row[x] | 0xFF000000u) == candidate;
    if (count <= kMinRowGroundShare * width) return std::nullopt;
    return candidate;
}

// The bands of rows inside `area` (on `ground`) drawn on a flat colour of
// their own, a row or two of text tall, each as wide as that colour reaches.
void addRowGrounds(const QImage& picture, const QRect& area, QRgb ground, double lineHeight,
                   std::vector<TextRegion>& rows) {
    if (lineHeight <= 0) return;
    const QRect within = area.intersected(picture.rect());
    for (int y = within.top(); y <= within.bottom();) {
        const auto colour = rowGroundAt(picture, y, within.left(), within.right(), ground);
        if (!colour) {
            ++y;
            continue;
        }
        int end = y;
        while (end < within.bottom()) {
            const auto next = rowGroundAt(picture, end + 1, within.left(), within.right(), ground);
            if (!next || PageInk::colourDistance(*next, *colour) > kGroundTolerance) break;
            ++end;
        }
        const int height = end - y + 1;
        if (height >= kMinRowGroundLines * lineHeight && height < kMaxRowGroundLines * lineHeight) {
            int left = within.right(), right = within.left();
            for (int row = y; row <= end; ++row) {
                const QRgb* pixels = reinterpret_cast<const QRgb*>(picture.constScanLine(row));
                for (int x = within.left(); x <= within.right(); ++x)
                    if (PageInk::colourDistance(pixels[x], *colour) <= kGroundTolerance)
                        left = std::min(left, x), right = std::max(right, x);
            }
            rows.push_back({QRect(QPoint(left, y), QPoint(right, end)), *colour});
        }
        y = end + 1;
    }
}

// A pane whose rules reach the picture's edge (a grab that cut off the
// window's top row of pixels) closes its ground off from the rest of the
// window's: that ground became a region of its own, inside the split one and
// of its colour, and the split one no longer counts as innermost. Such
// regions are dropped where the region holding them splits into panes one of
// which each of them is, so the window is split whole, as an uncut grab is.
void dropClosedPanes(const QImage& picture, const VeskOCRResult& result, std::vector<TextRegion>& regions) {
    std::vector<bool> closed(regions.size(), false);
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const TextRegion& outer = regions[i];
        std::vector<std::size_t> held;
        for (std::size_t j = 0; j < regions.size(); ++j) {
            const QRect& inner = regions[j].bounds;
            if (j != i && area(inner) < area(outer.bounds) &&
                area(inner.intersected(outer.bounds)) >= kMinHeldShare * double(area(inner)))
                held.push_back(j);
        }
        const bool sameGround = std::all_of(held.begin(), held.end(), [&](std::size_t j) {
            return PageInk::colourDistance(regions[j].ground, outer.ground) <= kGroundTolerance;
        });
        if (held.empty() || !sameGround) continue;
        const double lineHeight = medianLineHeight(result, picture.size(), outer.bounds);
        std::vector<TextRegion> rows;
        addRowGrounds(picture, outer.bounds, outer.ground, lineHeight, rows);
        const PaneSplit split = findPanes(picture, outer, rows, lineHeight);
        const bool allPanes = !split.panes.empty() && std::all_of(held.begin(), held.end(), [&](std::size_t j) {
            const QRect& inner = regions[j].bounds;
            return std::any_of(split.panes.begin(), split.panes.end(), [&](const QRect& pane) {
                const double common = double(area(inner.intersected(pane)));
                return common >= kMinClosedPaneShare * double(area(inner)) &&
                       common >= kMinClosedPaneShare * double(area(pane));
            });
        });
        if (allPanes)
            for (const std::size_t j : held) closed[j] = true;
    }
    for (std::size_t i = regions.size(); i-- > 0;)
        if (closed[i]) regions.erase(regions.begin() + std::ptrdiff_t(i));
}

// A glyph a divider may be read as.
bool readsAsRule(QChar c) { return QStringLiteral("|\u2502\u2503\u00A6!lI1:[]").contains(c); }

// The pieces of a monospaced word across one of `rules`, its characters a
// cell each across `box` (pixels): runs of them in one region, the one on
// the rule dropped when it reads as the rule's glyph.
std::vector<VeskOCRWord> splitAtRules(const QString& text, const QRect& box, const std::vector<TextRegion>& regions,
                                      const std::vector<QRect>& rules, QSize size) {
    const double cell = double(box.width()) / text.size();
    const double middle = box.center().y();
    std::vector<VeskOCRWord> pieces;
    QString piece;
    int pieceRegion = -2, pieceFirst = 0;
    auto flush = [&](int end) {
        QString trimmed = piece;
        int first = pieceFirst, last = end;
        while (!trimmed.isEmpty() && (trimmed.front() == u'_' || trimmed.front().isSpace()))
            trimmed.remove(0, 1), ++first;
        while (!trimmed.isEmpty() && (trimmed.back() == u'_' || trimmed.back().isSpace())) trimmed.chop(1), --last;
        if (!trimmed.isEmpty()) {
            const double left = box.left() + first * cell, right = box.left() + (last + 1) * cell;
            pieces.push_back({trimmed.toStdString(), normalisedBox(left, right, box, size)});
        }
        piece.clear();
        pieceRegion = -2;
    };
    for (int i = 0; i < text.size(); ++i) {
        const double centre = box.left() + (i + 0.5) * cell;
        double x = centre;
        bool onRule = false;
        for (const QRect& rule : rules) {
            if (rule.top() > middle || rule.bottom() < middle) continue;
            const double ruleMiddle = (rule.left() + rule.right() + 1) / 2.0;
            if (std::abs(centre - ruleMiddle) >= (rule.width() + cell) / 2.0) continue;
            onRule = true;
            // A character beside the rule goes with the pane on its side.
            x = centre < ruleMiddle ? rule.left() - 1 : rule.right() + 1;
        }
        if (onRule && readsAsRule(text[i])) {
            flush(i - 1);
            continue;
        }
        const int region = regionOf(regions, QRectF(x, middle, 0, 0));
        if (region != pieceRegion) {
            flush(i - 1);
            pieceRegion = region;
            pieceFirst = i;
        }
        piece += text[i];
    }
    flush(int(text.size()) - 1);
    return pieces;
}

// A word read across a rule but boxed on its characters on one side only
// ("-aZk3Qp9WxYzT|9f3c2al" boxed on "9f3c2al" beside the rule): the box is
// too narrow for the whole text and as wide as the part past the divider's
// glyph. That part keeps the box; the rest lies in cells of the same width
// on the rule's far side. Nothing when the word is no such one.
std::optional<std::vector<VeskOCRWord>> splitBesideRule(const QString& text, const QRect& box,
                                                        const std::vector<QRect>& rules, QSize size) {
    auto isDivider = [](QChar c) { return QStringLiteral("|\u2502\u2503\u00A6").contains(c); };
    const double minCell = kMinCellHeightShare * box.height();
    if (box.isEmpty() || text.size() < 2 || double(box.width()) / text.size() >= minCell) return std::nullopt;
    const double middle = box.center().y();
    auto wordAt = [&](const QString& part, double left, double right) {
        return VeskOCRWord{part.toStdString(), normalisedBox(left, right, box, size)};
    };
    for (const QRect& rule : rules) {
        if (rule.top() > middle || rule.bottom() < middle) continue;
        // The rule on the box's left: the text up to the first divider glyph lies left of it.
        const auto first = std::find_if(text.begin(), text.end(), isDivider) - text.begin();
        if (first < text.size() - 1 && box.left() > rule.right()) {
            const double cell = double(box.width()) / double(text.size() - first - 1);
            if (cell >= minCell && box.left() - rule.right() - 1 <= kMaxRuleGapCells * cell) {
                std::vector<VeskOCRWord> pieces;
                if (first > 0)
                    pieces.push_back(wordAt(text.left(first), rule.left() - 1 - first * cell, rule.left() - 1));
                pieces.push_back(wordAt(text.mid(first + 1), box.left(), box.right() + 1));
                return pieces;
            }
        }
        // The rule on its right: the text after the last divider glyph lies right of it.
        const auto last = std::find_if(text.rbegin(), text.rend(), isDivider).base() - text.begin() - 1;
        if (last > 0 && last < text.size() && box.right() < rule.left()) {
            const double cell = double(box.width()) / double(last);
            if (cell >= minCell && rule.left() - box.right() - 1 <= kMaxRuleGapCells * cell) {
                std::vector<VeskOCRWord> pieces{wordAt(text.left(last), box.left(), box.right() + 1)};
                const auto after = text.size() - last - 1;
                if (after > 0)
                    pieces.push_back(wordAt(text.mid(last + 1), rule.right() + 2, rule.right() + 2 + after * cell));
                return pieces;
            }
        }
    }
    return std::nullopt;
}

// Whether the ground labelled `label` within `extent` lies behind glyphs
// that stay plain ink measured from the ground around it (`around`): the
// strokes it encloses along a row (at most kMaxStrokePx wide) are mostly of
// a colour far from that ground. Inverse video draws its glyphs in or near
// the colour of the ground around it: those stay a region of their own.
bool marksCellsOfItsOwn(const QImage& picture, const GroundLabels& labels, const QRect& extent, int label,
                        QRgb around) {
    std::map<QRgb, int> strokes;
    for (int y = extent.top(); y <= extent.bottom(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        int lastLabelled = -1;
        for (int x = extent.left(); x <= extent.right(); ++x) {
            if (labels.labelAt({x, y}) != label) continue;
            if (lastLabelled >= 0 && x - lastLabelled - 1 <= kMaxStrokePx)
                for (int i = lastLabelled + 1; i < x; ++i) ++strokes[row[i] | 0xFF000000u];
            lastLabelled = x;
        }
    }
    if (strokes.empty()) return false;
    const QRgb stroke = std::max_element(strokes.begin(), strokes.end(), [](const auto& a, const auto& b) {
                            return a.second < b.second;
                        })->first;
    return PageInk::colourDistance(stroke, around) >= kMinMarkedGlyphContrast;
}

} // namespace

std::vector<TextRegion> TextGrounds::all() const {
    std::vector<TextRegion> both;
    std::copy_if(regions.begin(), regions.end(), std::back_inserter(both),
                 [](const TextRegion& region) { return region.paneOf < 0; });
    both.insert(both.end(), rows.begin(), rows.end());
    return both;
}

std::vector<TextRegion> findTextRegions(const QImage& picture, const VeskOCRResult& result) {
    return findTextGrounds(picture, result).regions;
}

TextGrounds findTextGrounds(const QImage& image, const VeskOCRResult& result) {
    if (image.isNull()) return {};
    const QImage picture = image.convertToFormat(QImage::Format_RGB32);
    const double lineHeight = medianLineHeight(result, picture.size(), picture.rect());
    GroundLabels labels(picture);
    // Each component of one ground, and the region it became once a word
    // was seen lying on it (-1: none yet).
    struct Component {
        Extent extent;
        QRgb ground;
        int region = -1;
        int label = -1;
        bool row = false;
    };
    std::vector<Component> components;
    TextGrounds grounds;
    for (const QRect& box : wordBoxes(result, picture.size())) {
        if (box.isEmpty()) continue;
        const auto ground = groundAround(picture, box);
        if (!ground) continue;
        int label = labels.labelAt(ground->second);
        if (label < 0) {
            label = int(components.size());
            Extent extent = labels.fill(ground->second, ground->first, label);
            // A fill may run from a row drawn on a near colour into the page
            // around it: the ground is the colour most of its extent has.
            QRgb colour = ground->first;
            if (const QRgb most = PageInk::groundOf(picture, extent.bounds);
                PageInk::colourDistance(most, colour) <= kGroundTolerance)
                colour = most;
            components.push_back({std::move(extent), colour, -1, label});
        }
        Component& component = components[static_cast<std::size_t>(label)];
        // The ground must hold the word: not a gradient's or a picture's patch
        // beside it, nor a window's edge read as a sign.
        if (component.region != -1 || !component.extent.bounds.contains(box.adjusted(1, 1, -1, -1))) continue;
        const bool row = component.extent.bounds.height() < kMaxRowGroundLines * lineHeight;
        if (const auto around = groundAround(picture, component.extent.bounds);
            around && component.extent.spanningRows < kMinSpanningRowShare &&
            component.extent.longestShortRun <= kMaxStraightShortLines * lineHeight &&
            marksCellsOfItsOwn(picture, labels, component.extent.bounds, label, around->first)) {
            component.region = kCellGround;
            grounds.cells.push_back({component.extent.bounds, component.ground});
            continue;
        }
        auto& into = row ? grounds.rows : grounds.regions;
        component.region = int(into.size());
        component.row = row;
        into.push_back({component.extent.bounds, component.ground});
    }
    // The same mark on cells no word was read on: every other patch of its
    // colour at least a row of cells tall.
    const std::size_t marked = grounds.cells.size();
    for (std::size_t i = 0; i < marked; ++i) {
        const QRgb colour = grounds.cells[i].ground;
        if (std::any_of(grounds.cells.begin(), grounds.cells.begin() + std::ptrdiff_t(i), [&](const TextRegion& other) {
                return PageInk::colourDistance(other.ground, colour) <= kGroundTolerance;
            }))
            continue;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                if (labels.labelAt({x, y}) >= 0 || !labels.isGround(x, y, colour)) continue;
                const int label = int(components.size());
                components.push_back({labels.fill({x, y}, colour, label), colour, kCellGround, label});
                const QRect& extent = components.back().extent.bounds;
                if (extent.height() >= kMinMarkRowShare * lineHeight) grounds.cells.push_back({extent, colour});
            }
    }
    // Cells drawn on a ground of their own a few rows tall, inside a region
    // of another ground, are rows of that region's page: each band of pixel
    // rows that reaches as far on both sides is a row ground of its own.
    std::vector<bool> cellRows(grounds.regions.size(), false);
    for (const Component& component : components) {
        const QRect& extent = component.extent.bounds;
        if (component.region < 0 || component.row || extent.height() >= kMaxCellGroundLines * lineHeight) continue;
        const bool inside = std::any_of(grounds.regions.begin(), grounds.regions.end(), [&](const TextRegion& other) {
            return other.bounds != extent && area(other.bounds) > area(extent) &&
                   PageInk::colourDistance(other.ground, component.ground) > kGroundTolerance &&
                   other.bounds.contains(extent);
        });
        if (!inside) continue;
        const auto spans = labels.rowSpans(extent, component.label);
        const double ragged = kMinRaggedEdgeLines * lineHeight;
        int minLeft = extent.right(), maxLeft = extent.left(), minRight = extent.right(), maxRight = extent.left();
        for (const auto& [first, last] : spans) {
            if (first < 0) continue;
            minLeft = std::min(minLeft, first), maxLeft = std::max(maxLeft, first);
            minRight = std::min(minRight, last), maxRight = std::max(maxRight, last);
        }
        if (maxLeft - minLeft <= ragged && maxRight - minRight <= ragged) continue;
        cellRows[std::size_t(component.region)] = true;
        for (std::size_t y = 0; y < spans.size();) {
            if (spans[y].first < 0) {
                ++y;
                continue;
            }
            std::size_t end = y;
            int left = spans[y].first, right = spans[y].second;
            while (end + 1 < spans.size() && spans[end + 1].first >= 0 &&
                   std::abs(spans[end + 1].first - spans[y].first) <= ragged &&
                   std::abs(spans[end + 1].second - spans[y].second) <= ragged) {
                ++end;
                left = std::min(left, spans[end].first), right = std::max(right, spans[end].second);
            }
            grounds.rows.push_back(
                {QRect(QPoint(left, extent.top() + int(y)), QPoint(right, extent.top() + int(end))), component.ground});
            y = end + 1;
        }
    }
    for (std::size_t i = grounds.regions.size(); i-- > 0;)
        if (cellRows[i]) grounds.regions.erase(grounds.regions.begin() + std::ptrdiff_t(i));
    // Rows on grounds of their own the recogniser may not have read, in
    // regions holding no other (a desktop's rows cross its windows).
    if (grounds.regions.empty())
        addRowGrounds(picture, picture.rect(), PageInk::groundOf(picture, picture.rect()), lineHeight, grounds.rows);
    // A region that holds no other is split into rows and panes. A desktop's
    // ground reaching under a window's corner is none it holds: most of it
    // lies outside.
    dropClosedPanes(picture, result, grounds.regions);
    std::vector<std::size_t> innermost;
    for (std::size_t i = 0; i < grounds.regions.size(); ++i) {
        const QRect& outer = grounds.regions[i].bounds;
        const auto inside = regionsInside(grounds.regions, int(i));
        if (std::none_of(inside.begin(), inside.end(), [&](const QRect& other) {
                return area(other.intersected(outer)) >= kMinHeldShare * double(area(other));
            }))
            innermost.push_back(i);
    }
    // A region's rows and panes are measured by its own lines: windows of
    // several sizes of text share a desktop.
    std::vector<double> regionLineHeights;
    for (const std::size_t i : innermost) {
        const double own = medianLineHeight(result, picture.size(), grounds.regions[i].bounds);
        regionLineHeights.push_back(own > 0 ? own : lineHeight);
    }
    for (std::size_t k = 0; k < innermost.size(); ++k)
        addRowGrounds(picture, grounds.regions[innermost[k]].bounds, grounds.regions[innermost[k]].ground,
                      regionLineHeights[k], grounds.rows);
    for (std::size_t k = 0; k < innermost.size(); ++k) {
        const std::size_t i = innermost[k];
        const TextRegion region = grounds.regions[i];
        const PaneSplit split = findPanes(picture, region, grounds.rows, regionLineHeights[k]);
        for (std::size_t p = 0; p < split.panes.size(); ++p)
            grounds.regions.push_back(
                {split.panes[p], region.ground, int(i), p < split.rules.size() ? split.rules[p].left() : -1});
        grounds.rules.insert(grounds.rules.end(), split.rules.begin(), split.rules.end());
    }
    return grounds;
}

int regionOf(const std::vector<TextRegion>& regions, const QRectF& box) {
    int best = -1;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const QRect& bounds = regions[i].bounds;
        if (!QRectF(bounds.left(), bounds.top(), bounds.width(), bounds.height()).contains(box.center())) continue;
        if (best < 0 || area(bounds) < area(regions[static_cast<std::size_t>(best)].bounds)) best = int(i);
    }
    return best;
}

std::vector<QRect> regionsInside(const std::vector<TextRegion>& regions, int region) {
    std::vector<QRect> inside;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        if (region < 0) {
            inside.push_back(regions[i].bounds);
            continue;
        }
        const QRect& outer = regions[static_cast<std::size_t>(region)].bounds;
        if (int(i) != region && regions[i].bounds.intersects(outer) && area(regions[i].bounds) < area(outer))
            inside.push_back(regions[i].bounds);
    }
    return inside;
}

VeskOCRResult splitAtRegionEdges(const VeskOCRResult& result, const std::vector<TextRegion>& regions,
                                 const PageInk& ink, const std::vector<QRect>& rules) {
    if (regions.empty()) return result;
    const QSize size = ink.size();
    // A run of the word's columns in one region, and the columns in it that hold ink.
    struct Segment {
        int region, first, last;
        int inkFirst = -1, inkLast = -1, inked = 0;
    };
    VeskOCRResult out = result;
    for (auto& line : out.lines) {
        bool changed = false;
        std::vector<VeskOCRWord> words;
        for (const auto& word : line.words) {
            const QRect box = pixelBox(word.boundingBox, size).intersected(ink.rect());
            const double middle = box.center().y();
            auto regionAtColumn = [&](int x) { return regionOf(regions, QRectF(x, middle, 1, 0)); };
            if (const auto pieces = splitBesideRule(QString::fromStdString(word.text), box, rules, size)) {
                words.insert(words.end(), pieces->begin(), pieces->end());
                changed = true;
                continue;
            }
            if (box.isEmpty() || regionAtColumn(box.left()) == regionAtColumn(box.right())) {
                words.push_back(word);
                continue;
            }
            if (const QString text = QString::fromStdString(word.text);
                std::any_of(rules.begin(), rules.end(), [&](const QRect& rule) { return rule.intersects(box); })) {
                const auto pieces = splitAtRules(text, box, regions, rules, size);
                words.insert(words.end(), pieces.begin(), pieces.end());
                changed = true;
                continue;
            }
            std::vector<Segment> segments;
            for (int x = box.left(); x <= box.right(); ++x) {
                const int region = regionAtColumn(x);
                if (segments.empty() || segments.back().region != region) segments.push_back({region, x, x});
                Segment& at = segments.back();
                at.last = x;
                bool inked = false;
                for (int y = box.top(); y <= box.bottom() && !inked; ++y) inked = ink.inked(x, y);
                if (!inked) continue;
                if (at.inkFirst < 0) at.inkFirst = x;
                at.inkLast = x;
                ++at.inked;
            }
            std::erase_if(segments, [](const Segment& s) { return s.inked == 0; });
            const QString text = QString::fromStdString(word.text);
            if (segments.size() < 2 || text.size() < 2) {
                words.push_back(word);
                continue;
            }
            // Characters go as the columns holding ink do: a frame between
            // two windows is a column or two, however far apart.
            int inkWidth = 0;
            for (const auto& segment : segments) inkWidth += segment.inked;
            int taken = 0, widthSoFar = 0;
            for (const auto& segment : segments) {
                widthSoFar += segment.inked;
                const int until = int(std::lround(double(text.size()) * widthSoFar / inkWidth));
                QString piece = text.mid(taken, until - taken);
                taken = until;
                // The gap the recogniser read between the windows.
                while (!piece.isEmpty() && (piece.front() == u'_' || piece.front().isSpace())) piece.remove(0, 1);
                while (!piece.isEmpty() && (piece.back() == u'_' || piece.back().isSpace())) piece.chop(1);
                if (piece.isEmpty()) continue;
                words.push_back({piece.toStdString(), normalisedBox(segment.inkFirst, segment.inkLast + 1, box, size)});
            }
            changed = true;
        }
        if (!changed) continue;
        std::string text;
        for (const auto& word : words) text += (text.empty() ? "" : " ") + word.text;
        line.text = std::move(text);
        line.words = std::move(words);
    }
    return out;
}

VeskOCRResult linesInRegion(const VeskOCRResult& result, const std::vector<TextRegion>& regions, int region,
                            QSize imageSize) {
    const double w = imageSize.width(), h = imageSize.height();
    auto regionAt = [&](const QRectF& normalised) {
        return regionOf(regions, QRectF(normalised.left() * w, (1.0 - normalised.bottom()) * h, normalised.width() * w,
                                        normalised.height() * h));
    };
    std::vector<VeskOCRLine> lines;
    for (const auto& line : result.lines) {
        if (line.words.empty()) {
            if (regionAt(line.boundingBox) == region) lines.push_back(line);
            continue;
        }
        std::vector<VeskOCRWord> words;
        for (const auto& word : line.words)
            if (regionAt(word.boundingBox) == region) words.push_back(word);
        if (words.size() == line.words.size()) {
            lines.push_back(line);
            continue;
        }
        if (words.empty()) continue;
        std::string text;
        double left = words.front().boundingBox.left(), right = words.front().boundingBox.right();
        for (const auto& word : words) {
            text += (text.empty() ? "" : " ") + word.text;
            left = std::min(left, word.boundingBox.left());
            right = std::max(right, word.boundingBox.right());
        }
        VeskOCRLine part(std::move(text), QRectF(left, line.boundingBox.top(), right - left, line.boundingBox.height()),
                         line.confidence);
        part.words = std::move(words);
        lines.push_back(std::move(part));
    }
    return VeskOCRResult(std::move(lines));
}

} // namespace glimra::privacy
