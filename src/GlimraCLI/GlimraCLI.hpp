#pragma once
// The command-line tool: reads the command line, answers the version and help
// requests, and runs one of the eight commands against the engine. Everything
// runs on the main thread; one run is one command.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GlimraCLI {
public:
    GlimraCLI() = delete;

    using Arguments = std::vector<std::string>;

    // The whole run; returns the exit code, 0 or 1.
    static int main(int argc, char** argv);

    // CFBundleShortVersionString of ../share/glimra/Info.plist beside the
    // resolved executable, else the main bundle's version, else "1.1.8".
    static std::string cliVersion();
    static void printUsage();

    // The element right behind the first `option`, whatever it is; nothing when
    // the option is absent or last.
    static std::optional<std::string> value(std::string_view option, const Arguments& args);
    // Reports a failure on stderr, or as a JSON error object on stdout. The
    // caller ends the run with exit code 1.
    static void emitError(const std::string& message, bool jsonOutput);

    // Handlers take the arguments after the command word. They throw on failure
    // (CLIFailure, GlimraError, ...); the dispatcher reports it.
    static void runCapture(const Arguments& args, bool jsonOutput);
    static void runCopy(const Arguments& args, bool jsonOutput);
    static void runHistory(const Arguments& args, bool jsonOutput);
    static void runOCR(const Arguments& args, bool jsonOutput);
    static void runQR(const Arguments& args, bool jsonOutput);
    static void runRedact(const Arguments& args, bool jsonOutput);
    static void runBeautify(const Arguments& args, bool jsonOutput);
    static void runVideoGIF(const Arguments& args, bool jsonOutput);
};
