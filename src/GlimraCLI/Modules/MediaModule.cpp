// The media module of glimra-cli (video-gif and copy of a video or GIF file:
// FFmpeg).

#include "GlimraCLI/CLIModule.hpp"
#include "GlimraCLI/GlimraCLI.hpp"
#include "GlimraCore/History/RecordingFileInfo.hpp"

namespace {

const CLICommand kCommands[] = {
    {"video-gif", &GlimraCLI::runVideoGIF, false, true},
    {"copy", &GlimraCLI::runCopyMedia, true, false},
};

} // namespace

extern "C" __attribute__((visibility("default"))) int glimra_cli_run(int argc, char** argv) {
    return GlimraCLI::runCommands(argc, argv, kCommands);
}

extern "C" __attribute__((visibility("default"))) bool glimra_cli_probe_recording(const char* path,
                                                                                  RecordingFileInfo* info) {
    const auto found = glimra::history::probeRecordingFile(path);
    if (found) *info = *found;
    return found.has_value();
}
