/*
 * Picks the shared object that holds a command, loads it and hands the whole command line to its
 * entry function. forCommand gives the module name, which symbol and run turn into a path and a
 * function pointer. A load failure becomes a CLIFailure worded by feature.
 */
#include "GlimraCLI/CLIModule.hpp"

#include <array>

#include "GlimraCLI/CLIArguments.hpp"
#include "Platform/SharedModule.hpp"

namespace glimra::cli {

namespace {

struct CommandModule {
    std::string_view word;
    std::string_view module;
};

// capture: the X11 grab and PNG; history: the history store; image: the
// clipboard service and the renderer; ocr: Tesseract; qr: ZXing; redact:
// Tesseract and the privacy scan; media: FFmpeg.
constexpr std::array<CommandModule, 8> kCommandModules{{
    {"capture", "image"},
    {"copy", "image"},
    {"history", "history"},
    {"beautify", "image"},
    {"ocr", "ocr"},
    {"qr", "qr"},
    {"redact", "redact"},
    {"video-gif", "media"},
}};

// Keyed by module, not by command, so copy and beautify both report "Image output".
struct ModuleFeature {
    std::string_view module;
    std::string_view feature;
};

constexpr std::array<ModuleFeature, 7> kFeatures{{
    {"capture", "Capture"},
    {"history", "History"},
    {"image", "Image output"},
    {"ocr", "Text recognition"},
    {"qr", "QR and barcode reading"},
    {"redact", "Redaction"},
    {"media", "Video"},
}};

std::string featureName(std::string_view module) {
    for (const auto& entry : kFeatures)
        if (entry.module == module) return std::string(entry.feature);
    // A module without an entry is reported under its bare name.
    return std::string(module);
}

} // namespace

std::filesystem::path CLIModule::directory() { return platform::SharedModule::directory(); }

std::filesystem::path CLIModule::file(std::string_view name) {
    return platform::SharedModule::file("glimra-cli-" + std::string(name) + ".so");
}

// The returned view points at a string literal, so it stays valid after the arguments are gone.
std::string_view CLIModule::forCommand(std::string_view word, const std::vector<std::string>& args) {
    // Must come before the table lookup, which sends every capture to the image module.
    if (word == "capture" && capturesToFileOnly(args)) return "capture";
    if (word == "copy") {
        // The empty list means no option of copy takes a value, so the first word without a
        // leading "-" is the input. Without one the image module is chosen.
        const auto input = inputPath(args, {});
        return input && isMediaFilePath(resolvePath(*input)) ? "media" : "image";
    }
    for (const auto& entry : kCommandModules)
        if (entry.word == word) return entry.module;
    throw CLIFailure("Unknown command '" + std::string(word) + "'. Run 'glimra-cli --help'.");
}

void* CLIModule::symbol(std::string_view name, const char* symbolName) {
    const std::filesystem::path path = file(name);
    try {
        return platform::SharedModule::symbol(path, symbolName);
    } catch (const platform::SharedModuleError& error) {
        throw CLIFailure(featureName(name) + " is unavailable: the module " + path.string() + " cannot be loaded (" +
                         error.what() + ").");
    }
}

int CLIModule::run(std::string_view name, int argc, char** argv) {
    // The lookup yields an untyped pointer, so the exported function must match
    // GlimraCLIModuleEntry exactly; nothing here can check it.
    return reinterpret_cast<GlimraCLIModuleEntry>(symbol(name, kCLIModuleEntryName))(argc, argv);
}

} // namespace glimra::cli
