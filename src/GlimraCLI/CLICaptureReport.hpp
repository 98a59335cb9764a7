#pragma once
// What the capture command prints, the same from either of its modules.

#include <optional>
#include <string>

#include <QImage>

namespace glimra::cli {

// "Captured <width>×<height>".
std::string captureSummary(const QImage& image);

// The summary line, or the JSON object with copiedToClipboard, height, ok,
// outputPath (as typed, "" without --out), summary and width.
void printCaptureResult(const QImage& image, const std::optional<std::string>& output, bool copied,
                        const std::string& summary, bool jsonOutput);

} // namespace glimra::cli
