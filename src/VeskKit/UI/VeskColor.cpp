/*
 * Shifts each byte down, masks it and scales it to 0-1, so 0x80 becomes about 0.502.
 */
#include "VeskKit/UI/VeskColor.hpp"

namespace vesk {

QColor veskColor(std::uint32_t hex, double opacity) {
    const auto component = [hex](int shift) { return static_cast<float>((hex >> shift) & 0xFF) / 255.0f; };
    return QColor::fromRgbF(component(16), component(8), component(0), static_cast<float>(opacity));
}

} // namespace vesk
