/*
 * Turns screen rectangles into top-left corners for the overlays. currentScreens takes a snapshot
 * of Qt's layout, screenForPointer picks an index into such a list, and pillOrigin combines that
 * screen's available area with the pill's fixed size. A primary index is only a position in its
 * list, so both must come from the same snapshot. Nothing is cached here, so a changed layout
 * needs a new one.
 */
#include "Glimra/Overlays/OverlayPlacement.hpp"

#include <cmath>

#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr QSize kCountdownSize(210, 118);
constexpr QSize kRecordingSize(386, 48);
constexpr QSize kScrollingSize(410, 50);
constexpr int kRecordingBottomGap = 24;
constexpr int kScrollingBottomGap = 26;
constexpr int kHUDMargin = 20;
constexpr float kMeterStep = 0.22f;
constexpr double kMinimumDismissSeconds = 0.5;
constexpr double kMaximumDismissSeconds = 3600;

} // namespace

namespace glimra::overlays {

QSize pillSize(PillKind kind) {
    switch (kind) {
    case PillKind::countdown: return kCountdownSize;
    case PillKind::recording: return kRecordingSize;
    case PillKind::scrolling: return kScrollingSize;
    }
    return {};
}

std::optional<std::size_t> screenForPointer(const std::vector<vesk::ScreenArea>& screens,
                                            std::optional<std::size_t> primary, QPoint pointer) {
    // Tests the full geometry, not the available part, so a pointer over a taskbar still finds its
    // screen.
    for (std::size_t i = 0; i < screens.size(); ++i)
        if (screens[i].geometry.contains(pointer)) return i;
    // An index past the end is passed over, and the first screen serves instead.
    if (primary && *primary < screens.size()) return primary;
    if (!screens.empty()) return 0;
    return std::nullopt;
}

std::optional<QPoint> pillOrigin(PillKind kind, const std::vector<vesk::ScreenArea>& screens,
                                 std::optional<std::size_t> primary, QPoint pointer) {
    const auto index = screenForPointer(screens, primary, pointer);
    if (!index) return std::nullopt;
    const QRect area = screens[*index].available;
    const QSize size = pillSize(kind);
    // In an available area of 1920 × 1040 at (0, 0) the recording pill gets x = (1920 - 386) / 2 =
    // 767 and y = 1040 - 24 - 48 = 968.
    const int x = area.x() + (area.width() - size.width()) / 2;
    switch (kind) {
    case PillKind::countdown: return QPoint(x, area.y() + (area.height() - size.height()) / 2);
    case PillKind::recording: return QPoint(x, area.y() + area.height() - kRecordingBottomGap - size.height());
    case PillKind::scrolling: return QPoint(x, area.y() + area.height() - kScrollingBottomGap - size.height());
    }
    return std::nullopt;
}

QPoint hudOrigin(QuickHUDCorner corner, const QRect& a, QSize size) {
    const int left = a.x() + kHUDMargin;
    // Adds x and width because QRect::right() is one less than their sum.
    const int right = a.x() + a.width() - size.width() - kHUDMargin;
    const int top = a.y() + kHUDMargin;
    const int bottom = a.y() + a.height() - size.height() - kHUDMargin;
    switch (corner) {
    case QuickHUDCorner::bottomRight: return {right, bottom};
    case QuickHUDCorner::topRight: return {right, top};
    case QuickHUDCorner::bottomLeft: return {left, bottom};
    case QuickHUDCorner::topLeft: return {left, top};
    }
    return {right, bottom};
}

// Bar 0 lights from a level of about 0.22 and bar 3 from about 0.88.
bool meterBarLit(int index, float level, bool paused) { return !paused && float(index + 1) * kMeterStep <= level; }

std::optional<double> autoDismissDelay(double seconds) {
    // NaN needs its own test: it fails the <= comparison, and std::min would then return it.
    if (std::isnan(seconds) || seconds <= kMinimumDismissSeconds) return std::nullopt;
    return std::min(seconds, kMaximumDismissSeconds);
}

std::vector<vesk::ScreenArea> currentScreens(std::optional<std::size_t>* primary) {
    std::vector<vesk::ScreenArea> screens;
    const QScreen* primaryScreen = QGuiApplication::primaryScreen();
    if (primary) primary->reset();
    for (QScreen* screen : QGuiApplication::screens()) {
        // Taken before the push, the list's size is the index this screen is about to get.
        if (primary && screen == primaryScreen) *primary = screens.size();
        screens.push_back({screen->geometry(), screen->availableGeometry()});
    }
    return screens;
}

} // namespace glimra::overlays
