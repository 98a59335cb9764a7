// ocr: the text of an image file, on standard output or the clipboard.

#include "GlimraCLI/CLIApplication.hpp"
#include "GlimraCLI/CLIArguments.hpp"
#include "GlimraCLI/CLIImages.hpp"
#include "GlimraCLI/CLIOutput.hpp"
#include "GlimraCLI/GlimraCLI.hpp"
#include "GlimraCore/Clipboard/SmartClipboardService.hpp"
#include "VeskKit/Vision/VeskVisionServices.hpp"

using namespace glimra::cli;

namespace {

// Passed whole on each run; a language added here reaches the recognizer with no other change in
// this command.
const std::vector<std::string> kOCRLanguages{"tr-TR", "en-US", "de-DE", "es-ES"};

} // namespace

// Loads and shrinks the image, recognizes it, then copies before printing, so a copy that throws
// is reported as a failure with no result printed ahead of it.
void GlimraCLI::runOCR(const Arguments& args, bool jsonOutput) {
    const auto input = inputPath(args, {});
    if (!input) throw CLIFailure("Usage: glimra-cli ocr <image-path> [--clipboard] [--json]");
    // The image is fitted after loading, so one over the recognition limit but within the loader's
    // is scaled down and not refused.
    const QImage image = fitWithin(loadImage(resolvePath(*input), kRecognitionInputMaxPixels), kRecognitionMaxPixels);
    const VeskOCRResult result = VeskVisionServices::recognizeText(image, kOCRLanguages, true);
    const std::string text = result.fullText();

    // Empty text leaves the clipboard as it was, and JSON says so.
    const bool copied = hasFlag("--clipboard", args) && !text.empty();
    // The clipboard receives the plain text, without the escaping the terminal output gets.
    if (copied) {
        SmartClipboardService::shared().copyText(text, commandClipboard());
        keepClipboardAfterExit();
    }
    if (jsonOutput) {
        // Converted to a signed 64-bit integer, the form in which the JSON output takes counts.
        const auto lineCount = static_cast<std::int64_t>(result.lines.size());
        printJSON({{"copiedToClipboard", copied},
                   {"lineCount", lineCount},
                   {"ok", true},
                   {"summary", "OCR extracted " + std::to_string(lineCount) + " line(s)"},
                   {"text", text}});
    } else {
        printLine(forTerminal(text));
    }
}
