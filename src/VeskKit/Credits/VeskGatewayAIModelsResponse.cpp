/*
 * Parses the gateway's list of AI providers with their prices and models. The response reader
 * hands each entry to the provider reader, and both use the helpers here, which throw
 * platform::JSONError on a wrong shape. Numbers are not checked for range.
 */
#include "VeskKit/Credits/VeskGatewayAIModelsResponse.hpp"

namespace json = platform::json;
using platform::JSON;

namespace {

// Returns a reference into the given object, which must outlive its use.
const JSON& requireList(const JSON& object, std::string_view key) {
    const JSON& value = json::require(object, key);
    if (!value.is_array()) throw platform::JSONError(std::string(key) + " is not a list");
    return value;
}

// An empty list is accepted and gives an empty vector.
std::vector<std::string> stringList(const JSON& object, std::string_view key) {
    std::vector<std::string> items;
    for (const JSON& item : requireList(object, key)) items.push_back(json::asString(item, key));
    return items;
}

void requireObject(const JSON& value, std::string_view what) {
    if (!value.is_object()) throw platform::JSONError(std::string(what) + " is not an object");
}

} // namespace

VeskGatewayAIProvider VeskGatewayAIProvider::fromJSON(const JSON& object) {
    requireObject(object, "provider");
    VeskGatewayAIProvider provider;
    provider.id = json::required<std::string>(object, "id");
    provider.name = json::required<std::string>(object, "name");
    provider.description = json::required<std::string>(object, "description");
    provider.status = json::required<std::string>(object, "status");
    provider.priceMultiplier = json::required<double>(object, "price_multiplier");
    provider.holdUSD = json::required<double>(object, "hold_usd");
    provider.models = stringList(object, "models");
    return provider;
}

VeskGatewayAIModelsResponse VeskGatewayAIModelsResponse::fromJSON(const JSON& object) {
    requireObject(object, "models response");
    VeskGatewayAIModelsResponse response;
    response.creditUnitMicros = json::required<std::int64_t>(object, "credit_unit_micros");
    // An error in one provider leaves the loop as an exception, so a single bad entry fails the
    // whole response instead of being skipped.
    for (const JSON& item : requireList(object, "providers"))
        response.providers.push_back(VeskGatewayAIProvider::fromJSON(item));
    response.aliases = stringList(object, "aliases");
    return response;
}
