// The beautify card: what shows in each state, and that it reports only real changes.

#include <algorithm>
#include <cmath>
#include <map>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "EditorTestInput.hpp"
#include "Glimra/Editor/BeautifyStyleCard.hpp"
#include "Glimra/Editor/EditorButton.hpp"
#include "Glimra/Studio/StudioPalette.hpp"
#include "VeskKitUI/Controls/VeskSlider.hpp"
#include "VeskKitUI/Controls/VeskToggle.hpp"

namespace {

// Drives a live card with clicks and keys, then checks what it shows and what it reports. The
// fixture's make() stores the starting style and builds the card, whose first callback overwrites
// that style while the second only counts, so a test reads both the outcome and the number of
// reports. It must run before a test touches the card. The later part renders a card inside a
// studio widget under several application styles and palettes, and measures in the grabbed pixels
// how well the check marks stand out.
class BeautifyStyleCardTest : public ::testing::Test {
protected:
    void make(BeautifyStyle initial, VeskLanguage language = VeskLanguage::en) {
        style = initial;
        card = std::make_unique<BeautifyStyleCard>(
            initial, language, [this](const BeautifyStyle& s) { style = s; }, [this] { ++changes; });
        // isVisible() is true only once the ancestors are shown as well, so the visibility checks
        // need the card on screen.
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
    // Building and showing the card must not count as a change.
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(card->body()->isVisible());

    card->enabledSwitch()->click();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(style.enabled);
    EXPECT_TRUE(card->body()->isVisible());
    EXPECT_TRUE(card->presetCell(BeautifyGradientPreset::transparent)->isVisible());
    EXPECT_TRUE(card->watermarkField()->isVisible());
    // The title field follows the chrome check box, which is still off, so opening the body alone
    // does not reveal it.
    EXPECT_FALSE(card->chromeTitleField()->isVisible());
}

TEST_F(BeautifyStyleCardTest, ChoosingWhatIsAlreadyChosenReportsNothing) {
    make(BeautifyStyle());
    // make() copied the initial style into `style`, so these clicks hit the preset and ratio the
    // card already has.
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
    // The fraction is cut off, not rounded: 63.7 reads 63 px, where rounding would give 64.
    fromOwner.padding = 63.7;
    card->setStyle(fromOwner);
    // Still the two clicks from above: a style pushed in by the owner does not come back as a
    // change, so the two cannot call each other in a loop.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(card->paddingValue()->text(), QStringLiteral("63 px"));
}

TEST_F(BeautifyStyleCardTest, SlidersCheckBoxesAndFieldsWriteTheirFields) {
    make(BeautifyStyle());
    // End jumps to the slider's maximum, 160, in a single change.
    editortest::key(card->paddingSlider(), Qt::Key_End);
    EXPECT_EQ(style.padding, 160);
    card->chromeCheckBox()->click();
    EXPECT_TRUE(style.showWindowChrome);
    ASSERT_TRUE(card->chromeTitleField()->isVisible());
    editortest::type(card->chromeTitleField(), QStringLiteral("Notes"));
    EXPECT_EQ(style.windowChromeTitle, "Notes");
    card->chromeCheckBox()->click();
    EXPECT_FALSE(card->chromeTitleField()->isVisible());
    // Hiding the field does not clear its text from the style.
    EXPECT_EQ(style.windowChromeTitle, "Notes");
    // One for the slider, one for ticking the box, five for the letters of "Notes" and one for
    // unticking: 8 reports.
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

namespace {

// Relative luminance of an sRGB colour, from 0 for black to 1 for white. Each channel is made
// linear before weighting; alpha is ignored.
double luminance(QRgb rgb) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

// The WCAG contrast ratio. Taking the lighter colour on top makes the argument order irrelevant;
// the result runs from 1 for equal colours to 1.05 / 0.05 = 21 for black on white.
double contrast(QRgb a, QRgb b) {
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The strongest contrast inside `area` against its most common colour (the
// box's fill): what the check mark gives.
double markContrast(const QImage& image, QRect area) {
    // Alpha is forced to opaque so that pixels differing only in alpha count as one colour. The
    // area must hold at least one pixel, since the most common entry is dereferenced below.
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
    const QRgb fill = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                          return a.second < b.second;
                      })->first;
    double best = 1;
    // Smoothed edge pixels lie between mark and fill, so the strongest value stands for the mark
    // itself.
    for (const auto& [colour, count] : counts) best = std::max(best, contrast(colour, fill));
    return best;
}

} // namespace

// The card sits in the studio, made before it is put there (as the editor
// does); whatever the desktop's palette and style, a checked box's mark reads
// against the box.
TEST(BeautifyStyleCardLooks, CheckMarksReadInTheStudioUnderAnyDesktopTheme) {
    QPalette dark;
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        dark.setColor(role, QColor(30, 30, 34));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, QColor(235, 235, 235));
    struct ThemeCase {
        const char* name;
        const char* style;
        QPalette palette;
    };
    const ThemeCase cases[] = {
        {"light Fusion", "Fusion", QPalette(QColor(239, 239, 239))},
        {"dark Fusion", "Fusion", dark},
        {"light Windows", "Windows", QPalette(QColor(239, 239, 239))},
    };
    // Style and palette belong to the whole application. The style is kept by name because
    // setStyle() deletes the style object it replaces.
    const QString originalStyle = QApplication::style()->name();
    const QPalette originalPalette = QApplication::palette();
    for (const auto& c : cases) {
        QApplication::setStyle(c.style);
        QApplication::setPalette(c.palette);
        BeautifyStyle style;
        style.showWindowChrome = true;
        style.showWindowBorder = true;
        // Made without a parent; adding it to the layout below hands it to `studio`, which deletes
        // it at the end of each round.
        auto* card = new BeautifyStyleCard(style, VeskLanguage::en, {}, {});
        // Polishing here makes the card take up the application's look first, so the later move
        // under the studio's palette is really exercised.
        card->ensurePolished();
        QWidget studio;
        StudioPalette::apply(studio);
        (new QVBoxLayout(&studio))->addWidget(card);
        studio.resize(320, 700);
        studio.show();
        QApplication::processEvents();
        const QImage shot = studio.grab().toImage();
        for (QCheckBox* box : {card->chromeCheckBox(), card->borderCheckBox()}) {
            ASSERT_TRUE(box->isChecked()) << c.name;
            QStyleOptionButton option;
            option.initFrom(box);
            // initFrom() fills in only general widget state, so the checked state is added by
            // hand.
            option.state |= QStyle::State_On;
            const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
            // Three pixels come off each side below, so a width of 8 leaves 2 to sample.
            ASSERT_GE(indicator.width(), 8) << c.name;
            // Inside the box's frame.
            const QRect inner(box->mapTo(&studio, indicator.topLeft()) + QPoint(3, 3), indicator.size() - QSize(6, 6));
            // 3:1 is the WCAG minimum for the graphical parts of a control.
            EXPECT_GE(markContrast(shot, inner), 3.0) << c.name << ": " << box->text().toStdString();
        }
    }
    QApplication::setStyle(originalStyle);
    QApplication::setPalette(originalPalette);
}
