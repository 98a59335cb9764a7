/*
 * Builds the chooser's rows from the language state and applies a chosen row through VeskLanguage,
 * then informs the caller.
 */
#include "VeskKit/Menus/VeskLanguageChoice.hpp"

#include "VeskKit/Localization/VeskText.hpp"

namespace vesk {

std::vector<VeskLanguageRow> languageRows(VeskLanguage language, bool followingSystem) {
    const VeskLanguage system = VeskLanguage::systemResolved();
    std::vector<VeskLanguageRow> rows;
    rows.reserve(VeskLanguage::kCount + 1);
    // The label is in the interface language, the name in brackets in the system language's own
    // form.
    rows.push_back(
        {std::nullopt,
         veskText("System Language", "Sistem Dili", language) + " (" + std::string(system.nativeName()) + ")",
         followingSystem});
    for (VeskLanguage each : VeskLanguage::sortedCases())
        rows.push_back({each, each.displayName(), !followingSystem && each == language});
    return rows;
}

void chooseSystemLanguage(const std::function<void(VeskLanguage)>& onSelect) {
    // The closure holds `onSelect` by reference, so it must run before this function returns.
    VeskLanguage::applyFollowSystem([&onSelect] {
        if (onSelect) onSelect(VeskLanguage::systemResolved());
    });
}

void chooseLanguage(VeskLanguage language, const std::function<void(VeskLanguage)>& onSelect) {
    // Set first, so that a callback reading VeskLanguage::current() does not see the previous
    // choice.
    VeskLanguage::setCurrent(language);
    if (onSelect) onSelect(language);
}

void chooseRow(const VeskLanguageRow& row, const std::function<void(VeskLanguage)>& onSelect) {
    // An empty language marks the system row.
    if (row.language)
        chooseLanguage(*row.language, onSelect);
    else
        chooseSystemLanguage(onSelect);
}

Qt::LayoutDirection layoutDirection(VeskLanguage language) {
    return language.isRTL() ? Qt::RightToLeft : Qt::LeftToRight;
}

} // namespace vesk
