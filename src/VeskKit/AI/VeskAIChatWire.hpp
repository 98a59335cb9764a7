#pragma once
// Reading the pieces of a streamed chat reply, shared by the client and the
// stream. Any thread.

#include <optional>
#include <string>

#include "Platform/JSON.hpp"

namespace vesk::ai::detail {

// "choices"[0]: "delta"."content" (text, or the joined "text" of its parts),
// then "message"."content", then "text". Never trimmed.
std::optional<std::string> openAIStreamDelta(const platform::JSON& object);
// "message"."content", then "response". Never trimmed.
std::optional<std::string> ollamaStreamDelta(const platform::JSON& object);

} // namespace vesk::ai::detail
