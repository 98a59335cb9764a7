// The video-gif command: a video file to an animated GIF.

#include "GlimraCLI/CLIArguments.hpp"
#include "GlimraCLI/GlimraCLI.hpp"

using namespace glimracli;

void GlimraCLI::runVideoGIF(const Arguments&, bool) {
    throw CLIFailure("The video-gif command is not available in this build yet.");
}
