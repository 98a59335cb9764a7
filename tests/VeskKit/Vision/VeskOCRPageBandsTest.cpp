/*
 * Draws striped grey pages and checks how splitIntoBands divides them: either bands that cover the
 * page end to end, cut well inside blank rows, or one band of full height.
 */
#include <QImage>
#include <gtest/gtest.h>

#include "VeskKit/Vision/VeskOCRPageBands.hpp"

namespace {

// A white page with dark stripes of `inkRows` every `period` rows.
QImage stripedPage(int height, int period, int inkRows) {
    QImage page(200, height, QImage::Format_Grayscale8);
    page.fill(255);
    // One byte a pixel, so the offsets are columns and ink spans 20 to 179.
    for (int y = 0; y < height; ++y)
        if (y % period < inkRows) std::fill(page.scanLine(y) + 20, page.scanLine(y) + 180, uchar(10));
    return page;
}

} // namespace

TEST(VeskOCRPageBands, CutsOnlyThroughBlankRows) {
    const QImage page = stripedPage(2400, 60, 40);
    const auto bands = vesk::vision::splitIntoBands(page, 4, 300);
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_EQ(bands.front().top, 0);
    EXPECT_EQ(bands.back().bottom, 2400);
    for (std::size_t i = 1; i < bands.size(); ++i) {
        // Bottom is exclusive: with both end checks, no row is lost or doubled.
        EXPECT_EQ(bands[i].top, bands[i - 1].bottom);
        const int cut = bands[i].top;
        // The cut is the lower band's first row: 43 leaves blank rows 40–42 above it, 56 leaves
        // 56–59 below.
        EXPECT_GE(cut % 60, 40 + 3) << "cut " << cut << " touches ink";
        EXPECT_LE(cut % 60, 60 - 4) << "cut " << cut << " touches the next line";
    }
}

TEST(VeskOCRPageBands, KeepsOnePieceWhenThereIsNoRoomToCut) {
    struct Case {
        const char* name;
        QImage page;
        int maxBands;
    };
    // Stripes of 8 in 10 leave two-row gaps, too thin for those margins.
    const Case cases[] = {
        {"short page", stripedPage(500, 60, 40), 4},
        {"no blank rows", stripedPage(2400, 10, 8), 4},
        {"one thread", stripedPage(2400, 60, 40), 1},
    };
    for (const auto& c : cases) {
        const auto bands = vesk::vision::splitIntoBands(c.page, c.maxBands, 300);
        ASSERT_EQ(bands.size(), 1u) << c.name;
        EXPECT_EQ(bands[0].top, 0) << c.name;
        EXPECT_EQ(bands[0].bottom, c.page.height()) << c.name;
    }
}
