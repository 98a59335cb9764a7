#pragma once
// Camera RAW files through LibRaw: demosaiced, white-balanced as shot, rendered
// to 8-bit sRGB with the camera's recorded rotation applied.

#include <filesystem>
#include <optional>
#include <string>

#include <QImage>

namespace veskimage {

bool hasRawExtension(const std::filesystem::path& path);

// Canonical image, or null when LibRaw can't read the file within the size limits.
QImage decodeRawFile(const std::filesystem::path& path);

struct RawSummary {
    int width = 0;
    int height = 0;
    std::string cameraModel;
    bool hasGPS = false;
};
std::optional<RawSummary> inspectRawFile(const std::filesystem::path& path);

} // namespace veskimage
