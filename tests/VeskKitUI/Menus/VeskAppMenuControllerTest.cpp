/*
 * Drives a menu controller through its real QMenuBar, using a configuration whose titles and item
 * states are lambdas over the fixture's fields. A test changes a field, then lets the menus catch
 * up by one of two paths: emitting aboutToShow on a menu, or posting the language notification and
 * running the event loop. Triggering an action afterwards shows which state the item uses at that
 * moment. The stored language and its provider are process-wide, so the fixture resets them after
 * each test.
 */
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "Platform/NotificationCenter.hpp"
#include "Platform/UserDefaults.hpp"
#include "VeskKitUI/Feedback/VeskUnopenedLinkNotice.hpp"
#include "VeskKitUI/Menus/VeskAppMenuController.hpp"
#include "support/EventLoopWait.hpp"
#include "support/fakes/ScopedDesktopOpener.hpp"

namespace {

// Flattens a menu into one string per visible row, so a whole menu can be compared at once. Hidden
// actions leave no trace, separators become "---", and a shortcut follows in brackets, as in "Undo
// [Ctrl+Z]".
QStringList texts(const QMenu& menu) {
    QStringList rows;
    for (QAction* action : menu.actions()) {
        if (!action->isVisible()) continue;
        if (action->isSeparator()) {
            rows << QStringLiteral("---");
            continue;
        }
        // PortableText keeps the expected strings the same on every platform and in every locale.
        const QString shortcut = action->shortcut().toString(QKeySequence::PortableText);
        rows << action->text() + (shortcut.isEmpty() ? QString() : QStringLiteral(" [") + shortcut + "]");
    }
    return rows;
}

// Each action on the bar must carry a menu, because the title is read through that pointer.
QStringList barTitles(const QMenuBar& bar) {
    QStringList titles;
    for (QAction* action : bar.actions()) titles << action->menu()->title();
    return titles;
}

// With the fixture's configuration the positions are 0 application, 1 File, 2 Edit, 3 Capture and
// 4 Window. Tests use the index because the titles change with the language.
QMenu* menuAt(const QMenuBar& bar, int index) { return bar.actions().at(index)->menu(); }

// Matches the full text, or the text followed by a space, so a row with a suffix is found by its
// first words while "Copy" would not match "Copying". The first match wins, and the result is null
// when there is none.
QAction* actionNamed(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->text() == text || action->text().startsWith(text + QLatin1Char(' '))) return action;
    return nullptr;
}

// Looks through the application's top-level windows, which include windows that have a parent
// widget. Returns null when no notice is visible, so it serves both to check that none appeared
// and to wait for one.
VeskUnopenedLinkNotice* shownNotice() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* notice = qobject_cast<VeskUnopenedLinkNotice*>(window); notice && notice->isVisible()) return notice;
    return nullptr;
}

// Opens a menu the way the menu bar does before showing it.
void aboutToShow(QMenu& menu) { emit menu.aboutToShow(); }

// The configuration's lambdas capture this fixture, so they read the fields at the time of the
// call. Each controller is a local of its test body and is therefore gone before the fields are.
class VeskAppMenuControllerTest : public testing::Test {
protected:
    void TearDown() override {
        platform::UserDefaults::standard().remove(std::string(VeskLanguage::kDefaultsKey));
        VeskLanguage::setPreferredLanguagesProvider({});
    }

