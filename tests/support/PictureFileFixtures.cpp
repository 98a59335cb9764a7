/*
 * Builds picture files in memory from the JPEG and PNG bytes that Qt's writers produce. JPEG
 * segments are walked to count or repeat scans, and JPEG bytes are wrapped in MNG, TIFF or DNG
 * containers without being decoded. PNGs are taken apart and put together again chunk by chunk
 * with new colour chunks. The PNG and MNG helpers write big-endian numbers and checksums, the TIFF
 * ones little-endian numbers. Results are returned as strings, and no state is shared between
 * calls.
 */
#include "support/PictureFileFixtures.hpp"

#include <initializer_list>
#include <stdexcept>
#include <vector>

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

// The cast makes 0xFF compare as 255 where char is signed, and at() throws on a file cut short
// instead of reading past its end.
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
    // Skips the two-byte start-of-image marker, which has no length field.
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
        // The length counts its own two bytes but not the marker: with a length of 12 the next
        // position is 14 further on.
        at += 2 + length;
        // Scan data has no stated length, so after a scan header the loop below looks for the next
        // 0xFF not followed by zero. In 12 FF 00 34 FF DA it passes FF 00 and stops at FF DA.
        if (marker != kStartOfScan) continue;
        while (at + 1 < jpeg.size() && !(byteAt(jpeg, at) == kMarker && byteAt(jpeg, at + 1) != 0)) ++at;
    }
    throw std::runtime_error("no end of image");
}

std::uint32_t crc32Of(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        // The term 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit. Empty input gives a checksum of 0.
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

// The length counts the data alone, while the checksum covers type and data. A chunk without data
// therefore takes 12 bytes.
std::string pngChunk(const std::string& type, const std::string& data) {
    std::string chunk;
    putBE32(chunk, std::uint32_t(data.size()));
    chunk += type + data;
    putBE32(chunk, crc32Of(type + data));
    return chunk;
}

std::string mngChunk(const std::string& type, const std::string& data) { return pngChunk(type, data); }

void putLE16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void putLE32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// One IFD entry: a tag, a type (3 short, 4 long, 1 byte, 2 ASCII), a count
// and the value or, when it does not fit, the offset of the value.
struct TIFFEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    // Its size decides where it is stored, so it must match type and count: three shorts are 6
    // bytes and go after the IFD, one short is 2 bytes and is padded to 4 inside the entry.
    std::string value; // little-endian bytes
};

std::string shortsOf(std::initializer_list<std::uint16_t> values) {
    std::string out;
    for (const auto v : values) putLE16(out, v);
    return out;
}

std::string longOf(std::uint32_t value) {
    std::string out;
    putLE32(out, value);
    return out;
}

// A little-endian TIFF of one IFD (entries sorted by tag) followed by the
// values that do not fit their entries, then `data`; `dataOffsetTags` name the
// entries whose value is the offset of `data`.
std::string tiffFile(std::vector<TIFFEntry> entries, const std::string& data,
                     std::initializer_list<std::uint16_t> dataOffsetTags) {
    constexpr std::uint32_t kHeaderBytes = 8;
    // Two bytes of entry count, 12 for each entry and 4 for the offset of the next IFD. Eleven
    // entries take 138 bytes, so the values outside them start at 146.
    const std::uint32_t ifdBytes = 2 + 12 * std::uint32_t(entries.size()) + 4;
    std::uint32_t extraAt = kHeaderBytes + ifdBytes;
    std::string extra;
    // Values are padded to an even length to keep offsets even, so 5 bytes take 6. Order and
    // padding must match the loop below, which works out the offsets by the same steps.
    for (const auto& e : entries)
        if (e.value.size() > 4) extra += e.value + std::string(e.value.size() % 2, '\0');
    const std::uint32_t dataAt = extraAt + std::uint32_t(extra.size());
    std::string out = std::string("II*\0", 4);
    putLE32(out, kHeaderBytes);
    putLE16(out, std::uint16_t(entries.size()));
    for (auto& e : entries) {
        // The placeholder is replaced by an offset of the same four bytes, so the layout computed
        // above still holds.
        for (const auto tag : dataOffsetTags)
            if (e.tag == tag) e.value = longOf(dataAt);
        putLE16(out, e.tag);
        putLE16(out, e.type);
        putLE32(out, e.count);
        if (e.value.size() > 4) {
            putLE32(out, extraAt);
            extraAt += std::uint32_t(e.value.size() + e.value.size() % 2);
        } else {
            out += e.value + std::string(4 - e.value.size(), '\0');
        }
    }
    // A next-IFD offset of zero ends the chain.
    putLE32(out, 0);
    return out + extra + data;
}

} // namespace

