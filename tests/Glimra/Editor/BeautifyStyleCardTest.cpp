// The beautify card: what shows in each state, and that it reports only real changes.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "EditorTestInput.hpp"
#include "Glimra/Editor/BeautifyStyleCard.hpp"
#include "Glimra/Editor/EditorButton.hpp"
#include "VeskKitUI/Controls/VeskSlider.hpp"
#include "VeskKitUI/Controls/VeskToggle.hpp"

namespace {

class BeautifyStyleCardTest : public ::testing::Test {
protected:
    void make(BeautifyStyle initial, VeskLanguage language = VeskLanguage::en) {
        style = initial;
        card = std::make_unique<BeautifyStyleCard>(
            initial, language, [this](const BeautifyStyle& s) { style = s; }, [this] { ++changes; });
        card->resize(298, 600);
        card->show();
        QApplication::processEvents();
    }

    BeautifyStyle style;
    int changes = 0;
    std::unique_ptr<BeautifyStyleCard> card;
};

TEST_F(BeautifyStyleCardTest, SwitchingOnShowsTheControlsAndReportsOnce) {
    BeautifyStyle off;
    off.enabled = false;
    make(off);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(card->body()->isVisible());

    card->enabledSwitch()->click();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(style.enabled);
    EXPECT_TRUE(card->body()->isVisible());
    EXPECT_TRUE(card->presetCell(BeautifyGradientPreset::transparent)->isVisible());
    EXPECT_TRUE(card->watermarkField()->isVisible());
    EXPECT_FALSE(card->chromeTitleField()->isVisible());
}

TEST_F(BeautifyStyleCardTest, ChoosingWhatIsAlreadyChosenReportsNothing) {
    make(BeautifyStyle());
    card->presetCell(style.gradientPreset)->click();
    card->aspectButton(style.aspectRatio)->click();
    EXPECT_EQ(changes, 0);

    card->presetCell(BeautifyGradientPreset::deepOcean)->click();
    card->aspectButton(BeautifyAspectRatio::ratio16x9)->click();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(style.gradientPreset, BeautifyGradientPreset::deepOcean);
    EXPECT_EQ(style.aspectRatio, BeautifyAspectRatio::ratio16x9);
    EXPECT_TRUE(card->aspectButton(BeautifyAspectRatio::ratio16x9)->isActive());
    EXPECT_FALSE(card->aspectButton(BeautifyAspectRatio::automatic)->isActive());

    // The owner's own update is shown, not reported.
    BeautifyStyle fromOwner = style;
    fromOwner.padding = 63.7;
    card->setStyle(fromOwner);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(card->paddingValue()->text(), QStringLiteral("63 px"));
}

TEST_F(BeautifyStyleCardTest, SlidersCheckBoxesAndFieldsWriteTheirFields) {
    make(BeautifyStyle());
    editortest::key(card->paddingSlider(), Qt::Key_End);
    EXPECT_EQ(style.padding, 160);
    card->chromeCheckBox()->click();
    EXPECT_TRUE(style.showWindowChrome);
    ASSERT_TRUE(card->chromeTitleField()->isVisible());
    editortest::type(card->chromeTitleField(), QStringLiteral("Notes"));
    EXPECT_EQ(style.windowChromeTitle, "Notes");
    card->chromeCheckBox()->click();
    EXPECT_FALSE(card->chromeTitleField()->isVisible());
    EXPECT_EQ(style.windowChromeTitle, "Notes");
    EXPECT_EQ(changes, 1 + 1 + 5 + 1);
}

TEST_F(BeautifyStyleCardTest, TurkishSwitchesTheLabelsButNotTheRatiosOrUnits) {
    make(BeautifyStyle(), VeskLanguage::tr);
    EXPECT_EQ(card->chromeCheckBox()->text(), QStringLiteral("Pencere Başlık Çubuğu"));
    EXPECT_EQ(card->aspectButton(BeautifyAspectRatio::ratio16x9)->text(), QStringLiteral("16:9"));
    EXPECT_EQ(card->paddingValue()->text(), QStringLiteral("64 px"));
    card->setLanguage(VeskLanguage::en);
    EXPECT_EQ(card->chromeCheckBox()->text(), QStringLiteral("Window Chrome Bar"));
}

} // namespace
