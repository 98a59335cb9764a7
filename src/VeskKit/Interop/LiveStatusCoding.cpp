/*
 * Supplies the checked conversions that the live-status records use for their JSON members. Each
 * reader fetches a member by key, tests its form or range and throws platform::JSONError when its
 * own test fails, so callers can assign the result directly.
 */
#include "VeskKit/Interop/LiveStatusCoding.hpp"

#include <cmath>
#include <limits>

namespace json = platform::json;

namespace vesk::suite::coding {

std::string formatTimestamp(double seconds) {
    if (!std::isfinite(seconds)) throw platform::JSONError("timestamp: not a finite date");
    // Floor rounds towards the past on both sides of the epoch: 12.9 becomes 12 and -0.5 becomes
    // -1. The fraction is lost, so a time read back can be up to a second earlier.
    return json::formatDate(static_cast<std::int64_t>(std::floor(seconds)));
}

double finite(double value, std::string_view key) {
    if (!std::isfinite(value)) throw platform::JSONError(std::string(key) + ": not a finite number");
    return value;
}

double readTimestamp(const platform::JSON& object, std::string_view key) {
    const auto parsed = json::parseDate(json::required<std::string>(object, key));
    if (!parsed) throw platform::JSONError(std::string(key) + ": not a date");
    return static_cast<double>(*parsed);
}

float readFloat(const platform::JSON& object, std::string_view key) {
    const double value = json::required<double>(object, key);
    // Tested before narrowing, since converting a double beyond the float range is undefined. 1e39
    // is rejected, and so is infinity.
    if (std::fabs(value) > std::numeric_limits<float>::max())
        throw platform::JSONError(std::string(key) + ": beyond the range of a float");
    return static_cast<float>(value);
}

std::vector<std::string> readStrings(const platform::JSON& object, std::string_view key) {
    const auto& array = json::require(object, key);
    if (!array.is_array()) throw platform::JSONError(std::string(key) + ": not an array");
    std::vector<std::string> out;
    // Order is kept, and an empty array gives an empty vector.
    for (const auto& item : array) out.push_back(json::asString(item, key));
    return out;
}

std::vector<std::int32_t> readInt32s(const platform::JSON& object, std::string_view key) {
    const auto& array = json::require(object, key);
    if (!array.is_array()) throw platform::JSONError(std::string(key) + ": not an array");
    std::vector<std::int32_t> out;
    for (const auto& item : array) out.push_back(json::asInt(item, key));
    return out;
}

void requireObject(const platform::JSON& json, std::string_view what) {
    if (!json.is_object()) throw platform::JSONError(std::string(what) + ": not an object");
}

} // namespace vesk::suite::coding
