#pragma once
// Blur and mosaic kernels of the renderer on 8-bit interleaved pixels (one
// alpha channel, or four premultiplied RGBA channels), in place. Pixels past
// the plane's edge repeat the edge pixel, so a blurred region never pulls in
// transparency or colours from outside it. Callable from any thread; each call
// touches only the plane it is given.

#include <array>
#include <cstddef>
#include <cstdint>

#include <QImage>

namespace glimra::render {

struct PixelPlane {
    std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0; // bytes from one row to the next
    int channels = 4;          // 1 or 4

    // The whole of a 4-channel image (it is detached first).
    static PixelPlane of(QImage& image);
};

// Box blur of radius r (window 2r + 1) horizontally, then vertically, with
// running sums; each output is the window mean rounded to nearest.
void boxBlur(PixelPlane plane, int radius);
// The same result by summing every window; the reference for boxBlur.
void boxBlurReference(PixelPlane plane, int radius);

// The three box radii whose successive blurs approximate a Gaussian of
// standard deviation `sigma`.
std::array<int, 3> gaussianBoxRadii(double sigma);
// Approximate Gaussian blur: three box blurs. No change for sigma under 0.5.
void gaussianBlur(PixelPlane plane, double sigma);

// Replaces the pixels of each square cell of side `cellSize` by the cell's
// mean. Cell edges lie on the grid through (originX, originY), in plane
// pixels; cells cut by the plane's edge average the pixels they hold.
void mosaic(PixelPlane plane, double cellSize, double originX, double originY);

} // namespace glimra::render
