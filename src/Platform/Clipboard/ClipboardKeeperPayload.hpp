#pragma once
// The byte format in which a process hands its clipboard contents to the
// keeper helper. Standard library only: the keeper links no Qt.
//
//   "GLIMRA-CLIP 1\n"
//   then per format: u32 name length, name bytes, u64 data length, data bytes
//   (integers little-endian), up to the end of the file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::keeperpayload {

inline constexpr std::string_view kMagic = "GLIMRA-CLIP 1\n";
// Payload files are "<prefix>XXXXXX" in the runtime folder (mkostemp's six characters).
inline constexpr std::string_view kFilePrefix = "glimra-clipboard-";
inline constexpr std::size_t kFileSuffixLength = 6;
inline constexpr std::size_t kMaxFormats = 64;
inline constexpr std::size_t kMaxNameBytes = 255;
inline constexpr std::uint64_t kMaxTotalBytes = std::uint64_t{1} << 31; // 2 GiB

// A format name as the X selection target (a MIME type or an X name such as
// "UTF8_STRING") and its bytes.
using Entry = std::pair<std::string, std::string>;

namespace detail {

inline void putLE(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline std::optional<std::uint64_t> getLE(std::string_view in, std::size_t& pos, int bytes) {
    if (in.size() - pos < static_cast<std::size_t>(bytes)) return std::nullopt;
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t{static_cast<unsigned char>(in[pos + i])} << (8 * i);
    pos += static_cast<std::size_t>(bytes);
    return value;
}

inline bool validName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E) return false;
    }
    return true;
}

} // namespace detail

// True for a name the launcher gives its payload files.
inline bool isPayloadFileName(std::string_view name) {
    if (name.size() != kFilePrefix.size() + kFileSuffixLength || name.substr(0, kFilePrefix.size()) != kFilePrefix)
        return false;
    for (const char c : name.substr(kFilePrefix.size())) {
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric) return false;
    }
    return true;
}

// Returns nothing when an entry has an unusable name or there are too many.
inline std::optional<std::string> encode(const std::vector<Entry>& entries) {
    if (entries.empty() || entries.size() > kMaxFormats) return std::nullopt;
    std::string out(kMagic);
    for (const auto& [name, data] : entries) {
        if (!detail::validName(name)) return std::nullopt;
        detail::putLE(out, name.size(), 4);
        out += name;
        detail::putLE(out, data.size(), 8);
        out += data;
        if (out.size() > kMaxTotalBytes) return std::nullopt;
    }
    return out;
}

// Returns nothing for anything that is not a whole, well-formed payload.
inline std::optional<std::vector<Entry>> decode(std::string_view in) {
    if (in.size() > kMaxTotalBytes || in.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    std::size_t pos = kMagic.size();
    std::vector<Entry> entries;
    while (pos < in.size()) {
        if (entries.size() == kMaxFormats) return std::nullopt;
        const auto nameLength = detail::getLE(in, pos, 4);
        if (!nameLength || *nameLength > kMaxNameBytes || in.size() - pos < *nameLength) return std::nullopt;
        std::string name(in.substr(pos, *nameLength));
        pos += *nameLength;
        if (!detail::validName(name)) return std::nullopt;
        const auto dataLength = detail::getLE(in, pos, 8);
        if (!dataLength || in.size() - pos < *dataLength) return std::nullopt;
        std::string data(in.substr(pos, static_cast<std::size_t>(*dataLength)));
        pos += static_cast<std::size_t>(*dataLength);
        entries.emplace_back(std::move(name), std::move(data));
    }
    if (entries.empty()) return std::nullopt;
    return entries;
}

} // namespace platform::keeperpayload
