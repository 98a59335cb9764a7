#pragma once
// A language pack file: `<code>.json` or LZFSE-compressed `<code>.json.lzfse`.
// Only `strings` and `templates` are used; the other keys are informational.

#include <map>
#include <optional>
#include <string>

#include "Platform/JSON.hpp"

struct VeskLocalizationPack {
    std::string code;
    std::string nativeName;
    std::string englishName;
    bool isRTL = false;
    std::map<std::string, std::string> strings;
    std::map<std::string, std::string> templates;

    // Any JSON object decodes unless a known key holds a value of the wrong
    // type (null counts as absent). Throws platform::JSONError.
    static VeskLocalizationPack decode(const platform::JSON& json);
    // The second accepted shape: an object whose values are all strings.
    static std::optional<std::map<std::string, std::string>> decodeFlat(const platform::JSON& json);
};

void to_json(platform::JSON& json, const VeskLocalizationPack& pack);
void from_json(const platform::JSON& json, VeskLocalizationPack& pack);
