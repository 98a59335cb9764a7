#pragma once
// Reads what can still be read of a damaged history index: the complete
// objects at the top level of an array whose end was cut off (a disk that
// filled, a crash of another writer) or that holds a broken element. Pure,
// any thread.

#include <string_view>
#include <vector>

#include "Platform/JSON.hpp"

namespace glimra::history {

// Each complete, well-formed object directly inside the top-level array of
// `bytes`, in order. Anything that is not such an array gives nothing.
std::vector<platform::JSON> salvageIndexObjects(std::string_view bytes);

} // namespace glimra::history
