#pragma once
// What a host stores for its AI assistant and passes to every chat call:
// provider, endpoint and model. Nothing is validated or normalised. JSON
// decoding is strict: all three keys are required and typed.

#include <optional>
#include <string>

#include "Platform/JSON.hpp"
#include "VeskKit/AI/VeskAIProvider.hpp"

struct VeskAIConfig {
    VeskAIProvider provider = VeskAIProvider::ollamaLocal;
    std::string endpointURL;
    std::string model;

    // An absent endpoint or model takes the provider's default at this moment.
    static VeskAIConfig make(VeskAIProvider provider, std::optional<std::string> endpointURL = std::nullopt,
                             std::optional<std::string> model = std::nullopt);

    bool operator==(const VeskAIConfig&) const = default;
};

void to_json(platform::JSON& json, const VeskAIConfig& config);
void from_json(const platform::JSON& json, VeskAIConfig& config);
