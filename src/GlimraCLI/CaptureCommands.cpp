// capture (copying or framing the shot) and copy of an image file: the
// commands that go through the clipboard service and the renderer.

#include "GlimraCLI/CLIApplication.hpp"
#include "GlimraCLI/CLIArguments.hpp"
#include "GlimraCLI/CLICaptureReport.hpp"
#include "GlimraCLI/CLIImages.hpp"
#include "GlimraCLI/CLIOutput.hpp"
#include "GlimraCLI/CLIScreenGrab.hpp"
#include "GlimraCLI/GlimraCLI.hpp"
#include "GlimraCore/Clipboard/SmartClipboardService.hpp"

using namespace glimra::cli;
namespace fs = std::filesystem;

namespace {

// The same scale goes with the copy made by capture and the one made by copy.
constexpr double kClipboardBackingScale = 2.0;

ClipboardImageMode clipboardMode(const GlimraCLI::Arguments& args) {
    return hasFlag("--compact", args) ? ClipboardImageMode::chatCompact1x : ClipboardImageMode::nativeRetinaPNG;
}

} // namespace

// Settles the options and the path first, then grabs, frames, copies and writes in that order, and
// reports last.
void GlimraCLI::runCapture(const Arguments& args, bool jsonOutput) {
    // "--out" written last is refused rather than taken as "no file".
    const std::optional<std::string> output = requiredValueAfter("--out", args);
    // A capture with no file goes to the clipboard even without the flag: no options copies only,
    // "--out a.png" writes only, and both options together do both.
    const bool copies = hasFlag("--clipboard", args) || !output;
    // Checked ahead of the grab, so a path that is refused ends the run before the clipboard is
    // touched.
    if (output) checkOutputPath(resolvePath(*output));

    QImage image = grabMainDisplay();
    if (hasFlag("--beautify", args)) image = applyBeautify(image, toolBeautifyStyle());

    // Taken after framing, so it describes the image that is delivered rather than the bare grab.
    std::string summary = captureSummary(image);
    if (copies) {
        const ClipboardCopyResult result = SmartClipboardService::shared().copyImage(
            image, clipboardMode(args), std::nullopt, kClipboardBackingScale, commandClipboard());
        keepClipboardAfterExit();
        summary += " \u2014 " + result.summary(VeskLanguage::en);
    }
    if (output) savePNG(image, resolvePath(*output));
    printCaptureResult(image, output, copies, summary, jsonOutput);
}

void GlimraCLI::runCopyImage(const Arguments& args, bool jsonOutput) {
    // copy has no option that takes a value, so no option is named here.
    const auto input = inputPath(args, {});
    if (!input) throw CLIFailure(kCopyUsage);
    QImage image = loadImage(resolvePath(*input));
    if (hasFlag("--beautify", args)) image = applyBeautify(image, toolBeautifyStyle());
    const ClipboardCopyResult result = SmartClipboardService::shared().copyImage(
        image, clipboardMode(args), std::nullopt, kClipboardBackingScale, commandClipboard());
    keepClipboardAfterExit();
    const std::string summary = result.summary(VeskLanguage::en);
    // The size reported is that of the copied image, so with "--beautify" it is the framed size
    // and not the file's.
    if (jsonOutput)
        printJSON({{"height", image.height()}, {"ok", true}, {"summary", summary}, {"width", image.width()}});
    else
        printLine(summary);
}
