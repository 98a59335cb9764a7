/*
 * Wraps libheif's C objects in owning pointers and moves pixels between its interleaved planes and
 * QImage. Decoding and inspection both open the primary image first; decoding then checks the
 * size, copies rows and attaches a colour space before the canonical conversion, while inspection
 * stays with the handle's header facts and EXIF. Encoding goes the other way: pixels into a plane,
 * a colour description, then the encoder, with the container written to a string in memory.
 */
#include "VeskImageCore/Codec/HeifCodec.hpp"

#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include <QColorSpace>
#include <libheif/heif.h>

#include "VeskImageCore/ImagePixels.hpp"
#include "VeskImageCore/VeskImageCoreError.hpp"

namespace veskimage {

namespace {

constexpr int kSniffBytes = 64;
constexpr std::size_t kMaxExifBytes = 16u * 1024 * 1024;
// nclx code points (ITU-T H.273).
constexpr int kPrimariesBt709 = 1;
constexpr int kPrimariesDisplayP3 = 12;
constexpr int kTransferSrgb = 13;
constexpr int kMatrixBt601 = 6;

// These deleters hand each libheif object back through its own release function, so the early
// returns and throws below leak nothing they own.
struct ContextDeleter {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageDeleter {
    void operator()(heif_image* i) const { heif_image_release(i); }
};
struct EncoderDeleter {
    void operator()(heif_encoder* e) const { heif_encoder_release(e); }
};
using ContextPtr = std::unique_ptr<heif_context, ContextDeleter>;
using HandlePtr = std::unique_ptr<heif_image_handle, HandleDeleter>;
using ImagePtr = std::unique_ptr<heif_image, ImageDeleter>;
using EncoderPtr = std::unique_ptr<heif_encoder, EncoderDeleter>;

bool ok(const heif_error& error) { return error.code == heif_error_Ok; }

// Members are destroyed in reverse order, so the handle is released before the context it came
// from.
struct OpenedHeif {
    ContextPtr context;
    HandlePtr handle;
};

std::optional<OpenedHeif> openPrimary(const std::filesystem::path& path) {
    OpenedHeif opened;
    opened.context.reset(heif_context_alloc());
    if (!opened.context) return std::nullopt;
    // Set before the file is read, so that libheif applies the limit while it parses.
    heif_context_set_maximum_image_size_limit(opened.context.get(), kMaxImageSidePixels);
    if (!ok(heif_context_read_from_file(opened.context.get(), path.c_str(), nullptr))) return std::nullopt;
    heif_image_handle* handle = nullptr;
    if (!ok(heif_context_get_primary_image_handle(opened.context.get(), &handle))) return std::nullopt;
    opened.handle.reset(handle);
    return opened;
}

// An invalid colour space means nothing usable was found, and decodeHeifFile then leaves the image
// untagged. Embedded ICC data is parsed as it stands; of the nclx descriptions, Display P3
// primaries alone give a space, and other primaries, BT.709 among them, come back invalid.
QColorSpace colorSpaceOf(const heif_image_handle* handle) {
    switch (heif_image_handle_get_color_profile_type(handle)) {
    case heif_color_profile_type_prof:
    case heif_color_profile_type_rICC: {
        const std::size_t size = heif_image_handle_get_raw_color_profile_size(handle);
        QByteArray icc(static_cast<qsizetype>(size), Qt::Uninitialized);
        if (size > 0 && ok(heif_image_handle_get_raw_color_profile(handle, icc.data())))
            return QColorSpace::fromIccProfile(icc);
        return {};
    }
    case heif_color_profile_type_nclx: {
        heif_color_profile_nclx* nclx = nullptr;
        if (!ok(heif_image_handle_get_nclx_color_profile(handle, &nclx)) || !nclx) return {};
        QColorSpace space;
        if (nclx->color_primaries == kPrimariesDisplayP3) space = QColorSpace(QColorSpace::DisplayP3);
        // The profile was allocated by libheif for the caller, so it is freed here once its
        // primaries have been read.
        heif_nclx_color_profile_free(nclx);
        return space;
    }
    default: return {};
    }
}

// Returns the first Exif item from its TIFF header on, the form readExif takes. An offset of 6, as
// when "Exif" and two zero bytes come before the header, makes the result start at byte 4 + 6 =
// 10. A missing, oversized or malformed block gives an empty string.
std::string exifBlock(const heif_image_handle* handle) {
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) < 1) return {};
    const std::size_t size = heif_image_handle_get_metadata_size(handle, id);
    // A block of 4 bytes or fewer has no room for data after the offset field. This check also
    // keeps size - 4 below from wrapping round.
    if (size <= 4 || size > kMaxExifBytes) return {};
    std::string data(size, '\0');
    if (!ok(heif_image_handle_get_metadata(handle, id, data.data()))) return {};
    // The block starts with a 32-bit big-endian offset to the TIFF header.
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const std::size_t offset =
        (std::size_t(bytes[0]) << 24) | (std::size_t(bytes[1]) << 16) | (std::size_t(bytes[2]) << 8) | bytes[3];
    if (offset > size - 4) return {};
    return data.substr(4 + offset);
}

// The heif_writer callback: userdata is the std::string given to heif_context_write, and the
// output is appended to it.
heif_error appendToString(heif_context*, const void* data, size_t size, void* userdata) {
    static_cast<std::string*>(userdata)->append(static_cast<const char*>(data), size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

} // namespace

bool looksLikeHeif(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[kSniffBytes] = {};
    in.read(reinterpret_cast<char*>(head), kSniffBytes);
    const auto got = in.gcount();
    // A shorter file can't hold the box size, the "ftyp" type and the major brand, which take 4
    // bytes each.
    if (got < 12) return false;
    const auto result = heif_check_filetype(head, static_cast<int>(got));
    return result == heif_filetype_yes_supported || result == heif_filetype_maybe;
}

QImage decodeHeifFile(const std::filesystem::path& path) {
    auto opened = openPrimary(path);
    if (!opened) return {};
    heif_image_handle* handle = opened->handle.get();
    const int width = heif_image_handle_get_width(handle);
    const int height = heif_image_handle_get_height(handle);
    // Checked before decoding, so an oversized picture is turned away before its pixels are
    // allocated. The decoded plane is checked again below, because its own dimensions are what
    // size the QImage.
    if (!fitsPixelLimits(width, height)) return {};
    const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
    heif_image* decoded = nullptr;
    if (!ok(heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                              alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)))
        return {};
    ImagePtr image(decoded);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int outWidth = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int outHeight = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!plane || !fitsPixelLimits(outWidth, outHeight)) return {};
    QImage result(outWidth, outHeight, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (result.isNull()) return {};
    const std::size_t rowBytes = std::size_t(outWidth) * (alpha ? 4 : 3);
    // Rows are copied one by one because the two strides can differ. An RGB row 5 pixels wide
    // holds 15 bytes, which QImage pads to 16, and libheif picks its own padding.
    for (int y = 0; y < outHeight; ++y) std::memcpy(result.scanLine(y), plane + std::ptrdiff_t(y) * stride, rowBytes);
    const QColorSpace space = colorSpaceOf(handle);
    // The tag has to be in place before toCanonical, which gets the colour space with the image.
    if (space.isValid()) result.setColorSpace(space);
    return toCanonical(result);
}

std::optional<HeifSummary> inspectHeifFile(const std::filesystem::path& path) {
    auto opened = openPrimary(path);
    if (!opened) return std::nullopt;
    HeifSummary summary;
    summary.width = heif_image_handle_get_width(opened->handle.get());
    summary.height = heif_image_handle_get_height(opened->handle.get());
    summary.hasAlpha = heif_image_handle_has_alpha_channel(opened->handle.get()) != 0;
    summary.exif = exifBlock(opened->handle.get());
    return summary;
}

bool heifEncoderAvailable() { return heif_have_encoder_for_format(heif_compression_HEVC) != 0; }

// Every failure throws encodingFailed. The quality goes to the encoder unclamped, so the caller
// keeps it within 0 to 100.
std::string encodeHEIC(const QImage& source, int quality) {
    const auto fail = [](const std::string& why) { return VeskImageCoreError::encodingFailed(why); };
    if (!heifEncoderAvailable()) throw fail("Destination could not be created for HEIC");
    ContextPtr context(heif_context_alloc());
    if (!context) throw fail("Destination could not be created for HEIC");
    heif_encoder* rawEncoder = nullptr;
    if (!ok(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder)))
        throw fail("Destination could not be created for HEIC");
    EncoderPtr encoder(rawEncoder);
    heif_encoder_set_lossy_quality(encoder.get(), quality);

