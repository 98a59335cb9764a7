// The commands that work on an image file: ocr, qr, redact and beautify.

#include "GlimraCLI/CLIApplication.hpp"
#include "GlimraCLI/CLIArguments.hpp"
#include "GlimraCLI/CLIImages.hpp"
#include "GlimraCLI/CLIOutput.hpp"
#include "GlimraCLI/GlimraCLI.hpp"
#include "GlimraCore/Clipboard/SmartClipboardService.hpp"
#include "GlimraCore/Privacy/SmartPrivacyRedactor.hpp"
#include "GlimraCore/Recognition/QRCodeDetectorService.hpp"
#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"
#include "Platform/Json.hpp"
#include "VeskKit/Vision/VeskVisionServices.hpp"

using namespace glimracli;

namespace {

// Handed to the recognizer as one list, so a run looks for all four languages without an option to
// choose among them.
const std::vector<std::string> kOCRLanguages{"tr-TR", "en-US", "de-DE", "es-ES"};
constexpr double kRedactionBlurIntensity = 18;
constexpr double kClipboardBackingScale = 2.0;

// The separator goes between parts only: no parts give an empty string, one part gives itself, and
// "a" and "b" with a line feed give "a\nb". The test is on the index rather than on the text so
// far, so an empty first part still gets its separator.
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

// File first, then clipboard: a failed copy leaves the written file in place.
void writeAndCopy(const QImage& image, const std::optional<std::string>& output, bool copy) {
    // With neither an output nor a copy asked for, both steps are skipped and the caller still
    // prints its report.
    if (output) savePNG(image, resolvePath(*output));
    if (copy) {
        SmartClipboardService::shared().copyImage(image, ClipboardImageMode::nativeRetinaPNG, std::nullopt,
                                                  kClipboardBackingScale, commandClipboard());
        // Belongs to the copy branch: a run that only writes a file has no clipboard content to
        // keep.
        keepClipboardAfterExit();
    }
}

} // namespace

// The recognized text is read once and then serves the clipboard, the JSON and the plain output,
// so the three come from the same result.
void GlimraCLI::runOCR(const Arguments& args, bool jsonOutput) {
    const auto input = inputPath(args, {});
    if (!input) throw CLIFailure("Usage: glimra-cli ocr <image-path> [--clipboard] [--json]");
    // Two limits apply in turn: the first is given to the loader, the second bounds the loaded
    // image before recognition.
    const QImage image = fitWithin(loadImage(resolvePath(*input), kRecognitionInputMaxPixels), kRecognitionMaxPixels);
    const VeskOCRResult result = VeskVisionServices::recognizeText(image, kOCRLanguages, true);
    const std::string text = result.fullText();

    // Empty text leaves the clipboard as it was, and JSON says so.
    const bool copied = hasFlag("--clipboard", args) && !text.empty();
    if (copied) {
        SmartClipboardService::shared().copyText(text, commandClipboard());
        keepClipboardAfterExit();
    }
    if (jsonOutput) {
        // Counts the recognizer's lines, not the line feeds in the joined text.
        const auto lineCount = static_cast<std::int64_t>(result.lines.size());
        printJSON({{"copiedToClipboard", copied},
                   {"lineCount", lineCount},
                   {"ok", true},
                   {"summary", "OCR extracted " + std::to_string(lineCount) + " line(s)"},
                   {"text", text}});
    } else {
        // Only the terminal gets the escaped form; the clipboard and the JSON carry the text as
        // recognized.
        printLine(forTerminal(text));
    }
}

