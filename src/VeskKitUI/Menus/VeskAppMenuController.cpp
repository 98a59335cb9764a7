/*
 * Turns declared menu elements into Qt menus and keeps the closures behind them in maps keyed by
 * the address of the QAction or QMenu. The constructor builds everything once; after that
 * aboutToShow leads to updateMenu(), aboutToHide to restoreShortcuts(), and a triggered action to
 * trigger(), each looking up its closures in those maps. Entries have to leave the maps when their
 * object is replaced or destroyed, so rebuilds unregister them and the destroyed signals erase
 * what remains. The free functions carry out the standard commands on the focused text field or on
 * the application's windows.
 */
#include "VeskKitUI/Menus/VeskAppMenuController.hpp"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "VeskKitUI/Feedback/VeskUnopenedLinkNotice.hpp"

namespace {

QWidget* focusedTextInput() {
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus))
        return focus;
    return nullptr;
}

// The application's own windows that a person sees as windows.
QList<QWidget*> applicationWindows() {
    // The type test leaves out popups, tool tips and other helper top-levels. Qt counts a
    // minimized window as visible, so minimized ones stay in the list, which unhideAll depends on.
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (widget->isVisible() && (type == Qt::Window || type == Qt::Dialog)) windows.push_back(widget);
    }
    return windows;
}

// Gives the slot name of an Edit command, or null for a window or application command; callers
// also use the null to tell the two groups apart. Names are used because the three editor classes
// declare these slots separately, with no common base that has them.
const char* textSlot(VeskStandardAction action) {
    switch (action) {
    case VeskStandardAction::undo: return "undo";
    case VeskStandardAction::redo: return "redo";
    case VeskStandardAction::cut: return "cut";
    case VeskStandardAction::copy: return "copy";
    case VeskStandardAction::paste: return "paste";
    case VeskStandardAction::selectAll: return "selectAll";
    case VeskStandardAction::hide:
    case VeskStandardAction::unhideAll:
    case VeskStandardAction::terminate:
    case VeskStandardAction::minimize:
    case VeskStandardAction::closeWindow: return nullptr;
    }
    return nullptr;
}

// An Edit command needs just a focused text field; whether there is a selection or anything to
// undo is not considered.
bool canPerform(VeskStandardAction action) {
    if (textSlot(action)) return focusedTextInput() != nullptr;
    switch (action) {
    case VeskStandardAction::hide: return true;
    case VeskStandardAction::unhideAll:
        for (QWidget* window : applicationWindows())
            if (window->isMinimized()) return true;
        return false;
    case VeskStandardAction::minimize:
    case VeskStandardAction::closeWindow: return QApplication::activeWindow() != nullptr;
    default: return true;
    }
}

// Looks up the focused field or active window again instead of relying on an earlier canPerform(),
// since focus can move in between; with no target the command does nothing.
void perform(VeskStandardAction action) {
    if (const char* slot = textSlot(action)) {
        if (QWidget* text = focusedTextInput()) QMetaObject::invokeMethod(text, slot);
        return;
    }
    switch (action) {
    case VeskStandardAction::hide:
        // Windows are minimized rather than hidden, so that unhideAll finds them again through
        // isMinimized(); a hidden window would fail the isVisible() test in applicationWindows().
        for (QWidget* window : applicationWindows()) window->showMinimized();
        break;
    case VeskStandardAction::unhideAll:
        for (QWidget* window : applicationWindows())
            if (window->isMinimized()) window->showNormal();
        break;
    case VeskStandardAction::terminate: QCoreApplication::quit(); break;
    case VeskStandardAction::minimize:
        if (QWidget* window = QApplication::activeWindow()) window->showMinimized();
        break;
    case VeskStandardAction::closeWindow:
        if (QWidget* window = QApplication::activeWindow()) window->close();
        break;
    default: break;
    }
}

} // namespace

VeskAppMenuController::VeskAppMenuController(VeskMainMenuConfiguration configuration, QObject* parent)
    : QObject(parent), mainMenu_(new QMenuBar) {
    // Filled in before buildMainMenu() receives the configuration, and only when the host gave no
    // handler of its own. The language is asked for when the notice is needed, not now.
    if (!configuration.onFeedbackPageUnopened)
        configuration.onFeedbackPageUnopened = [language = configuration.language](const auto& link) {
            vesk::presentUnopenedLinkNoticeLater(link, language ? language() : VeskLanguage::current(), nullptr);
        };
    const std::vector<VeskCustomMenu> menus = vesk::buildMainMenu(configuration, standardResponder());
    for (std::size_t i = 0; i < menus.size(); ++i) {
        QMenu* menu = addTopLevelMenu(menus[i]);
        // The last declared menu is taken as the windows menu, so the order that buildMainMenu()
        // returns matters: of six menus, index 5 is kept.
        if (i + 1 == menus.size()) windowsMenu_ = menu;
    }
    languageObserver_ = platform::ScopedObserver(
        platform::NotificationCenter::defaultCenter(), std::string(VeskLanguage::kDidChangeNotification),
        // Queued: the change may come from a menu item that is still running.
        [this](const platform::Notification&) {
            QMetaObject::invokeMethod(this, &VeskAppMenuController::refreshAll, Qt::QueuedConnection);
        });
}

