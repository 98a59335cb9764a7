#pragma once
// Where the window buttons sit in a window whose content reaches into the
// title bar, so a header row or sidebar can keep clear of them. Lengths are
// points measured from the window's top-left corner. Any thread.

#include <optional>
#include <vector>

#include <QRectF>

struct VeskUnifiedTitlebarMetrics {
    double leadingClearance;
    double trafficLightCenterY;
    double trafficLightBottomY;
    double sidebarTopClearance;
    bool isFullScreen;

    friend bool operator==(const VeskUnifiedTitlebarMetrics&, const VeskUnifiedTitlebarMetrics&) = default;

    static constexpr double standardHeight = 52;
    static constexpr double fallbackLeadingClearance = 93;
    static constexpr double fallbackCenterY = 26;
    // Half a 14-point button below the fallback centre.
    static constexpr double fallbackBottomY = 33;
    static constexpr double fullscreenLeadingMargin = 16;
    static constexpr double trafficLightGap = 14;
    static constexpr double sidebarTrafficLightVerticalGap = 14;

    // What views read before anything was measured: the fallback of a window
    // without buttons.
    static VeskUnifiedTitlebarMetrics defaultValue();

    // From numbers: non-positive, non-finite or missing values fall back.
    static VeskUnifiedTitlebarMetrics calculate(double trafficLightMaxX, double trafficLightCenterY,
                                                double trafficLightBottomY, bool isFullScreen, double fullscreenLeading,
                                                double gap, double sidebarVerticalGap);

    // From the window buttons' frames in window coordinates (y down), in the
    // order close, minimise, zoom; empty frames are skipped and the last
    // measured button gives the centre.
    static VeskUnifiedTitlebarMetrics measure(const std::vector<QRectF>& buttonFrames, bool isFullScreen,
                                              double fullscreenLeading, double gap);
};
