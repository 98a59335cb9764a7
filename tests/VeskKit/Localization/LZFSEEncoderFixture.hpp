#pragma once
// A small LZFSE encoder for tests: raw, LZVN (hand-assembled payloads) and
// FSE-coded v1/v2 blocks built from a greedy match search, so the decoder's
// entropy-coding path runs on known data.

#include <cstdint>
#include <string>
#include <string_view>

namespace lzfsetest {

enum class FseHeader { v1, v2 };

std::string rawBlock(std::string_view bytes);
std::string lzvnBlock(std::uint32_t rawBytes, std::string_view payload);
std::string fseBlock(std::string_view bytes, FseHeader header = FseHeader::v2);
std::string endOfStream();

// One FSE block per `blockBytes` slice of the input, then the end marker.
std::string compress(std::string_view bytes, FseHeader header = FseHeader::v2, std::size_t blockBytes = 16384);

} // namespace lzfsetest