std::string progressiveJPEG(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 60, 90));
    QPainter painter(&image);
    painter.fillRect(0, 0, size.width() / 2, size.height() / 2, QColor(220, 40, 40));
    painter.fillRect(size.width() / 3, size.height() / 3, size.width() / 2, size.height() / 2, QColor(40, 200, 90));
    // Painting has to be finished before the writer reads the image.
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

// The copies go in just before the end-of-image marker: a file of ten scans asked for 13 gets its
// last scan three more times. Asking for the number it already has returns it unchanged.
std::string withScans(const std::string& jpeg, int scans) {
    const Layout layout = layoutOf(jpeg);
    if (scans < layout.scans) throw std::invalid_argument("fewer scans than the file has");
    const std::string lastScan = jpeg.substr(layout.lastScanAt, layout.endAt - layout.lastScanAt);
    std::string out = jpeg.substr(0, layout.endAt);
    out.reserve(out.size() + lastScan.size() * std::size_t(scans - layout.scans) + 2);
    for (int i = layout.scans; i < scans; ++i) out += lastScan;
    return out + jpeg.substr(layout.endAt);
}

std::string pngWithJunkProfile(const QImage& image, std::uint32_t gamma) {
    const std::string tagged = pngWithGamma(image, gamma);
    // The name, its closing zero and a zero for the compression method make six bytes. The
    // explicit length keeps the zeros, at which a plain literal would be cut.
    const std::string profile = std::string("junk\0\0", 6) + "this is not deflated data";
    // After IHDR: signature, then IHDR's length, type, 13 bytes and CRC.
    const std::size_t afterHeader = kPNGSignatureBytes + 4 + 4 + 13 + 4;
    // The offset is 33, so the profile lands between IHDR and the gAMA chunk that pngWithGamma put
    // there.
    return tagged.substr(0, afterHeader) + pngChunk("iCCP", profile) + tagged.substr(afterHeader);
}

std::string mngWithJPEG(const std::string& jpeg, QSize size) {
    std::string header;
    putBE32(header, std::uint32_t(size.width()));
    putBE32(header, std::uint32_t(size.height()));
    std::string mhdr = header;
    for (int i = 0; i < 5; ++i) putBE32(mhdr, i == 0 ? 1000 : 0); // ticks, layers, frames, play time, profile
    std::string jhdr = header;
    // Colour, 8 bits, JPEG, progressive; no alpha.
    jhdr += std::string("\x0A\x08\x08\x08\x00\x00\x00\x00", 8);
    // Cut right after the first 0xFF of every start-of-scan marker and of the
    // first other marker, so no JDAT chunk holds a whole one.
    std::vector<std::size_t> cuts;
    for (std::size_t at = jpeg.find("\xFF\xDA"); at != std::string::npos; at = jpeg.find("\xFF\xDA", at + 2))
        cuts.push_back(at + 1);
    // Bytes 0 and 1 are the start-of-image marker and byte 2 is the first 0xFF of the next one, so
    // the first piece is FF D8 FF. Putting this cut in front keeps the list ascending, as the loop
    // below needs: cuts at 3 and 601 give bytes 0 to 2, 3 to 600, and the rest.
    cuts.insert(cuts.begin(), 3);
    std::string out = std::string("\x8AMNG\r\n\x1A\n", 8) + mngChunk("MHDR", mhdr) + mngChunk("JHDR", jhdr);
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        out += mngChunk("JDAT", jpeg.substr(from, cut - from));
        from = cut;
    }
    out += mngChunk("JDAT", jpeg.substr(from));
    return out + mngChunk("IEND", "") + mngChunk("MEND", "");
}

