/*
 * Checks the application's main menu and its language submenu without showing a window.
 * buildMainMenu turns a configuration and a responder into menu values, and the tests read their
 * titles, shortcuts and active state, run their actions and look at what was recorded. Titles are
 * functions evaluated on reading, so changing the fixture's language changes menus that are
 * already built. The language submenu differs: its check mark is fixed when it is built, so a new
 * state needs a new build. Stored preferences and the preferred-language provider are process-wide
 * and are reset after each test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/UserDefaults.hpp"
#include "VeskKit/Feedback/VeskFeedbackService.hpp"
#include "VeskKit/Menus/VeskLanguageChoice.hpp"
#include "VeskKit/Menus/VeskMainMenu.hpp"
#include "support/fakes/ScopedDesktopOpener.hpp"

namespace {

// A responder that records what reaches the desktop and fakes the text focus.
struct RecordingResponder {
    bool textFocused = false;
    std::vector<VeskStandardAction> performed;

    // The three functions tell whether text has focus, whether a command can run, and run it. The
    // second ignores which command is asked about, so availability simply equals textFocused. They
    // hold a pointer to this recorder, so it must outlive the menus built with them.
    VeskStandardResponder responder() {
        return {[this] { return textFocused; }, [this](VeskStandardAction) { return textFocused; },
                [this](VeskStandardAction a) { performed.push_back(a); }};
    }
};

// One line per row: "title [shortcut]", "---" for a divider, "title >" for a submenu.
std::vector<std::string> rowsOf(const std::vector<VeskMenuElement>& elements) {
    // Titles are evaluated here, so the result is a snapshot in the language current at the time
    // of the call.
    std::vector<std::string> rows;
    for (const auto& element : elements) {
        if (const auto* item = element.asItem()) {
            const std::string shortcut = vesk::shortcutText(item->keyEquivalent, item->modifiers);
            rows.push_back(item->title() + (shortcut.empty() ? "" : " [" + shortcut + "]"));
        } else if (element.asDivider()) {
            rows.push_back("---");
        } else {
            // Whatever is neither an item nor a divider is taken to be a submenu.
            rows.push_back(element.asSubmenu()->title() + " >");
        }
    }
    return rows;
}

std::vector<std::string> titlesOf(const std::vector<VeskCustomMenu>& menus) {
    std::vector<std::string> titles;
    for (const auto& menu : menus) titles.push_back(menu.title());
    return titles;
}

// Compares with the title as it reads now, so callers pass it in the current language and include
// the check prefix where a row has one. The reference points into the given elements, which must
// be kept alive. A missing title throws, so the test fails with its name instead of following a
// null pointer.
const VeskMenuElement::Item& itemNamed(const std::vector<VeskMenuElement>& elements, const std::string& title) {
    for (const auto& element : elements)
        if (const auto* item = element.asItem(); item && item->title() == title) return *item;
    throw std::runtime_error("no item " + title);
}

// Holds the state the menu closures read and write. The configuration and the responder capture
// members of this fixture, so menus built from them stay usable for the length of one test.
class VeskMainMenuTest : public testing::Test {
protected:
    // Without this a language stored by one test, or its fake system languages, would carry over
    // into the next.
    void TearDown() override {
        platform::UserDefaults::standard().remove(std::string(VeskLanguage::kDefaultsKey));
        VeskLanguage::setPreferredLanguagesProvider({});
    }

    // Returns a fresh, complete configuration that a test then trims. The language is passed as a
    // function, so later changes to the member reach menus already built.
    VeskMainMenuConfiguration configuration() {
        VeskMainMenuConfiguration c;
        c.appName = "Glimra";
        c.language = [this] { return language; };
        c.onOpenSettings = [this] { ++settingsOpened; };
        c.fileMenuItems = {
            VeskMenuElement::item([] { return "Open…"; }, "o", VeskKeyModifier::command, {}, {}, false, [] {})};
        c.customMenus = {VeskCustomMenu(std::string("Capture"), {})};
        // An empty action rather than none: leaving it unset would select the default of opening
        // the feedback page, which two tests below request explicitly.
        c.onSendFeedback = [] {};
        return c;
    }

    VeskLanguage language = VeskLanguage::en;
    int settingsOpened = 0;
    RecordingResponder recorder;
};

TEST_F(VeskMainMenuTest, ReadsTheFixedMenusInEnglishAndTurkish) {
    struct Case {
        VeskLanguage language;
        std::vector<std::string> bar, app, edit, window;
    };
    // The expected rows fix the order as well as the wording. "Capture" is the same in both bars
    // because the configuration gives it as a plain string, and "Show All" has no shortcut.
    const Case cases[] = {
        {VeskLanguage::en,
         {"Glimra", "File", "Edit", "Capture", "Window"},
         {"Settings… [Ctrl+,]", "---", "Send Feedback & Ideas…", "---", "Hide Glimra [Ctrl+H]", "Show All", "---",
          "Quit Glimra [Ctrl+Q]"},
         {"Undo [Ctrl+Z]", "Redo [Ctrl+Shift+Z]", "---", "Cut [Ctrl+X]", "Copy [Ctrl+C]", "Paste [Ctrl+V]",
          "Select All [Ctrl+A]"},
         {"Minimize [Ctrl+M]", "Close Window [Ctrl+W]"}},
        {VeskLanguage::tr,
         {"Glimra", "Dosya", "Düzen", "Capture", "Pencere"},
         {"Ayarlar… [Ctrl+,]", "---", "Geri Bildirim & Fikir Gönder…", "---", "Glimra Uygulamasını Gizle [Ctrl+H]",
          "Tümünü Göster", "---", "Glimra Uygulamasından Çık [Ctrl+Q]"},
         {"Geri Al [Ctrl+Z]", "Yinele [Ctrl+Shift+Z]", "---", "Kes [Ctrl+X]", "Kopyala [Ctrl+C]", "Yapıştır [Ctrl+V]",
          "Tümünü Seç [Ctrl+A]"},
         {"Küçült [Ctrl+M]", "Pencereyi Kapat [Ctrl+W]"}},
    };
    const auto menus = vesk::buildMainMenu(configuration(), recorder.responder());
    // Stops the test here on a mismatch, because the checks below index up to menus[4]:
    // application, File, Edit, Capture, Window.
    ASSERT_EQ(menus.size(), 5u);
    for (const Case& c : cases) {
        // The same values follow the language without being built again.
        language = c.language;
        EXPECT_EQ(titlesOf(menus), c.bar) << language.code();
        EXPECT_EQ(rowsOf(menus[0].elements), c.app) << language.code();
        EXPECT_EQ(rowsOf(menus[2].elements), c.edit) << language.code();
        EXPECT_EQ(rowsOf(menus[4].elements), c.window) << language.code();
    }
}

// A missing declaration removes its row together with the divider that went with it, so the
// feedback row moves to the top. With no file items the whole File menu disappears and Window
// moves from index 4 to 3.
TEST_F(VeskMainMenuTest, OptionalPartsComeAndGoWithTheirDeclarations) {
    auto c = configuration();
    c.onOpenSettings = {};
    c.settingsTitle = [] { return std::string("Preferences"); }; // no effect without onOpenSettings
    c.fileMenuItems.clear();
    c.closeWindowKeyEquivalent = "";
    // Modifiers without a key give no shortcut, so the row reads just "Close Window".
    c.closeWindowModifiers = VeskKeyModifier::command | VeskKeyModifier::shift;
    const auto menus = vesk::buildMainMenu(c, recorder.responder());
    EXPECT_EQ(titlesOf(menus), (std::vector<std::string>{"Glimra", "Edit", "Capture", "Window"}));
    EXPECT_EQ(rowsOf(menus[0].elements).front(), "Send Feedback & Ideas…");
    EXPECT_EQ(rowsOf(menus[3].elements).back(), "Close Window");

    c = configuration();
    c.settingsTitle = [this] { return std::string(language == VeskLanguage::tr ? "Tercihler" : "Preferences"); };
    const auto withSettings = vesk::buildMainMenu(c, recorder.responder());
    // Changed after the menu was built: the custom settings title is a function too and answers
    // "Tercihler" on the next read.
    language = VeskLanguage::tr;
    EXPECT_EQ(rowsOf(withSettings[0].elements).front(), "Tercihler [Ctrl+,]");
    itemNamed(withSettings[0].elements, "Tercihler").action();
    EXPECT_EQ(settingsOpened, 1);
}

// Items without an override hand their command to the responder. Copy is active only while the
// responder says so, here while text has focus; the recorded list also checks that actions arrive
// in the order they were run.
TEST_F(VeskMainMenuTest, StandardCommandsGoToTheDesktopAndFollowItsState) {
    const auto menus = vesk::buildMainMenu(configuration(), recorder.responder());
    const auto& copy = itemNamed(menus[2].elements, "Copy");
    // The second argument is the text focus as the caller sees it. The tests keep it equal to
    // recorder.textFocused, since the item also asks the responder.
    EXPECT_FALSE(vesk::isItemActive(copy, false));
    recorder.textFocused = true;
    EXPECT_TRUE(vesk::isItemActive(copy, true));
    copy.action();
    itemNamed(menus[0].elements, "Quit Glimra").action();
    itemNamed(menus[4].elements, "Close Window").action();
    EXPECT_EQ(recorder.performed,
              (std::vector<VeskStandardAction>{VeskStandardAction::copy, VeskStandardAction::terminate,
                                               VeskStandardAction::closeWindow}));
}

// An override replaces a standard command only while no text field has focus. The overrides
// capture locals by reference, so those must outlive the menus built below.
TEST_F(VeskMainMenuTest, OverridesActUnlessATextFieldHasFocus) {
    std::vector<std::string> calls;
    bool canUndo = false;
    VeskEditMenuOverrides overrides;
    overrides.undo = [&] { calls.push_back("undo"); };
    overrides.canUndo = [&] { return canUndo; };
    overrides.copy = [&] { calls.push_back("copy"); };
    overrides.duplicate = [&] { calls.push_back("duplicate"); };
    auto c = configuration();
    c.editOverrides = overrides;
    const auto menus = vesk::buildMainMenu(c, recorder.responder());
    const auto& edit = menus[2].elements;
    // The Duplicate row is there because an override was given; the plain configuration in the
    // first test has none. The other rows keep their places.
    EXPECT_EQ(rowsOf(edit),
              (std::vector<std::string>{"Undo [Ctrl+Z]", "Redo [Ctrl+Shift+Z]", "---", "Cut [Ctrl+X]", "Copy [Ctrl+C]",
                                        "Paste [Ctrl+V]", "Duplicate [Ctrl+D]", "Select All [Ctrl+A]"}));
    const auto& undo = itemNamed(edit, "Undo");

    // No text focus: the override decides and acts.
    EXPECT_FALSE(vesk::isItemActive(undo, false));
    // The override's own test is asked again on each check, so the same item turns active without
    // a rebuild.
    canUndo = true;
    EXPECT_TRUE(vesk::isItemActive(undo, false));
    undo.action();
    itemNamed(edit, "Copy").action();
    // Cut has no override: it stays with the desktop, which has nothing to cut.
    EXPECT_FALSE(vesk::isItemActive(itemNamed(edit, "Cut"), false));

    // A focused text field takes Undo and Copy whatever canUndo says; Duplicate stays with the override.
    recorder.textFocused = true;
    canUndo = false;
    EXPECT_TRUE(vesk::isItemActive(undo, true));
    undo.action();
    itemNamed(edit, "Copy").action();
    // Duplicate has no counterpart among the desktop's text commands here, so it reaches its
    // override even with text focused.
    itemNamed(edit, "Duplicate").action();

    // Undo and Copy each ran twice, once on either side of the focus change: the first pair went
    // to the overrides, the second to the desktop. Only Duplicate adds a call after the change.
    EXPECT_EQ(calls, (std::vector<std::string>{"undo", "copy", "duplicate"}));
    EXPECT_EQ(recorder.performed,
              (std::vector<VeskStandardAction>{VeskStandardAction::undo, VeskStandardAction::copy}));
}

TEST_F(VeskMainMenuTest, ItemStateFollowsHiddenSkipAndEnabledTests) {
    bool hidden = false, enabled = true;
    // The element is given no key, then its enabled and hidden tests, then true for being skipped
    // while text has focus. Both tests read the locals above at the time of each check.
    const auto element = VeskMenuElement::item([] { return "Pin"; }, "", VeskKeyModifier::command,
                                               [&] { return enabled; }, [&] { return hidden; }, true, [] {});
    const auto& item = *element.asItem();
    struct Case {
        bool hidden, enabled, textFocused, active;
    };
    // One active case, then one reason at a time to be inactive: hidden although enabled, text
    // focus although enabled, and the enabled test itself.
    const Case cases[] = {
        {false, true, false, true},
        {true, true, false, false},
        {false, true, true, false},
        {false, false, false, false},
    };
    for (const Case& c : cases) {
        hidden = c.hidden;
        enabled = c.enabled;
        EXPECT_EQ(vesk::isItemActive(item, c.textFocused), c.active)
            << "hidden " << c.hidden << " enabled " << c.enabled << " text " << c.textFocused;
    }
    EXPECT_EQ(vesk::shortcutText("", VeskKeyModifier::command | VeskKeyModifier::shift), "");
    // Names follow a fixed order, option is written as Alt and the key in upper case. Control
    // shows as Ctrl, the same word the command modifier gets in the menus above.
    EXPECT_EQ(vesk::shortcutText("k", VeskKeyModifier::control | VeskKeyModifier::option | VeskKeyModifier::shift),
              "Ctrl+Alt+Shift+K");
}

TEST_F(VeskMainMenuTest, FeedbackItemOpensTheFeatureRequestPageByDefault) {
    auto c = configuration();
    // Clearing the handler brings in the default action, which opens a web page.
    c.onSendFeedback = {};
    language = VeskLanguage::tr;
    const auto menus = vesk::buildMainMenu(c, recorder.responder());
    // Stands in for the desktop while in scope, so the address is recorded in desktop.opened
    // instead of reaching a browser.
    testsupport::ScopedDesktopOpener desktop;
    itemNamed(menus[0].elements, "Geri Bildirim & Fikir Gönder…").action();
    ASSERT_EQ(desktop.opened.size(), 1u);
    // Built from the same application name, version and language the menu works with, so the
    // comparison covers the Turkish setting and the feature kind too.
    const QUrl expected(QString::fromStdString(*VeskFeedbackService::webFeedbackURL(
        "Glimra", VeskAppVersion::current(platform::Bundle::main(), "1.0.0", "100"), VeskFeedbackKind::feature,
        VeskLanguage::tr)));
    EXPECT_EQ(desktop.opened[0], expected);
}

TEST_F(VeskMainMenuTest, FeedbackItemTellsTheLinkWhenNoBrowserTookIt) {
    auto c = configuration();
    c.onSendFeedback = {};
    std::vector<std::optional<std::string>> told;
    // Called with the link only when opening failed, so the user can still be told where to go.
    c.onFeedbackPageUnopened = [&](const std::optional<std::string>& link) { told.push_back(link); };
    const auto menus = vesk::buildMainMenu(c, recorder.responder());
    testsupport::ScopedDesktopOpener desktop;
    itemNamed(menus[0].elements, "Send Feedback & Ideas…").action();
    EXPECT_TRUE(told.empty()) << "the browser took it";
    // From here on the fake still records each address but reports that it was not opened. That is
    // why two addresses are recorded and only one link is told.
    desktop.opens = false;
    itemNamed(menus[0].elements, "Send Feedback & Ideas…").action();
    ASSERT_EQ(desktop.opened.size(), 2u);
    ASSERT_EQ(told.size(), 1u);
    // Compared in fully encoded form, because the default text form of a QUrl may show some
    // characters decoded.
    EXPECT_EQ(told[0], desktop.opened[1].toString(QUrl::FullyEncoded).toStdString());
}

TEST_F(VeskMainMenuTest, FixedCustomMenuTitleStaysInEveryLanguage) {
    const auto menus = vesk::buildMainMenu(configuration(), recorder.responder());
    for (VeskLanguage each : {VeskLanguage::en, VeskLanguage::tr, VeskLanguage::ja}) {
        language = each;
        EXPECT_EQ(menus[3].title(), "Capture");
    }
}

// The language submenu: the system row, a divider, the 37 languages by English
// name; exactly one row carries the check prefix.
class VeskLanguageSubmenuTest : public VeskMainMenuTest {
protected:
    // Each test starts with nothing stored and German as the system language, which means it is
    // following the system.
    void SetUp() override {
        platform::UserDefaults::standard().remove(std::string(VeskLanguage::kDefaultsKey));
        preferSystem({"de-DE"});
    }
    // The provider keeps its own copy of the tags, because it is called after this function has
    // returned.
    static void preferSystem(std::vector<std::string> tags) {
        VeskLanguage::setPreferredLanguagesProvider([tags] { return tags; });
    }
    // Writes the raw preference directly, which lets tests store spellings such as "SYSTEM" that
    // choosing a row need not produce.
    static void store(const std::string& code) {
        platform::UserDefaults::standard().setString(std::string(VeskLanguage::kDefaultsKey), code);
    }
    // Builds the submenu anew on each call, so the check mark reflects the preference and language
    // at that moment.
    VeskMenuElement submenu() {
        return VeskMenuElement::languageSubmenu([this] { return language; },
                                                [this](VeskLanguage l) { selected.push_back(l); });
    }
    std::vector<std::string> rows() { return rowsOf(submenu().asSubmenu()->items()); }
    // Returns every marked row rather than the first, so comparing with a one-element list also
    // catches a second mark or none.
    static std::vector<std::string> checkedRows(const std::vector<std::string>& rows) {
        std::vector<std::string> checked;
        for (const auto& row : rows)
            if (row.rfind(vesk::kMenuCheckPrefix, 0) == 0) checked.push_back(row);
        return checked;
    }

    std::vector<VeskLanguage> selected;
};

TEST_F(VeskLanguageSubmenuTest, ListsTheSystemRowThenEveryLanguageInOrder) {
    language = VeskLanguage::tr;
    store("tr");
    const auto list = rows();
    // One system row, one divider and 37 languages make 39, so the last index is 38.
    ASSERT_EQ(list.size(), 39u);
    EXPECT_EQ(submenu().asSubmenu()->title(), "Dil");
    // The label follows the current language, Turkish, while the name in parentheses is the
    // system's language, German.
    EXPECT_EQ(list[0], "Sistem Dili (Deutsch)");
    EXPECT_EQ(list[1], "---");
    EXPECT_EQ(list[2], "العربية (Arabic)");
    EXPECT_EQ(list[3], "Azərbaycanca (Azerbaijani)");
    EXPECT_EQ(list[38], "Tiếng Việt (Vietnamese)");
    const auto sorted = VeskLanguage::sortedCases();
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const std::string plain = sorted[i].displayName();
        // Either form is accepted here, since one row is marked; the check after the loop settles
        // which one. The offset of 2 skips the system row and the divider.
        EXPECT_TRUE(list[i + 2] == plain || list[i + 2] == vesk::kMenuCheckPrefix + plain) << i;
    }
    EXPECT_EQ(checkedRows(list), (std::vector<std::string>{"✓ Türkçe (Turkish)"}));
}

TEST_F(VeskLanguageSubmenuTest, ChecksTheSystemRowWhileFollowingTheSystem) {
    struct Case {
        std::optional<std::string> stored;
        std::vector<std::string> preferred;
        VeskLanguage current;
        std::string checked;
    };
    // Nothing stored and "System" in either spelling mean following the system, and an unknown
    // system tag such as "xx-YY" resolves to English. In the last case the stored "de" equals the
    // system language, yet the German row is marked because it was chosen explicitly.
    const Case cases[] = {
        {std::nullopt, {"de-DE"}, VeskLanguage::de, "✓ System Language (Deutsch)"},
        {"System", {"de-DE"}, VeskLanguage::de, "✓ System Language (Deutsch)"},
        {"SYSTEM", {"xx-YY"}, VeskLanguage::en, "✓ System Language (English)"},
        {"de", {"de-DE"}, VeskLanguage::de, "✓ Deutsch (German)"},
    };
    for (const Case& c : cases) {
        // Needed for the case with nothing stored, and keeps the previous case's value from
        // leaking into the next.
        platform::UserDefaults::standard().remove(std::string(VeskLanguage::kDefaultsKey));
        if (c.stored) store(*c.stored);
        preferSystem(c.preferred);
        language = c.current;
        EXPECT_EQ(checkedRows(rows()), std::vector<std::string>{c.checked}) << c.stored.value_or("(none)");
    }
}

TEST_F(VeskLanguageSubmenuTest, ChoosingRowsStoresThePreferenceAndCallsBack) {
    language = VeskLanguage::de;
    // The already current language: stored explicitly, called back again.
    auto items = submenu().asSubmenu()->items();
    // The title has no mark although German is current: nothing is stored yet, so the system row
    // carries it.
    itemNamed(items, "Deutsch (German)").action();
    EXPECT_EQ(VeskLanguage::storedPreferenceCode(), "de");
    EXPECT_FALSE(VeskLanguage::isFollowingSystem());

    // The system row, while the callback sets the language as the application does.
    preferSystem({"xx"});
    auto onSelect = [this](VeskLanguage l) {
        selected.push_back(l);
        VeskLanguage::setCurrent(l);
    };
    // Rebuilt after "de" was stored, so this time the German row has the mark in its title.
    items = VeskMenuElement::languageSubmenu([this] { return language; }, onSelect).asSubmenu()->items();
    itemNamed(items, "✓ Deutsch (German)").action(); // still captured from before
    ASSERT_TRUE(items[0].asItem());
    // "xx" matches no language, so the callback receives English and passes it to setCurrent. Even
    // so, the preference must afterwards read as following the system and not as an explicit
    // choice of English.
    items[0].asItem()->action();
    EXPECT_TRUE(VeskLanguage::isFollowingSystem());
    EXPECT_EQ(selected, (std::vector<VeskLanguage>{VeskLanguage::de, VeskLanguage::de, VeskLanguage::en}));

    // The next build shows the new state.
    language = VeskLanguage::en;
    // The callback did not touch the fixture's language member, so it is set by hand before this
    // build.
    EXPECT_EQ(checkedRows(rows()), (std::vector<std::string>{"✓ System Language (English)"}));
}

// Runs through the full language list, so a language added later is expected to run left to right
// until it is named here.
TEST(VeskLanguageChoiceTest, OnlyArabicPersianAndHebrewRunRightToLeft) {
    for (VeskLanguage each : VeskLanguage::allCases()) {
        const bool rtl = each == VeskLanguage::ar || each == VeskLanguage::fa || each == VeskLanguage::he;
        EXPECT_EQ(vesk::layoutDirection(each), rtl ? Qt::RightToLeft : Qt::LeftToRight) << each.code();
    }
}

} // namespace
