#pragma once
// The text function every user-visible string goes through: the English and
// Turkish forms written at the call site, the other languages from language
// packs (VeskLocalizationStore). Never fails; callable from any thread.

#include <optional>
#include <string>
#include <string_view>

#include "VeskKit/Localization/VeskLanguage.hpp"

namespace vesk {

std::string veskText(std::string_view en, std::string_view tr, VeskLanguage language);
std::string veskText(std::string_view en, std::string_view tr, std::optional<std::string_view> key,
                     VeskLanguage language);
// In VeskLanguage::current().
std::string veskText(std::string_view en, std::string_view tr);

} // namespace vesk
