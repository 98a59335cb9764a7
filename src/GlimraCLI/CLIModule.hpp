#pragma once
// The command modules of the tool: shared objects in lib/glimra/ beside the
// install tree's bin/, each holding the commands that need one set of engine
// libraries, loaded with dlopen when a command needs it. Main thread only.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The entry every module exports: runs argv (the whole command line) in the
// module and returns the exit code.
extern "C" {
using GlimraCLIModuleEntry = int (*)(int argc, char** argv);
}

namespace glimra::cli {

inline constexpr const char* kCLIModuleEntryName = "glimra_cli_run";
// The media module's recording reader for the history:
// bool glimra_cli_probe_recording(const char* path, RecordingFileInfo* info).
inline constexpr const char* kCLIRecordingProbeName = "glimra_cli_probe_recording";

class CLIModule {
public:
    CLIModule() = delete;

    // <executable>/../lib/glimra, symbolic links of the executable resolved.
    static std::filesystem::path directory();
    // The file of module `name`: glimra-cli-<name>.so in directory().
    static std::filesystem::path file(std::string_view name);

    // The module named for a command (its word and the arguments after it): a
    // capture that only writes a file goes to the capture module, other
    // captures to the image module; "copy" of a video or GIF file goes to the
    // media module, every other copy to the image module. Throws CLIFailure for
    // an unknown command.
    static std::string_view forCommand(std::string_view word, const std::vector<std::string>& args);

    // Loads the module and returns one of its exported functions. Throws
    // CLIFailure saying which feature is unavailable when either is missing.
    static void* symbol(std::string_view name, const char* symbolName);

    // Loads the module and runs the command line in it. Throws CLIFailure
    // saying which feature is unavailable when the module can't be loaded.
    static int run(std::string_view name, int argc, char** argv);
};

} // namespace glimra::cli
