#pragma once
// The complete main menu as declared values: the application menu, File,
// Edit, the application's own menus and Window, with every fixed title in
// English and Turkish. Commands that belong to the desktop (hide, quit,
// minimise, the standard Edit commands) go to a VeskStandardResponder, so the
// model carries no widget. GUI thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "VeskKit/Menus/VeskMenuElement.hpp"

enum class VeskStandardAction {
    hide,
    unhideAll,
    terminate,
    undo,
    redo,
    cut,
    copy,
    paste,
    selectAll,
    minimize,
    closeWindow,
};

// What the desktop does for the standard commands; filled by the menu controller.
struct VeskStandardResponder {
    std::function<bool()> isTextInputFocused;
    std::function<bool(VeskStandardAction)> canPerform;
    std::function<void(VeskStandardAction)> perform;
};

struct VeskMainMenuConfiguration {
    std::string appName;
    std::function<VeskLanguage()> language;
    std::function<std::string()> settingsTitle; // empty: "Settings…"
    std::function<void()> onOpenSettings;       // empty: no Settings item
    std::vector<VeskMenuElement> fileMenuItems; // empty: no File menu
    std::optional<VeskEditMenuOverrides> editOverrides;
    std::vector<VeskCustomMenu> customMenus;
    std::string closeWindowKeyEquivalent = "w";
    VeskKeyModifier closeWindowModifiers = VeskKeyModifier::command;
    // The feedback item; empty: the feature-request page of VeskFeedbackService.
    std::function<void()> onSendFeedback;
    // Told the page's link (none when none could be formed) when no browser
    // took the default feedback item's page; the menu controller shows it.
    std::function<void(const std::optional<std::string>& link)> onFeedbackPageUnopened;
};

namespace vesk {

// The top-level menus in menu-bar order. "Hide Others" and "Bring All to
// Front" have no meaning on this desktop and are left out.
std::vector<VeskCustomMenu> buildMainMenu(const VeskMainMenuConfiguration& configuration,
                                          const VeskStandardResponder& responder);

} // namespace vesk
