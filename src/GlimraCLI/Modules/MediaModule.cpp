// The media module of glimra-cli (video-gif and copy of a video or GIF file:
// FFmpeg).

#include "GlimraCLI/CLIModule.hpp"
#include "GlimraCLI/GlimraCLI.hpp"

namespace {

const CLICommand kCommands[] = {
    {"video-gif", &GlimraCLI::runVideoGIF, false, true},
    {"copy", &GlimraCLI::runCopyMedia, true, false},
};

} // namespace

extern "C" __attribute__((visibility("default"))) int glimra_cli_run(int argc, char** argv) {
    return GlimraCLI::runCommands(argc, argv, kCommands);
}
