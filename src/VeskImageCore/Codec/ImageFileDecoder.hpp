#pragma once
// Decodes an image file of any readable kind into the canonical format, with the
// orientation recorded in the file applied and colour-profiled pixels converted
// to sRGB. Every decoder runs within the size limits of ImagePixels.hpp.

#include <filesystem>

#include <QImage>

namespace veskimage {

// Null when no decoder can read the file.
QImage decodeImageFile(const std::filesystem::path& path);

} // namespace veskimage
