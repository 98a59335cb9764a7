/*
 * Checks the pill's static rules for tint, title and symbol against hand-built summaries, then
 * builds real pills to test clicking and painting. A summary with one active disk pool stands for
 * the pool case and a default one for the plain case. The painting test compares a rendered pill,
 * pixel by pixel, with the icon that the shared registry makes for the same symbol and tint.
 */
#include <gtest/gtest.h>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Interop/VeskVirtualMemoryHeaderPill.hpp"

#include <QPainter>

using Pill = VeskVirtualMemoryHeaderPill;

TEST(VeskVirtualMemoryHeaderPill, TintAndTitle) {
    const QColor violet(0xA9, 0x8B, 0xFF), cyan(0x38, 0xE8, 0xFF);
    VeskVirtualMemorySummary plain;
    VeskVirtualMemorySummary pool;
    pool.activeDiskPoolCount = 1;
    pool.diskPoolVirtualBytes = 1000;
    // The rows fix the precedence: critical pressure wins over a pool, but a pool at warning turns
    // violet instead of taking the warning colour.
    struct Case {
        VeskVirtualMemorySummary summary;
        const char* pressure;
        QColor tint;
    } cases[] = {{pool, "critical", VeskGlassTokens::danger()},
                 {pool, "warning", violet},
                 {plain, "warning", VeskGlassTokens::warning()},
                 {plain, "normal", cyan}};
    for (auto c : cases) {
        c.summary.pressureLevel = c.pressure;
        EXPECT_EQ(Pill::tint(c.summary), c.tint) << c.pressure;
    }
    EXPECT_EQ(Pill::pillTitle(plain, VeskLanguage::en), "VM ON");
    EXPECT_EQ(Pill::pillTitle(plain, VeskLanguage::tr), "Sanal Bellek ON");
    EXPECT_EQ(Pill::pillTitle(pool, VeskLanguage::en), "VM: " + QString::fromStdString(pool.compactBadgeText()));
}

TEST(VeskVirtualMemoryHeaderPill, ClickRunsTheOwnersAction) {
    int taps = 0;
    Pill pill(VeskVirtualMemorySummary{}, VeskLanguage::en, [&] { ++taps; });
    pill.click();
    EXPECT_EQ(taps, 1);
    EXPECT_GT(pill.sizeHint().width(), pill.fontMetrics().horizontalAdvance("VM ON"));
}

TEST(VeskVirtualMemoryHeaderPill, PaintsTheChipOrTheDriveSymbol) {
    VeskVirtualMemorySummary plain;
    VeskVirtualMemorySummary pool;
    pool.activeDiskPoolCount = 1;
    pool.diskPoolVirtualBytes = 1000;
    const std::pair<VeskVirtualMemorySummary, const char*> cases[] = {{plain, "memorychip"},
                                                                      {pool, "externaldrive.badge.timemachine"}};
    for (const auto& [summary, name] : cases) {
        SCOPED_TRACE(name);
        EXPECT_STREQ(Pill::symbol(summary).name, name);
        Pill pill(summary, VeskLanguage::en, [] {});
        pill.resize(pill.sizeHint());
        QImage painted(pill.size(), QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::transparent);
        pill.render(&painted);
        // Where the symbol's own drawing is mostly opaque, the pill is at least as opaque: the symbol is
        // drawn there, after the dot (the capsule alone is a faint 0.2).
        const QImage icon = VeskIconRegistry::shared()
                                .pixmap(Pill::symbol(summary), 11, 1.0, Pill::tint(summary))
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(icon.isNull());
        // The icon's left edge is expected at x = 20. Both halves are integer divisions, so a pill
        // 24 high puts the icon's top at 12 - 5 = 7.
        const QPoint origin(9 + 6 + 5, pill.height() / 2 - 11 / 2);
        int inked = 0, shown = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                const int alpha = qAlpha(icon.pixel(x, y));
                if (alpha < 160) continue;
                ++inked;
                // The margin of 8 absorbs blending and rounding: an icon pixel of alpha 200 needs
                // at least 192 in the pill.
                shown += qAlpha(painted.pixel(origin + QPoint(x, y))) >= alpha - 8;
            }
        // Without this, a blank icon would pass the next check as 0 == 0.
        EXPECT_GT(inked, 10);
        EXPECT_EQ(shown, inked);
    }
}
