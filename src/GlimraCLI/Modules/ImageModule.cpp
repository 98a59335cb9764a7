// The image module of glimra-cli: capture that copies or frames the shot, copy
// of an image file, and beautify. The clipboard service and the renderer.

#include "GlimraCLI/CLIModule.hpp"
#include "GlimraCLI/GlimraCLI.hpp"

namespace {

const CLICommand kCommands[] = {
    {"capture", &GlimraCLI::runCapture, true, true},
    {"copy", &GlimraCLI::runCopyImage, true, false},
    {"beautify", &GlimraCLI::runBeautify, false, true},
};

} // namespace

extern "C" __attribute__((visibility("default"))) int glimra_cli_run(int argc, char** argv) {
    return GlimraCLI::runCommands(argc, argv, kCommands);
}
