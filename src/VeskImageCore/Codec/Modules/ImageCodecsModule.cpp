// The image codecs module: libheif and LibRaw behind one table
// (ImageCodecsModule.hpp).

#include "VeskImageCore/Codec/Modules/ImageCodecsModule.hpp"

// Exported unmangled, because the client looks it up by the string in kImageCodecsModuleEntryName;
// rename both together or loading fails. The table is a function-local static, so the returned
// pointer stays valid after the call.
extern "C" __attribute__((visibility("default"))) const veskimage::ImageCodecsModuleAPI* glimra_image_codecs_api() {
    static const veskimage::ImageCodecsModuleAPI api{
        .version = veskimage::kImageCodecsModuleVersion,
        .looksLikeHeif = veskimage::looksLikeHeif,
        .decodeHeifFile = veskimage::decodeHeifFile,
        .inspectHeifFile = veskimage::inspectHeifFile,
        .heifEncoderAvailable = veskimage::heifEncoderAvailable,
        .encodeHEIC = veskimage::encodeHEIC,
        .decodeRawFile = veskimage::decodeRawFile,
        .inspectRawFile = veskimage::inspectRawFile,
    };
    return &api;
}
