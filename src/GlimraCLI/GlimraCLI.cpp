// The launcher: answers the version and help requests itself and runs every
// command in the module that holds it, so a run maps only what it uses.

#include "GlimraCLI/GlimraCLI.hpp"

#include <algorithm>
#include <exception>

#include "GlimraCLI/CLIArguments.hpp"
#include "GlimraCLI/CLIModule.hpp"

using namespace glimra::cli;

int GlimraCLI::main(int argc, char** argv) {
    const Arguments all(argv + std::min(argc, 1), argv + argc);
    const bool jsonOutput = hasFlag("--json", all);
    try {
        if (all.empty() || isHelpRequest(all.front())) {
            printUsage();
            return 0;
        }
        if (isVersionRequest(all.front())) {
            printVersion(jsonOutput);
            return 0;
        }
        const Arguments rest(all.begin() + 1, all.end());
        return CLIModule::run(CLIModule::forCommand(all.front(), rest), argc, argv);
    } catch (const std::exception& error) {
        emitError(error.what(), jsonOutput);
        return 1;
    } catch (...) {
        emitError("Unexpected failure.", jsonOutput);
        return 1;
    }
}
