/*
 * Checks text sizes, the small controls and the popover's placement arithmetic, using simulated
 * mouse and key input where a user would act. The picker, slider and card share one rule: setting
 * a value from code changes the state silently, and the callback is for what the user does.
 * Popover placement is worked out from rectangles alone, so that test shows no widget.
 */
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "VeskKitUI/Controls/VeskCollapsibleCard.hpp"
#include "VeskKitUI/Controls/VeskPopover.hpp"
#include "VeskKitUI/Controls/VeskSegmentedPicker.hpp"
#include "VeskKitUI/Controls/VeskSlider.hpp"
#include "VeskKitUI/Controls/VeskSpinner.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"

TEST(VeskTextStyleTest, SizesAreLogicalPixels) {
    struct Case {
        VeskTextStyle style;
        int pixels;
    };
    const Case cases[] = {{VeskTextStyle::largeTitle, 26},
                          {VeskTextStyle::body, 13},
                          {VeskTextStyle::callout, 12},
                          {VeskTextStyle::caption2, 10}};
    for (const auto& c : cases) EXPECT_EQ(vesk::font(c.style).pixelSize(), c.pixels);
    EXPECT_EQ(vesk::font(VeskTextStyle::headline).weight(), QFont::DemiBold);
    // Pixel sizes are whole numbers, so 12.5 is rounded up and not cut to 12.
    EXPECT_EQ(vesk::font(12.5).pixelSize(), 13);
    // QFontInfo reports the font actually found, so this fails if Inter is not available and
    // another family steps in.
    EXPECT_EQ(QFontInfo(vesk::font(VeskTextStyle::body)).family(), QStringLiteral("Inter"));
}

TEST(VeskSegmentedPickerTest, CanShowNoSelectionAndReportsOnlyClicks) {
    VeskSegmentedPicker picker({QStringLiteral("Region"), QStringLiteral("Window"), QStringLiteral("Screen")});
    std::vector<int> picked;
    picker.onSelect = [&](int index) { picked.push_back(index); };
    EXPECT_EQ(picker.selectedIndex(), std::nullopt);
    picker.setSelectedIndex(1);
    // Valid indexes are 0 to 2. An index outside them clears the earlier selection of 1 instead of
    // leaving it in place.
    picker.setSelectedIndex(7);
    EXPECT_EQ(picker.selectedIndex(), std::nullopt) << "an unknown value selects nothing";
    for (int i = 0; i < picker.count(); ++i) EXPECT_FALSE(picker.segment(i)->isChecked());
    EXPECT_TRUE(picked.empty());

    picker.resize(picker.sizeHint());
    picker.show();
    QTest::mouseClick(picker.segment(2), Qt::LeftButton);
    EXPECT_EQ(picked, std::vector<int>{2});
    EXPECT_EQ(picker.selectedIndex(), 2);
    EXPECT_TRUE(picker.segment(2)->isChecked());
    EXPECT_FALSE(picker.segment(1)->isChecked());
}

TEST(VeskSliderTest, ReportsUserChangesOnly) {
    VeskSlider slider(0.0, 2.0, 0.1);
    std::vector<double> changes;
    slider.onUserChange = [&](double v) { changes.push_back(v); };
    slider.setRealValue(1.5);
    // Not a number must not reach the callback, nor keep the next value from being taken: the 9
    // that follows is clamped to the maximum, 2.0.
    slider.setRealValue(std::nan(""));
    slider.setRealValue(9);
    EXPECT_TRUE(changes.empty());
    EXPECT_DOUBLE_EQ(slider.realValue(), 2.0);
    slider.setRealValue(1.0);

    slider.resize(200, 24);
    slider.show();
    slider.setFocus();
    // One key press is one step of 0.1, from 1.0 to 1.1, and is reported once.
    QTest::keyClick(&slider, Qt::Key_Right);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_NEAR(changes[0], 1.1, 1e-9);
}

