#pragma once
// Setting up a window whose header row or sidebar sits at its top edge. On X11
// the window manager draws the title bar and its buttons, so the window keeps
// that frame; what is ours to do is the initial focus sink and, for content
// that does draw its own buttons, the clearances below. GUI thread only.

#include <QMargins>

#include "VeskKitUI/TitleBar/VeskUnifiedTitlebarMetrics.hpp"

class QWidget;
class VeskInitialFocusSink;
class VeskTitlebarObserver;

enum class VeskUnifiedTitlebarMode { unifiedHeader, fullHeightSidebar };

namespace vesk {

// Safe to call again: installs the focus sink when missing and returns it.
VeskInitialFocusSink* configureUnifiedTitlebar(QWidget& window, VeskUnifiedTitlebarMode mode);

// Configures `window` and watches it: its metrics are reported on change and
// the sink takes the first focus of each showing. Owned by the window.
VeskTitlebarObserver* installUnifiedTitlebar(QWidget& window, VeskUnifiedTitlebarMode mode);

// A header row beside the window buttons: the leading clearance, the trailing
// padding and the vertical padding, in points.
QMargins headerBarMargins(const VeskUnifiedTitlebarMetrics& metrics, int trailingPadding, int verticalPadding);
// The top inset of a full-height sidebar's content, below the window buttons.
double sidebarTitlebarClearance(const VeskUnifiedTitlebarMetrics& metrics, double extraTop);

} // namespace vesk
