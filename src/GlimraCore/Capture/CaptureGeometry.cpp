/*
 * Converts between device pixels and logical points and decides which display a rectangle belongs
 * to. Displays are matched by overlap area, and a rectangle that overlaps none is treated as lying
 * on the first. A region passes through clipRegion first, in points relative to its display, and
 * then through regionPixelRect, which gives even-sized pixels inside the screen's space. The
 * functions keep no state, so the results depend only on the display list passed in, and one list
 * should serve all the steps of an operation.
 */
#include "GlimraCore/Capture/CaptureGeometry.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/Numbers.hpp"

// Only the size is divided. A 3840×2160 display at x 1920 with scale 2 becomes 1920×1080 points,
// still at x 1920. The scale must be above zero.
QRectF CaptureDisplayGeometry::pointFrame() const {
    return QRectF(pixelFrame.x(), pixelFrame.y(), pixelFrame.width() / scale, pixelFrame.height() / scale);
}

namespace glimra::capture {

namespace {

double overlapArea(const QRectF& a, const QRectF& b) {
    const double width = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    const double height = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    // Both sides are tested because two negative ones, from rectangles apart in both directions,
    // would multiply to a positive area. Rectangles that merely touch give 0.
    return width > 0 && height > 0 ? width * height : 0.0;
}

// Index of the display whose frame (as `frameOf` gives it) overlaps `frame`
// most; the first on a tie; nothing when none overlaps.
template <typename FrameOf> std::optional<std::size_t>
mostOverlapped(const QRectF& frame, const std::vector<CaptureDisplayGeometry>& displays, FrameOf frameOf) {
    std::optional<std::size_t> best;
    double bestArea = 0;
    for (std::size_t i = 0; i < displays.size(); ++i) {
        const double area = overlapArea(frame, frameOf(displays[i]));
        // Starting from 0 with a strict comparison leaves out displays without overlap and lets
        // the earlier one win a tie.
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    return best;
}

int roundedAtLeastMinimum(double value) {
    const auto rounded = platform::numbers::roundToInt(value);
    // A value that roundToInt cannot turn into an int falls back to the minimum, as does one that
    // rounds below it: 0.4 gives 2.
    return std::max(kMinimumPixelLength, rounded.value_or(kMinimumPixelLength));
}

} // namespace

int pixelLength(double points, double scale) { return roundedAtLeastMinimum(points * scale); }

// Clearing the bit rounds an odd length down: 67 points at scale 1.5 are 100.5, rounded to 101,
// then 100. As pixelLength gives at least 2, the result cannot drop to 0.
int evenPixelLength(double points, double scale) { return pixelLength(points, scale) & ~1; }

std::optional<QRectF> clipRegion(const QRectF& localRect, const QSizeF& displaySize) {
    const double values[] = {localRect.x(), localRect.y(), localRect.width(), localRect.height()};
    // This has to come first: comparisons with NaN are false, so a NaN side would slip past the
    // minimum size test below.
    if (!std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); }))
        return std::nullopt;
    // A rectangle dragged up or to the left has negative sides; (100, 100, -40, -30) becomes (60,
    // 70, 40, 30).
    const QRectF standard = localRect.normalized();
    const double left = std::max(standard.left(), 0.0);
    const double top = std::max(standard.top(), 0.0);
    const double right = std::min(standard.right(), displaySize.width());
    const double bottom = std::min(standard.bottom(), displaySize.height());
    // A region wholly outside the display has a negative difference here, so the same test turns
    // it away.
    if (right - left < kMinimumRegionPoints || bottom - top < kMinimumRegionPoints) return std::nullopt;
    return QRectF(left, top, right - left, bottom - top);
}

QRect regionPixelRect(const CaptureDisplayGeometry& display, const QRectF& clip) {
    const int width = evenPixelLength(clip.width(), display.scale);
    const int height = evenPixelLength(clip.height(), display.scale);
    const QRect frame = display.pixelFrame;
    int x = frame.x() + platform::numbers::roundToInt(clip.x() * display.scale).value_or(0);
    int y = frame.y() + platform::numbers::roundToInt(clip.y() * display.scale).value_or(0);
    // Position and size are rounded separately and can overshoot together. On a 1920 pixel wide
    // display at scale 1.5, x 1275 and width 5 give 1913 and 8, ending at 1921, so x moves back to
    // 1912. The outer max keeps the display's left edge if the width is larger than the display.
    x = std::max(frame.x(), std::min(x, frame.x() + frame.width() - width));
    y = std::max(frame.y(), std::min(y, frame.y() + frame.height() - height));
    return QRect(x, y, width, height);
}

std::optional<CaptureDisplayGeometry> selectDisplay(const std::vector<CaptureDisplayGeometry>& displays,
                                                    std::optional<std::uint32_t> id) {
    if (displays.empty()) return std::nullopt;
    if (id) {
        const auto it = std::find_if(displays.begin(), displays.end(),
                                     [&](const CaptureDisplayGeometry& d) { return d.id == *id; });
        if (it != displays.end()) return *it;
    }
    return displays.front();
}

double scaleForFrame(const QRectF& pointFrame, const std::vector<CaptureDisplayGeometry>& displays) {
    if (displays.empty()) return kScaleWithoutDisplays;
    const auto index =
        mostOverlapped(pointFrame, displays, [](const CaptureDisplayGeometry& d) { return d.pointFrame(); });
    // Index 0 is valid as a fallback because an empty list has already returned.
    return std::max(1.0, displays[index.value_or(0)].scale);
}

double scaleForDisplay(std::uint32_t id, const std::vector<CaptureDisplayGeometry>& displays) {
    // An unknown id takes the first display's scale, so only an empty list leads to the fixed
    // value.
    const auto display = selectDisplay(displays, id);
    return display ? std::max(1.0, display->scale) : kScaleWithoutDisplays;
}

QRectF pointFrameOfPixels(const QRect& pixelFrame, const std::vector<CaptureDisplayGeometry>& displays) {
    if (displays.empty()) return QRectF(pixelFrame);
    // Here the overlap is measured between pixel frames, while scaleForFrame compares frames in
    // points. Mixing the two units could pick the wrong display.
    const auto index = mostOverlapped(QRectF(pixelFrame), displays,
                                      [](const CaptureDisplayGeometry& d) { return QRectF(d.pixelFrame); });
    const CaptureDisplayGeometry& display = displays[index.value_or(0)];
    const double scale = std::max(1.0, display.scale);
    const QPoint origin = display.pixelFrame.topLeft();
    // Only the distance from the display's origin is scaled, which matches pointFrame. On a scale
    // 2 display starting at x 1920, a window at x 2120 lands at 1920 + 200 / 2 = 2020.
    return QRectF(origin.x() + (pixelFrame.x() - origin.x()) / scale,
                  origin.y() + (pixelFrame.y() - origin.y()) / scale, pixelFrame.width() / scale,
                  pixelFrame.height() / scale);
}

} // namespace glimra::capture
