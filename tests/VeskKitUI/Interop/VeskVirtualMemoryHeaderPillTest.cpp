#include <gtest/gtest.h>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Interop/VeskVirtualMemoryHeaderPill.hpp"

using Pill = VeskVirtualMemoryHeaderPill;

TEST(VeskVirtualMemoryHeaderPill, TintAndTitle) {
    const QColor violet(0xA9, 0x8B, 0xFF), cyan(0x38, 0xE8, 0xFF);
    VeskVirtualMemorySummary plain;
    VeskVirtualMemorySummary pool;
    pool.activeDiskPoolCount = 1;
    pool.diskPoolVirtualBytes = 1000;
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