    // Returns a new configuration on each call, so a test can replace a callback in its own copy
    // before building the controller.
    VeskMainMenuConfiguration configuration() {
        VeskMainMenuConfiguration c;
        c.appName = "Glimra";
        c.language = [this] { return language; };
        c.onOpenSettings = [] {};
        c.fileMenuItems = {VeskMenuElement::item([this] { return language == VeskLanguage::tr ? "Aç…" : "Open…"; }, "o",
                                                 VeskKeyModifier::command, {}, {}, false, [] {})};
        // Pin and the divider below it share pinHidden, which lets one flag test that a separator
        // disappears together with its item.
        c.customMenus = {VeskCustomMenu(
            [this] { return std::string(language == VeskLanguage::tr ? "Yakala" : "Capture"); },
            {VeskMenuElement::item([] { return "Pin"; }, "p", VeskKeyModifier::command | VeskKeyModifier::shift,
                                   [this] { return pinEnabled; }, [this] { return pinHidden; }, false,
                                   [this] { ++pinned; }),
             VeskMenuElement::divider([this] { return pinHidden; }),
             VeskMenuElement::languageSubmenu([this] { return language; }, [this](VeskLanguage l) { language = l; })})};
        c.onSendFeedback = [] {};
        return c;
    }

    // Written by the tests and by the language submenu's callback. A change here alone sends no
    // notification, so the menus keep their old titles until something refreshes them.
    VeskLanguage language = VeskLanguage::en;
    bool pinEnabled = true;
    bool pinHidden = false;
    int pinned = 0;
};

TEST_F(VeskAppMenuControllerTest, BuildsTheMenuBarFromTheModel) {
    VeskAppMenuController controller(configuration());
    const QMenuBar& bar = *controller.mainMenu();
    EXPECT_EQ(barTitles(bar), (QStringList{"Glimra", "File", "Edit", "Capture", "Window"}));
    // The window menu must be the very object on the bar, not a second menu with the same rows.
    EXPECT_EQ(controller.windowsMenu(), menuAt(bar, 4));
    // "&" in a title is shown, never taken as a mnemonic.
    EXPECT_EQ(texts(*menuAt(bar, 0)), (QStringList{"Settings… [Ctrl+,]", "---", "Send Feedback && Ideas…", "---",
                                                   "Hide Glimra [Ctrl+H]", "Show All", "---", "Quit Glimra [Ctrl+Q]"}));
    EXPECT_EQ(texts(*menuAt(bar, 2)), (QStringList{"Undo [Ctrl+Z]", "Redo [Ctrl+Shift+Z]", "---", "Cut [Ctrl+X]",
                                                   "Copy [Ctrl+C]", "Paste [Ctrl+V]", "Select All [Ctrl+A]"}));
    EXPECT_EQ(texts(*menuAt(bar, 3)), (QStringList{"Pin [Ctrl+Shift+P]", "---", "Language"}));
    EXPECT_EQ(texts(*menuAt(bar, 4)), (QStringList{"Minimize [Ctrl+M]", "Close Window [Ctrl+W]"}));
    // No aboutToShow has been emitted yet, so the submenu must already be filled when the
    // controller is built.
    EXPECT_EQ(menuAt(bar, 3)->actions().back()->menu()->actions().size(), 39);
}

TEST_F(VeskAppMenuControllerTest, TheFeedbackItemShowsTheLinkWhenNoBrowserTookIt) {
    auto c = configuration();
    // With no handler of its own, the item falls back to opening a link through the desktop, which
    // is the path under test.
    c.onSendFeedback = {};
    VeskAppMenuController controller(c);
    QWidget window;
    window.resize(640, 420);
    window.show();
    QApplication::setActiveWindow(&window);
    // Takes the place of the desktop's link opening: it records each link in opened, and its opens
    // flag decides whether the attempt succeeds.
    testsupport::ScopedDesktopOpener desktop;
    // Changed after the menus were built and without a refresh, so the item is still found by its
    // English title. The notice must nevertheless be Turkish, which shows that the language is
    // read when the item is triggered.
    language = VeskLanguage::tr;
    QAction* feedback = actionNamed(*menuAt(*controller.mainMenu(), 0), "Send Feedback && Ideas…");
    ASSERT_NE(feedback, nullptr);

    feedback->trigger();
    QApplication::processEvents();
    EXPECT_EQ(shownNotice(), nullptr) << "the browser took it";

    desktop.opens = false;
    feedback->trigger();
    ASSERT_TRUE(testsupport::processEventsUntil([] { return shownNotice() != nullptr; }));
    VeskUnopenedLinkNotice* notice = shownNotice();
    // The successful attempt was recorded too, so the link that failed is the second entry.
    ASSERT_EQ(desktop.opened.size(), 2u);
    EXPECT_EQ(notice->link(), desktop.opened[1].toString(QUrl::FullyEncoded));
    // The notice has to take the active window as its parent, which is why the test activates the
    // window before triggering the item.
    EXPECT_EQ(notice->parentWidget(), &window) << "shown over the window the menu belongs to";
    QStringList labels;
    for (const QLabel* label : notice->findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains(VeskUnopenedLinkNotice::titleText(VeskLanguage::tr))) << labels.join('|').toStdString();
    notice->close();
}

