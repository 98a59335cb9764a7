#pragma once
// The physical resolution of PNG bytes: the pHYs chunk, in pixels per metre.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glimra::clipboard {

struct PixelsPerMeter {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    bool operator==(const PixelsPerMeter&) const = default;
};

// Pixels per metre for a resolution in dots per inch, rounded halves away from zero.
PixelsPerMeter fromDotsPerInch(double dpiX, double dpiY);

// Returns the PNG with a pHYs chunk (unit: metre) right after IHDR, replacing
// one that was there; nothing when the bytes don't start with a PNG header.
std::optional<std::string> withPixelsPerMeter(std::string_view png, PixelsPerMeter resolution);

// The resolution recorded in the PNG, when it has one in metres.
std::optional<PixelsPerMeter> pixelsPerMeter(std::string_view png);

} // namespace glimra::clipboard
