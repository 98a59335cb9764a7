#pragma once
// The pixel density of each monitor as the application's UI toolkit sees it,
// so a rectangle chosen in logical points maps onto the same device pixels in
// the overlay and in the capture. X11 has no per-monitor scale of its own; the
// toolkit derives one from the Xft.dpi resource and its scaling variables.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct DisplayScaleSettings {
    std::optional<double> xftDPI;  // from the RESOURCE_MANAGER string
    std::string screenFactors;     // QT_SCREEN_SCALE_FACTORS
    std::string globalFactor;      // QT_SCALE_FACTOR
    bool dpiScalingEnabled = true; // QT_ENABLE_HIGHDPI_SCALING != "0"

    // The variables of this process's environment with the given Xft.dpi.
    static DisplayScaleSettings fromEnvironment(std::optional<double> xftDPI);
};

// The "Xft.dpi" entry of an X resource string, when it holds a positive number.
std::optional<double> parseXftDPI(std::string_view resources);

// Device pixels per point of the monitor named `name` at `position` in the
// monitor order; never below 1.
double displayScale(std::string_view name, std::size_t position, const DisplayScaleSettings& settings);

} // namespace platform
