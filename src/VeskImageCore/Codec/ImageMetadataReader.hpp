#pragma once
// Reads the metadata summary of an image file: size, colour model and alpha from
// the decoder's header, GPS, camera model and resolution from the file's EXIF
// block (JPEG APP1, PNG eXIf, TIFF IFD0, HEIF Exif item) and its density record
// (JFIF, pHYs).

#include <filesystem>
#include <optional>

#include "VeskImageCore/Codec/VeskImageMetadataSummary.hpp"

namespace veskimage {

std::optional<VeskImageMetadataSummary> readMetadataSummary(const std::filesystem::path& path);

} // namespace veskimage
