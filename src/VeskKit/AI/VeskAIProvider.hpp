#pragma once
// The three kinds of chat endpoint the suite talks to, with each one's title,
// default endpoint and default model. Any thread.

#include <string>

#include "Platform/EnumTable.hpp"

enum class VeskAIProvider { ollamaLocal, openAI, tavrelCredits };

template <> struct platform::RawValueTable<VeskAIProvider> {
    static constexpr EnumRawValues<VeskAIProvider, 3> table{{{
        {VeskAIProvider::ollamaLocal, "ollamaLocal"},
        {VeskAIProvider::openAI, "openAI"},
        {VeskAIProvider::tavrelCredits, "tavrelCredits"},
    }}};
};
PLATFORM_RAW_VALUE_JSON(VeskAIProvider)

namespace vesk {

// In the current interface language, worked out on every call.
std::string displayName(VeskAIProvider provider);
// The gateway's endpoint follows the gateway address resolved at this moment.
std::string defaultEndpoint(VeskAIProvider provider);
std::string defaultModel(VeskAIProvider provider);

} // namespace vesk
