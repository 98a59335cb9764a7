#pragma once
// Reads what can still be read of a damaged history index: the complete
// objects at the top level of an array whose end was cut off (a disk that
// filled, a crash of another writer) or that holds a broken element. Pure,
// any thread.

#include <cstddef>
#include <string_view>
#include <vector>

#include "Platform/JSON.hpp"

namespace glimra::history {

// Each complete, well-formed object directly inside the top-level array of
// `bytes`, in order, up to the first `maxObjects`. Anything that is not such
// an array gives nothing.
std::vector<platform::JSON> salvageIndexObjects(std::string_view bytes, std::size_t maxObjects);

// Whether the top-level array of `bytes` holds more than `limit` elements,
// found by a scan that stops there: nothing is decoded.
bool hasMoreElementsThan(std::string_view bytes, std::size_t limit);

} // namespace glimra::history
