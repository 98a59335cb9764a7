/*
 * Converts a shortcut descriptor to and from a JSON object with two numeric keys, checking on the
 * way in that each number fits 32 bits.
 */
#include "VeskKit/HotKeys/VeskHotkeyDescriptor.hpp"

#include <limits>
#include <string>

namespace {

std::uint32_t readUInt32(const platform::JSON& json, const char* key) {
    if (!json.is_object() || !json.contains(key)) throw platform::JSONError(std::string("missing key ") + key);
    const platform::JSON& value = json.at(key);
    if (value.is_number_unsigned()) {
        // A value that is too large, such as 4294967296, falls through to the throw at the end.
        const auto number = value.get<std::uint64_t>();
        if (number <= std::numeric_limits<std::uint32_t>::max()) return static_cast<std::uint32_t>(number);
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number >= 0 && number <= std::numeric_limits<std::uint32_t>::max())
            return static_cast<std::uint32_t>(number);
    } else if (value.is_number_float()) {
        const double number = value.get<double>();
        // The range is tested before the cast, because converting an out-of-range double is
        // undefined. 49.0 is accepted; 49.5 truncates to 49, differs from the original and is
        // rejected. NaN fails the first comparison.
        if (number >= 0 && number <= std::numeric_limits<std::uint32_t>::max() &&
            number == static_cast<double>(static_cast<std::uint32_t>(number)))
            return static_cast<std::uint32_t>(number);
    }
    throw platform::JSONError(std::string(key) + " is not an unsigned 32-bit integer");
}

} // namespace

void to_json(platform::JSON& json, const VeskHotkeyDescriptor& descriptor) {
    json = platform::JSON{{"carbonModifiers", descriptor.carbonModifiers}, {"keyCode", descriptor.keyCode}};
}

void from_json(const platform::JSON& json, VeskHotkeyDescriptor& descriptor) {
    descriptor.keyCode = readUInt32(json, "keyCode");
    descriptor.carbonModifiers = readUInt32(json, "carbonModifiers");
}
