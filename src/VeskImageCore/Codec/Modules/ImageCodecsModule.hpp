#pragma once
// The entry of the image codecs module (glimra-image-codecs.so in
// platform::SharedModule::directory()): HEIF through libheif and camera RAW
// through LibRaw. The desktop application links ImageCodecsModuleClient.cpp
// in their place, which loads the module when such a file is first met, so
// the codecs' libraries stay out of its start. The table passes C++ values
// (one compiler, shared Qt and C++ runtime); VeskImageCoreError crosses as it
// is.

#include <filesystem>
#include <optional>
#include <string>

#include <QImage>

#include "VeskImageCore/Codec/HeifCodec.hpp"
#include "VeskImageCore/Codec/RawDecoder.hpp"

namespace veskimage {

inline constexpr const char* kImageCodecsModuleFile = "glimra-image-codecs.so";
inline constexpr const char* kImageCodecsModuleEntryName = "glimra_image_codecs_api";
// Raised whenever the table changes, so a stale module is refused.
inline constexpr int kImageCodecsModuleVersion = 1;

struct ImageCodecsModuleAPI {
    int version = kImageCodecsModuleVersion;
    bool (*looksLikeHeif)(const std::filesystem::path& path);
    QImage (*decodeHeifFile)(const std::filesystem::path& path);
    std::optional<HeifSummary> (*inspectHeifFile)(const std::filesystem::path& path);
    bool (*heifEncoderAvailable)();
    std::string (*encodeHEIC)(const QImage& image, int quality);
    QImage (*decodeRawFile)(const std::filesystem::path& path);
    std::optional<RawSummary> (*inspectRawFile)(const std::filesystem::path& path);
};

} // namespace veskimage

extern "C" {
using GlimraImageCodecsAPIEntry = const veskimage::ImageCodecsModuleAPI* (*)();
}
