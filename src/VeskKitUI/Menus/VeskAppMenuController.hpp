#pragma once
// Builds the application's QMenuBar from the declared main menu and keeps it
// current: titles, visibility and enabled state are evaluated again each time
// a menu is about to show and whenever the interface language changes;
// dynamic submenus (the language list) are emptied and rebuilt each time.
// Standard Edit commands go to the focused text field. Every trigger checks
// the item's state again, so a shortcut of a disabled item does nothing.
// GUI thread only.

#include <cstddef>
#include <unordered_map>

#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>

#include "Platform/NotificationCenter.hpp"
#include "VeskKit/Menus/VeskMainMenu.hpp"
#include "VeskKitUI/Menus/VeskMenuText.hpp"

class QAction;

class VeskAppMenuController : public QObject {
    Q_OBJECT
public:
    explicit VeskAppMenuController(VeskMainMenuConfiguration configuration, QObject* parent = nullptr);
    ~VeskAppMenuController() override;

    // Owned by the controller until a window takes it with setMenuBar().
    QMenuBar* mainMenu() const { return mainMenu_; }
    QMenu* windowsMenu() const { return windowsMenu_.data(); }

    // Re-evaluates every menu as if each were about to show.
    void refreshAll();
    // A line field, text edit or plain text edit has the keyboard focus.
    static bool isTextInputFocused();
    // What the desktop does for the standard commands, as this controller does it.
    static VeskStandardResponder standardResponder();

    // Items and submenus whose closures the controller holds; for tests.
    std::size_t bindingCount() const;

private:
    void appendElements(const std::vector<VeskMenuElement>& elements, QMenu* menu);
    void updateMenu(QMenu* menu);
    void restoreShortcuts(QMenu* menu);
    void unregisterBindings(QMenu* menu);
    // Drop the entries of an action or a menu that is going away.
    void forgetAction(QAction* action);
    void forgetMenu(QMenu* menu);
    void trigger(QAction* action);
    QMenu* addTopLevelMenu(const VeskCustomMenu& menu);

    QPointer<QMenuBar> mainMenu_;
    QPointer<QMenu> windowsMenu_;
    std::unordered_map<QAction*, VeskMenuElement::Item> itemBindings_;
    std::unordered_map<QAction*, VeskMenuElement::TestFn> hiddenChecks_;
    std::unordered_map<QAction*, VeskMenuElement::TitleFn> titleUpdaters_;
    std::unordered_map<QMenu*, VeskMenuElement::TitleFn> menuTitleUpdaters_;
    std::unordered_map<QMenu*, VeskMenuElement::ItemsFn> dynamicSubmenuBuilders_;
    platform::ScopedObserver languageObserver_;
};
