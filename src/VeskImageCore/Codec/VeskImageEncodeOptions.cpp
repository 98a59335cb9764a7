/*
 * Builds the encoding options and converts them to and from JSON. The constructor brings quality
 * into the range 0.1 to 1, so 0 becomes 0.1 and 3 becomes 1.
 */
#include "VeskImageCore/Codec/VeskImageEncodeOptions.hpp"

namespace {

constexpr double kMinQuality = 0.1;
constexpr double kMaxQuality = 1.0;

} // namespace

VeskImageEncodeOptions::VeskImageEncodeOptions(VeskImageOutputFormat format, double quality,
                                               bool stripGPSAndSensitiveEXIF, std::optional<std::int64_t> maxDimension)
    : format(format), quality(quality), stripGPSAndSensitiveEXIF(stripGPSAndSensitiveEXIF), maxDimension(maxDimension) {
    // Tests the member, not the parameter of the same name, since the member is what gets
    // corrected.
    if (this->quality <= kMinQuality)
        this->quality = kMinQuality;
    else if (this->quality > kMaxQuality)
        this->quality = kMaxQuality;
}

void to_json(platform::JSON& json, const VeskImageEncodeOptions& options) {
    json = platform::JSON{{"format", options.format},
                          {"quality", options.quality},
                          {"stripGPSAndSensitiveEXIF", options.stripGPSAndSensitiveEXIF}};
    // The key is left out when no maximum is set, instead of being written as null.
    if (options.maxDimension) json["maxDimension"] = *options.maxDimension;
}

void from_json(const platform::JSON& json, VeskImageEncodeOptions& options) {
    using namespace platform::json;
    // Fields are filled in a local object, so an exception midway leaves the caller's options
    // unchanged.
    VeskImageEncodeOptions decoded;
    decoded.format = require(json, "format").get<VeskImageOutputFormat>();
    decoded.quality = required<double>(json, "quality");
    decoded.stripGPSAndSensitiveEXIF = required<bool>(json, "stripGPSAndSensitiveEXIF");
    decoded.maxDimension = optional<std::int64_t>(json, "maxDimension");
    options = decoded;
}
