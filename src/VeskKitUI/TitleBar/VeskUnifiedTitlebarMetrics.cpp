/*
 * Reduces the window buttons' rectangles to the clearances a header row or sidebar needs.
 * measure() boils the frames down to a right edge, a centre and a bottom, and calculate() replaces
 * unusable numbers and adds the gaps. defaultValue() takes the same path with zeros. In full
 * screen the button positions have no effect on the result.
 */
#include "VeskKitUI/TitleBar/VeskUnifiedTitlebarMetrics.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFullScreenCenterY = 26;
constexpr double kFullScreenBottomY = 0;

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

} // namespace

VeskUnifiedTitlebarMetrics VeskUnifiedTitlebarMetrics::defaultValue() {
    // The zeros select every fallback: leading 93, centre 26, bottom 33 and a sidebar clearance of
    // 33 + 14 = 47.
    return calculate(0, 0, 0, false, fullscreenLeadingMargin, trafficLightGap, sidebarTrafficLightVerticalGap);
}

VeskUnifiedTitlebarMetrics VeskUnifiedTitlebarMetrics::calculate(double trafficLightMaxX, double trafficLightCenterY,
                                                                 double trafficLightBottomY, bool isFullScreen,
                                                                 double fullscreenLeading, double gap,
                                                                 double sidebarVerticalGap) {
    // Cleaned before the full-screen return, so that no NaN gets through there either; a NaN never
    // equals itself and would make each comparison of metrics report a change. Finite negative
    // lengths are kept.
    fullscreenLeading = finiteOr(fullscreenLeading, fullscreenLeadingMargin);
    gap = finiteOr(gap, VeskUnifiedTitlebarMetrics::trafficLightGap);
    sidebarVerticalGap = finiteOr(sidebarVerticalGap, sidebarTrafficLightVerticalGap);
    if (isFullScreen) return {fullscreenLeading, kFullScreenCenterY, kFullScreenBottomY, fullscreenLeading, true};

    const double maxX = finiteOr(trafficLightMaxX, 0);
    const double centre = finiteOr(trafficLightCenterY, 0);
    const double bottom = finiteOr(trafficLightBottomY, 0);
    VeskUnifiedTitlebarMetrics metrics{};
    // Each value falls back on its own. A right edge of 68.5 with a gap of 14 gives 82.5, rounded
    // up to 83.
    metrics.leadingClearance = maxX > 0 ? std::ceil(maxX + gap) : fallbackLeadingClearance;
    metrics.trafficLightCenterY = centre > 0 ? centre : fallbackCenterY;
    metrics.trafficLightBottomY = bottom > 0 ? bottom : fallbackBottomY;
    // Uses the bottom after its fallback, so the sidebar stays clear even when nothing was
    // measured.
    metrics.sidebarTopClearance = std::ceil(metrics.trafficLightBottomY + sidebarVerticalGap);
    metrics.isFullScreen = false;
    return metrics;
}

VeskUnifiedTitlebarMetrics VeskUnifiedTitlebarMetrics::measure(const std::vector<QRectF>& buttonFrames,
                                                               bool isFullScreen, double fullscreenLeading,
                                                               double gap) {
    double maxX = 0, centre = 0, bottom = 0;
    for (const QRectF& frame : buttonFrames) {
        // Written as negated comparisons so that NaN sizes are skipped too.
        if (!(frame.width() > 0) || !(frame.height() > 0)) continue;
        maxX = std::max(maxX, frame.right());
        centre = frame.center().y();
        bottom = std::max(bottom, frame.bottom());
    }
    return calculate(maxX, centre, bottom, isFullScreen, fullscreenLeading, gap, sidebarTrafficLightVerticalGap);
}
