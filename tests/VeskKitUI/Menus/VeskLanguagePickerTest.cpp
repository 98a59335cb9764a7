/*
 * Checks the language menu button, the combo box picker and two helpers that set a view's
 * direction and locale. Choosing a row in either control has two results: the callback receives
 * the language and the preference is stored. The tests then pass the language back through
 * setLanguage, as an owner would. The fixture pins the system preference to Austrian German, so
 * the rows that follow the system resolve to Deutsch whatever the machine's settings are.
 */
#include <string>
#include <vector>

#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include <gtest/gtest.h>

#include "Platform/UserDefaults.hpp"
#include "VeskKitUI/Menus/VeskLanguageMenuButton.hpp"
#include "VeskKitUI/Menus/VeskLanguagePicker.hpp"

namespace {

const std::string kKey(VeskLanguage::kDefaultsKey);

// Returns all checked rows rather than the first, so comparing with a single name also fails when
// two rows are checked.
QStringList checkedRows(const QMenu& menu) {
    QStringList rows;
    for (QAction* action : menu.actions())
        if (action->isChecked()) rows << action->text();
    return rows;
}

// Needs the exact row text, including the English name in brackets. Returns null when no row has
// it.
QAction* rowNamed(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->text() == text) return action;
    return nullptr;
}

// The system prefers German; every test starts with no stored preference.
class VeskLanguageControlsTest : public testing::Test {
protected:
    void SetUp() override {
        platform::UserDefaults::standard().remove(kKey);
        VeskLanguage::setPreferredLanguagesProvider([] { return std::vector<std::string>{"de-AT"}; });
    }
    void TearDown() override {
        platform::UserDefaults::standard().remove(kKey);
        VeskLanguage::setPreferredLanguagesProvider({});
    }

    // Holds each language passed to the callback, in order, so a test can check both the value and
    // the number of calls.
    std::vector<VeskLanguage> selected;
    std::function<void(VeskLanguage)> spy = [this](VeskLanguage l) { selected.push_back(l); };
};

TEST_F(VeskLanguageControlsTest, MenuButtonShowsTheShortCodeOfTheCallersLanguage) {
    const std::pair<VeskLanguage, const char*> cases[] = {
        {VeskLanguage::ptBR, "PT"},      {VeskLanguage::ptPT, "PT-PT"}, {VeskLanguage::zhHans, "ZH"},
        {VeskLanguage::zhHant, "ZH-TW"}, {VeskLanguage::tr, "TR"},
    };
    for (const auto& [language, code] : cases) {
        VeskLanguageMenuButton button(language, spy);
        EXPECT_EQ(button.text(), code);
        // The button must be at least 2 * 8 + 11 + 4 = 31 pixels wider than its code, so a longer
        // code such as "PT-PT" widens it.
        EXPECT_GE(button.sizeHint().width(), QFontMetrics(button.font()).horizontalAdvance(code) + 2 * 8 + 11 + 4);
    }
    VeskLanguageMenuButton button(VeskLanguage::tr, spy);
    EXPECT_EQ(button.toolTip(), "Dil");

    // The pill is painted: something other than the background lies under the code.
    button.resize(button.sizeHint());
    QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    button.render(&image);
    EXPECT_NE(image.pixel(image.width() / 2, 1), QColor(Qt::black).rgb());
}

TEST_F(VeskLanguageControlsTest, MenuButtonChecksOneRowAndAppliesChoices) {
    VeskLanguageMenuButton button(VeskLanguage::de, spy);
    QMenu& menu = *button.languageMenu();
    // Emitted by hand because the menu is never opened here; the rows and their check marks are
    // brought up to date at this point.
    emit menu.aboutToShow();
    ASSERT_EQ(menu.actions().size(), 39);
    EXPECT_EQ(menu.actions().at(0)->text(), "System Language (Deutsch)");
    // Following the system: German is current but only the system row is checked.
    EXPECT_EQ(checkedRows(menu), QStringList{"System Language (Deutsch)"});

    rowNamed(menu, "Türkçe (Turkish)")->trigger();
    EXPECT_EQ(selected, std::vector<VeskLanguage>{VeskLanguage::tr});
    EXPECT_EQ(VeskLanguage::storedPreferenceCode(), "tr");
    // The choice is already stored, but the button gets its own language from the owner. This call
    // makes the system row's label Turkish at the next opening.
    button.setLanguage(VeskLanguage::tr);
    emit menu.aboutToShow();
    EXPECT_EQ(checkedRows(menu), QStringList{"Türkçe (Turkish)"});
    EXPECT_EQ(menu.actions().at(0)->text(), "Sistem Dili (Deutsch)");

    // The system row, while the callback applies the language as a caller does.
    VeskLanguageMenuButton applying(VeskLanguage::tr, [this](VeskLanguage l) {
        selected.push_back(l);
        VeskLanguage::setCurrent(l);
    });
    emit applying.languageMenu()->aboutToShow();
    // Starts from a stored "tr". The callback sets German as the current language during the
    // choice, yet the preference must end up following the system, not fixed to German.
    applying.languageMenu()->actions().at(0)->trigger();
    EXPECT_EQ(selected.back(), VeskLanguage::de);
    EXPECT_TRUE(VeskLanguage::isFollowingSystem());
    EXPECT_TRUE(applying.isFollowingSystem());
}

