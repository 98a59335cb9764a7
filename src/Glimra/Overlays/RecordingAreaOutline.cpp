/*
 * Frames an area with separate solid windows, one for each strip that recordingOutlineStrips
 * computes from the area and the current screens. show() builds them afresh each time, and the
 * vector owns them, so clearing it is all that hiding takes. The strips' own geometry is the only
 * record of what is outlined.
 */
#include "Glimra/Overlays/RecordingAreaOutline.hpp"

#include <QPalette>
#include <QWidget>
#include <QWindow>

#include "Glimra/Overlays/OverlayPlacement.hpp"
#include "Glimra/Overlays/RecordingStagePlacement.hpp"
#include "VeskKit/UI/VeskProductPalette.hpp"

RecordingAreaOutline::RecordingAreaOutline(platform::WindowSystem& windowSystem) : windowSystem_(windowSystem) {}

// Defined here, where QWidget is a complete type; the header only declares it, and the unique
// pointers need the full type to delete.
RecordingAreaOutline::~RecordingAreaOutline() = default;

void RecordingAreaOutline::show(const QRect& area) {
    // Drops the old strips first, or a second call would add to them.
    hide();
    const QColor colour = VeskProductPalette(VeskProductPalette::deepCrimson).accentColor();
    for (const QRect& geometry :
         glimra::overlays::recordingOutlineStrips(area, glimra::overlays::currentScreens(nullptr))) {
        auto strip = std::make_unique<QWidget>(
            nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint |
                         Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
        strip->setObjectName(QStringLiteral("recordingAreaOutline"));
        strip->setWindowTitle(QStringLiteral("Glimra Recording Area"));
        strip->setAttribute(Qt::WA_ShowWithoutActivating);
        // Fills the strip with the palette's Window colour, so no paint code is needed.
        strip->setAutoFillBackground(true);
        QPalette palette = strip->palette();
        palette.setColor(QPalette::Window, colour);
        strip->setPalette(palette);
        strip->setGeometry(geometry);
        // Forces the native window into being; before that windowHandle() is null and the level
        // could not be set ahead of showing.
        strip->winId();
        if (QWindow* window = strip->windowHandle()) windowSystem_.setLevel(*window, platform::WindowLevel::floating);
        strip->show();
        strips_.push_back(std::move(strip));
    }
}

void RecordingAreaOutline::hide() { strips_.clear(); }

std::vector<QRect> RecordingAreaOutline::stripGeometries() const {
    std::vector<QRect> geometries;
    for (const auto& strip : strips_) geometries.push_back(strip->geometry());
    return geometries;
}
