#pragma once
// The LZVN block decoder used inside LZFSE streams.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vesk::lzfse::lzvn {

// Appends the decoded bytes of one LZVN payload to `out`, never growing it past
// `blockEnd`. Matches may reach back into earlier output. Returns false when
// the payload is malformed (an undefined opcode, a run past the payload or the
// block, a distance before the start of the output).
bool decodeBlock(const std::uint8_t* payload, std::size_t size, std::string& out, std::size_t blockEnd);

} // namespace vesk::lzfse::lzvn
