#pragma once
// How one image is encoded: format, lossy quality, GPS removal, size limit.

#include <cstdint>
#include <optional>

#include "Platform/JSON.hpp"
#include "VeskImageCore/Codec/VeskImageOutputFormat.hpp"

struct VeskImageEncodeOptions {
    VeskImageOutputFormat format = VeskImageOutputFormat::png;
    double quality = 1; // 0.1...1, used by jpeg and heic only
    bool stripGPSAndSensitiveEXIF = false;
    std::optional<std::int64_t> maxDimension;

    VeskImageEncodeOptions() = default;
    // Clamps the quality into 0.1...1; nothing else is limited.
    VeskImageEncodeOptions(VeskImageOutputFormat format, double quality, bool stripGPSAndSensitiveEXIF,
                           std::optional<std::int64_t> maxDimension = std::nullopt);

    friend bool operator==(const VeskImageEncodeOptions&, const VeskImageEncodeOptions&) = default;
};

// Decoding stores the values as they are (a decoded quality is not clamped).
void to_json(platform::JSON& json, const VeskImageEncodeOptions& options);
void from_json(const platform::JSON& json, VeskImageEncodeOptions& options);
