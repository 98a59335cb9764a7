/*
 * Converts language packs between JSON and their struct. Decoding is lenient about absent fields,
 * which get defaults, but strict about the two text maps: both pass through decodeFlat(), and a
 * map of the wrong shape fails the whole pack with a JSONError.
 */
#include "VeskKit/Localization/VeskLocalizationPack.hpp"

namespace {

std::map<std::string, std::string> stringMap(const platform::JSON& json, std::string_view key) {
    // A missing or null map counts as empty; only a value that is present but malformed throws.
    if (platform::json::isNullOrMissing(json, key)) return {};
    const auto& value = json.at(std::string(key));
    auto map = VeskLocalizationPack::decodeFlat(value);
    if (!map) throw platform::JSONError("\"" + std::string(key) + "\" is not an object of strings");
    return std::move(*map);
}

} // namespace

VeskLocalizationPack VeskLocalizationPack::decode(const platform::JSON& json) {
    if (!json.is_object()) throw platform::JSONError("a language pack must be a JSON object");
    VeskLocalizationPack pack;
    // Absent text fields become empty strings and an absent isRTL becomes false, so callers can't
    // tell them from explicit ones.
    pack.code = platform::json::optional<std::string>(json, "code").value_or("");
    pack.nativeName = platform::json::optional<std::string>(json, "nativeName").value_or("");
    pack.englishName = platform::json::optional<std::string>(json, "englishName").value_or("");
    pack.isRTL = platform::json::optional<bool>(json, "isRTL").value_or(false);
    pack.strings = stringMap(json, "strings");
    pack.templates = stringMap(json, "templates");
    return pack;
}

// All or nothing: {"a": "x", "b": 1} yields nothing rather than a map holding only "a".
std::optional<std::map<std::string, std::string>> VeskLocalizationPack::decodeFlat(const platform::JSON& json) {
    if (!json.is_object()) return std::nullopt;
    std::map<std::string, std::string> map;
    for (const auto& [key, value] : json.items()) {
        if (!value.is_string()) return std::nullopt;
        map.emplace(key, value.get<std::string>());
    }
    return map;
}

void to_json(platform::JSON& json, const VeskLocalizationPack& pack) {
    json = platform::JSON{
        {"code", pack.code},   {"nativeName", pack.nativeName}, {"englishName", pack.englishName},
        {"isRTL", pack.isRTL}, {"strings", pack.strings},       {"templates", pack.templates},
    };
}

void from_json(const platform::JSON& json, VeskLocalizationPack& pack) { pack = VeskLocalizationPack::decode(json); }
