// The redact module of glimra-cli (redact: text recognition and the privacy
// scan).

#include "GlimraCLI/CLIModule.hpp"
#include "GlimraCLI/GlimraCLI.hpp"

namespace {

const CLICommand kCommands[] = {
    {"redact", &GlimraCLI::runRedact, false, true},
};

} // namespace

extern "C" __attribute__((visibility("default"))) int glimra_cli_run(int argc, char** argv) {
    return GlimraCLI::runCommands(argc, argv, kCommands);
}
