#pragma once
// Image input and output of the product: decoding with the recorded orientation
// applied, a metadata summary, histogram and palette measurements, resizing, and
// encoding into PNG, JPEG, HEIC, TIFF or a one-page PDF, written atomically.
// Stateless; every operation may run on any thread at the same time.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QImage>

#include "VeskImageCore/Codec/VeskImageEncodeOptions.hpp"
#include "VeskImageCore/Codec/VeskImageMetadataSummary.hpp"

// Per-channel counts normalised so that the fullest bin of each array is 1.
struct VeskImageRGBHistogram {
    std::vector<double> red;
    std::vector<double> green;
    std::vector<double> blue;
    std::vector<double> luma;

    friend bool operator==(const VeskImageRGBHistogram&, const VeskImageRGBHistogram&) = default;
};

class VeskImageCodecEngine final {
public:
    VeskImageCodecEngine() = default;

    // The 18 lower-case extensions worth offering to the decoder.
    static const std::set<std::string>& supportedInputExtensions();

    // Canonical image, upright and in sRGB. Throws VeskImageCoreError::unreadableImage
    // with the file name.
    QImage loadCGImage(const std::filesystem::path& url) const;
    // Absent when the file can't be read.
    std::optional<VeskImageMetadataSummary> inspectMetadata(const std::filesystem::path& url) const;

    VeskImageRGBHistogram computeHistogram(const QImage& image, int bins) const;
    // "#RRGGBB" entries, most frequent first.
    std::vector<std::string> extractDominantHexPalette(const QImage& image, int maxColors) const;

    // Stretches to width × height (each at least 1); the same image when the size
    // already matches or the new image can't be made.
    QImage resize(const QImage& image, std::int64_t width, std::int64_t height) const;
    // Fits the longer side into max(maxDimension, 16); never enlarges.
    QImage aspectFittedResize(const QImage& image, std::int64_t maxDimension) const;

    // Throws VeskImageCoreError::encodingFailed.
    std::string encode(const QImage& image, const VeskImageEncodeOptions& options) const;
    // Encodes, creates missing parent folders and replaces the file atomically.
    // Throws the encoder's error or platform::FileError.
    void write(const QImage& image, const std::filesystem::path& url, const VeskImageEncodeOptions& options) const;

private:
    static std::string encodeSinglePagePDF(const QImage& image);
};
