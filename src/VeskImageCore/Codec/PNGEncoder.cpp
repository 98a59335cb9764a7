/*
 * Encodes an image to PNG bytes in memory with libspng. Input that is not already straight sRGB is
 * made canonical first; one scan of the alpha bytes then chooses between three and four bytes per
 * pixel, and that choice has to agree in the header and in the rows. Rows go to the encoder one at
 * a time from the top, and the finished buffer is copied into the returned string.
 */
#include "VeskImageCore/Codec/PNGEncoder.hpp"

#include <cstdlib>
#include <memory>
#include <vector>

#include <spng.h>

#include <QColorSpace>

#include "VeskImageCore/ImagePixels.hpp"
#include "VeskImageCore/VeskImageCoreError.hpp"

namespace veskimage {

namespace {

constexpr std::uint8_t kRenderingIntentPerceptual = 0;

struct ContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

[[noreturn]] void fail() { throw VeskImageCoreError::encodingFailed("ImageIO failed to finalize PNG"); }

} // namespace

// Reads the fourth byte of each pixel, so the image must have four bytes per pixel with alpha
// last. It stops at the first byte below 255; a null image has no rows and yields true.
bool isOpaque(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (line[4 * x + 3] != 255) return false;
    }
    return true;
}

std::string encodePNG(const QImage& source, PNGEncodeSettings settings) {
    // Straight sRGB pixels are written as they are: a round trip through
    // premultiplied alpha would move translucent ones.
    const QColorSpace space = source.colorSpace();
    // An untagged image counts as sRGB here. Example of the loss avoided: red 200 at alpha 10
    // premultiplies to 8, and dividing back gives 204.
    const bool straightInput =
        source.format() == QImage::Format_RGBA8888 && (!space.isValid() || space == QColorSpace(QColorSpace::SRgb));
    const QImage image = straightInput ? source : canonicalPixels(source);
    if (image.isNull()) fail();
    const bool opaque = isOpaque(image);
    // Straight alpha for translucent images; Qt's converter is exact and vectorised.
    const QImage straight = opaque || straightInput ? image : image.convertToFormat(QImage::Format_RGBA8888);

    std::unique_ptr<spng_ctx, ContextDeleter> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) fail();
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, settings.compressionLevel);
    spng_set_option(ctx.get(), SPNG_FILTER_CHOICE,
                    settings.adaptiveFiltering ? SPNG_FILTER_CHOICE_ALL : SPNG_DISABLE_FILTERING);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(image.width());
    ihdr.height = static_cast<std::uint32_t>(image.height());
    ihdr.bit_depth = 8;
    ihdr.color_type = opaque ? SPNG_COLOR_TYPE_TRUECOLOR : SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    if (spng_set_ihdr(ctx.get(), &ihdr) != 0) fail();
    spng_set_srgb(ctx.get(), kRenderingIntentPerceptual);
    // No pixels are passed yet: progressive mode only prepares for the row calls below, and the
    // finalize flag has the PNG's end written after the last row.
    if (spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE) != 0)
        fail();

    const int width = image.width();
    std::vector<unsigned char> row(std::size_t(width) * 3);
    for (int y = 0; y < image.height(); ++y) {
        int status = 0;
        if (opaque) {
            const uchar* in = image.constScanLine(y);
            for (int x = 0; x < width; ++x) {
                row[3 * x] = in[4 * x];
                row[3 * x + 1] = in[4 * x + 1];
                row[3 * x + 2] = in[4 * x + 2];
            }
            status = spng_encode_row(ctx.get(), row.data(), row.size());
        } else {
            status = spng_encode_row(ctx.get(), straight.constScanLine(y), std::size_t(width) * 4);
        }
        // The last row reports SPNG_EOI, which means completion and not an error.
        if (status != 0 && status != SPNG_EOI) fail();
    }

    size_t length = 0;
    int error = 0;
    void* buffer = spng_get_png_buffer(ctx.get(), &length, &error);
    if (!buffer || error != 0) {
        std::free(buffer);
        fail();
    }
    std::string bytes(static_cast<const char*>(buffer), length);
    // The buffer came from malloc and belongs to the caller, so it is freed once copied.
    std::free(buffer);
    return bytes;
}

} // namespace veskimage
