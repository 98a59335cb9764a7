/*
 * Decodes camera RAW files and reads their summary through LibRaw's C interface. Both entry points
 * start from the same open step, which also enforces the pixel limits; decoding goes on to unpack,
 * process and copy the pixels, while inspection stops at the header fields. Failures come back as
 * a null image or an empty optional.
 */
#include "VeskImageCore/Codec/RawDecoder.hpp"

#include <cstring>
#include <memory>

#include <libraw.h>

#include "VeskImageCore/ImagePixels.hpp"

namespace veskimage {

namespace {

constexpr int kOutputBitsPerSample = 8;
constexpr int kOutputColorSrgb = 1;

struct RawDeleter {
    void operator()(libraw_data_t* data) const { libraw_close(data); }
};
using RawPtr = std::unique_ptr<libraw_data_t, RawDeleter>;

RawPtr openRaw(const std::filesystem::path& path) {
    RawPtr raw(libraw_init(0));
    if (!raw) return {};
    if (libraw_open_file(raw.get(), path.c_str()) != LIBRAW_SUCCESS) return {};
    // Checked on the header's size, before unpacking allocates memory for the sensor data. On each
    // early return the deleter closes the handle.
    if (!fitsPixelLimits(raw->sizes.width, raw->sizes.height)) return {};
    return raw;
}

} // namespace

QImage decodeRawFile(const std::filesystem::path& path) {
    RawPtr raw = openRaw(path);
    if (!raw) return {};
    // The parameters must be set before libraw_dcraw_process, which reads them while rendering.
    raw->params.output_bps = kOutputBitsPerSample;
    raw->params.output_color = kOutputColorSrgb;
    raw->params.use_camera_wb = 1;
    if (libraw_unpack(raw.get()) != LIBRAW_SUCCESS) return {};
    if (libraw_dcraw_process(raw.get()) != LIBRAW_SUCCESS) return {};
    int error = 0;
    libraw_processed_image_t* processed = libraw_dcraw_make_mem_image(raw.get(), &error);
    if (!processed) return {};
    // Frees LibRaw's bitmap on every return below.
    std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t*)> guard(processed,
                                                                                         libraw_dcraw_clear_mem);
    if (processed->type != LIBRAW_IMAGE_BITMAP || processed->bits != 8 || processed->colors != 3 ||
        !fitsPixelLimits(processed->width, processed->height))
        return {};
    const int width = processed->width;
    const int height = processed->height;
    if (processed->data_size < std::size_t(width) * height * 3) return {};
    QImage image(width, height, QImage::Format_RGB888);
    if (image.isNull()) return {};
    // LibRaw packs its rows, whereas QImage pads each to a multiple of four bytes: at width 5 a
    // row is 15 bytes in the source and 16 in the image. Hence one copy per row.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), processed->data + std::size_t(y) * width * 3, std::size_t(width) * 3);
    return toCanonical(image);
}

std::optional<RawSummary> inspectRawFile(const std::filesystem::path& path) {
    RawPtr raw = openRaw(path);
    if (!raw) return std::nullopt;
    RawSummary summary;
    summary.width = raw->sizes.width;
    summary.height = raw->sizes.height;
    summary.cameraModel = raw->idata.model;
    summary.hasGPS = raw->other.parsed_gps.gpsparsed != 0;
    return summary;
}

} // namespace veskimage
