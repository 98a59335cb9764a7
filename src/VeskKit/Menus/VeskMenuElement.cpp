/*
 * Creates the menu elements and holds the rules for reading them: how a shortcut is written and
 * whether an item acts. The language submenu is made of ordinary items and a divider, built from
 * languageRows() each time its items closure runs; choosing one passes its row to chooseRow().
 */
#include "VeskKit/Menus/VeskMenuElement.hpp"

#include <cctype>

#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/Menus/VeskLanguageChoice.hpp"

VeskMenuElement VeskMenuElement::item(TitleFn title, std::string keyEquivalent, VeskKeyModifier modifiers,
                                      TestFn isEnabled, TestFn isHidden, bool skipWhenEditingText, ActionFn action) {
    return VeskMenuElement(Item{std::move(title), std::move(keyEquivalent), modifiers, std::move(isEnabled),
                                std::move(isHidden), skipWhenEditingText, std::move(action)});
}

VeskMenuElement VeskMenuElement::divider(TestFn isHidden) { return VeskMenuElement(Divider{std::move(isHidden)}); }

VeskMenuElement VeskMenuElement::submenu(TitleFn title, ItemsFn items) {
    return VeskMenuElement(Submenu{std::move(title), std::move(items)});
}

VeskMenuElement VeskMenuElement::languageSubmenu(std::function<VeskLanguage()> current,
                                                 std::function<void(VeskLanguage)> onSelect) {
    auto title = [current] { return vesk::veskText("Language", "Dil", current()); };
    auto items = [current, onSelect] {
        // Read once per build: the rows keep what was true when the submenu opened.
        const std::vector<VeskLanguageRow> rows = vesk::languageRows(current(), VeskLanguage::isFollowingSystem());
        std::vector<VeskMenuElement> elements;
        elements.reserve(rows.size() + 1);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const VeskLanguageRow& row = rows[i];
            std::string text = (row.checked ? std::string(vesk::kMenuCheckPrefix) : std::string()) + row.title;
            // `row` and `text` are captured by value because `rows` ends with this closure, while
            // the elements live on.
            elements.push_back(item([text] { return text; }, "", VeskKeyModifier::command, {}, {}, false,
                                    [row, onSelect] { vesk::chooseRow(row, onSelect); }));
            // Row 0 is the system row; the divider sets it apart and accounts for the extra
            // element reserved above.
            if (i == 0) elements.push_back(divider());
        }
        return elements;
    };
    return submenu(std::move(title), std::move(items));
}

namespace vesk {

std::string shortcutText(const std::string& keyEquivalent, VeskKeyModifier modifiers) {
    if (keyEquivalent.empty()) return {};
    std::string text;
    // Command and control share one test, so a shortcut with both still shows a single "Ctrl+".
    if (hasModifier(modifiers, VeskKeyModifier::command) || hasModifier(modifiers, VeskKeyModifier::control))
        text += "Ctrl+";
    if (hasModifier(modifiers, VeskKeyModifier::option)) text += "Alt+";
    if (hasModifier(modifiers, VeskKeyModifier::shift)) text += "Shift+";
    // A single character is shown in upper case, so "z" with shift and command becomes
    // "Ctrl+Shift+Z"; longer key names stay as given. The cast is needed because toupper() is
    // undefined for negative values.
    if (keyEquivalent.size() == 1)
        return text + static_cast<char>(std::toupper(static_cast<unsigned char>(keyEquivalent[0])));
    return text + keyEquivalent;
}

// The cheap exclusions come first, so isEnabled is not called for a hidden or skipped item. An
// item without tests is active.
bool isItemActive(const VeskMenuElement::Item& item, bool textInputFocused) {
    if (item.isHidden && item.isHidden()) return false;
    if (item.skipWhenEditingText && textInputFocused) return false;
    return !item.isEnabled || item.isEnabled();
}

} // namespace vesk