TEST_F(VeskAppMenuControllerTest, FollowsALanguageChangeWithoutBeingOpened) {
    VeskAppMenuController controller(configuration());
    language = VeskLanguage::tr;
    platform::NotificationCenter::defaultCenter().post(std::string(VeskLanguage::kDidChangeNotification));
    const QMenuBar& bar = *controller.mainMenu();
    // The refresh is queued, so the titles change only once the event loop has run. No menu is
    // opened here: the notification alone has to bring the new titles.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return menuAt(bar, 2)->title() == "Düzen"; }));
    EXPECT_EQ(barTitles(bar), (QStringList{"Glimra", "Dosya", "Düzen", "Yakala", "Pencere"}));
    // Row 4 is the Hide item: Settings, a separator, Feedback and another separator come before
    // it.
    EXPECT_EQ(texts(*menuAt(bar, 0)).at(4), "Glimra Uygulamasını Gizle [Ctrl+H]");
    EXPECT_EQ(texts(*menuAt(bar, 1)), QStringList{"Aç… [Ctrl+O]"});
    EXPECT_EQ(texts(*menuAt(bar, 3)).back(), "Dil");
}

TEST_F(VeskAppMenuControllerTest, ItemsTakeTheirStateWhenShownAndCheckItAgainWhenTriggered) {
    VeskAppMenuController controller(configuration());
    QMenu& capture = *menuAt(*controller.mainMenu(), 3);
    QAction* pin = actionNamed(capture, "Pin");
    ASSERT_NE(pin, nullptr);

    pinEnabled = false;
    aboutToShow(capture);
    EXPECT_FALSE(pin->isEnabled());
    emit capture.aboutToHide();
    // The shortcut still reaches the item, which asks again and does nothing.
    pin->trigger();
    EXPECT_EQ(pinned, 0);
    // No aboutToShow comes between this change and the trigger, so a count of 1 proves that the
    // item reads pinEnabled live. It also means that closing the menu has to leave the action able
    // to fire.
    pinEnabled = true;
    pin->trigger();
    EXPECT_EQ(pinned, 1);

    pinHidden = true;
    aboutToShow(capture);
    EXPECT_FALSE(pin->isVisible());
    EXPECT_EQ(texts(capture), QStringList{"Language"}); // the divider hides with it
    // pinEnabled is still true, so being hidden must be enough on its own to stop the action.
    pin->trigger();
    EXPECT_EQ(pinned, 1);
    pinHidden = false;
    aboutToShow(capture);
    EXPECT_TRUE(pin->isVisible());
    EXPECT_TRUE(pin->isEnabled());
}

