#include "GlimraCore/Privacy/SensitiveLineLayout.hpp"

#include <algorithm>
#include <cmath>

namespace glimra::privacy {

namespace {

// A terminal wraps only lines that fill its width; shorter lines that end
// near the edge of a short column are not taken for wrapped ones, but on a
// grid that tells how short a wrapped line may be.
constexpr int kMinWrappedLineCharacters = 40;
// How far, in characters, a wrapped line may stop short of its column's
// right edge, and its continuation start right of its left edge.
constexpr double kEdgeToleranceCharacters = 1.5;
// The widest gap between a wrapped line and its continuation, in line heights.
constexpr double kMaxWrapGapLineHeights = 0.8;

bool shareWidth(const QRectF& a, const QRectF& b) { return a.left() < b.right() && b.left() < a.right(); }

} // namespace

std::vector<VerticalRoom> verticalRoom(const std::vector<PlacedLine>& lines) {
    std::vector<VerticalRoom> rooms(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QRectF& own = lines[i].box;
        const double centre = own.center().y();
        for (std::size_t j = 0; j < lines.size(); ++j) {
            const QRectF& other = lines[j].box;
            if (j == i || !shareWidth(own, other)) continue;
            if (other.bottom() <= centre)
                rooms[i].top = std::max(rooms[i].top, std::min((other.bottom() + own.top()) / 2, own.top()));
            else if (other.top() >= centre)
                rooms[i].bottom = std::min(rooms[i].bottom, std::max((other.top() + own.bottom()) / 2, own.bottom()));
        }
    }
    return rooms;
}

std::optional<std::size_t> wrappedContinuation(const std::vector<PlacedLine>& lines, std::size_t index) {
    const PlacedLine& line = lines.at(index);
    if (line.characters < line.minWrapCharacters.value_or(kMinWrappedLineCharacters) || line.box.width() <= 0)
        return std::nullopt;
    const double tolerance = kEdgeToleranceCharacters * line.box.width() / line.characters;
    if (line.fillsItsRow) {
        if (!*line.fillsItsRow) return std::nullopt;
    } else {
        double columnRight = line.box.right();
        for (const auto& other : lines)
            if (std::abs(other.box.left() - line.box.left()) <= tolerance)
                columnRight = std::max(columnRight, other.box.right());
        if (line.box.right() < columnRight - tolerance) return std::nullopt;
    }

    auto sharesWidth = [](const QRectF& a, const QRectF& b) { return a.left() < b.right() && b.left() < a.right(); };
    // A line below that shares no width with this one but lies under a line
    // left of it on its row carries on that line, where a line on its row
    // lies under this one: the rows hold columns side by side (panes), and
    // this one's value wraps inside its own.
    auto onRowOf = [](const QRectF& a, const QRectF& b) {
        return std::abs(a.center().y() - b.center().y()) <= b.height() / 2;
    };
    auto underLineBeside = [&](std::size_t j) {
        if (sharesWidth(lines[j].box, line.box)) return false;
        bool ownColumnBelow = false;
        for (std::size_t m = 0; m < lines.size(); ++m)
            ownColumnBelow = ownColumnBelow || (m != index && m != j && onRowOf(lines[m].box, lines[j].box) &&
                                                lines[m].box.left() >= line.box.left() - tolerance &&
                                                sharesWidth(lines[m].box, line.box));
        if (!ownColumnBelow) return false;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const QRectF& beside = lines[k].box;
            if (k == index || k == j || std::abs(beside.center().y() - line.box.center().y()) > line.box.height() / 2)
                continue;
            if (beside.right() <= line.box.left() + tolerance && sharesWidth(beside, lines[j].box)) return true;
        }
        return false;
    };
    std::optional<std::size_t> next;
    for (std::size_t j = 0; j < lines.size(); ++j) {
        const QRectF& box = lines[j].box;
        if (j == index || box.top() < line.box.center().y()) continue;
        if (box.top() - line.box.bottom() > kMaxWrapGapLineHeights * line.box.height()) continue;
        if (box.left() > line.box.left() + tolerance || underLineBeside(j)) continue;
        if (!next || box.top() < lines[*next].box.top()) next = j;
    }
    return next;
}

} // namespace glimra::privacy
