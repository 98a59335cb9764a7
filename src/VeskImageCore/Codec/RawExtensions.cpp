// The file names LibRaw is tried first for; apart from the decoder, so that
// checking a name never loads LibRaw.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "VeskImageCore/Codec/RawDecoder.hpp"

namespace veskimage {

namespace {

constexpr std::array<std::string_view, 8> kRawExtensions{"dng", "cr2", "cr3", "nef", "arw", "raf", "orf", "rw2"};

} // namespace

bool hasRawExtension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    if (ext.empty()) return false;
    ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return std::find(kRawExtensions.begin(), kRawExtensions.end(), ext) != kRawExtensions.end();
}

} // namespace veskimage
