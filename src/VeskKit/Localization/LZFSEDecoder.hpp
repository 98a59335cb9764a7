#pragma once
// Decoder for the published LZFSE stream format (language packs are shipped
// with it). Handles raw, LZFSE v1/v2 and LZVN blocks; every read and copy is
// bounds-checked and the output is capped, so hostile input fails cleanly.
// Stateless; callable from any thread.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vesk::lzfse {

inline constexpr std::size_t kDefaultMaxDecodedBytes = 64u * 1024u * 1024u;

class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decodes a whole stream up to its end-of-stream block. Throws DecodeError
// when the data is malformed or would decode to more than `maxDecodedBytes`.
std::string decompress(std::string_view compressed, std::size_t maxDecodedBytes = kDefaultMaxDecodedBytes);

} // namespace vesk::lzfse
