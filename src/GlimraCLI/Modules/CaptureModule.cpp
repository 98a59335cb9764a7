// The capture module of glimra-cli: a capture straight into a file. The X11
// grab and the PNG writer; no engine libraries.

#include "GlimraCLI/CLIModule.hpp"
#include "GlimraCLI/GlimraCLI.hpp"

namespace {

const CLICommand kCommands[] = {
    {"capture", &GlimraCLI::runCaptureToFile, true, false, false},
};

} // namespace

extern "C" __attribute__((visibility("default"))) int glimra_cli_run(int argc, char** argv) {
    return GlimraCLI::runCommands(argc, argv, kCommands);
}
