#pragma once
// The five formats the codec engine writes.

#include <string>
#include <string_view>

#include "Platform/EnumTable.hpp"
#include "Platform/JSON.hpp"

enum class VeskImageOutputFormat { png, jpeg, heic, tiff, pdf };

// The raw value is also the format's `id`.
template <> struct platform::RawValueTable<VeskImageOutputFormat> {
    static constexpr platform::EnumRawValues<VeskImageOutputFormat, 5> table{{{
        {VeskImageOutputFormat::png, "png"},
        {VeskImageOutputFormat::jpeg, "jpeg"},
        {VeskImageOutputFormat::heic, "heic"},
        {VeskImageOutputFormat::tiff, "tiff"},
        {VeskImageOutputFormat::pdf, "pdf"},
    }}};
};

namespace veskimage {

std::string displayName(VeskImageOutputFormat format);        // "PNG", "JPEG", ...
std::string_view fileExtension(VeskImageOutputFormat format); // "jpg" for jpeg
std::string_view utTypeIdentifier(VeskImageOutputFormat format);
std::string_view mimeType(VeskImageOutputFormat format);
bool supportsLossyQuality(VeskImageOutputFormat format);

} // namespace veskimage

void to_json(platform::JSON& json, VeskImageOutputFormat format);
void from_json(const platform::JSON& json, VeskImageOutputFormat& format);
