// libFuzzer entry for the LZFSE decoder: any input must decode within the cap
// or fail with DecodeError, never crash or overrun.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "VeskKit/Localization/LZFSEDecoder.hpp"

namespace {
constexpr std::size_t kFuzzCapBytes = 1u << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto out =
            vesk::lzfse::decompress(std::string_view(reinterpret_cast<const char*>(data), size), kFuzzCapBytes);
        if (out.size() > kFuzzCapBytes) std::abort();
    } catch (const vesk::lzfse::DecodeError&) {
    }
    return 0;
}