// The dimensions are written as given and not checked against the JPEG, so `size` must be the
// picture's own. Rows per strip equal the height, which makes a single strip, and tag 273 holds a
// placeholder until tiffFile fills in the offset.
std::string tiffWithJPEG(const std::string& jpeg, QSize size) {
    const auto w = std::uint32_t(size.width());
    const auto h = std::uint32_t(size.height());
    const auto n = std::uint32_t(jpeg.size());
    return tiffFile({{256, 4, 1, longOf(w)},
                     {257, 4, 1, longOf(h)},
                     {258, 3, 3, shortsOf({8, 8, 8})},
                     {259, 3, 1, shortsOf({7})}, // JPEG
                     {262, 3, 1, shortsOf({6})}, // YCbCr
                     {273, 4, 1, longOf(0)},     // the strip
                     {277, 3, 1, shortsOf({3})},
                     {278, 4, 1, longOf(h)},
                     {279, 4, 1, longOf(n)},
                     {284, 3, 1, shortsOf({1})},
                     {530, 3, 2, shortsOf({2, 2})}},
                    jpeg, {273});
}

// The tile is as large as the picture, so there is just one, and tag 324 receives its offset from
// tiffFile. Text counts include the closing zero: "Test" is 5 bytes, too long for its entry, and
// is stored after the IFD.
std::string dngWithJPEG(const std::string& jpeg, QSize size) {
    const auto w = std::uint32_t(size.width());
    const auto h = std::uint32_t(size.height());
    const auto n = std::uint32_t(jpeg.size());
    return tiffFile({{254, 4, 1, longOf(0)},
                     {256, 4, 1, longOf(w)},
                     {257, 4, 1, longOf(h)},
                     {258, 3, 3, shortsOf({8, 8, 8})},
                     {259, 3, 1, shortsOf({34892})}, // lossy JPEG
                     {262, 3, 1, shortsOf({34892})}, // linear raw
                     {271, 2, 5, std::string("Tavr\0", 5)},
                     {272, 2, 5, std::string("Test\0", 5)},
                     {277, 3, 1, shortsOf({3})},
                     {284, 3, 1, shortsOf({1})},
                     {322, 4, 1, longOf(w)},
                     {323, 4, 1, longOf(h)},
                     {324, 4, 1, longOf(0)}, // the tile
                     {325, 4, 1, longOf(n)},
                     {50706, 1, 4, std::string("\x01\x04\x00\x00", 4)},
                     {50708, 2, 5, std::string("Test\0", 5)}},
                    jpeg, {324});
}

std::string pngWithGamma(const QImage& image, std::uint32_t gamma, const Chromaticities& chromaticities) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage untagged = image;
    // Works on a copy, so the caller's image keeps its colour space.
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
        // Length, type, data and checksum: an IHDR of 13 data bytes takes 25. Kept chunks are
        // copied whole, so their checksums stay valid.
        const std::size_t whole = 4 + 4 + length + 4;
        if (type != "sRGB" && type != "iCCP" && type != "gAMA" && type != "cHRM") out += png.substr(at, whole);
        // The new chunks follow IHDR directly because PNG wants them before the palette and the
        // image data.
        if (type == "IHDR") out += pngChunk("gAMA", gammaData) + pngChunk("cHRM", chromaticityData);
        at += whole;
    }
    return out;
}

} // namespace testsupport
