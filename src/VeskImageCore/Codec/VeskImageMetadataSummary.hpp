#pragma once
// A short summary of the first image in a file.

#include <cstdint>
#include <optional>
#include <string>

struct VeskImageMetadataSummary {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::string colorSpaceName = "RGB";
    bool hasAlpha = false;
    bool hasGPS = false;
    std::optional<std::string> cameraModel;
    std::optional<std::int64_t> dpi;

    friend bool operator==(const VeskImageMetadataSummary&, const VeskImageMetadataSummary&) = default;
};
