// capture straight into a file (--out, no copy, no frame): the grab and the
// PNG writer, nothing else.

#include "GlimraCLI/CLIArguments.hpp"
#include "GlimraCLI/CLICaptureReport.hpp"
#include "GlimraCLI/CLIImages.hpp"
#include "GlimraCLI/CLIScreenGrab.hpp"
#include "GlimraCLI/GlimraCLI.hpp"

using namespace glimra::cli;

void GlimraCLI::runCaptureToFile(const Arguments& args, bool jsonOutput) {
    if (!capturesToFileOnly(args))
        throw CLIFailure("This capture copies or frames the shot; run it through glimra-cli.");
    const std::optional<std::string> output = requiredValueAfter("--out", args);
    checkOutputPath(resolvePath(*output));
    const QImage image = grabMainDisplay();
    savePNG(image, resolvePath(*output));
    printCaptureResult(image, output, false, captureSummary(image), jsonOutput);
}
