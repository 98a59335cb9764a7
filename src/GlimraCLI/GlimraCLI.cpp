#include "GlimraCLI/GlimraCLI.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>

#include "GlimraCLI/CLIApplication.hpp"
#include "GlimraCLI/CLIArguments.hpp"
#include "GlimraCLI/CLIOutput.hpp"
#include "GlimraCore/Model/GlimraError.hpp"
#include "Platform/Bundle.hpp"
#include "Platform/Clipboard/Clipboard.hpp"
#include "Platform/UserDefaults.hpp"
#include "VeskImageCore/VeskImageCoreError.hpp"
#include "VeskKit/Foundation/VeskAppLogger.hpp"
#include "VeskKit/Foundation/VeskAppVersion.hpp"

using namespace glimracli;

namespace {

constexpr std::string_view kFallbackVersion = "1.1.8";
constexpr std::string_view kFallbackBuild = "110";
constexpr std::string_view kVersionKey = "CFBundleShortVersionString";

struct Command {
    std::string_view word;
    void (*handler)(const GlimraCLI::Arguments&, bool);
    // Screen or clipboard work: runs on the X display. "--clipboard" on the
    // line asks for the display too, for the commands that know that option.
    bool needsDisplay;
    bool takesClipboardOption;
};

const std::array<Command, 8> kCommands{{
    {"capture", &GlimraCLI::runCapture, true, true},
    {"copy", &GlimraCLI::runCopy, true, false},
    {"history", &GlimraCLI::runHistory, false, false},
    {"ocr", &GlimraCLI::runOCR, false, true},
    {"qr", &GlimraCLI::runQR, false, true},
    {"redact", &GlimraCLI::runRedact, false, true},
    {"beautify", &GlimraCLI::runBeautify, false, true},
    {"video-gif", &GlimraCLI::runVideoGIF, false, true},
}};

bool isVersionWord(std::string_view word) { return word == "--version" || word == "-v" || word == "version"; }
bool isHelpWord(std::string_view word) { return word == "--help" || word == "-h" || word == "help"; }

void printVersion(bool jsonOutput) {
    const std::string version = GlimraCLI::cliVersion();
    if (jsonOutput)
        printJSON({{"summary", "glimra-cli v" + version}, {"version", version}});
    else
        printLine("glimra-cli " + version);
}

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

int GlimraCLI::main(int argc, char** argv) {
    platform::UserDefaults::setProblemSink(
        [](const std::string& message) { VeskAppLogger::shared("Glimra").warn(message, "defaults"); });
    const Arguments all(argv + std::min(argc, 1), argv + argc);
    const bool jsonOutput = hasFlag("--json", all);
    try {
        if (all.empty()) {
            printUsage();
            return 0;
        }
        const std::string& word = all.front();
        if (isVersionWord(word)) {
            printVersion(jsonOutput);
            return 0;
        }
        if (isHelpWord(word)) {
            printUsage();
            return 0;
        }
        const Command* command = nullptr;
        for (const Command& candidate : kCommands)
            if (candidate.word == word) command = &candidate;
        if (!command) throw CLIFailure("Unknown command '" + word + "'. Run 'glimra-cli --help'.");

        const Arguments rest(all.begin() + 1, all.end());
        const CLIApplication application(
            word, command->needsDisplay || (command->takesClipboardOption && hasFlag("--clipboard", rest)));
        command->handler(rest, jsonOutput);
        return 0;
    } catch (...) {
        emitError(describe(std::current_exception()), jsonOutput);
        return 1;
    }
}

std::string GlimraCLI::cliVersion() {
    namespace fs = std::filesystem;
    // The information file of the tree the executable sits in, symbolic links resolved.
    const fs::path executable = platform::Bundle::executablePath();
    if (!executable.empty()) {
        const fs::path info = executable.parent_path().parent_path() / "share" / "glimra" / "Info.plist";
        if (const auto values = platform::Bundle::readInfoPlist(info)) {
            const auto it = values->find(std::string(kVersionKey));
            if (it != values->end() && !it->second.empty()) return it->second;
        }
    }
    return VeskAppVersion::current(platform::Bundle::main(), std::string(kFallbackVersion),
                                   std::string(kFallbackBuild))
        .shortVersion;
}

void GlimraCLI::printUsage() {
    printLine("glimra-cli v" + cliVersion() +
              " \u2014 Headless Tavrel Screenshot, OCR & Privacy Redaction CLI\n"
              "\n"
              "Usage:\n"
              "  glimra-cli capture [--clipboard] [--compact] [--beautify] [--out <file.png>] [--json]\n"
              "  glimra-cli copy <image-or-video-path> [--beautify] [--compact] [--json]\n"
              "  glimra-cli history [--limit N] [--json]\n"
              "  glimra-cli ocr <image-path> [--clipboard] [--json]\n"
              "  glimra-cli qr <image-path> [--clipboard] [--json]\n"
              "  glimra-cli redact <image-path> [--out <safe.png>] [--solid] [--clipboard] [--json]\n"
              "  glimra-cli beautify <image-path> [--out <framed.png>] [--chrome] [--clipboard] [--json]\n"
              "  glimra-cli video-gif <input.mp4> [--out <output.gif>] [--fps 15] [--clipboard] [--json]\n"
              "  glimra-cli --version [--json]");
}

std::optional<std::string> GlimraCLI::value(std::string_view option, const Arguments& args) {
    return valueAfter(option, args);
}

void GlimraCLI::emitError(const std::string& message, bool jsonOutput) {
    printError(message, jsonOutput);
}
