/*
 * Builds the menu model from a configuration: one helper for each standard menu fills a list of
 * elements, and buildMainMenu() joins them with the application's own. Fixed titles come from
 * fixedText(), standard commands from standardItem() or editItem(). These wrap copies of the
 * language function and the responder in closures that run later, when a title is shown or an item
 * is chosen. The configuration and responder objects may therefore be gone by then, but whatever
 * their functions refer to must still exist.
 */
#include "VeskKit/Menus/VeskMainMenu.hpp"

#include "Platform/Bundle.hpp"
#include "VeskKit/Feedback/VeskFeedbackService.hpp"
#include "VeskKit/Foundation/VeskAppVersion.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace vesk {

namespace {

constexpr const char* kFallbackVersion = "1.0.0";
constexpr const char* kFallbackBuild = "100";

using Element = VeskMenuElement;
using LanguageFn = std::function<VeskLanguage()>;

// Asks for the language on each call, so a title follows a language change without a new menu.
// `language` must hold a function, because calling an empty std::function throws.
VeskMenuElement::TitleFn fixedText(const LanguageFn& language, std::string en, std::string tr) {
    return [language, en = std::move(en), tr = std::move(tr)] { return veskText(en, tr, language()); };
}

// The responder is copied into both closures, so functions assigned to the caller's object after
// the build have no effect on this item.
Element standardItem(const VeskStandardResponder& responder, VeskStandardAction action, VeskMenuElement::TitleFn title,
                     std::string key, VeskKeyModifier modifiers) {
    return Element::item(
        std::move(title), std::move(key), modifiers, [responder, action] { return responder.canPerform(action); }, {},
        false, [responder, action] { responder.perform(action); });
}

// With an override, the command goes to the focused text field while one has
// focus and to the override otherwise; `canAct` is asked only in the latter case.
Element editItem(const VeskStandardResponder& responder, VeskStandardAction action, VeskMenuElement::TitleFn title,
                 std::string key, VeskKeyModifier modifiers, const std::function<void()>& override,
                 const std::function<bool()>& canAct = {}) {
    // Without an override `canAct` is ignored: setting canUndo but not undo leaves the standard
    // Undo with the responder's own test.
    if (!override) return standardItem(responder, action, std::move(title), std::move(key), modifiers);
    // While a text field has focus the item stays enabled whatever `canAct` says, since the
    // command then goes to the field; canPerform is not asked on this path.
    auto enabled = [responder, canAct] { return responder.isTextInputFocused() || !canAct || canAct(); };
    // Focus is tested again when the item is chosen, because it may have moved since the enabled
    // test ran.
    auto act = [responder, action, override] {
        if (responder.isTextInputFocused())
            responder.perform(action);
        else
            override();
    };
    return Element::item(std::move(title), std::move(key), modifiers, enabled, {}, false, act);
}

std::vector<Element> applicationMenu(const VeskMainMenuConfiguration& c, const VeskStandardResponder& r) {
    const LanguageFn& language = c.language;
    std::vector<Element> items;
    // The divider is added together with the item, so a menu without Settings does not open with a
    // divider.
    if (c.onOpenSettings) {
        auto title = c.settingsTitle ? c.settingsTitle : fixedText(language, "Settings…", "Ayarlar…");
        items.push_back(Element::item(title, ",", VeskKeyModifier::command, {}, {}, false, c.onOpenSettings));
        items.push_back(Element::divider());
    }
    std::function<void()> feedback = c.onSendFeedback;
    // The default action captures copies, since it runs long after `c` may be gone. Version and
    // language are read when the item is chosen, not when the menu is built.
    if (!feedback)
        feedback = [appName = c.appName, language, unopened = c.onFeedbackPageUnopened] {
            const auto version = VeskAppVersion::current(platform::Bundle::main(), kFallbackVersion, kFallbackBuild);
            VeskFeedbackService::openInBrowser(appName, version, VeskFeedbackKind::feature, language(), std::nullopt,
                                               unopened);
        };
    // The empty key means no shortcut; the command modifier has no effect without one.
    items.push_back(Element::item(fixedText(language, "Send Feedback & Ideas…", "Geri Bildirim & Fikir Gönder…"), "",
                                  VeskKeyModifier::command, {}, {}, false, feedback));
    items.push_back(Element::divider());
    // The application name is joined in before the lookup, so a custom override for this title
    // must use the whole text, such as "Hide Notes", as its key.
    items.push_back(standardItem(r, VeskStandardAction::hide,
                                 fixedText(language, "Hide " + c.appName, c.appName + " Uygulamasını Gizle"), "h",
                                 VeskKeyModifier::command));
    items.push_back(standardItem(r, VeskStandardAction::unhideAll, fixedText(language, "Show All", "Tümünü Göster"), "",
                                 VeskKeyModifier::none));
    items.push_back(Element::divider());
    items.push_back(standardItem(r, VeskStandardAction::terminate,
                                 fixedText(language, "Quit " + c.appName, c.appName + " Uygulamasından Çık"), "q",
                                 VeskKeyModifier::command));
    return items;
}

std::vector<Element> editMenu(const VeskMainMenuConfiguration& c, const VeskStandardResponder& r) {
    const LanguageFn& language = c.language;
    // Absent overrides become a value with all members empty, so the code below needs no second
    // case and each editItem() falls back to the standard command.
    const VeskEditMenuOverrides o = c.editOverrides.value_or(VeskEditMenuOverrides{});
    const auto cmd = VeskKeyModifier::command;
    std::vector<Element> items;
    items.push_back(
        editItem(r, VeskStandardAction::undo, fixedText(language, "Undo", "Geri Al"), "z", cmd, o.undo, o.canUndo));
    // Shares the "z" key with Undo and differs by the shift modifier alone: shortcutText() gives
    // "Ctrl+Shift+Z" here and "Ctrl+Z" there.
    items.push_back(editItem(r, VeskStandardAction::redo, fixedText(language, "Redo", "Yinele"), "z",
                             VeskKeyModifier::shift | cmd, o.redo, o.canRedo));
    items.push_back(Element::divider());
    items.push_back(editItem(r, VeskStandardAction::cut, fixedText(language, "Cut", "Kes"), "x", cmd, o.cut));
    items.push_back(editItem(r, VeskStandardAction::copy, fixedText(language, "Copy", "Kopyala"), "c", cmd, o.copy));
    items.push_back(
        editItem(r, VeskStandardAction::paste, fixedText(language, "Paste", "Yapıştır"), "v", cmd, o.paste));
    // There is no standard Duplicate to fall back on, so the item exists only with its override.
    // It is always enabled and runs the override even while a text field has focus.
    if (o.duplicate)
        items.push_back(
            Element::item(fixedText(language, "Duplicate", "Çoğalt"), "d", cmd, {}, {}, false, o.duplicate));
    items.push_back(editItem(r, VeskStandardAction::selectAll, fixedText(language, "Select All", "Tümünü Seç"), "a",
                             cmd, o.selectAll));
    return items;
}

std::vector<Element> windowMenu(const VeskMainMenuConfiguration& c, const VeskStandardResponder& r) {
    std::vector<Element> items;
    items.push_back(standardItem(r, VeskStandardAction::minimize, fixedText(c.language, "Minimize", "Küçült"), "m",
                                 VeskKeyModifier::command));
    items.push_back(standardItem(r, VeskStandardAction::closeWindow,
                                 fixedText(c.language, "Close Window", "Pencereyi Kapat"), c.closeWindowKeyEquivalent,
                                 c.closeWindowModifiers));
    return items;
}

} // namespace

// The order of the insertions is the order in the menu bar. The application name is passed as a
// plain string and picks the fixed-title constructor, so it is not translated; the other standard
// menus pass a title function.
std::vector<VeskCustomMenu> buildMainMenu(const VeskMainMenuConfiguration& c, const VeskStandardResponder& r) {
    std::vector<VeskCustomMenu> menus;
    menus.emplace_back(c.appName, applicationMenu(c, r));
    if (!c.fileMenuItems.empty()) menus.emplace_back(fixedText(c.language, "File", "Dosya"), c.fileMenuItems);
    menus.emplace_back(fixedText(c.language, "Edit", "Düzen"), editMenu(c, r));
    // The menus are copied, so later changes to the configuration's list do not reach the built
    // menu.
    for (const VeskCustomMenu& menu : c.customMenus) menus.push_back(menu);
    menus.emplace_back(fixedText(c.language, "Window", "Pencere"), windowMenu(c, r));
    return menus;
}

} // namespace vesk
