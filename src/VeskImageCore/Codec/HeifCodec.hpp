#pragma once
// HEIC/HEIF through libheif: decoding with the container's rotation and mirroring
// applied, and HEVC encoding when libheif has an encoder for it.

#include <filesystem>
#include <optional>
#include <string>

#include <QImage>

namespace veskimage {

// True when the file's first bytes name a HEIF brand libheif can read.
bool looksLikeHeif(const std::filesystem::path& path);

// Canonical image, or null when the file can't be decoded within the size limits.
QImage decodeHeifFile(const std::filesystem::path& path);

struct HeifSummary {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    std::string exif; // the TIFF-structured EXIF block, empty when there is none
};
std::optional<HeifSummary> inspectHeifFile(const std::filesystem::path& path);

bool heifEncoderAvailable();
// Encodes a canonical image as HEVC-coded HEIC at quality 0...100.
// Throws VeskImageCoreError::encodingFailed.
std::string encodeHEIC(const QImage& image, int quality);

} // namespace veskimage
