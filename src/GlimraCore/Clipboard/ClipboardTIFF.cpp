/*
 * Encodes an image as a TIFF held entirely in memory. encode() hands libtiff a MemoryStream
 * together with callbacks that read, write and seek in it as if it were a file. It sets the tags
 * first, then writes the rows from top to bottom, then the directory, and takes the bytes once the
 * handle is closed. A failure at one step skips the remaining writing and gives no result.
 */
#include "GlimraCore/Clipboard/ClipboardTIFF.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include <tiffio.h>

#include "VeskImageCore/ImagePixels.hpp"

namespace glimra::clipboard {

namespace {

// Fast deflate: screenshots shrink well even at the lowest level.
constexpr int kDeflateLevel = 1;
// Rows compressed together as one block.
constexpr std::uint32_t kRowsPerStrip = 64;

// The growing byte buffer libtiff writes into.
struct MemoryStream {
    // Its size is the file size; position may lie beyond it after a seek.
    std::string bytes;
    toff_t position = 0;
};

tmsize_t readProc(thandle_t handle, void* data, tmsize_t size) {
    auto* stream = static_cast<MemoryStream*>(handle);
    // Reading at or past the end gives 0 bytes, which also keeps the subtraction below from
    // wrapping.
    if (stream->position >= stream->bytes.size()) return 0;
    const auto count = std::min<toff_t>(static_cast<toff_t>(size), stream->bytes.size() - stream->position);
    std::memcpy(data, stream->bytes.data() + stream->position, count);
    stream->position += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t writeProc(thandle_t handle, void* data, tmsize_t size) {
    auto* stream = static_cast<MemoryStream*>(handle);
    const auto end = stream->position + static_cast<toff_t>(size);
    // Grows only when the write passes the end, so going back to patch an earlier offset
    // overwrites in place. A gap left by a seek is filled with zeros.
    if (end > stream->bytes.size()) stream->bytes.resize(end);
    std::memcpy(stream->bytes.data() + stream->position, data, static_cast<std::size_t>(size));
    stream->position = end;
    return size;
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
    auto* stream = static_cast<MemoryStream*>(handle);
    switch (whence) {
    case SEEK_SET: stream->position = offset; break;
    case SEEK_CUR: stream->position += offset; break;
    // The offset is unsigned; a negative one arrives wrapped around, and the addition wraps it
    // back to the right position.
    case SEEK_END: stream->position = stream->bytes.size() + offset; break;
    default: return static_cast<toff_t>(-1);
    }
    return stream->position;
}

// Nothing to release: the stream is a local of encode() and must keep its bytes after the close.
int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t handle) { return static_cast<MemoryStream*>(handle)->bytes.size(); }
// Returning 0 says that mapping isn't available, so libtiff uses readProc instead.
int mapProc(thandle_t, void**, toff_t*) { return 0; }
void unmapProc(thandle_t, void*, toff_t) {}

// libtiff reports through these; the caller learns of failures from return values.
void silentHandler(const char*, const char*, va_list) {}

} // namespace

std::optional<QByteArray> encode(const QImage& image, double dotsPerInchX, double dotsPerInchY) {
    if (image.isNull()) return std::nullopt;
    // libtiff's handlers are global to the process; the static initializer sets them once, even
    // with several threads encoding.
    static const bool silenced = [] {
        TIFFSetErrorHandler(silentHandler);
        TIFFSetWarningHandler(silentHandler);
        return true;
    }();
    (void)silenced;
    // The tags and the row copy below rely on four 8-bit samples per pixel, with color
    // premultiplied by alpha as EXTRASAMPLE_ASSOCALPHA declares.
    const QImage pixels = veskimage::toCanonical(image);
    MemoryStream stream;
    TIFF* tiff = TIFFClientOpen("clipboard", "w", &stream, readProc, writeProc, seekProc, closeProc, sizeProc, mapProc,
                                unmapProc);
    if (!tiff) return std::nullopt;
    const auto width = static_cast<std::uint32_t>(pixels.width());
    const auto height = static_cast<std::uint32_t>(pixels.height());
    const std::uint16_t extra[] = {EXTRASAMPLE_ASSOCALPHA};
    // The chain stops at the first tag that is refused. Strips are capped at the image height, so
    // a 40-row image gets one strip of 40 rows.
    bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width) && TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height) &&
              TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4) &&
              TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra) &&
              TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
              TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE) &&
              TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, kDeflateLevel) &&
              TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL) &&
              TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, std::min(kRowsPerStrip, height)) &&
              TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
              TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(dotsPerInchX)) &&
              TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(dotsPerInchY));
    // One reused row without padding: 1920 pixels take 7680 bytes, whatever the image's own line
    // stride is.
    std::string row(static_cast<std::size_t>(width) * 4, '\0');
    for (std::uint32_t y = 0; ok && y < height; ++y) {
        // libtiff's predictor works on the row in place.
        std::memcpy(row.data(), pixels.constScanLine(static_cast<int>(y)), row.size());
        ok = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
    }
    ok = ok && TIFFWriteDirectory(tiff);
    // Runs after a failure too, to free the handle. The bytes are taken only afterwards, because
    // closing may still write to the stream.
    TIFFClose(tiff);
    if (!ok || stream.bytes.empty()) return std::nullopt;
    return QByteArray::fromStdString(stream.bytes);
}

} // namespace glimra::clipboard
