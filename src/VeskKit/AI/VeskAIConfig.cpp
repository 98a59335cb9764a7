/*
 * Fills in provider defaults for a new configuration and converts configurations to and from JSON.
 */
#include "VeskKit/AI/VeskAIConfig.hpp"

VeskAIConfig VeskAIConfig::make(VeskAIProvider provider, std::optional<std::string> endpointURL,
                                std::optional<std::string> model) {
    VeskAIConfig config;
    config.provider = provider;
    // Only an absent value takes the default; an empty string is kept as given.
    config.endpointURL = endpointURL ? std::move(*endpointURL) : vesk::defaultEndpoint(provider);
    config.model = model ? std::move(*model) : vesk::defaultModel(provider);
    return config;
}

void to_json(platform::JSON& json, const VeskAIConfig& config) {
    json = platform::JSON{{"provider", config.provider}, {"endpointURL", config.endpointURL}, {"model", config.model}};
}

void from_json(const platform::JSON& json, VeskAIConfig& config) {
    if (!json.is_object()) throw platform::JSONError("VeskAIConfig: expected an object");
    // Decoded into a local first, so a missing or mistyped key throws before the caller's config
    // is touched.
    VeskAIConfig decoded;
    decoded.provider = platform::json::require(json, "provider").get<VeskAIProvider>();
    decoded.endpointURL = platform::json::required<std::string>(json, "endpointURL");
    decoded.model = platform::json::required<std::string>(json, "model");
    config = std::move(decoded);
}
