/*
 * Forwards text requests to the shared VeskLocalizationStore, so custom overrides and cached
 * catalogs apply to all callers alike.
 */
#include "VeskKit/Localization/VeskText.hpp"

#include "VeskKit/Localization/VeskLocalizationStore.hpp"

namespace vesk {

// Without a key, overrides and catalogs are searched by the English text alone.
std::string veskText(std::string_view en, std::string_view tr, VeskLanguage language) {
    return VeskLocalizationStore::shared().resolve(std::nullopt, en, tr, language);
}

std::string veskText(std::string_view en, std::string_view tr, std::optional<std::string_view> key,
                     VeskLanguage language) {
    return VeskLocalizationStore::shared().resolve(key, en, tr, language);
}

std::string veskText(std::string_view en, std::string_view tr) { return veskText(en, tr, VeskLanguage::current()); }

} // namespace vesk
