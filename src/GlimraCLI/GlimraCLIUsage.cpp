// What the launcher answers itself: the version, the usage text and errors.

#include <filesystem>

#include "GlimraCLI/CLIArguments.hpp"
#include "GlimraCLI/CLIOutput.hpp"
#include "GlimraCLI/GlimraCLI.hpp"
#include "Platform/Bundle.hpp"
#include "VeskKit/Foundation/VeskAppVersion.hpp"

using namespace glimra::cli;

namespace {

constexpr std::string_view kFallbackVersion = "1.1.8";
constexpr std::string_view kFallbackBuild = "110";
constexpr std::string_view kVersionKey = "CFBundleShortVersionString";

} // namespace

void GlimraCLI::printVersion(bool jsonOutput) {
    const std::string version = cliVersion();
    if (jsonOutput)
        printJSON({{"summary", "glimra-cli v" + version}, {"version", version}});
    else
        printLine("glimra-cli " + version);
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
    return VeskAppVersion::current(platform::Bundle::main(), std::string(kFallbackVersion), std::string(kFallbackBuild))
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

void GlimraCLI::emitError(const std::string& message, bool jsonOutput) { printError(message, jsonOutput); }
