#include "GlimraCore/Privacy/SensitiveLineInk.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace glimra::privacy {

namespace {

// A line with no neighbour on one side takes ink this many of its heights
// away from its middle as its own, halfway.
constexpr double kLonelyNeighbourLineHeights = 1.5;
// A thin horizontal stroke ("_") is at most this high and at least this
// wide, in line heights, and goes with a line whose ink lies at most this
// far above it.
constexpr double kMaxStrokeLineHeights = 0.12;
constexpr double kMinStrokeWidthLineHeights = 0.35;
constexpr double kStrokeReachLineHeights = 0.3;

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

InkPieces inkPieces(const PageInk& page, const QRect& area, const QRect& columns) {
    InkPieces ink;
    ink.area = area;
    ink.labels.assign(static_cast<std::size_t>(area.width()) * area.height(), -1);
    auto index = [&](int x, int y) {
        return static_cast<std::size_t>((y - area.top()) * area.width() + (x - area.left()));
    };
    auto inked = [&](int x, int y) { return page.inked(x, y); };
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

QRect fitToLineInk(const PageInk& page, const QRect& cover, const QRect& line, const std::vector<QRect>& neighbours) {
    const QRect columns = cover.intersected(page.rect());
    if (columns.isEmpty() || line.isEmpty()) return cover;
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
    const int first = std::max(0, int(std::floor(above))),
              last = std::min(page.size().height() - 1, int(std::ceil(below)));
    if (last < first) return cover;

    // Pieces are found a line height beyond the cover's sides, so a stroke
    // the cover's edge cuts is still seen whole.
    const int margin = int(std::ceil(line.height()));
    const QRect area(QPoint(std::max(0, columns.left() - margin), first),
                     QPoint(std::min(page.size().width() - 1, columns.right() + margin), last));
    const InkPieces ink = inkPieces(page, area, columns);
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
