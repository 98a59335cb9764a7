#pragma once
// The five formats the codec engine writes.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/JSON.hpp"

enum class VeskImageOutputFormat { png, jpeg, heic, tiff, pdf };

namespace veskimageformat {

inline constexpr std::array<VeskImageOutputFormat, 5> allCases{
    VeskImageOutputFormat::png, VeskImageOutputFormat::jpeg, VeskImageOutputFormat::heic,
    VeskImageOutputFormat::tiff, VeskImageOutputFormat::pdf};

std::string_view rawValue(VeskImageOutputFormat format);  // also the `id`
std::optional<VeskImageOutputFormat> fromRawValue(std::string_view raw);
std::string displayName(VeskImageOutputFormat format);    // "PNG", "JPEG", ...
std::string_view fileExtension(VeskImageOutputFormat format);  // "jpg" for jpeg
std::string_view utTypeIdentifier(VeskImageOutputFormat format);
std::string_view mimeType(VeskImageOutputFormat format);
bool supportsLossyQuality(VeskImageOutputFormat format);

} // namespace veskimageformat

void to_json(platform::JSON& json, VeskImageOutputFormat format);
void from_json(const platform::JSON& json, VeskImageOutputFormat& format);
