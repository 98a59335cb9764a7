#pragma once
// The image operations the commands share: reading an input image, framing it
// with the tool's beautify style, and writing PNG output. Main thread only.

#include <filesystem>

#include <QImage>

#include "GlimraCore/Model/BeautifyStyle.hpp"

namespace glimracli {

// The frame of "--beautify" and of the beautify command: 64 px padding,
// corner radius 18, shadow 28, the first backdrop, border on, chrome as asked.
BeautifyStyle toolBeautifyStyle(bool showWindowChrome = false);

// Throws GlimraError (invalidImage) when the file can't be read as an image.
QImage loadImage(const std::filesystem::path& file);
// Throws when rendering fails.
QImage applyBeautify(const QImage& image, const BeautifyStyle& style);
// Writes atomically, creating the folders on the way; throws on failure.
void savePNG(const QImage& image, const std::filesystem::path& file);

} // namespace glimracli
