/*
 * Maps each output format to its file extension, type identifier, MIME type and lossy flag through
 * one constant table, and reads and writes the format as JSON. The accessors share a single row
 * lookup, while the display name and JSON use the raw value, so jpeg is stored as "jpeg" yet gets
 * the extension "jpg".
 */
#include "VeskImageCore/Codec/VeskImageOutputFormat.hpp"

#include <algorithm>

namespace {

struct FormatRow {
    VeskImageOutputFormat format;
    std::string_view extension;
    std::string_view uti;
    std::string_view mime;
    bool lossy;
};

constexpr FormatRow kRows[] = {
    {VeskImageOutputFormat::png, "png", "public.png", "image/png", false},
    {VeskImageOutputFormat::jpeg, "jpg", "public.jpeg", "image/jpeg", true},
    {VeskImageOutputFormat::heic, "heic", "public.heic", "image/heic", true},
    {VeskImageOutputFormat::tiff, "tiff", "public.tiff", "image/tiff", false},
    {VeskImageOutputFormat::pdf, "pdf", "com.adobe.pdf", "application/pdf", false},
};

// Dereferences the search result directly, so each enumerator must have a row in kRows; add the
// row together with a new format.
const FormatRow& row(VeskImageOutputFormat format) {
    return *std::find_if(std::begin(kRows), std::end(kRows), [&](const FormatRow& r) { return r.format == format; });
}

} // namespace

namespace veskimage {

std::string displayName(VeskImageOutputFormat format) {
    std::string name(platform::rawValue(format));
    // Shifts only a to z, independent of the locale: "jpeg" becomes "JPEG".
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
    return name;
}

std::string_view fileExtension(VeskImageOutputFormat format) { return row(format).extension; }
std::string_view utTypeIdentifier(VeskImageOutputFormat format) { return row(format).uti; }
std::string_view mimeType(VeskImageOutputFormat format) { return row(format).mime; }
bool supportsLossyQuality(VeskImageOutputFormat format) { return row(format).lossy; }

} // namespace veskimage

void to_json(platform::JSON& json, VeskImageOutputFormat format) { json = std::string(platform::rawValue(format)); }

void from_json(const platform::JSON& json, VeskImageOutputFormat& format) {
    const auto raw = platform::json::asString(json, "format");
    const auto parsed = platform::enumFromRawValue<VeskImageOutputFormat>(raw);
    // Throwing before the assignment leaves the caller's format unchanged for an unknown name.
    if (!parsed) throw platform::JSONError("unknown image output format \"" + raw + "\"");
    format = *parsed;
}
