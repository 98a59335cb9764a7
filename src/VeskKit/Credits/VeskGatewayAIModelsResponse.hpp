#pragma once
// The gateway's list of AI providers (GET /v1/ai/models). Values; any thread.
// Every key is required; a body that does not fit throws platform::JSONError.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/JSON.hpp"

struct VeskGatewayAIProvider {
    std::string id;
    std::string name;
    std::string description;
    std::string status;
    double priceMultiplier = 0;
    double holdUSD = 0;
    std::vector<std::string> models;

    static VeskGatewayAIProvider fromJSON(const platform::JSON& object);
    bool operator==(const VeskGatewayAIProvider&) const = default;
};

struct VeskGatewayAIModelsResponse {
    std::int64_t creditUnitMicros = 0; // as sent, not raised to 1
    std::vector<VeskGatewayAIProvider> providers;
    std::vector<std::string> aliases;

    static VeskGatewayAIModelsResponse fromJSON(const platform::JSON& object);
    bool operator==(const VeskGatewayAIModelsResponse&) const = default;
};
