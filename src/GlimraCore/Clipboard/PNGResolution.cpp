/*
 * Reads and replaces the resolution stored in a PNG's pHYs chunk without decoding the image. Both
 * directions check the signature and then walk the chunks with forEachChunk(), whose visitor
 * returns false to stop. Writing copies the other chunks byte for byte and puts a new pHYs right
 * after the header; reading ends at the image data.
 */
#include "GlimraCore/Clipboard/PNGResolution.hpp"

#include <cmath>

#include <zlib.h>

namespace glimra::clipboard {
namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
constexpr double kMetersPerInch = 0.0254;
constexpr std::size_t kChunkOverheadBytes = 12; // length, type, CRC
constexpr std::uint32_t kPhysDataBytes = 9;
constexpr std::uint8_t kUnitMeter = 1;

// PNG numbers are big-endian. The caller makes sure four bytes exist at the offset.
std::uint32_t readU32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void appendU32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// 72 dpi is 2834.6 and rounds to 2835 pixels per meter. Negative or non-finite input gives 0, and
// large values stop at the 32-bit maximum.
std::uint32_t toPixelsPerMeter(double dpi) {
    const double value = dpi / kMetersPerInch;
    if (!std::isfinite(value) || value < 0) return 0;
    if (value >= 4294967295.0) return 4294967295u;
    return static_cast<std::uint32_t>(std::llround(value));
}

struct Chunk {
    std::size_t offset; // of the length field
    std::uint32_t length;
    // Points into the caller's PNG bytes, which must outlive the chunk.
    std::string_view type;
};

// Walks the chunks; stops at the first one that does not fit.
template <typename Visit> void forEachChunk(std::string_view png, Visit visit) {
    std::size_t at = kSignature.size();
    while (png.size() - at >= kChunkOverheadBytes) {
        const std::uint32_t length = readU32(png, at);
        // Compares against the bytes left instead of adding to the length, so a huge length can't
        // overflow the sum.
        if (png.size() - at - kChunkOverheadBytes < length) return;
        if (!visit(Chunk{at, length, png.substr(at + 4, 4)})) return;
        at += kChunkOverheadBytes + length;
    }
}

} // namespace

PixelsPerMeter fromDotsPerInch(double dpiX, double dpiY) { return {toPixelsPerMeter(dpiX), toPixelsPerMeter(dpiY)}; }

std::optional<std::string> withPixelsPerMeter(std::string_view png, PixelsPerMeter resolution) {
    if (png.substr(0, kSignature.size()) != kSignature) return std::nullopt;
    std::optional<Chunk> header;
    std::string out(kSignature);
    std::string rest;
    forEachChunk(png, [&](const Chunk& chunk) {
        const std::string_view whole = png.substr(chunk.offset, kChunkOverheadBytes + chunk.length);
        if (!header) {
            // The first chunk must be IHDR, otherwise the walk ends with no header and the result
            // is empty.
            if (chunk.type != "IHDR") return false;
            header = chunk;
            out += whole;
        } else if (chunk.type != "pHYs") {
            rest += whole;
        }
        return true;
    });
    if (!header) return std::nullopt;

    std::string phys = "pHYs";
    appendU32(phys, resolution.x);
    appendU32(phys, resolution.y);
    phys.push_back(static_cast<char>(kUnitMeter));
    // A PNG chunk's CRC covers type and data but not the length, so the length is appended
    // separately.
    const auto crc = static_cast<std::uint32_t>(
        ::crc32(0L, reinterpret_cast<const Bytef*>(phys.data()), static_cast<uInt>(phys.size())));
    appendU32(out, kPhysDataBytes);
    out += phys;
    appendU32(out, crc);
    out += rest;
    return out;
}

std::optional<PixelsPerMeter> pixelsPerMeter(std::string_view png) {
    if (png.substr(0, kSignature.size()) != kSignature) return std::nullopt;
    std::optional<PixelsPerMeter> found;
    forEachChunk(png, [&](const Chunk& chunk) {
        // The data starts 8 bytes into the chunk: x at 8, y at 12 and the unit at 16.
        if (chunk.type == "pHYs" && chunk.length == kPhysDataBytes &&
            static_cast<unsigned char>(png[chunk.offset + 8 + 8]) == kUnitMeter) {
            found = PixelsPerMeter{readU32(png, chunk.offset + 8), readU32(png, chunk.offset + 12)};
            return false;
        }
        // pHYs must come before the first IDAT, so searching further is pointless.
        return chunk.type != "IDAT";
    });
    return found;
}

} // namespace glimra::clipboard
