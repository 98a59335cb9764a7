// The history module of glimra-cli: the history command over the capture
// history store.

#include "GlimraCLI/CLIModule.hpp"
#include "GlimraCLI/GlimraCLI.hpp"

namespace {

const CLICommand kCommands[] = {
    {"history", &GlimraCLI::runHistory, false, false},
};

} // namespace

extern "C" __attribute__((visibility("default"))) int glimra_cli_run(int argc, char** argv) {
    return GlimraCLI::runCommands(argc, argv, kCommands);
}
