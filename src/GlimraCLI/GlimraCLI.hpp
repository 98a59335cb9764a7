#pragma once
// The command-line tool: reads the command line, answers the version and help
// requests, and runs one of the eight commands against the engine. The
// executable itself holds only the launcher; each command runs in a module of
// lib/glimra/ loaded for it, so a run maps only the libraries its command uses.
// Everything runs on the main thread; one run is one command.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One row of a command table: the word, its handler (taking the arguments after
// the word), and whether it works on the X display.
struct CLICommand {
    std::string_view word;
    void (*handler)(const std::vector<std::string>& args, bool jsonOutput);
    // Screen or clipboard work needs a reachable display. "--clipboard" on the
    // line asks for it too, for the commands that know that option.
    bool needsDisplay;
    bool takesClipboardOption;
    // False for a command that only grabs and writes pixels: no Qt application.
    bool startsQt = true;
};

class GlimraCLI {
public:
    GlimraCLI() = delete;

    using Arguments = std::vector<std::string>;

    // The whole run: the version and help requests here, a command in its
    // module. Returns the exit code, 0 or 1.
    static int main(int argc, char** argv);
    // A run in this process against one command table (a module's entry);
    // returns the exit code, 0 or 1.
    static int runCommands(int argc, char** argv, std::span<const CLICommand> commands);

    // CFBundleShortVersionString of ../share/glimra/Info.plist beside the
    // resolved executable, else the main bundle's version, else "1.1.8".
    static std::string cliVersion();
    // "glimra-cli <version>", or {"summary","version"} as JSON.
    static void printVersion(bool jsonOutput);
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
    // The lean half of capture: only for capturesToFileOnly(args).
    static void runCaptureToFile(const Arguments& args, bool jsonOutput);
    // The halves of copy: an image file, or a video or GIF file (isMediaFilePath).
    static void runCopyImage(const Arguments& args, bool jsonOutput);
    static void runCopyMedia(const Arguments& args, bool jsonOutput);
    static void runHistory(const Arguments& args, bool jsonOutput);
    static void runOCR(const Arguments& args, bool jsonOutput);
    static void runQR(const Arguments& args, bool jsonOutput);
    static void runRedact(const Arguments& args, bool jsonOutput);
    static void runBeautify(const Arguments& args, bool jsonOutput);
    static void runVideoGIF(const Arguments& args, bool jsonOutput);
};
