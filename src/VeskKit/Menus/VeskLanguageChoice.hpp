#pragma once
// The rows every language chooser shows (the system row, then the 37
// languages by English name) and the two ways a choice is applied. Shared by
// the main menu's language submenu, the picker and the globe button. GUI thread.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <Qt>

#include "VeskKit/Localization/VeskLanguage.hpp"

struct VeskLanguageRow {
    std::optional<VeskLanguage> language; // empty for the system row
    std::string title;                    // without any check prefix
    bool checked = false;
};

namespace vesk {

// The system row ("System Language (Deutsch)", in `language`) and one row per
// language in VeskLanguage::sortedCases(). Exactly one row is checked: the
// system row while following the system, else the row of `language`.
std::vector<VeskLanguageRow> languageRows(VeskLanguage language, bool followingSystem);

// Stores "system" and calls `onSelect` with the system language while a
// setCurrent() it makes cannot replace the stored "system".
void chooseSystemLanguage(const std::function<void(VeskLanguage)>& onSelect);
// Stores and announces `language`, then calls `onSelect`, also when it is already current.
void chooseLanguage(VeskLanguage language, const std::function<void(VeskLanguage)>& onSelect);
// One of the two above, by the row's kind.
void chooseRow(const VeskLanguageRow& row, const std::function<void(VeskLanguage)>& onSelect);

// Right to left for Arabic, Persian and Hebrew only.
Qt::LayoutDirection layoutDirection(VeskLanguage language);

} // namespace vesk