// A bar taken by a window has a parent and is left to it; one already destroyed reads as null
// through the QPointer. Deleting in the destructor body matters: the destroyed signals still call
// forgetAction() and forgetMenu(), which need the maps alive.
VeskAppMenuController::~VeskAppMenuController() {
    if (mainMenu_ && !mainMenu_->parent()) delete mainMenu_.data();
}

// A top-level menu gets a title closure but no entry in dynamicSubmenuBuilders_, so updateMenu()
// refreshes its actions in place instead of rebuilding them.
QMenu* VeskAppMenuController::addTopLevelMenu(const VeskCustomMenu& declared) {
    QMenu* menu = mainMenu_->addMenu(vesk::plainMenuText(declared.title()));
    menuTitleUpdaters_[menu] = declared.title;
    connect(menu, &QObject::destroyed, this, [this, menu] { forgetMenu(menu); });
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { updateMenu(menu); });
    connect(menu, &QMenu::aboutToHide, this, [this, menu] { restoreShortcuts(menu); });
    appendElements(declared.elements, menu);
    return menu;
}

// Adds the elements in order and registers their closures, calling itself for submenus. It only
// appends; a menu being rebuilt must be emptied first.
void VeskAppMenuController::appendElements(const std::vector<VeskMenuElement>& elements, QMenu* menu) {
    for (const VeskMenuElement& element : elements) {
        if (const auto* item = element.asItem()) {
            auto* action = new QAction(vesk::plainMenuText(item->title()), menu);
            const std::string shortcut = vesk::shortcutText(item->keyEquivalent, item->modifiers);
            if (!shortcut.empty()) {
                action->setShortcut(
                    QKeySequence::fromString(QString::fromStdString(shortcut), QKeySequence::PortableText));
                // Application-wide, so the keys also work while a window without this menu bar is
                // active.
                action->setShortcutContext(Qt::ApplicationShortcut);
            }
            if (item->isHidden) action->setVisible(!item->isHidden());
            itemBindings_[action] = *item;
            connect(action, &QObject::destroyed, this, [this, action] { forgetAction(action); });
            connect(action, &QAction::triggered, this, [this, action] { trigger(action); });
            menu->addAction(action);
        } else if (const auto* divider = element.asDivider()) {
            QAction* separator = menu->addSeparator();
            // A divider without this test is always shown and needs no binding.
            if (divider->isHidden) {
                separator->setVisible(!divider->isHidden());
                hiddenChecks_[separator] = divider->isHidden;
                connect(separator, &QObject::destroyed, this, [this, separator] { forgetAction(separator); });
            }
        } else if (const auto* submenu = element.asSubmenu()) {
            const QString title = vesk::plainMenuText(submenu->title());
            auto* child = new QMenu(title, menu);
            QAction* opener = menu->addMenu(child);
            titleUpdaters_[opener] = submenu->title;
            menuTitleUpdaters_[child] = submenu->title;
            // Keeping the items closure makes the submenu dynamic: updateMenu() calls it again for
            // each showing. The direct call below fills the submenu now, so its items and their
            // shortcuts exist before it is first opened.
            dynamicSubmenuBuilders_[child] = submenu->items;
            connect(opener, &QObject::destroyed, this, [this, opener] { forgetAction(opener); });
            connect(child, &QObject::destroyed, this, [this, child] { forgetMenu(child); });
            connect(child, &QMenu::aboutToShow, this, [this, child] { updateMenu(child); });
            connect(child, &QMenu::aboutToHide, this, [this, child] { restoreShortcuts(child); });
            appendElements(submenu->items(), child);
        }
    }
}

