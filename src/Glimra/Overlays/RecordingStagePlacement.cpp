/*
 * Places the recording outline and the two control pills by integer rectangle arithmetic, relying
 * on QRect's inclusive edges, where bottom() is the last row inside. A pill search starts from the
 * origin pillOrigin proposes and tests each candidate against a keep-out margin around the
 * captured area. The recording pill may end up with no place, while the scrolling pill falls back
 * to its usual one. Nothing is stored between calls, so results depend on the arguments alone.
 */
#include "Glimra/Overlays/RecordingStagePlacement.hpp"

#include <algorithm>

#include "Glimra/Overlays/OverlayPlacement.hpp"

namespace {

constexpr int kOutlineWidth = 3;   // points
constexpr int kOutlineGap = 2;     // between the area and its outline, for pixels rounded outward
constexpr int kPillClearance = 10; // between the outline and the pill

bool onSomeScreen(const QRect& rect, const std::vector<vesk::ScreenArea>& screens) {
    return std::any_of(screens.begin(), screens.end(),
                       [&](const vesk::ScreenArea& screen) { return screen.geometry.intersects(rect); });
}

// One screen has to hold the whole rectangle, so a pill straddling two available areas is
// rejected.
bool insideSomeAvailableArea(const QRect& rect, const std::vector<vesk::ScreenArea>& screens) {
    return std::any_of(screens.begin(), screens.end(),
                       [&](const vesk::ScreenArea& screen) { return screen.available.contains(rect); });
}

// The screen most of the area lies on.
std::optional<std::size_t> screenOf(const QRect& area, const std::vector<vesk::ScreenArea>& screens) {
    std::optional<std::size_t> best;
    // Starting at zero with a strict comparison means an area touching no screen gives no index,
    // and equal overlaps go to the earlier screen.
    long long bestOverlap = 0;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const QRect overlap = screens[i].geometry.intersected(area);
        const long long size = overlap.isEmpty() ? 0 : (long long)overlap.width() * overlap.height();
        if (size > bestOverlap) {
            bestOverlap = size;
            best = i;
        }
    }
    return best;
}

// A pill's usual place when it keeps `keep` points from `area`; else under
// the area, then over it, on the area's screen; else the usual place of
// another screen; nothing when every place is too near.
std::optional<QPoint> pillOriginClearOf(glimra::overlays::PillKind kind, const std::vector<vesk::ScreenArea>& screens,
                                        std::optional<std::size_t> primary, QPoint pointer, const QRect& area,
                                        int keep) {
    using glimra::overlays::pillOrigin;
    const auto usual = pillOrigin(kind, screens, primary, pointer);
    const QSize size = glimra::overlays::pillSize(kind);
    // The margin grows the area on all four sides, so touching the edge of this rectangle is
    // allowed but sharing a pixel with it is not.
    const QRect keepOut = area.adjusted(-keep, -keep, keep, keep);
    const auto clear = [&](const QPoint& origin) {
        const QRect pill(origin, size);
        return insideSomeAvailableArea(pill, screens) && !pill.intersects(keepOut);
    };
    if (usual && clear(*usual)) return usual;

    if (const auto index = screenOf(area, screens)) {
        const QRect available = screens[*index].available;
        // Centred on the area, then held inside the available width: with columns 0 to 1919, a 300
        // wide pill and a centre at 1900, 1750 becomes 1620. The std::max keeps the upper limit
        // from falling below the lower one when the pill is wider than the screen, which
        // std::clamp does not permit.
        const int x = std::clamp(area.center().x() - size.width() / 2, available.left(),
                                 std::max(available.left(), available.right() + 1 - size.width()));
        // For an area covering rows 100 to 299 and a keep of 15, the margin covers rows 85 to 314.
        // The pill is tried at 315 first, and a 40 high one then at 45, ending on row 84.
        for (const int y : {keepOut.bottom() + 1, keepOut.top() - size.height()})
            if (clear(QPoint(x, y))) return QPoint(x, y);
    }
    // Each screen is offered as both the primary and the one under the pointer.
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const auto other = pillOrigin(kind, screens, i, screens[i].geometry.center());
        if (other && clear(*other)) return other;
    }
    return std::nullopt;
}

} // namespace

namespace glimra::overlays {

std::vector<QRect> recordingOutlineStrips(const QRect& area, const std::vector<vesk::ScreenArea>& screens) {
    const int reach = kOutlineGap + kOutlineWidth;
    const QRect outer = area.adjusted(-reach, -reach, reach, reach);
    // The side strips span only the area's height plus the gap, so they meet the top and bottom
    // strips without overlapping. For rows 100 to 199, the top strip takes 95 to 97, the sides 98
    // to 201 and the bottom 202 to 204.
    const QRect strips[] = {
        QRect(outer.left(), outer.top(), outer.width(), kOutlineWidth),
        QRect(outer.left(), outer.bottom() - kOutlineWidth + 1, outer.width(), kOutlineWidth),
        QRect(outer.left(), area.top() - kOutlineGap, kOutlineWidth, area.height() + 2 * kOutlineGap),
        QRect(outer.right() - kOutlineWidth + 1, area.top() - kOutlineGap, kOutlineWidth,
              area.height() + 2 * kOutlineGap),
    };
    std::vector<QRect> shown;
    // A strip partly on a screen is kept at full size, not cut.
    for (const QRect& strip : strips)
        if (onSomeScreen(strip, screens)) shown.push_back(strip);
    return shown;
}

std::optional<QPoint> recordingPillOrigin(const std::vector<vesk::ScreenArea>& screens,
                                          std::optional<std::size_t> primary, QPoint pointer,
                                          const std::optional<QRect>& area) {
    if (!area) return pillOrigin(PillKind::recording, screens, primary, pointer);
    // The margin adds up to 2 + 3 + 10 = 15 points.
    return pillOriginClearOf(PillKind::recording, screens, primary, pointer, *area,
                             kOutlineGap + kOutlineWidth + kPillClearance);
}

std::optional<QPoint> scrollingPillOrigin(const std::vector<vesk::ScreenArea>& screens,
                                          std::optional<std::size_t> primary, QPoint pointer,
                                          const std::optional<QRect>& area) {
    const auto usual = pillOrigin(PillKind::scrolling, screens, primary, pointer);
    if (!area) return usual;
    const auto clear = pillOriginClearOf(PillKind::scrolling, screens, primary, pointer, *area, kPillClearance);
    return clear ? clear : usual;
}

} // namespace glimra::overlays
