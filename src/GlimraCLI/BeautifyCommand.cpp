// beautify: an image file framed with the tool's style, written or copied.

#include "GlimraCLI/CLIApplication.hpp"
#include "GlimraCLI/CLIArguments.hpp"
#include "GlimraCLI/CLIImages.hpp"
#include "GlimraCLI/CLIOutput.hpp"
#include "GlimraCLI/GlimraCLI.hpp"

using namespace glimra::cli;

// The arguments and the output path are checked before the image is loaded, so a bad call fails
// without any decoding or framing.
void GlimraCLI::runBeautify(const Arguments& args, bool jsonOutput) {
    // Naming --out here keeps its value from being taken as the input: "--out b.png a.png" yields
    // a.png.
    const auto input = inputPath(args, {"--out"});
    if (!input)
        throw CLIFailure(
            "Usage: glimra-cli beautify <image-path> --out <output.png> [--chrome] [--clipboard] [--json]");
    const std::optional<std::string> output = requiredValueAfter("--out", args);
    const auto source = resolvePath(*input);
    if (output) {
        refuseOverwritingInput(source, resolvePath(*output));
        checkOutputPath(resolvePath(*output));
    }

    const QImage framed = applyBeautify(loadImage(source), toolBeautifyStyle(hasFlag("--chrome", args)));
    writeAndCopy(framed, output, hasFlag("--clipboard", args));

    const std::string summary =
        "Beautified " + std::to_string(framed.width()) + "\u00D7" + std::to_string(framed.height());
    // Without --out the JSON still has an outputPath, as an empty string. Width and height are
    // those of the framed image, not of the input.
    if (jsonOutput)
        printJSON({{"height", framed.height()},
                   {"ok", true},
                   {"outputPath", output.value_or("")},
                   {"summary", summary},
                   {"width", framed.width()}});
    else
        printLine(summary);
}
