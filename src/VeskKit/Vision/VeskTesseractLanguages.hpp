#pragma once
// Maps language tags ("tr-TR", "en", "de_DE") onto Tesseract's trained-data
// names ("tur", "eng", "deu") and finds which of them are installed.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::vision {

// The data name of a tag, or nothing for a language we have no mapping for.
std::optional<std::string> dataNameForTag(std::string_view tag);

// The first folder that holds trained data: $TESSDATA_PREFIX (the folder
// itself or its "tessdata" child), then the Debian locations. Empty when none.
std::filesystem::path findDataDirectory();

struct LanguageSelection {
    std::vector<std::string> dataNames; // installed, in the caller's order, without repeats
    std::vector<std::string> skipped;   // tags without a mapping or without data
};

// Picks the installed data for `tags`; an empty tag list means English.
LanguageSelection selectLanguages(const std::vector<std::string>& tags, const std::filesystem::path& dataDir);

// The order in which the engine gets the selected languages: English first
// when it is among them, the others in the caller's order. The first
// language decides how signs are read; English reads the "@", "_" and "%"
// of screen text best, while words the first language reads poorly are
// still tried in the others (accented letters included).
std::vector<std::string> recognitionOrder(std::vector<std::string> dataNames);

} // namespace vesk::vision
