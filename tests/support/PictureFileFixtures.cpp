#include "support/PictureFileFixtures.hpp"

#include <stdexcept>

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QPainter>

namespace testsupport {

namespace {

constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kEndOfImage = 0xD9;
constexpr unsigned char kStartOfScan = 0xDA;
constexpr std::size_t kPNGSignatureBytes = 8;

unsigned char byteAt(const std::string& bytes, std::size_t at) { return static_cast<unsigned char>(bytes.at(at)); }

struct Layout {
    std::size_t lastScanAt = 0; // the last scan's marker
    std::size_t endAt = 0;      // the end-of-image marker
    int scans = 0;
};

// The writer puts every marker at a segment boundary and stuffs each 0xFF of
// scan data with a zero; it writes no restart markers.
Layout layoutOf(const std::string& jpeg) {
    Layout layout;
    std::size_t at = 2;
    while (at + 1 < jpeg.size()) {
        if (byteAt(jpeg, at) != kMarker) throw std::runtime_error("not a marker where one belongs");
        const unsigned char marker = byteAt(jpeg, at + 1);
        if (marker == kEndOfImage) {
            layout.endAt = at;
            return layout;
        }
        const std::size_t length = std::size_t(byteAt(jpeg, at + 2)) << 8 | byteAt(jpeg, at + 3);
        if (marker == kStartOfScan) {
            ++layout.scans;
            layout.lastScanAt = at;
        }
        at += 2 + length;
        if (marker != kStartOfScan) continue;
        while (at + 1 < jpeg.size() && !(byteAt(jpeg, at) == kMarker && byteAt(jpeg, at + 1) != 0)) ++at;
    }
    throw std::runtime_error("no end of image");
}

std::uint32_t crc32Of(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBE32(std::string& out, std::uint32_t value) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint32_t be32At(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | byteAt(bytes, at + i);
    return value;
}

std::string pngChunk(const std::string& type, const std::string& data) {
    std::string chunk;
    putBE32(chunk, std::uint32_t(data.size()));
    chunk += type + data;
    putBE32(chunk, crc32Of(type + data));
    return chunk;
}

} // namespace

std::string progressiveJPEG(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 60, 90));
    QPainter painter(&image);
    painter.fillRect(0, 0, size.width() / 2, size.height() / 2, QColor(220, 40, 40));
    painter.fillRect(size.width() / 3, size.height() / 3, size.width() / 2, size.height() / 2, QColor(40, 200, 90));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    if (!writer.write(image)) throw std::runtime_error(writer.errorString().toStdString());
    return bytes.toStdString();
}

int scansOf(const std::string& jpeg) { return layoutOf(jpeg).scans; }

std::string withScans(const std::string& jpeg, int scans) {
    const Layout layout = layoutOf(jpeg);
    if (scans < layout.scans) throw std::invalid_argument("fewer scans than the file has");
    const std::string lastScan = jpeg.substr(layout.lastScanAt, layout.endAt - layout.lastScanAt);
    std::string out = jpeg.substr(0, layout.endAt);
    out.reserve(out.size() + lastScan.size() * std::size_t(scans - layout.scans) + 2);
    for (int i = layout.scans; i < scans; ++i) out += lastScan;
    return out + jpeg.substr(layout.endAt);
}

std::string pngWithGamma(const QImage& image, std::uint32_t gamma, const Chromaticities& chromaticities) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage untagged = image;
    untagged.setColorSpace(QColorSpace());
    if (!untagged.save(&buffer, "PNG")) throw std::runtime_error("PNG not written");
    const std::string png = bytes.toStdString();

    std::string gammaData;
    putBE32(gammaData, gamma);
    std::string chromaticityData;
    for (const std::uint32_t value : chromaticities) putBE32(chromaticityData, value);

    std::string out = png.substr(0, kPNGSignatureBytes);
    std::size_t at = kPNGSignatureBytes;
    while (at < png.size()) {
        const std::size_t length = be32At(png, at);
        const std::string type = png.substr(at + 4, 4);
        const std::size_t whole = 4 + 4 + length + 4;
        if (type != "sRGB" && type != "iCCP" && type != "gAMA" && type != "cHRM") out += png.substr(at, whole);
        if (type == "IHDR") out += pngChunk("gAMA", gammaData) + pngChunk("cHRM", chromaticityData);
        at += whole;
    }
    return out;
}

} // namespace testsupport
