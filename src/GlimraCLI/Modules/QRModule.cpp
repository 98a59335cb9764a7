// The qr module of glimra-cli (qr: QR codes and barcodes on ZXing).

#include "GlimraCLI/CLIModule.hpp"
#include "GlimraCLI/GlimraCLI.hpp"

namespace {

const CLICommand kCommands[] = {
    {"qr", &GlimraCLI::runQR, false, true},
};

} // namespace

extern "C" __attribute__((visibility("default"))) int glimra_cli_run(int argc, char** argv) {
    return GlimraCLI::runCommands(argc, argv, kCommands);
}
