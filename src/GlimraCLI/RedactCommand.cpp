// redact: the private details of an image file hidden, written or copied.

#include "GlimraCLI/CLIApplication.hpp"
#include "GlimraCLI/CLIArguments.hpp"
#include "GlimraCLI/CLIImages.hpp"
#include "GlimraCLI/CLIOutput.hpp"
#include "GlimraCLI/GlimraCLI.hpp"
#include "GlimraCore/Privacy/SmartPrivacyRedactor.hpp"
#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"
#include "GlimraCore/Render/DrawnPixels.hpp"
#include "VeskImageCore/ImagePixels.hpp"

using namespace glimra::cli;

namespace {

// Passed to the scan for both tools, also when "--solid" selects the solid cover.
constexpr double kRedactionBlurIntensity = 18;

} // namespace

// Works with three images: the stored pixels, their canonical copy for scanning and drawing, and
// the covered result. The last step combines them.
void GlimraCLI::runRedact(const Arguments& args, bool jsonOutput) {
    const auto input = inputPath(args, {"--out"});
    if (!input)
        throw CLIFailure("Usage: glimra-cli redact <image-path> [--out <output.png>] [--solid] [--clipboard] [--json]");
    const std::optional<std::string> output = requiredValueAfter("--out", args);
    const auto source = resolvePath(*input);
    // Done before loading, so a refused path ends the run with no file written.
    if (output) {
        refuseOverwritingInput(source, resolvePath(*output));
        checkOutputPath(resolvePath(*output));
    }

    // The stored values stay outside the covers: translucent pixels too, which
    // the canonical (premultiplied) copy rounds.
    const QImage stored = loadImage(source, kImageCommandMaxPixels, veskimage::PixelForm::straightAlpha);
    // Premultiplying loses detail at low alpha: with 8-bit channels, 200 at alpha 1 becomes 1 and
    // would come back as 255. The stored image is therefore kept alongside.
    const QImage image = veskimage::toCanonical(stored);
    const AnnotationTool tool = hasFlag("--solid", args) ? AnnotationTool::solidRedact : AnnotationTool::blurRedact;
    const PrivacyRedactionReport report = SmartPrivacyRedactor::shared().scanAndCreateRedactions(
        image, tool, kRedactionBlurIntensity, SmartPrivacyRedactor::allCategories());
    // Drawn on the same canonical copy that was scanned, so the annotations' positions fit.
    const QImage redacted =
        AnnotationAndBeautifyRenderer::shared().render(image, report.annotations, BeautifyStyle::none(), std::nullopt);
    // Needs the canonical image both before and after drawing to tell the covers from the rest;
    // outside them the stored values are kept.
    writeAndCopy(glimra::render::withDrawnPixels(stored, image, redacted), output, hasFlag("--clipboard", args));

    const std::string summary = report.summary(VeskLanguage::en);
    // The findings count comes from the scan report, so it is given even when no file or copy was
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
