#pragma once
// PNG files written straight from bytes, for tests of decode limits: an 8-bit
// RGBA picture of transparent pixels, the rows streamed through deflate, so a
// complete file of tens of megapixels takes little time and disk. With
// `maxCompressedBytes` the data stops there: a small file that still declares
// the whole size. Link ZLIB::ZLIB.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <zlib.h>

namespace testsupport {

namespace zeropng {

inline void putBE32(std::string& out, std::uint32_t value) {
    for (int i = 3; i >= 0; --i) out.push_back(char((value >> (8 * i)) & 0xff));
}

inline void chunk(std::ofstream& out, const char* type, const std::string& data) {
    std::string bytes;
    putBE32(bytes, std::uint32_t(data.size()));
    const std::string body = std::string(type, 4) + data;
    bytes += body;
    putBE32(bytes, std::uint32_t(::crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

} // namespace zeropng

inline void writeZeroPNG(const std::filesystem::path& file, std::uint32_t width, std::uint32_t height,
                         std::size_t maxCompressedBytes = SIZE_MAX) {
    using zeropng::chunk;
    std::ofstream out(file, std::ios::binary);
    out.write("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    zeropng::putBE32(header, width);
    zeropng::putBE32(header, height);
    header += std::string{8, 6, 0, 0, 0};
    chunk(out, "IHDR", header);

    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const std::string row(1 + std::size_t(width) * 4, '\0');
    std::string buffer(1 << 16, '\0');
    std::size_t written = 0;
    for (std::uint32_t y = 0; y <= height && written < maxCompressedBytes; ++y) {
        const bool last = y == height;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        stream.avail_in = last ? 0 : uInt(row.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
            stream.avail_out = uInt(buffer.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            const std::size_t produced = buffer.size() - stream.avail_out;
            if (produced > 0) {
                chunk(out, "IDAT", buffer.substr(0, produced));
                written += produced;
            }
        } while (stream.avail_out == 0 || (last && stream.avail_in > 0));
    }
    deflateEnd(&stream);
    if (written < maxCompressedBytes) chunk(out, "IEND", "");
}

} // namespace testsupport
