/*
 * Equips a window with its focus sink and observer, and turns measured metrics into layout insets.
 */
#include "VeskKitUI/TitleBar/VeskUnifiedTitlebar.hpp"

#include <cmath>

#include <QWidget>

#include "VeskKitUI/TitleBar/VeskInitialFocusSink.hpp"
#include "VeskKitUI/TitleBar/VeskTitlebarObserver.hpp"

namespace vesk {

VeskInitialFocusSink* configureUnifiedTitlebar(QWidget& window, VeskUnifiedTitlebarMode) {
    // Both modes keep the window manager's frame: there is no title to hide
    // and no toolbar to add under it.
    return installInitialFocusSinkIfNeeded(window);
}

VeskTitlebarObserver* installUnifiedTitlebar(QWidget& window, VeskUnifiedTitlebarMode mode) {
    // A repeated call returns the first observer and ignores the mode.
    if (auto* existing = window.findChild<VeskTitlebarObserver*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    configureUnifiedTitlebar(window, mode);
    auto* observer = new VeskTitlebarObserver({}, &window);
    // Measures at once, before the caller can set onMetricsChange; the first values are therefore
    // read from lastReported().
    observer->attach(&window);
    return observer;
}

QMargins headerBarMargins(const VeskUnifiedTitlebarMetrics& metrics, int trailingPadding, int verticalPadding) {
    // Rounds up so that the content does not start under a button: a full-screen margin of 16.5
    // becomes 17.
    return QMargins(static_cast<int>(std::ceil(metrics.leadingClearance)), verticalPadding, trailingPadding,
                    verticalPadding);
}

double sidebarTitlebarClearance(const VeskUnifiedTitlebarMetrics& metrics, double extraTop) {
    return extraTop + metrics.sidebarTopClearance;
}

} // namespace vesk
