#pragma once
// RGBA pixels into the encoder's 8-bit YUV 4:2:0 (BT.709, limited range):
// luma per pixel, each chroma sample from the mean of its 2x2 block. Alpha is
// ignored (the screen is opaque). Pure functions; any thread.

#include <cstddef>
#include <cstdint>

namespace platform::media {

struct YUV420Planes {
    std::uint8_t* y = nullptr;
    std::uint8_t* u = nullptr;
    std::uint8_t* v = nullptr;
    std::ptrdiff_t yStride = 0;
    std::ptrdiff_t uStride = 0;
    std::ptrdiff_t vStride = 0;
};

// `width` and `height` even; `rgba` holds R, G, B, A bytes per pixel.
void convertRGBAToYUV420(const std::uint8_t* rgba, std::ptrdiff_t stride, int width, int height,
                         const YUV420Planes& out);
// The same one block at a time: the reference the fast path is checked against.
void convertRGBAToYUV420Reference(const std::uint8_t* rgba, std::ptrdiff_t stride, int width, int height,
                                  const YUV420Planes& out);

} // namespace platform::media