    const bool alpha = source.hasAlphaChannel();
    // An alpha channel is worth storing only if some pixel uses it: an image whose alpha is 255
    // throughout is encoded as plain RGB. The scan stops at the first other value. It reads byte 3
    // of 4-byte pixels, so a source with alpha must use such a layout.
    const bool translucent = alpha && [&] {
        for (int y = 0; y < source.height(); ++y) {
            const uchar* line = source.constScanLine(y);
            for (int x = 0; x < source.width(); ++x)
                if (line[4 * x + 3] != 255) return true;
        }
        return false;
    }();
    // Both target formats match libheif's interleaved byte order. Format_RGBA8888 holds straight
    // alpha, so a premultiplied source is converted here.
    const QImage pixels = source.convertToFormat(translucent ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    heif_image* rawImage = nullptr;
    if (!ok(heif_image_create(pixels.width(), pixels.height(), heif_colorspace_RGB,
                              translucent ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &rawImage)))
        throw fail("ImageIO failed to finalize HEIC");
    ImagePtr image(rawImage);
    if (!ok(heif_image_add_plane(image.get(), heif_channel_interleaved, pixels.width(), pixels.height(), 8)))
        throw fail("ImageIO failed to finalize HEIC");
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    const std::size_t rowBytes = std::size_t(pixels.width()) * (translucent ? 4 : 3);
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(plane + std::ptrdiff_t(y) * stride, pixels.constScanLine(y), rowBytes);

    // Describes the pixels as sRGB with full-range values. This labels them and converts nothing,
    // so the source must already be in sRGB.
    heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
    if (nclx) {
        nclx->color_primaries = static_cast<heif_color_primaries>(kPrimariesBt709);
        nclx->transfer_characteristics = static_cast<heif_transfer_characteristics>(kTransferSrgb);
        nclx->matrix_coefficients = static_cast<heif_matrix_coefficients>(kMatrixBt601);
        nclx->full_range_flag = 1;
        heif_image_set_nclx_color_profile(image.get(), nclx);
        heif_nclx_color_profile_free(nclx);
    }

    heif_encoding_options* options = heif_encoding_options_alloc();
    options->save_alpha_channel = translucent ? 1 : 0;
    const heif_error encoded = heif_context_encode_image(context.get(), image.get(), encoder.get(), options, nullptr);
    // Freed before the result is looked at, so the throw below can't leak the options.
    heif_encoding_options_free(options);
    if (!ok(encoded)) throw fail("ImageIO failed to finalize HEIC");

    std::string bytes;
    heif_writer writer{};
    writer.writer_api_version = 1;
    writer.write = appendToString;
    // An empty result counts as a failure even when libheif reports success.
    if (!ok(heif_context_write(context.get(), &writer, &bytes)) || bytes.empty())
        throw fail("ImageIO failed to finalize HEIC");
    return bytes;
}

} // namespace veskimage
