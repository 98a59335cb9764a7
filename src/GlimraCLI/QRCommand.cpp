// qr: the payloads of the QR codes and barcodes in an image file.

#include "GlimraCLI/CLIApplication.hpp"
#include "GlimraCLI/CLIArguments.hpp"
#include "GlimraCLI/CLIImages.hpp"
#include "GlimraCLI/CLIOutput.hpp"
#include "GlimraCLI/GlimraCLI.hpp"
#include "GlimraCore/Clipboard/SmartClipboardService.hpp"
#include "GlimraCore/Recognition/QRCodeDetectorService.hpp"

using namespace glimra::cli;

namespace {

// An empty list gives an empty text, which the caller relies on to leave the clipboard alone when
// nothing was detected.
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

} // namespace

// Carries the payloads in two forms: the list for JSON, where each stays a separate element, and
// one joined text for the clipboard and the terminal.
void GlimraCLI::runQR(const Arguments& args, bool jsonOutput) {
    const auto input = inputPath(args, {});
    if (!input) throw CLIFailure("Usage: glimra-cli qr <image-path> [--clipboard] [--json]");
    const QImage image = fitWithin(loadImage(resolvePath(*input), kRecognitionInputMaxPixels), kRecognitionMaxPixels);
    const std::vector<DetectedBarcodePayload> codes = QRCodeDetectorService::shared().detect(image);

    std::vector<std::string> payloads;
    payloads.reserve(codes.size());
    for (const auto& code : codes) payloads.push_back(code.payload);
    // A payload may itself contain line feeds, so lines of this text need not match codes one to
    // one; the JSON list keeps them apart.
    const std::string text = joined(payloads, "\n");

    const bool copied = hasFlag("--clipboard", args) && !text.empty();
    // Reached only with text to copy: without codes the clipboard keeps its content and JSON
    // reports false.
    if (copied) {
        SmartClipboardService::shared().copyText(text, commandClipboard());
        keepClipboardAfterExit();
    }
    if (jsonOutput) {
        const auto count = static_cast<std::int64_t>(codes.size());
        printJSON({{"copiedToClipboard", copied},
                   {"count", count},
                   {"ok", true},
                   {"payloads", payloads},
                   {"summary", "Detected " + std::to_string(count) + " QR/barcode(s)"}});
    } else {
        // Payloads come from whoever made the code, so they are escaped before they reach the
        // terminal.
        printLine(codes.empty() ? std::string("No QR/barcode found") : forTerminal(text));
    }
}
