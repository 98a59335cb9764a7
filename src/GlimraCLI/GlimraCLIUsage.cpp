// What the launcher answers itself: the version, the usage text and errors.

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "GlimraCLI/CLIArguments.hpp"
#include "GlimraCLI/CLIOutput.hpp"
#include "GlimraCLI/GlimraCLI.hpp"
#include "Platform/Bundle.hpp"

using namespace glimra::cli;

namespace {

// The last resort, returned as it stands when neither information file gives a version that is
// more than blanks.
constexpr std::string_view kFallbackVersion = "1.1.8";
constexpr std::string_view kVersionKey = "CFBundleShortVersionString";

} // namespace

// The two forms differ by a "v": for 1.1.8 the JSON summary reads "glimra-cli v1.1.8" and the
// plain line "glimra-cli 1.1.8". The JSON "version" value is the bare number.
void GlimraCLI::printVersion(bool jsonOutput) {
    const std::string version = cliVersion();
    if (jsonOutput)
        printJSON({{"summary", "glimra-cli v" + version}, {"version", version}});
    else
        printLine("glimra-cli " + version);
}

// The first source with a non-blank version wins, and the constant closes the chain, so the result
// is never empty.
std::string GlimraCLI::cliVersion() {
    namespace fs = std::filesystem;
    // The information file of the tree the executable sits in (symbolic links
    // resolved), else the main bundle's. Read without VeskAppVersion, whose
    // Unicode trimming would load ICU into every run of the launcher; the
    // file is ours, so ASCII blanks are all there is to trim.
    const auto versionIn = [](const std::optional<std::map<std::string, std::string>>& values) {
        // Stays empty when the file gave no values or lacks the key; the caller takes an empty
        // result as a sign to try the next source.
        std::string version;
        if (values) {
            if (const auto it = values->find(std::string(kVersionKey)); it != values->end()) version = it->second;
        }
        // The range from tab to carriage return also covers line feed, vertical tab and form feed.
        const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        const auto first = std::find_if_not(version.begin(), version.end(), blank);
        // base() turns the reverse position into the one just past the last non-blank. In " 1.2
        // \n" first is 1 and last is 4, which leaves "1.2".
        const auto last = std::find_if_not(version.rbegin(), version.rend(), blank).base();
        // For a text of blanks alone first is the end and last the beginning, so the comparison
        // fails and no backwards range is ever built.
        return first < last ? std::string(first, last) : std::string();
    };
    const fs::path executable = platform::Bundle::executablePath();
    if (!executable.empty()) {
        // Two steps up lead from the executable to the root of its tree: /opt/x/bin/glimra-cli
        // gives /opt/x/share/glimra/Info.plist.
        const fs::path info = executable.parent_path().parent_path() / "share" / "glimra" / "Info.plist";
        if (auto version = versionIn(platform::Bundle::readInfoPlist(info)); !version.empty()) return version;
    }
    if (auto version = versionIn(platform::Bundle::readInfoPlist(platform::Bundle::main().infoPlistPath()));
        !version.empty())
        return version;
    return std::string(kFallbackVersion);
}

// The heading carries the version, so a help request goes through the same file lookup as a
// version request.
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

// Only prints; it neither throws nor ends the run, so the exit code stays with the caller.
void GlimraCLI::emitError(const std::string& message, bool jsonOutput) { printError(message, jsonOutput); }