TEST_F(VeskAppMenuControllerTest, RebuildsTheLanguageSubmenuEachTimeWithoutGrowing) {
    // The system language (German) differs from the stored one (English), so the two cannot be
    // confused when the checked row is tested.
    VeskLanguage::setPreferredLanguagesProvider([] { return std::vector<std::string>{"de"}; });
    platform::UserDefaults::standard().setString(std::string(VeskLanguage::kDefaultsKey), "en");
    VeskAppMenuController controller(configuration());
    QMenu& submenu = *menuAt(*controller.mainMenu(), 3)->actions().back()->menu();
    aboutToShow(submenu);
    // The baseline is taken after the first opening. Each later opening must release the bindings
    // of the rows it replaces, or this count would climb with every pass of the loop.
    const std::size_t bindings = controller.bindingCount();
    for (int i = 0; i < 5; ++i) aboutToShow(submenu);
    EXPECT_EQ(controller.bindingCount(), bindings);
    EXPECT_EQ(submenu.actions().size(), 39);
    EXPECT_TRUE(actionNamed(submenu, "✓ English")) << texts(submenu).join('|').toStdString();

    // Rows are looked up again after each opening instead of being kept, since a pointer to a row
    // may not survive a rebuild.
    actionNamed(submenu, "Türkçe")->trigger();
    EXPECT_EQ(language, VeskLanguage::tr);
    // The fixture's callback only sets its own field, so the stored code must have been written by
    // the menu itself.
    EXPECT_EQ(VeskLanguage::storedPreferenceCode(), "tr");
    QApplication::processEvents(); // the queued refresh after the change
    aboutToShow(submenu);
    // The label is in the new language, while the name in brackets still comes from the system
    // preference, German.
    EXPECT_EQ(texts(submenu).at(0), "Sistem Dili (Deutsch)");
    EXPECT_TRUE(actionNamed(submenu, "✓ Türkçe"));
    EXPECT_FALSE(actionNamed(submenu, "✓ English"));
}

TEST_F(VeskAppMenuControllerTest, OutlivesTheWindowThatHeldItsMenuBar) {
    VeskAppMenuController controller(configuration());
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // The layout hands the menu bar to the window as a child, so leaving this scope destroys
        // the bar while the controller lives on.
        layout->setMenuBar(controller.mainMenu());
        window.show();
    }
    EXPECT_EQ(controller.mainMenu(), nullptr);
    EXPECT_EQ(controller.windowsMenu(), nullptr);
    EXPECT_EQ(controller.bindingCount(), 0u);
    // A language change after the bar has gone must not touch the deleted actions. The event loop
    // runs as well, because a refresh would be queued.
    platform::NotificationCenter::defaultCenter().post(std::string(VeskLanguage::kDidChangeNotification));
    QApplication::processEvents();
}

TEST_F(VeskAppMenuControllerTest, EditCommandsGoToTheFocusedFieldElseToTheOverride) {
    int overrideCopies = 0;
    VeskEditMenuOverrides overrides;
    // Only Copy gets an override. Cut has none, which gives the test one command of each kind once
    // no text field has focus.
    overrides.copy = [&] { ++overrideCopies; };
    auto c = configuration();
    c.editOverrides = overrides;
    VeskAppMenuController controller(c);
    QMenu& edit = *menuAt(*controller.mainMenu(), 2);
    QAction* copy = actionNamed(edit, "Copy");
    QAction* cut = actionNamed(edit, "Cut");

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(QStringLiteral("selected words"));
    auto* button = new QPushButton(QStringLiteral("OK"));
    layout->addWidget(field);
    layout->addWidget(button);
    window.show();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    field->selectAll();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return QApplication::focusWidget() == field; }));
    // Cleared so that the text found later can only come from this Copy.
    QApplication::clipboard()->clear();

    // Availability is worked out when the menu is about to show, so it has to be emitted again
    // after every move of focus.
    aboutToShow(edit);
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_TRUE(cut->isEnabled());
    copy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "selected words");
    EXPECT_EQ(overrideCopies, 0);

    button->setFocus();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return QApplication::focusWidget() == button; }));
    aboutToShow(edit);
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_FALSE(cut->isEnabled()); // standard Cut with no text field: nothing to cut
    copy->trigger();
    EXPECT_EQ(overrideCopies, 1);
    cut->trigger();
    // The field lost focus but kept its text, so Cut must not reach back to it.
    EXPECT_EQ(field->text(), "selected words");
}

} // namespace