// Finding no code is a normal result: the run reports a count of 0 and does not throw.
void GlimraCLI::runQR(const Arguments& args, bool jsonOutput) {
    const auto input = inputPath(args, {});
    if (!input) throw CLIFailure("Usage: glimra-cli qr <image-path> [--clipboard] [--json]");
    const QImage image = fitWithin(loadImage(resolvePath(*input), kRecognitionInputMaxPixels), kRecognitionMaxPixels);
    const std::vector<DetectedBarcodePayload> codes = QRCodeDetectorService::shared().detect(image);

    std::vector<std::string> payloads;
    payloads.reserve(codes.size());
    // Keeps the detector's order and any repeats, so the payload list is as long as the reported
    // count.
    for (const auto& code : codes) payloads.push_back(code.payload);
    const std::string text = joined(payloads, "\n");

    // Depends on the joined text, not the number of codes: a single code with an empty payload
    // counts as 1 and copies nothing.
    const bool copied = hasFlag("--clipboard", args) && !text.empty();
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
        // Tests the codes rather than the text, so a code with an empty payload is not reported as
        // none found.
        printLine(codes.empty() ? std::string("No QR/barcode found") : forTerminal(text));
    }
}

// Scans the image for private details, turns the findings into cover annotations and draws them
// into a new image, which is then written or copied.
void GlimraCLI::runRedact(const Arguments& args, bool jsonOutput) {
    // Naming "--out" here keeps its value from being taken for the image path.
    const auto input = inputPath(args, {"--out"});
    if (!input)
        throw CLIFailure("Usage: glimra-cli redact <image-path> [--out <output.png>] [--solid] [--clipboard] [--json]");
    const std::optional<std::string> output = requiredValueAfter("--out", args);
    const auto source = resolvePath(*input);
    // Both refusals come before the image is loaded and scanned, so a bad output path costs no
    // recognition work and the source file is never the target.
    if (output) {
        refuseOverwritingInput(source, resolvePath(*output));
        checkOutputPath(resolvePath(*output));
    }

    const QImage image = loadImage(source);
    const AnnotationTool tool = hasFlag("--solid", args) ? AnnotationTool::solidRedact : AnnotationTool::blurRedact;
    // Yields the findings and the annotations that cover them; the image itself is unchanged until
    // the renderer draws them.
    const PrivacyRedactionReport report = SmartPrivacyRedactor::shared().scanAndCreateRedactions(
        image, tool, kRedactionBlurIntensity, SmartPrivacyRedactor::allCategories());
    // Rendered with no frame style, so the covers are the only thing added.
    const QImage redacted =
        AnnotationAndBeautifyRenderer::shared().render(image, report.annotations, BeautifyStyle::none(), std::nullopt);
    writeAndCopy(redacted, output, hasFlag("--clipboard", args));

    const std::string summary = report.summary(VeskLanguage::en);
    // The output path is reported as it was typed, not resolved, and is empty when no file was
    // asked for.
    if (jsonOutput)
        printJSON({{"findingsCount", static_cast<std::int64_t>(report.findings.size())},
                   {"ok", true},
                   {"outputPath", output.value_or("")},
                   {"scannedLines", report.scannedLineCount},
                   {"summary", summary}});
    else
        printLine(summary);
}

// Frames the image in one pass; "--chrome" changes the style handed to the renderer and nothing
// else.
void GlimraCLI::runBeautify(const Arguments& args, bool jsonOutput) {
    const auto input = inputPath(args, {"--out"});
    if (!input)
        throw CLIFailure("Usage: glimra-cli beautify <image-path> --out <output.png> [--chrome] [--clipboard] [--json]");
    const std::optional<std::string> output = requiredValueAfter("--out", args);
    const auto source = resolvePath(*input);
    if (output) {
        // Resolved paths are compared, so the check does not depend on how the two were typed.
        refuseOverwritingInput(source, resolvePath(*output));
        checkOutputPath(resolvePath(*output));
    }

    const QImage framed = applyBeautify(loadImage(source), toolBeautifyStyle(hasFlag("--chrome", args)));
    writeAndCopy(framed, output, hasFlag("--clipboard", args));

    // Measured on the framed image, so the numbers are those of the result and not of the source.
    const std::string summary = "Beautified " + std::to_string(framed.width()) + "\u00D7" + std::to_string(framed.height());
    if (jsonOutput)
        printJSON({{"height", framed.height()},
                   {"ok", true},
                   {"outputPath", output.value_or("")},
                   {"summary", summary},
                   {"width", framed.width()}});
    else
        printLine(summary);
}
