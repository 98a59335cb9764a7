#pragma once
// The declared form of a menu: command items, dividers and submenus whose
// titles, visibility and enabled state are closures evaluated each time the
// menu is shown, so the menu follows the interface language without being
// rebuilt. Values only; the closures belong to the GUI thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "VeskKit/Localization/VeskLanguage.hpp"

// Modifier keys of a shortcut as the declarations name them; on this desktop
// command and control both become Ctrl, option becomes Alt.
enum class VeskKeyModifier : unsigned { none = 0, command = 1, option = 2, shift = 4, control = 8 };

constexpr VeskKeyModifier operator|(VeskKeyModifier a, VeskKeyModifier b) {
    return static_cast<VeskKeyModifier>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasModifier(VeskKeyModifier set, VeskKeyModifier flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

class VeskMenuElement {
public:
    using TitleFn = std::function<std::string()>;
    using TestFn = std::function<bool()>;
    using ActionFn = std::function<void()>;
    using ItemsFn = std::function<std::vector<VeskMenuElement>()>;

    struct Item {
        TitleFn title;
        std::string keyEquivalent; // one lower-case character, or "" for none
        VeskKeyModifier modifiers = VeskKeyModifier::command;
        TestFn isEnabled; // empty: always enabled
        TestFn isHidden;  // empty: always shown
        bool skipWhenEditingText = false;
        ActionFn action;
    };
    struct Divider {
        TestFn isHidden;
    };
    struct Submenu {
        TitleFn title;
        ItemsFn items; // evaluated when built and each time the submenu is about to show
    };

    static VeskMenuElement item(TitleFn title, std::string keyEquivalent, VeskKeyModifier modifiers, TestFn isEnabled,
                                TestFn isHidden, bool skipWhenEditingText, ActionFn action);
    static VeskMenuElement divider(TestFn isHidden = {});
    static VeskMenuElement submenu(TitleFn title, ItemsFn items);

    // "System Language (<native name>)", a divider and the 37 languages; the
    // current row carries "✓ ". `onSelect` runs after the preference changed.
    static VeskMenuElement languageSubmenu(std::function<VeskLanguage()> current,
                                           std::function<void(VeskLanguage)> onSelect);

    const Item* asItem() const { return std::get_if<Item>(&value_); }
    const Divider* asDivider() const { return std::get_if<Divider>(&value_); }
    const Submenu* asSubmenu() const { return std::get_if<Submenu>(&value_); }

private:
    explicit VeskMenuElement(std::variant<Item, Divider, Submenu> value) : value_(std::move(value)) {}
    std::variant<Item, Divider, Submenu> value_;
};

// One top-level menu of the application's own, placed between Edit and Window.
struct VeskCustomMenu {
    VeskCustomMenu(VeskMenuElement::TitleFn titleFn, std::vector<VeskMenuElement> items)
        : title(std::move(titleFn)), elements(std::move(items)) {}
    // A fixed title that stays the same in every language.
    VeskCustomMenu(std::string fixedTitle, std::vector<VeskMenuElement> items)
        : title([fixedTitle = std::move(fixedTitle)] { return fixedTitle; }), elements(std::move(items)) {}

    VeskMenuElement::TitleFn title;
    std::vector<VeskMenuElement> elements;
};

// Replacements for the standard Edit commands; an absent member keeps the
// standard command, `duplicate` adds the Duplicate item.
struct VeskEditMenuOverrides {
    std::function<void()> undo;
    std::function<bool()> canUndo;
    std::function<void()> redo;
    std::function<bool()> canRedo;
    std::function<void()> cut;
    std::function<void()> copy;
    std::function<void()> paste;
    std::function<void()> duplicate;
    std::function<void()> selectAll;
};

namespace vesk {

// "✓ ", the prefix of the checked row of the language submenu.
inline constexpr const char* kMenuCheckPrefix = "\u2713 ";

// The shortcut in this desktop's words ("Ctrl+Shift+Z"); "" without a key.
std::string shortcutText(const std::string& keyEquivalent, VeskKeyModifier modifiers);

// Whether choosing the item acts now: not hidden, not skipped while text is
// being edited, and its enabled test passes.
bool isItemActive(const VeskMenuElement::Item& item, bool textInputFocused);

} // namespace vesk
