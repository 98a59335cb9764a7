#pragma once
// The renderer's image operations as the commands use them: reading an input
// image (or checking a media file), framing it with the tool's beautify style,
// and writing PNG output.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <QImage>

#include "GlimraCLI/CLIArguments.hpp"
#include "GlimraCore/Model/BeautifyStyle.hpp"
#include "GlimraCore/Render/PictureFileReader.hpp"

namespace glimra::cli {

// The frame of "--beautify" and of the beautify command: 64 px padding,
// corner radius 18, shadow 28, the first backdrop, border on, chrome as asked.
BeautifyStyle toolBeautifyStyle(bool showWindowChrome = false);

// The failure "Cannot read '<file>': <cause>", in the interface language.
CLIFailure unreadableFile(const std::filesystem::path& file, const std::string& cause, const std::string& turkishCause);

// Throws CLIFailure naming the file and the cause (no such file, a folder, not
// a regular file, empty, no permission) unless it can be opened for reading.
void checkReadableFile(const std::filesystem::path& file);
// The same, then checks that a video file decodes (its first frame) or that a
// ".gif" file is a GIF image.
void checkMediaFile(const std::filesystem::path& file, bool gif);

// The most pixels a command decodes, so no input file can take the tool past
// its memory bound (1 GB). Commands that keep the full image (redact,
// beautify, copy) hold several copies of it; recognition (qr, ocr) scales a
// larger input down to a working copy first and lets the decoded one go.
inline constexpr std::int64_t kImageCommandMaxPixels = kPictureFileMaxPixels;
inline constexpr std::int64_t kRecognitionInputMaxPixels = 64'000'000;
inline constexpr std::int64_t kRecognitionMaxPixels = 16'000'000;

// Throws CLIFailure naming the file and the cause (no such file, a folder, not
// an image, truncated, ...) when it can't be read as an image, and naming both
// sizes when it declares more than `maxPixels`.
// The pixels come in `form` (canonical unless a command keeps the stored values).
QImage loadImage(const std::filesystem::path& file, std::int64_t maxPixels = kImageCommandMaxPixels,
                 veskimage::PixelForm form = veskimage::PixelForm::canonical);
// The image scaled down (aspect kept, smoothly) to at most `maxPixels`; as it
// is when it already fits.
QImage fitWithin(const QImage& image, std::int64_t maxPixels);
// Throws GlimraError when rendering fails.
QImage applyBeautify(const QImage& image, const BeautifyStyle& style);
// Writes atomically, creating the folders on the way; throws GlimraError or
// platform::FileError.
void savePNG(const QImage& image, const std::filesystem::path& file);
// Writes `output` when given, then copies the image when `copy` asks (and hands
// it to the clipboard keeper): a failed copy leaves the written file in place.
void writeAndCopy(const QImage& image, const std::optional<std::string>& output, bool copy);

} // namespace glimra::cli
