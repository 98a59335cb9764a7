// The application shell in the gallery: the menu bar built from the declared
// menus with a menu open, the globe button and the language picker.

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include "GalleryRegistry.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Menus/VeskAppMenuController.hpp"
#include "VeskKitUI/Menus/VeskLanguageMenuButton.hpp"
#include "VeskKitUI/Menus/VeskLanguagePicker.hpp"

namespace {

using gallery::Scene;
using gallery::text;

// Registers scenes for the menu bar with a menu open, the language pill and the language picker.
// glimraMenus() describes the menus with handlers that do nothing, and menuBarWithOpenMenu() turns
// that description into a real bar and picks one menu by position. Menus are shown without being
// popped up: the code emits aboutToShow itself, then makes the menu an ordinary child of the host,
// so it is laid out and drawn inside the scene.
VeskMainMenuConfiguration glimraMenus(VeskLanguage l) {
    VeskMainMenuConfiguration c;
    c.appName = "Glimra";
    c.language = [l] { return l; };
    c.onSendFeedback = [] {};
    c.onOpenSettings = [] {};
    // Returns a function that looks the text up when called. Everything is captured by value
    // because these functions outlive this call; en and tr are bare pointers, so pass only string
    // literals, which last as long as the program.
    auto t = [l](const char* en, const char* tr) { return [l, en, tr] { return text(l, en, tr).toStdString(); }; };
    c.fileMenuItems = {
        VeskMenuElement::item(t("Open Image…", "Görsel Aç…"), "o", VeskKeyModifier::command, {}, {}, false, [] {}),
        VeskMenuElement::item(t("Export…", "Dışa Aktar…"), "s", VeskKeyModifier::command, {}, {}, false, [] {}),
    };
    VeskEditMenuOverrides overrides;
    overrides.undo = [] {};
    // Undo reports that it is available and redo that it is not, which gives the edit menu one
    // case of each.
    overrides.canUndo = [] { return true; };
    overrides.redo = [] {};
    overrides.canRedo = [] { return false; };
    overrides.copy = [] {};
    overrides.paste = [] {};
    c.editOverrides = overrides;
    // The language submenu has to stay the last element, because menuBarWithOpenMenu() finds it as
    // the last action of this menu.
    c.customMenus = {VeskCustomMenu(
        t("Capture", "Yakala"),
        {VeskMenuElement::item(t("Capture Area", "Alan Yakala"), "2",
                               VeskKeyModifier::command | VeskKeyModifier::option, {}, {}, false, [] {}),
         VeskMenuElement::item(t("Capture Window", "Pencere Yakala"), "3",
                               VeskKeyModifier::command | VeskKeyModifier::option, {}, {}, false, [] {}),
         VeskMenuElement::divider(), VeskMenuElement::languageSubmenu([l] { return l; }, [](VeskLanguage) {})})};
    return c;
}

// The menu bar on its own window, with one of its menus shown open below it.
Scene menuBarWithOpenMenu(VeskLanguage l, int menuIndex, bool submenu) {
    auto host = std::make_unique<QWidget>();
    host->setAutoFillBackground(false);
    // The host is the controller's parent, so the controller, and the handlers it holds, last as
    // long as the scene.
    auto* controller = new VeskAppMenuController(glimraMenus(l), host.get());
    QMenuBar* bar = controller->mainMenu();
    // menuIndex must be a valid position in the bar, and the action there must carry a menu;
    // menu() returns null for an action without one.
    QMenu* open = bar->actions().at(menuIndex)->menu();
    if (submenu) open = open->actions().back()->menu();
    // Qt emits this signal when a menu is about to pop up, which never happens here. Emitting it
    // by hand runs whatever is connected to it, so the contents are ready before the menu is
    // measured and laid out.
    emit open->aboutToShow();
    auto* layout = new QVBoxLayout(host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    auto* row = new QHBoxLayout;
    // Indents the menu to the left edge of its title in the bar. A submenu has no title there, so
    // it starts at 0.
    row->setContentsMargins(submenu ? 0 : bar->actionGeometry(bar->actions().at(menuIndex)).left(), 0, 0, 0);
    // Qt::Widget replaces the popup window type, so the menu becomes a normal child that the
    // layout can place, owned by the host.
    open->setParent(host.get(), Qt::Widget);
    // Keeps the menu at its size hint; the stretches take the remaining space.
    open->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(open);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
    return Scene{std::move(host), {}, QSize(submenu ? 360 : 520, 0)};
}

// The numbers are positions in the bar: 0 application, 2 edit, 3 Capture. A menu added ahead of
// these shifts them. The last scene opens the submenu at the end of Capture.
const gallery::Registration
    menus("VeskAppMenuController",
          {
              {"applicationMenu", [](VeskLanguage l) { return menuBarWithOpenMenu(l, 0, false); }},
              {"editMenu", [](VeskLanguage l) { return menuBarWithOpenMenu(l, 2, false); }},
              {"customMenu", [](VeskLanguage l) { return menuBarWithOpenMenu(l, 3, false); }},
              {"languageSubmenu", [](VeskLanguage l) { return menuBarWithOpenMenu(l, 3, true); }},
          });

const gallery::Registration
    button("VeskLanguageMenuButton",
           {
               {"pill",
                [](VeskLanguage l) {
                    auto row = std::make_unique<QWidget>();
                    auto* layout = new QHBoxLayout(row.get());
                    layout->setContentsMargins(0, 0, 0, 0);
                    const QString caption = text(l, "Studio", "Stüdyo");
                    auto* title = new QLabel(caption);
                    title->setFont(vesk::font(VeskTextStyle::headline));
                    title->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.96);"));
                    layout->addWidget(title);
                    layout->addStretch(1);
                    auto* pill = new VeskLanguageMenuButton(l, [](VeskLanguage) {});
                    layout->addWidget(pill);
                    // This pill and the next have set languages, so they look the same in
                    // whichever language the scene is built.
                    layout->addWidget(new VeskLanguageMenuButton(VeskLanguage::ptPT, [](VeskLanguage) {}));
                    layout->addWidget(new VeskLanguageMenuButton(VeskLanguage::zhHant, [](VeskLanguage) {}));
                    // pill is still valid after row is moved, since only ownership changes hands.
                    // Its text is read from the widget, so the list follows whatever label the
                    // pill gives itself.
                    return Scene{std::move(row), {caption, pill->text()}, QSize(320, 0)};
                }},
               {"open",
                [](VeskLanguage l) {
                    auto host = std::make_unique<QWidget>();
                    auto* layout = new QVBoxLayout(host.get());
                    layout->setContentsMargins(0, 0, 0, 0);
                    auto* pill = new VeskLanguageMenuButton(l, [](VeskLanguage) {});
                    layout->addWidget(pill, 0, Qt::AlignLeft);
                    QMenu* menu = pill->languageMenu();
                    // Same steps as in menuBarWithOpenMenu(): fill the menu first, then turn it
                    // from a popup into a child of the host.
                    emit menu->aboutToShow();
                    menu->setParent(host.get(), Qt::Widget);
                    layout->addWidget(menu, 0, Qt::AlignLeft);
                    return Scene{std::move(host), {pill->text()}};
                }},
           });

const gallery::Registration
    picker("VeskLanguagePicker",
           {
               {"titled",
                [](VeskLanguage l) {
                    // No title is passed, yet Language or Dil is expected, so the picker has to
                    // supply its own title in the language given.
                    auto widget = std::make_unique<VeskLanguagePicker>(std::nullopt, l, true, [](VeskLanguage) {});
                    const QString title = text(l, "Language", "Dil");
                    return Scene{std::move(widget), {title}, QSize(360, 0)};
                }},
               {"compact",
                [](VeskLanguage l) {
                    // The compact form passes false as the third argument and lists no expected
                    // strings.
                    auto widget = std::make_unique<VeskLanguagePicker>(QString(), l, false, [](VeskLanguage) {});
                    return Scene{std::move(widget), {}, QSize(300, 0)};
                }},
           });

} // namespace
