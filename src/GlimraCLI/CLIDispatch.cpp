// A run of one command table in this process: what a module's entry does.

#include <algorithm>
#include <exception>
#include <filesystem>

#include "GlimraCLI/CLIApplication.hpp"
#include "GlimraCLI/CLIArguments.hpp"
#include "GlimraCLI/CLIOutput.hpp"
#include "GlimraCLI/GlimraCLI.hpp"
#include "GlimraCore/Model/GlimraError.hpp"
#include "Platform/Clipboard/Clipboard.hpp"
#include "Platform/UserDefaults.hpp"
#include "VeskImageCore/VeskImageCoreError.hpp"
#include "VeskKit/Foundation/VeskAppLogger.hpp"

using namespace glimra::cli;

namespace {

// The message a failure is reported with: engine errors in the current
// interface language, the tool's own as written.
std::string describe(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const GlimraError& error) {
        return error.description();
    } catch (const VeskImageCoreError& error) {
        return error.errorDescription();
    } catch (const platform::ClipboardError& error) {
        return GlimraError::clipboardFailed(error.what()).description();
    } catch (const std::filesystem::filesystem_error& error) {
        // Its own text names the library call and brackets the paths.
        if (error.path1().empty()) return error.code().message();
        return "'" + error.path1().string() + "': " + error.code().message();
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "Unexpected failure.";
    }
}

} // namespace

int GlimraCLI::runCommands(int argc, char** argv, std::span<const CLICommand> commands) {
    platform::UserDefaults::setProblemSink(
        [](const std::string& message) { VeskAppLogger::shared("Glimra").warn(message, "defaults"); });
    const Arguments all(argv + std::min(argc, 1), argv + argc);
    const bool jsonOutput = hasFlag("--json", all);
    try {
        if (all.empty() || isHelpRequest(all.front())) {
            printUsage();
            return 0;
        }
        const std::string& word = all.front();
        if (isVersionRequest(word)) {
            printVersion(jsonOutput);
            return 0;
        }
        const auto command = std::find_if(commands.begin(), commands.end(),
                                          [&](const CLICommand& candidate) { return candidate.word == word; });
        if (command == commands.end()) throw CLIFailure("Unknown command '" + word + "'. Run 'glimra-cli --help'.");

        const Arguments rest(all.begin() + 1, all.end());
        // Before Qt and any image reader starts; failures are told after it ends.
        const LibraryMessagesSilenced quiet;
        const CLIApplication application(
            word, command->needsDisplay || (command->takesClipboardOption && hasFlag("--clipboard", rest)),
            command->startsQt);
        command->handler(rest, jsonOutput);
        return 0;
    } catch (...) {
        emitError(describe(std::current_exception()), jsonOutput);
        return 1;
    }
}
