/*
 * Holds the text and filter rules of the model browser: matches first asks admits about the
 * category and then searches the row's texts through lowerCased.
 */
#include "VeskKit/AI/VeskUnifiedModelRowItem.hpp"

#include "Platform/Text.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

// lowerQuery must already be lower-cased, as only the field is converted here.
bool contains(std::string_view field, std::string_view lowerQuery) {
    return vesk::ai::lowerCased(field).find(lowerQuery) != std::string::npos;
}

} // namespace

std::string vesk::ai::lowerCased(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        const auto byte = static_cast<unsigned char>(c);
        // Plain ASCII is handled byte by byte; the first byte of a multi-byte character sends the
        // whole original text to the Unicode-aware conversion, and the partial result is dropped.
        if (byte >= 0x80) return platform::text::toLower(text);
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::string vesk::ai::title(VeskAIModelFilterCategory category, VeskLanguage language) {
    using C = VeskAIModelFilterCategory;
    switch (category) {
    case C::all: return vesk::veskText("All", "Tümü", language);
    case C::tavrel: return "Tavrel";
    case C::cloud: return vesk::veskText("Cloud", "Bulut", language);
    case C::local: return vesk::veskText("Local", "Yerel", language);
    case C::installed: return vesk::veskText("Installed", "Yüklü", language);
    case C::reasoning: return vesk::veskText("Reasoning", "Akıl Yürütme", language);
    case C::vision: return vesk::veskText("Vision", "Görsel", language);
    }
    return {};
}

// Categories overlap: an installed local model with vision passes local, installed and vision
// alike.
bool vesk::ai::admits(VeskAIModelFilterCategory category, const VeskUnifiedModelRowItem& row) {
    using C = VeskAIModelFilterCategory;
    switch (category) {
    case C::all: return true;
    case C::tavrel: return row.isTavrelManaged;
    case C::cloud: return !row.isLocal;
    case C::local: return row.isLocal;
    case C::installed: return row.isInstalledLocally;
    case C::reasoning: return row.supportsReasoning;
    case C::vision: return row.supportsVision;
    }
    return false;
}

bool VeskUnifiedModelRowItem::matches(VeskAIModelFilterCategory category, std::string_view query) const {
    if (!vesk::ai::admits(category, *this)) return false;
    const std::string needle = vesk::ai::lowerCased(platform::text::trimmed(query));
    // A query of spaces alone counts as no query, leaving the category as the only filter.
    if (needle.empty()) return true;
    // The query is searched as one piece: " Ollama " finds "ollama", but two words match only
    // where they stand together in a single field or tag.
    for (const std::string* field : {&displayName, &apiModelId, &vendor, &providerId, &summaryText})
        if (contains(*field, needle)) return true;
    for (const std::string& tag : tags)
        if (contains(tag, needle)) return true;
    return false;
}