TEST_F(VeskLanguageControlsTest, PickerSelectsTheSystemRowOrTheLanguageAndApplies) {
    // Upper case on purpose: the stored word has to be recognised whatever its case, and a
    // lower-case one follows further down.
    platform::UserDefaults::standard().setString(kKey, "SYSTEM");
    VeskLanguagePicker picker(std::nullopt, VeskLanguage::tr, false, spy);
    QComboBox& combo = *picker.comboBox();
    EXPECT_EQ(combo.currentText(), "Sistem Dili (Deutsch)");
    EXPECT_EQ(combo.count(), 39); // 38 rows and the separator
    EXPECT_GE(combo.minimumWidth(), 190);
    EXPECT_LE(combo.maximumWidth(), 260);

    const int arabic = combo.findText("العربية (Arabic)");
    // findText returns -1 when the row is missing, and index 0 is the system row, so this guards
    // the index before it is used.
    ASSERT_GT(arabic, 1);
    // Qt emits activated only for a user's choice, not when code sets the index, so the test emits
    // it itself.
    emit combo.activated(arabic);
    EXPECT_EQ(selected, std::vector<VeskLanguage>{VeskLanguage::ar});
    EXPECT_EQ(VeskLanguage::storedPreferenceCode(), "ar");
    picker.setLanguage(VeskLanguage::ar);
    EXPECT_EQ(combo.currentText(), "العربية (Arabic)");

    // A change made elsewhere shows when the picker comes on screen again.
    platform::UserDefaults::standard().setString(kKey, "system");
    // Showing the picker makes it read the preference again; writing the preference did not notify
    // it.
    picker.show();
    EXPECT_TRUE(picker.isFollowingSystem());
    EXPECT_EQ(combo.currentIndex(), 0);
    emit combo.activated(0);
    EXPECT_EQ(selected.back(), VeskLanguage::de);
}

TEST_F(VeskLanguageControlsTest, PickerTitleDefaultsToLanguageInTheGivenLanguage) {
    VeskLanguagePicker turkish(std::nullopt, VeskLanguage::tr, true, spy);
    EXPECT_EQ(turkish.comboBox()->accessibleName(), "Dil");
    VeskLanguagePicker titled(QStringLiteral("Interface"), VeskLanguage::tr, true, spy);
    EXPECT_EQ(titled.comboBox()->accessibleName(), "Interface");
}

TEST_F(VeskLanguageControlsTest, OnlyRightToLeftLanguagesTurnTheLayout) {
    QWidget view;
    // One view is reused with the directions alternating, so the helper has to set left-to-right
    // explicitly as well as right-to-left.
    for (VeskLanguage language : {VeskLanguage::ar, VeskLanguage::tr, VeskLanguage::he, VeskLanguage::en}) {
        vesk::veskContentLayoutDirection(view, language);
        const bool rtl = language == VeskLanguage::ar || language == VeskLanguage::he;
        EXPECT_EQ(view.layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight) << language.code();
    }
    vesk::veskLocaleEnvironment(view, VeskLanguage::ptBR);
    EXPECT_EQ(view.locale().language(), QLocale::Portuguese);
    // The territory is checked too, because Portuguese alone would not tell ptBR from ptPT.
    EXPECT_EQ(view.locale().territory(), QLocale::Brazil);
}

} // namespace
