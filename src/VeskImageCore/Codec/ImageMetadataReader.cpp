/*
 * Gathers size, alpha, gray, camera model, GPS presence and resolution without asking a decoder
 * for pixels. A file is tried as HEIF, then through Qt, then as RAW. The first two routes fill a
 * Container with raw EXIF bytes, and for Qt's formats a density too, which readExif and
 * wholeNumber turn into the summary; the RAW route returns its own facts directly. The byte
 * scanners stop quietly at malformed data and keep what they had found.
 */
#include "VeskImageCore/Codec/ImageMetadataReader.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include <QImageReader>
#include <libexif/exif-data.h>

#include "VeskImageCore/Codec/HeifCodec.hpp"
#include "VeskImageCore/Codec/RawDecoder.hpp"

namespace veskimage {

namespace {

constexpr std::size_t kMaxHeaderScanBytes = 64u * 1024 * 1024;
constexpr double kMetresPerInch = 0.0254;
constexpr double kCentimetresPerInch = 2.54;
constexpr int kResolutionUnitCentimetre = 3;
constexpr int kJfifUnitsPerInch = 1;
constexpr int kJfifUnitsPerCentimetre = 2;

struct Container {
    std::string exif;              // TIFF-structured EXIF data
    std::optional<double> density; // dots per inch from JFIF or pHYs
};

std::string readHead(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return {};
    std::ifstream in(path, std::ios::binary);
    std::string data(std::min<std::uintmax_t>(size, kMaxHeaderScanBytes), '\0');
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    // Trims the buffer to what was really read, so a file that shrank or failed to open leaves no
    // run of zeros to scan.
    data.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return data;
}

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint16_t bigEndian16(const unsigned char* p) { return std::uint16_t((p[0] << 8) | p[1]); }

// Walks the marker segments from just after the two-byte start marker up to the scan data, where
// segments no longer follow one another by length.
void scanJPEG(std::string_view data, Container& out) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t pos = 2;
    while (pos + 4 <= data.size()) {
        if (bytes[pos] != 0xFF) return;
        const unsigned char marker = bytes[pos + 1];
        // Extra 0xFF bytes may pad the space before a marker, so step one byte and look again.
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return; // image data starts
        const std::size_t length = bigEndian16(bytes + pos + 2);
        // The length counts its own two bytes but not the marker. A length of 16 means 14 bytes of
        // payload at pos + 4 and the next marker at pos + 18.
        if (length < 2 || pos + 2 + length > data.size()) return;
        const std::string_view segment = data.substr(pos + 4, length - 2);
        if (marker == 0xE1 && out.exif.empty() && segment.substr(0, 6) == std::string_view("Exif\0\0", 6))
            out.exif = std::string(segment.substr(6));
        // After the 5-byte identifier come 2 version bytes, the unit at byte 7 and the horizontal
        // density at bytes 8 and 9. Unit 0 gives just an aspect ratio, so density stays unset. 118
        // dots per centimetre is 299.72 per inch, rounded to 300.
        if (marker == 0xE0 && segment.size() >= 12 && segment.substr(0, 5) == std::string_view("JFIF\0", 5)) {
            const auto* s = reinterpret_cast<const unsigned char*>(segment.data());
            const int units = s[7];
            const int xDensity = bigEndian16(s + 8);
            if (units == kJfifUnitsPerInch)
                out.density = xDensity;
            else if (units == kJfifUnitsPerCentimetre)
                out.density = std::round(xDensity * kCentimetresPerInch);
        }
        pos += 2 + length;
    }
}

void scanPNG(std::string_view data, Container& out) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t pos = 8;
    // A chunk takes 12 bytes besides its body: length, type and checksum, 4 each.
    while (pos + 12 <= data.size()) {
        const std::size_t length = bigEndian32(bytes + pos);
        const std::string_view type = data.substr(pos + 4, 4);
        // The loop condition guarantees the subtraction can't wrap, and comparing this way avoids
        // adding an untested length to pos.
        if (length > data.size() - pos - 12) return;
        const std::string_view body = data.substr(pos + 8, length);
        if (type == "eXIf") out.exif = std::string(body);
        // The unit byte follows two 4-byte densities, and 1 means per metre. 2835 pixels per metre
        // times 0.0254 is 72.009, rounded to 72.
        if (type == "pHYs" && length == 9 && bytes[pos + 8 + 8] == 1)
            out.density = std::round(bigEndian32(bytes + pos + 8) * kMetresPerInch);
        if (type == "IEND") return;
        pos += 12 + length;
    }
}

// Chooses the scanner by signature, not by file name. A TIFF file is itself the structure EXIF
// uses, with offsets counted from its first byte, so its whole head is kept as the EXIF data.
Container scanContainer(const std::filesystem::path& path) {
    Container out;
    const std::string data = readHead(path);
    const std::string_view view(data);
    if (view.size() >= 4 && static_cast<unsigned char>(view[0]) == 0xFF && static_cast<unsigned char>(view[1]) == 0xD8)
        scanJPEG(view, out);
    else if (view.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8))
        scanPNG(view, out);
    else if (view.substr(0, 4) == std::string_view("II*\0", 4) || view.substr(0, 4) == std::string_view("MM\0*", 4))
        out.exif = data;
    return out;
}

