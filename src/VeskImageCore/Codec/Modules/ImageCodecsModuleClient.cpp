// The application's side of the image codecs module: the HEIF and RAW entry
// points, each handing the call to glimra-image-codecs.so, loaded on the first
// call that needs it. Linked into the desktop application in place of
// HeifCodec.cpp and RawDecoder.cpp (its objects come first on the link line,
// so the archive's are never pulled in). Without the module nothing decodes
// as HEIF or RAW (such a file is unreadable, as a damaged one is) and a HEIC
// export fails with the loader's reason. Any thread.

#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <variant>

#include "Platform/SharedModule.hpp"
#include "VeskImageCore/Codec/Modules/ImageCodecsModule.hpp"
#include "VeskImageCore/VeskImageCoreError.hpp"

namespace veskimage {

namespace {

// The module's table, or why it could not be loaded.
using Loaded = std::variant<const ImageCodecsModuleAPI*, std::string>;

Loaded loadAPI() {
    const std::filesystem::path module = platform::SharedModule::file(kImageCodecsModuleFile);
    const std::string failure =
        "HEIF and RAW images are unavailable: the module " + module.string() + " cannot be loaded (";
    try {
        const auto entry = reinterpret_cast<GlimraImageCodecsAPIEntry>(
            platform::SharedModule::symbol(module, kImageCodecsModuleEntryName));
        const ImageCodecsModuleAPI* api = entry();
        if (!api || api->version != kImageCodecsModuleVersion) return failure + "it is of another version).";
        return api;
    } catch (const platform::SharedModuleError& error) {
        return failure + error.what() + ").";
    }
}

// Loaded once, by the first call that needs it.
const Loaded& loaded() {
    static const Loaded result = loadAPI();
    return result;
}

const ImageCodecsModuleAPI* api() {
    const auto* table = std::get_if<const ImageCodecsModuleAPI*>(&loaded());
    return table ? *table : nullptr;
}

// HEIF files open with an ISO media "ftyp" box; anything else is answered
// without loading libheif.
bool hasFileTypeBox(const std::filesystem::path& path) {
    constexpr std::size_t kBoxTypeOffset = 4;
    constexpr std::size_t kHeadBytes = 12;
    std::ifstream in(path, std::ios::binary);
    std::array<char, kHeadBytes> head{};
    in.read(head.data(), head.size());
    return static_cast<std::size_t>(in.gcount()) == kHeadBytes &&
           std::memcmp(head.data() + kBoxTypeOffset, "ftyp", 4) == 0;
}

} // namespace

bool looksLikeHeif(const std::filesystem::path& path) {
    if (!hasFileTypeBox(path)) return false;
    const ImageCodecsModuleAPI* codecs = api();
    return codecs && codecs->looksLikeHeif(path);
}

QImage decodeHeifFile(const std::filesystem::path& path) {
    const ImageCodecsModuleAPI* codecs = api();
    return codecs ? codecs->decodeHeifFile(path) : QImage();
}

std::optional<HeifSummary> inspectHeifFile(const std::filesystem::path& path) {
    const ImageCodecsModuleAPI* codecs = api();
    return codecs ? codecs->inspectHeifFile(path) : std::nullopt;
}

bool heifEncoderAvailable() {
    const ImageCodecsModuleAPI* codecs = api();
    return codecs && codecs->heifEncoderAvailable();
}

std::string encodeHEIC(const QImage& image, int quality) {
    if (const auto* reason = std::get_if<std::string>(&loaded())) throw VeskImageCoreError::encodingFailed(*reason);
    return api()->encodeHEIC(image, quality);
}

QImage decodeRawFile(const std::filesystem::path& path) {
    const ImageCodecsModuleAPI* codecs = api();
    return codecs ? codecs->decodeRawFile(path) : QImage();
}

std::optional<RawSummary> inspectRawFile(const std::filesystem::path& path) {
    const ImageCodecsModuleAPI* codecs = api();
    return codecs ? codecs->inspectRawFile(path) : std::nullopt;
}

} // namespace veskimage
