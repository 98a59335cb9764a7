/*
 * Tests the offload banner first through its static functions, which turn a progress record into a
 * tint, a percent text, a bar width and step states, and then through built banners. progress()
 * supplies the record with a total of four steps. The built banners show how running, done,
 * compact mode, the byte target and the two callbacks decide which parts appear.
 */
#include <cmath>

#include <QAbstractButton>
#include <gtest/gtest.h>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Interop/VeskOffloadProgressBanner.hpp"

using Banner = VeskOffloadProgressBanner;
using State = VeskOffloadProgressBanner::StepState;

namespace {

// The step total is fixed at 4, which the badge text and pill count rely on. The target defaults
// to 100; passing 0 makes the byte text disappear.
UmbervaleOffloadLiveProgress progress(bool running, bool done, int step, double fraction, std::string pressure,
                                      std::int64_t target = 100) {
    UmbervaleOffloadLiveProgress p = UmbervaleOffloadLiveProgress::make(0, running, done, step, 4, 0, "T", "T", "d",
                                                                        "d", 10, target, {}, std::move(pressure));
    p.fractionCompleted = fraction; // as decoded from a file: unclamped
    return p;
}

} // namespace

TEST(VeskOffloadProgressBanner, TintTable) {
    const QColor lavender = QColor::fromRgbF(169 / 255.0f, 139 / 255.0f, 1.0f);
    // Done wins over pressure, as the third row shows. The match is case-sensitive: "Critical"
    // falls through to lavender.
    struct Case {
        bool done;
        const char* pressure;
        QColor tint;
    } cases[] = {{false, "warning", VeskGlassTokens::warning()},
                 {false, "critical", VeskGlassTokens::danger()},
                 {true, "warning", VeskGlassTokens::success()},
                 {false, "Critical", lavender},
                 {false, "", lavender}};
    for (const auto& c : cases)
        EXPECT_EQ(Banner::accentColor(progress(true, c.done, 2, 0.5, c.pressure)), c.tint) << c.pressure;
}

TEST(VeskOffloadProgressBanner, PercentAndBar) {
    // The text is rounded but not clamped, while the bar is clamped to its track. 0.004 of 600 is
    // 2.4, which is raised to the minimum of 6, but 0 stays 0. At 1.5 the text reads 150% and the
    // bar stops at 600.
    struct Case {
        double fraction;
        const char* text;
        qreal fill; // on a 600-wide track
    } cases[] = {{0.004, "0%", 6},   {0.005, "1%", 6},        {0, "0%", 0},     {0.5, "50%", 300},
                 {1.5, "150%", 600}, {std::nan(""), "0%", 0}, {1e300, "0%", 0}, {-0.3, "-30%", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(Banner::percentText(c.fraction), c.text) << c.fraction;
        // NaN is skipped for the width check. 1e300 is not, since 6e302 is still finite, and its
        // bar is expected to be 0 and not full.
        if (std::isfinite(c.fraction * 600)) {
            EXPECT_EQ(Banner::fillWidth(c.fraction, 600), c.fill) << c.fraction;
        }
    }
}

TEST(VeskOffloadProgressBanner, StepsBadgeAndButtons) {
    const State running[] = {Banner::stepState(progress(true, false, 2, 0.5, ""), 1),
                             Banner::stepState(progress(true, false, 2, 0.5, ""), 2),
                             Banner::stepState(progress(true, false, 2, 0.5, ""), 3)};
    EXPECT_EQ(running[0], State::done);
    EXPECT_EQ(running[1], State::current);
    EXPECT_EQ(running[2], State::pending);
    // A finished run marks earlier steps done. The current step becomes doneCurrent when running
    // and done are both set, and it is only pending when neither is.
    EXPECT_EQ(Banner::stepState(progress(false, true, 4, 1, ""), 2), State::done);
    EXPECT_EQ(Banner::stepState(progress(true, true, 4, 1, ""), 4), State::doneCurrent);
    EXPECT_EQ(Banner::stepState(progress(false, false, 3, 1, ""), 3), State::pending);

    // The callbacks capture these counters by reference, so they must be declared before the
    // banners and outlive them.
    int cancels = 0, dismisses = 0;
    Banner turkish(
        progress(true, false, 3, 0.5, ""), VeskLanguage::tr, false, [&] { ++cancels; }, [&] { ++dismisses; });
    EXPECT_EQ(turkish.badgeText(), "ADIM 3/4");
    // Stops the test on a null button, since the next lines dereference it.
    ASSERT_TRUE(turkish.cancelButton());
    EXPECT_EQ(turkish.cancelButton()->text(), "İptal");
    // A dismiss callback was given, yet a running banner offers only cancel. The finished banner
    // below does the reverse.
    EXPECT_FALSE(turkish.dismissButton());
    EXPECT_EQ(turkish.visiblePillCount(), 4);
    turkish.cancelButton()->click();
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(turkish.bytesText().isEmpty());

    Banner compact(progress(true, false, 3, 0.5, "", 0), VeskLanguage::en, true, nullptr, nullptr);
    EXPECT_EQ(compact.visiblePillCount(), 0);
    EXPECT_TRUE(compact.bytesText().isEmpty()) << "no target, no bytes";
    EXPECT_FALSE(compact.cancelButton());

    Banner done(
        progress(false, true, 4, 1, ""), VeskLanguage::en, false, [&] { ++cancels; }, [&] { ++dismisses; });
    EXPECT_EQ(done.badgeText(), "DONE");
    EXPECT_FALSE(done.cancelButton());
    ASSERT_TRUE(done.dismissButton());
    done.dismissButton()->click();
    EXPECT_EQ(dismisses, 1);
    // The target is still 100 here, so it is the finished state that hides the byte text.
    EXPECT_TRUE(done.bytesText().isEmpty());
    // Differs from the banner above only in its null callbacks, so the missing callback is what
    // removes the button.
    Banner bare(progress(false, true, 4, 1, ""), VeskLanguage::en, false, nullptr, nullptr);
    EXPECT_FALSE(bare.dismissButton());

    // A 0.004 run draws a 6-point bar inside its track.
    Banner tiny(progress(true, false, 1, 0.004, ""), VeskLanguage::en, false, nullptr, nullptr);
    tiny.resize(600, tiny.sizeHint().height());
    tiny.show();
    // Even across all 600 pixels 0.004 gives just 2.4, so 6 proves that the minimum width reaches
    // the built widget.
    EXPECT_EQ(tiny.barFillWidth(), 6);
    EXPECT_EQ(tiny.percentLabelText(), "0%");
}
