#pragma once
// The TIFF companion of a clipboard image: deflate-compressed RGBA with the
// resolution that gives the image its size in points. Any thread.

#include <optional>

#include <QByteArray>
#include <QImage>

namespace clipboardtiff {

// Nothing when the image is empty or the encoder fails.
std::optional<QByteArray> encode(const QImage& image, double dotsPerInchX, double dotsPerInchY);

} // namespace clipboardtiff
