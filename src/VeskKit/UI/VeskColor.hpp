#pragma once
// Colours from 24-bit RGB hex numbers, in sRGB.

#include <cstdint>

#include <QColor>

namespace vesk {

// Red from bits 16-23, green 8-15, blue 0-7; higher bits are ignored. The
// opacity is passed on unchanged.
QColor veskColor(std::uint32_t hex, double opacity = 1.0);

} // namespace vesk
