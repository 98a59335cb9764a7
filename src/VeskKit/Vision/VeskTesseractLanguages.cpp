/*
 * Turns language tags into the trained-data names passed to the recogniser, and checks the disk
 * for their files. A caller first gets a folder from findDataDirectory, hands it with its tags to
 * selectLanguages, which maps each tag through dataNameForTag, and puts the surviving names
 * through recognitionOrder. Nothing is cached, so every call looks at the environment and the file
 * system again.
 */
#include "VeskKit/Vision/VeskTesseractLanguages.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "Platform/Text.hpp"

namespace vesk::vision {
namespace fs = std::filesystem;

namespace {

// Primary language subtag -> trained-data name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kDataNames{{
    {"ar", "ara"}, {"cs", "ces"}, {"da", "dan"}, {"de", "deu"}, {"el", "ell"}, {"en", "eng"},
    {"es", "spa"}, {"fi", "fin"}, {"fr", "fra"}, {"he", "heb"}, {"hu", "hun"}, {"id", "ind"},
    {"it", "ita"}, {"ja", "jpn"}, {"ko", "kor"}, {"nl", "nld"}, {"no", "nor"}, {"pl", "pol"},
    {"pt", "por"}, {"ru", "rus"}, {"sv", "swe"}, {"tr", "tur"}, {"uk", "ukr"}, {"vi", "vie"},
}};

// One matching file of any language is enough. The error_code overloads turn a missing or
// unreadable folder into false instead of an exception.
bool holdsTrainedData(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return false;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".traineddata") return true;
    return false;
}

} // namespace

std::optional<std::string> dataNameForTag(std::string_view tag) {
    const std::string lower = platform::text::toLower(tag);
    // Without a separator find_first_of gives npos and substr keeps the whole tag: "de_DE" becomes
    // "de", "eng" stays "eng".
    const std::string primary = lower.substr(0, lower.find_first_of("-_"));
    if (primary == "zh") {
        // Script or region decides between simplified and traditional.
        const bool traditional = lower.find("hant") != std::string::npos || lower.find("tw") != std::string::npos ||
                                 lower.find("hk") != std::string::npos || lower.find("mo") != std::string::npos;
        return std::string(traditional ? "chi_tra" : "chi_sim");
    }
    for (const auto& [code, name] : kDataNames)
        if (code == primary) return std::string(name);
    // Callers may already speak in data names ("eng", "tur").
    for (const auto& [code, name] : kDataNames)
        if (name == lower) return std::string(name);
    return std::nullopt;
}

fs::path findDataDirectory() {
    std::vector<fs::path> candidates;
    if (const char* prefix = std::getenv("TESSDATA_PREFIX"); prefix && *prefix) {
        candidates.emplace_back(prefix);
        candidates.emplace_back(fs::path(prefix) / "tessdata");
    }
    candidates.emplace_back("/usr/share/tesseract-ocr/5/tessdata");
    candidates.emplace_back("/usr/share/tesseract-ocr/4.00/tessdata");
    candidates.emplace_back("/usr/share/tessdata");
    candidates.emplace_back("/usr/local/share/tessdata");
    // Order is priority: the first folder with any data wins, and languages found only in a later
    // one are not picked up.
    for (const auto& dir : candidates)
        if (holdsTrainedData(dir)) return dir;
    return {};
}

LanguageSelection selectLanguages(const std::vector<std::string>& tags, const fs::path& dataDir) {
    LanguageSelection selection;
    const std::vector<std::string> wanted = tags.empty() ? std::vector<std::string>{"en"} : tags;
    for (const auto& tag : wanted) {
        const auto name = dataNameForTag(tag);
        std::error_code ec;
        // An empty dataDir must be ruled out first, since joining it with a file name would give a
        // path relative to the working directory.
        if (!name || dataDir.empty() || !fs::is_regular_file(dataDir / (*name + ".traineddata"), ec)) {
            selection.skipped.push_back(tag);
            continue;
        }
        // Different tags can share a name: "en-US" and "en-GB" both give "eng", which is kept
        // once.
        if (std::find(selection.dataNames.begin(), selection.dataNames.end(), *name) == selection.dataNames.end())
            selection.dataNames.push_back(*name);
    }
    return selection;
}

std::vector<std::string> recognitionOrder(std::vector<std::string> dataNames) {
    const auto english = std::find(dataNames.begin(), dataNames.end(), "eng");
    // Rotating, unlike a swap, keeps the others in order: tur, deu, eng becomes eng, tur, deu.
    if (english != dataNames.end()) std::rotate(dataNames.begin(), english, english + 1);
    return dataNames;
}

} // namespace vesk::vision
