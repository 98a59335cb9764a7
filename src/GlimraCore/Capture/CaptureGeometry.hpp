#pragma once
// The arithmetic of still captures, kept apart from the window system: pixel
// sizes from point sizes, region clipping, display choice and the mapping
// between device pixels and logical points. One coordinate space throughout:
// origin at the top-left corner of the whole screen, y downward. A display's
// frame in points keeps its pixel origin and divides its size by its scale
// (as the UI toolkit lays out screens), so displays of different scales never
// overlap and a frame given in points finds the display it lies on.
// Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <vector>

#include <QRect>
#include <QRectF>

struct CaptureDisplayGeometry {
    std::uint32_t id = 0;
    QRect pixelFrame;
    double scale = 1.0;

    QRectF pointFrame() const;
};

namespace glimra::capture {

constexpr double kMinimumRegionPoints = 4.0;
constexpr int kMinimumPixelLength = 2;
constexpr double kScaleWithoutDisplays = 2.0;

// Points times scale, rounded half away from zero, at least 2.
int pixelLength(double points, double scale);
// The same with the lowest bit cleared: region captures are even-sized.
int evenPixelLength(double points, double scale);

// The region standardised and cut to a display of `displaySize` points;
// nothing when the result is under the minimum in either direction or the
// rectangle is not finite.
std::optional<QRectF> clipRegion(const QRectF& localRect, const QSizeF& displaySize);

// The device pixels of a clipped region of `display`, kept inside the
// display where rounding would push it out.
QRect regionPixelRect(const CaptureDisplayGeometry& display, const QRectF& clip);

// The display with that id; without one, or when none matches, the first;
// nothing for an empty list.
std::optional<CaptureDisplayGeometry> selectDisplay(const std::vector<CaptureDisplayGeometry>& displays,
                                                    std::optional<std::uint32_t> id);

// Scale of the display the frame (in points) overlaps most; the first
// display's when it overlaps none; 2 without displays. Never below 1.
double scaleForFrame(const QRectF& pointFrame, const std::vector<CaptureDisplayGeometry>& displays);
double scaleForDisplay(std::uint32_t id, const std::vector<CaptureDisplayGeometry>& displays);

// A window's pixel frame in points, through the display it overlaps most.
QRectF pointFrameOfPixels(const QRect& pixelFrame, const std::vector<CaptureDisplayGeometry>& displays);

} // namespace glimra::capture
