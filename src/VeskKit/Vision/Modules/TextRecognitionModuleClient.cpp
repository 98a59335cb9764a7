// The application's side of the text recognition module: VeskTesseractBackend
// handing each recognition to the backend of glimra-text-recognition.so,
// loaded on the first one. Linked into the desktop application in place of
// VeskTesseractBackend.cpp (its object comes first on the link line, so the
// archive's is never pulled in). Without the module a recognition fails with
// recognizerUnavailable and the loader's reason. Any thread.

#include <string>
#include <variant>

#include "Platform/SharedModule.hpp"
#include "VeskKit/Vision/Modules/TextRecognitionModule.hpp"
#include "VeskKit/Vision/VeskTesseractBackend.hpp"
#include "VeskKit/Vision/VeskVisionError.hpp"

namespace {

using vesk::vision::TextRecognitionModuleAPI;

// The module's backend, or why it could not be loaded.
using Loaded = std::variant<VeskTextRecognitionBackend*, std::string>;

Loaded load() {
    const std::filesystem::path module = platform::SharedModule::file(vesk::vision::kTextRecognitionModuleFile);
    const std::string failure =
        "Text recognition is unavailable: the module " + module.string() + " cannot be loaded (";
    try {
        const auto entry = reinterpret_cast<GlimraTextRecognitionAPIEntry>(
            platform::SharedModule::symbol(module, vesk::vision::kTextRecognitionModuleEntryName));
        const TextRecognitionModuleAPI* api = entry();
        if (!api || api->version != vesk::vision::kTextRecognitionModuleVersion || !api->backend)
            return failure + "it is of another version).";
        return api->backend;
    } catch (const platform::SharedModuleError& error) {
        return failure + error.what() + ").";
    }
}

// Loaded once, by the first recognition.
const Loaded& loaded() {
    static const Loaded result = load();
    return result;
}

} // namespace

VeskTesseractBackend& VeskTesseractBackend::shared() {
    static VeskTesseractBackend backend;
    return backend;
}

VeskOCRResult VeskTesseractBackend::performRecognition(const QImage& image, const std::vector<std::string>& languages,
                                                       VeskRecognitionLevel level, bool cpuOnly) {
    if (const auto* reason = std::get_if<std::string>(&loaded()))
        throw VeskVisionError(VeskVisionError::recognizerUnavailable, *reason);
    return std::get<VeskTextRecognitionBackend*>(loaded())->performRecognition(image, languages, level, cpuOnly);
}