// Works in one of two ways: a menu with a builder is emptied and filled again, any other keeps its
// actions and has their title, visibility and enabled state evaluated anew.
void VeskAppMenuController::updateMenu(QMenu* menu) {
    if (auto title = menuTitleUpdaters_.find(menu); title != menuTitleUpdaters_.end())
        menu->setTitle(vesk::plainMenuText(title->second()));
    if (auto builder = dynamicSubmenuBuilders_.find(menu); builder != dynamicSubmenuBuilders_.end()) {
        // Unregistered at once, although the objects live on until the event loop deletes them; a
        // late signal from an old action then finds no binding in trigger(). The menu's own
        // entries stay, so the builder found above remains valid.
        unregisterBindings(menu);
        // Deleted later: the action that caused this update may still be running.
        for (QAction* action : menu->actions()) {
            menu->removeAction(action);
            // The child menu's parent is this menu, not the action, so without this old submenus
            // would pile up until the menu itself is destroyed.
            if (QMenu* child = action->menu()) child->deleteLater();
            action->deleteLater();
        }
        // The builder has returned its elements before any are appended. Appending nested submenus
        // can rehash the map and invalidate the iterator, so it must not be used after this call.
        appendElements(builder->second(), menu);
        return;
    }
    const bool textFocused = isTextInputFocused();
    for (QAction* action : menu->actions()) {
        if (auto bound = itemBindings_.find(action); bound != itemBindings_.end()) {
            const VeskMenuElement::Item& item = bound->second;
            action->setText(vesk::plainMenuText(item.title()));
            action->setVisible(!item.isHidden || !item.isHidden());
            action->setEnabled(vesk::isItemActive(item, textFocused));
            continue;
        }
        if (auto title = titleUpdaters_.find(action); title != titleUpdaters_.end())
            action->setText(vesk::plainMenuText(title->second()));
        if (auto hidden = hiddenChecks_.find(action); hidden != hiddenChecks_.end())
            action->setVisible(!hidden->second());
    }
}

// Runs when a menu closes and after a refresh of a closed one; hidden items are left as they are.
void VeskAppMenuController::restoreShortcuts(QMenu* menu) {
    // A disabled action's shortcut never reaches trigger(), which asks the
    // item afresh; so between showings every shown item takes its keys.
    for (QAction* action : menu->actions())
        if (itemBindings_.count(action) && action->isVisible()) action->setEnabled(true);
}

void VeskAppMenuController::refreshAll() {
    // The window that took the bar may already have destroyed it.
    if (!mainMenu_) return;
    std::vector<QMenu*> pending;
    for (QAction* top : mainMenu_->actions())
        if (QMenu* menu = top->menu()) pending.push_back(menu);
    while (!pending.empty()) {
        QMenu* menu = pending.back();
        pending.pop_back();
        const bool dynamic = dynamicSubmenuBuilders_.count(menu) != 0;
        updateMenu(menu);
        // An open menu keeps its disabled items greyed; its aboutToHide restores them later.
        if (!menu->isVisible()) restoreShortcuts(menu);
        // Children of a dynamic menu were just built from fresh closures and start enabled, so
        // they need no visit.
        for (QAction* action : menu->actions())
            if (QMenu* child = action->menu(); child && !dynamic) pending.push_back(child);
    }
}

// Clears the entries of everything below the menu, at any depth, but not those of the menu itself.
void VeskAppMenuController::unregisterBindings(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        if (QMenu* child = action->menu()) {
            unregisterBindings(child);
            menuTitleUpdaters_.erase(child);
            dynamicSubmenuBuilders_.erase(child);
        }
        itemBindings_.erase(action);
        hiddenChecks_.erase(action);
        titleUpdaters_.erase(action);
    }
}

// Called from the object's destruction: only its address is used.
void VeskAppMenuController::forgetAction(QAction* action) {
    itemBindings_.erase(action);
    hiddenChecks_.erase(action);
    titleUpdaters_.erase(action);
}

// Erasing a missing key is harmless, so this may follow unregisterBindings(). A stale entry would
// not be: a later menu allocated at the same address would pick up the old closures.
void VeskAppMenuController::forgetMenu(QMenu* menu) {
    menuTitleUpdaters_.erase(menu);
    dynamicSubmenuBuilders_.erase(menu);
}

void VeskAppMenuController::trigger(QAction* action) {
    const auto bound = itemBindings_.find(action);
    // An action that a rebuild has replaced but not yet deleted ends here.
    if (bound == itemBindings_.end()) return;
    // Copied: the action may rebuild the menu that holds this binding.
    const VeskMenuElement::Item item = bound->second;
    if (!vesk::isItemActive(item, isTextInputFocused())) return;
    if (item.action) item.action();
}

bool VeskAppMenuController::isTextInputFocused() { return focusedTextInput() != nullptr; }

// Made of plain functions that hold no controller, so the responder can be used without an
// instance.
VeskStandardResponder VeskAppMenuController::standardResponder() {
    return {&VeskAppMenuController::isTextInputFocused, &canPerform, &perform};
}

// A submenu counts three times: opener title, menu title and builder. A top-level menu with two
// items and a submenu of three items gives 1 + 2 + 3 + 3 = 9; a divider adds one only if it has a
// hidden test.
std::size_t VeskAppMenuController::bindingCount() const {
    return itemBindings_.size() + hiddenChecks_.size() + titleUpdaters_.size() + menuTitleUpdaters_.size() +
           dynamicSubmenuBuilders_.size();
}