// A click off the knob puts it under the pointer (QSlider alone steps a page
// toward it), and holding the button on drags it on from there.
TEST(VeskSliderTest, AClickPutsTheKnobThereAndADragGoesOn) {
    VeskSlider slider(0.0, 10.0, 0.01);
    std::vector<double> changes;
    slider.onUserChange = [&](double v) { changes.push_back(v); };
    // Of the 314 points, 7 at each end are not travel, so x maps to (x - 7) / 30: 157 gives 5, 247
    // gives 8, 37 gives 1 and 67 gives 2.
    slider.resize(314, 24);
    slider.show();
    const int y = slider.height() / 2;
    // 300 points of travel for 10 units: 30 points a unit.
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(157, y));
    EXPECT_NEAR(slider.realValue(), 5.0, 0.05);
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(247, y));
    EXPECT_NEAR(slider.realValue(), 8.0, 0.05);

    // The value is checked before the release, since the knob must jump on the press for the drag
    // to go on from there.
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(37, y));
    EXPECT_NEAR(slider.realValue(), 1.0, 0.05);
    QTest::mouseMove(&slider, QPoint(67, y));
    EXPECT_NEAR(slider.realValue(), 2.0, 0.05);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(67, y));
    EXPECT_NEAR(slider.realValue(), 2.0, 0.05);
    ASSERT_FALSE(changes.empty());
    // The last value reported must be the one the slider rests on, or a listener would be left
    // with a stale one.
    EXPECT_DOUBLE_EQ(changes.back(), slider.realValue());
}

TEST(VeskCollapsibleCardTest, HeaderTogglesTheBody) {
    auto* body = new QWidget;
    VeskCollapsibleCard card(QStringLiteral("Advanced"), body, false);
    std::vector<bool> changes;
    card.onExpandedChanged = [&](bool expanded) { changes.push_back(expanded); };
    card.show();
    EXPECT_FALSE(body->isVisible());
    QTest::mouseClick(card.header(), Qt::LeftButton);
    EXPECT_TRUE(body->isVisible());
    // Collapsing from code hides the body but adds nothing to changes, which holds only the
    // click's true.
    card.setExpanded(false);
    EXPECT_FALSE(body->isVisible());
    EXPECT_EQ(changes, std::vector<bool>{true});
}

TEST(VeskSpinnerTest, TurnsWhileRunningAndStopsWhenHidden) {
    VeskSpinner spinner(16);
    spinner.show();
    spinner.start();
    EXPECT_TRUE(spinner.isSpinning());
    // No stop call is made: hiding alone has to end the spinning.
    spinner.hide();
    EXPECT_FALSE(spinner.isSpinning());
}

// The expected rectangles keep a gap of 6 to the anchor and a margin of 8 to the screen edge. In
// the first case the anchor's centre is x 450, so a width of 200 starts at 350, and y is 100 + 30
// + 6 = 136. Near the bottom, 736 + 150 would pass 800, so the popover goes above at 700 - 6 - 150
// = 544. At the right, x is held to 1000 - 200 - 8 = 792. A height of 780 fits on neither side and
// is pinned at y 8, still reported as below.
TEST(VeskPopoverTest, PlacesBelowOrAboveAndInsideTheScreen) {
    const QRect screen(0, 0, 1000, 800);
    struct Case {
        const char* name;
        QRect anchor;
        QSize size;
        vesk::PopoverPlacement expected;
    };
    const Case cases[] = {
        {"below, centred", {400, 100, 100, 30}, {200, 150}, {{350, 136, 200, 150}, vesk::PopoverEdge::below}},
        {"above near the bottom", {400, 700, 100, 30}, {200, 150}, {{350, 544, 200, 150}, vesk::PopoverEdge::above}},
        {"clamped at the left", {0, 100, 40, 20}, {200, 150}, {{8, 126, 200, 150}, vesk::PopoverEdge::below}},
        {"clamped at the right", {980, 100, 20, 20}, {200, 150}, {{792, 126, 200, 150}, vesk::PopoverEdge::below}},
        {"fits neither: pinned inside",
         {400, 300, 100, 30},
         {200, 780},
         {{350, 8, 200, 780}, vesk::PopoverEdge::below}},
    };
    for (const auto& c : cases) EXPECT_EQ(vesk::popoverPlacement(c.anchor, c.size, screen), c.expected) << c.name;
}