struct ExifFacts {
    bool hasGPS = false;
    std::optional<std::string> model;
    std::optional<double> xResolutionDPI;
};

// Gives nothing for an entry that is missing, of another type or has a zero denominator.
std::optional<double> rationalValue(ExifEntry* entry, ExifByteOrder order) {
    if (!entry || entry->format != EXIF_FORMAT_RATIONAL || entry->components < 1 || !entry->data) return {};
    const ExifRational r = exif_get_rational(entry->data, order);
    if (r.denominator == 0) return {};
    return double(r.numerator) / double(r.denominator);
}

// Takes data that starts at the TIFF header and puts back the "Exif" prefix libexif looks for.
// Fewer than 8 bytes can't hold that header, so empty input yields default facts.
ExifFacts readExif(const std::string& tiff) {
    ExifFacts facts;
    if (tiff.size() < 8) return facts;
    std::string blob = std::string("Exif\0\0", 6) + tiff;
    std::unique_ptr<ExifData, void (*)(ExifData*)> exif(exif_data_new(), exif_data_unref);
    if (!exif) return facts;
    // With this option on, libexif adds mandatory tags after loading, and a resolution the file
    // never stated would be reported. It must be cleared before the load.
    exif_data_unset_option(exif.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(exif.get(), reinterpret_cast<const unsigned char*>(blob.data()),
                        static_cast<unsigned int>(blob.size()));
    const ExifByteOrder order = exif_data_get_byte_order(exif.get());
    ExifContent* gps = exif->ifd[EXIF_IFD_GPS];
    facts.hasGPS = gps && gps->count > 0;
    ExifContent* ifd0 = exif->ifd[EXIF_IFD_0];
    if (!ifd0) return facts;
    if (ExifEntry* model = exif_content_get_entry(ifd0, EXIF_TAG_MODEL);
        model && model->format == EXIF_FORMAT_ASCII && model->data && model->size > 0) {
        std::string text(reinterpret_cast<const char*>(model->data), model->size);
        // Cuts the text at its first zero byte, since the stored size usually counts the
        // terminator.
        text.resize(std::strlen(text.c_str()));
        facts.model = text;
    }
    if (auto resolution = rationalValue(exif_content_get_entry(ifd0, EXIF_TAG_X_RESOLUTION), order)) {
        // Inches are assumed when the file gives no unit.
        int unit = 2;
        if (ExifEntry* u = exif_content_get_entry(ifd0, EXIF_TAG_RESOLUTION_UNIT);
            u && u->format == EXIF_FORMAT_SHORT && u->data)
            unit = exif_get_short(u->data, order);
        facts.xResolutionDPI = unit == kResolutionUnitCentimetre ? *resolution * kCentimetresPerInch : *resolution;
    }
    return facts;
}

// Accepts a value within a millionth of a whole number, from 0 to 1e9. An EXIF resolution of 118
// per centimetre becomes 299.72 and gives nothing, whereas the container densities were rounded
// beforehand.
std::optional<std::int64_t> wholeNumber(std::optional<double> value) {
    if (!value || !std::isfinite(*value)) return std::nullopt;
    const double rounded = std::round(*value);
    if (std::fabs(rounded - *value) > 1e-6 || rounded < 0 || rounded > 1e9) return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

bool isGrayFormat(QImage::Format format) {
    return format == QImage::Format_Grayscale8 || format == QImage::Format_Grayscale16 ||
           format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
}

} // namespace

std::optional<VeskImageMetadataSummary> readMetadataSummary(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    VeskImageMetadataSummary summary;
    Container container;
    if (looksLikeHeif(path)) {
        const auto heif = inspectHeifFile(path);
        // A file that looks like HEIF but can't be opened ends here; Qt and the RAW reader are not
        // tried.
        if (!heif) return std::nullopt;
        summary.width = heif->width;
        summary.height = heif->height;
        summary.hasAlpha = heif->hasAlpha;
        container.exif = heif->exif;
    } else {
        QImageReader reader(QString::fromStdString(path.string()));
        if (reader.canRead()) {
            const QSize size = reader.size();
            summary.width = size.isValid() ? size.width() : 0;
            summary.height = size.isValid() ? size.height() : 0;
            const QImage::Format format = reader.imageFormat();
            summary.hasAlpha = format != QImage::Format_Invalid &&
                               QImage::toPixelFormat(format).alphaUsage() == QPixelFormat::UsesAlpha;
            if (isGrayFormat(format)) summary.colorSpaceName = "Gray";
            container = scanContainer(path);
        } else if (const auto raw = inspectRawFile(path)) {
            summary.width = raw->width;
            summary.height = raw->height;
            summary.hasGPS = raw->hasGPS;
            if (!raw->cameraModel.empty()) summary.cameraModel = raw->cameraModel;
            // Returns before the EXIF step, so dpi is left as the summary's default.
            return summary;
        } else {
            return std::nullopt;
        }
    }
    const ExifFacts facts = readExif(container.exif);
    summary.hasGPS = facts.hasGPS;
    summary.cameraModel = facts.model;
    // A density from JFIF or pHYs wins over the EXIF resolution, even if it then fails the
    // whole-number test.
    summary.dpi = wholeNumber(container.density ? container.density : facts.xResolutionDPI);
    return summary;
}

} // namespace veskimage
