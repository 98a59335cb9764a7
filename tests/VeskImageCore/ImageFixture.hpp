#pragma once
// Small images and files made at test time for the image engine tests.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <QColor>
#include <QImage>

namespace imagefixture {

// A canonical (RGBA premultiplied, sRGB) image filled with one colour.
QImage solid(int width, int height, QColor color);

// Reads one pixel of a canonical image as its premultiplied bytes.
struct RGBA {
    int r, g, b, a;
    friend bool operator==(const RGBA&, const RGBA&) = default;
};
RGBA at(const QImage& image, int x, int y);
void put(QImage& image, int x, int y, RGBA value);

// Largest per-channel difference between two images of the same size.
int maxChannelDifference(const QImage& a, const QImage& b);

struct ExifFields {
    std::optional<int> orientation;
    std::optional<std::string> cameraModel;
    bool gps = false;
};
// Encodes `image` as JPEG with an EXIF block carrying the given fields.
std::string jpegWithExif(const QImage& image, const ExifFields& fields);

void writeFile(const std::filesystem::path& path, const std::string& bytes);
std::string readFile(const std::filesystem::path& path);

} // namespace imagefixture
