/*
 * Turns a finished capture into its summary text and prints either that text or one JSON object.
 */
#include "GlimraCLI/CLICaptureReport.hpp"

#include "GlimraCLI/CLIOutput.hpp"

namespace glimra::cli {

std::string captureSummary(const QImage& image) {
    return "Captured " + std::to_string(image.width()) + "\u00D7" + std::to_string(image.height());
}

// The summary is taken as passed in, while width and height are read from the image, so both
// should describe the same image.
void printCaptureResult(const QImage& image, const std::optional<std::string>& output, bool copied,
                        const std::string& summary, bool jsonOutput) {
    if (jsonOutput)
        printJSON({{"copiedToClipboard", copied},
                   {"height", image.height()},
                   {"ok", true},
                   {"outputPath", output.value_or("")},
                   {"summary", summary},
                   {"width", image.width()}});
    else
        printLine(summary);
}

} // namespace glimra::cli
