#pragma once
// The renderer's image operations as the commands use them: reading an input
// image (or checking a media file), framing it with the tool's beautify style,
// and writing PNG output.

#include <filesystem>

#include <QImage>

#include "GlimraCore/Model/BeautifyStyle.hpp"

namespace glimracli {

// The frame of "--beautify" and of the beautify command: 64 px padding,
// corner radius 18, shadow 28, the first backdrop, border on, chrome as asked.
BeautifyStyle toolBeautifyStyle(bool showWindowChrome = false);

// Throws CLIFailure naming the file and the cause (no such file, a folder, not
// a regular file, empty, no permission) unless it can be opened for reading.
void checkReadableFile(const std::filesystem::path& file);
// The same, then checks that a video file decodes (its first frame) or that a
// ".gif" file is a GIF image.
void checkMediaFile(const std::filesystem::path& file, bool gif);

// Throws CLIFailure naming the file and the cause (no such file, a folder, not
// an image, truncated, ...) when it can't be read as an image.
QImage loadImage(const std::filesystem::path& file);
// Throws GlimraError when rendering fails.
QImage applyBeautify(const QImage& image, const BeautifyStyle& style);
// Writes atomically, creating the folders on the way; throws GlimraError or
// platform::FileError.
void savePNG(const QImage& image, const std::filesystem::path& file);

} // namespace glimracli
