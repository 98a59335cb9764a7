// The ocr module of glimra-cli (ocr: text recognition on Tesseract).

#include "GlimraCLI/CLIModule.hpp"
#include "GlimraCLI/GlimraCLI.hpp"

namespace {

const CLICommand kCommands[] = {
    {"ocr", &GlimraCLI::runOCR, false, true},
};

} // namespace

extern "C" __attribute__((visibility("default"))) int glimra_cli_run(int argc, char** argv) {
    return GlimraCLI::runCommands(argc, argv, kCommands);
}
