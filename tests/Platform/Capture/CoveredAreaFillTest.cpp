/*
 * Runs single-colour frames through the fill, so that a pixel's colour tells which frame it came
 * from. Each call to apply changes the frame in place and leaves behind what the next call draws
 * from, so the order of the frames matters.
 */
#include "Platform/Capture/CoveredAreaFill.hpp"

#include <gtest/gtest.h>

// Covered pixels take what the last frame showed there; nothing seen yet is black.
TEST(CoveredAreaFill, FillsCoveredPixelsFromTheLastFrame) {
    const auto frameOf = [](QRgb colour) {
        QImage frame(8, 6, QImage::Format_RGBA8888_Premultiplied);
        frame.fill(QColor::fromRgb(colour));
        return frame;
    };
    platform::CoveredAreaFill fill;
    QImage first = frameOf(0xFF00FF00);
    fill.apply(first, QRegion(0, 0, 2, 2));
    EXPECT_EQ(first.pixel(0, 0), 0xFF000000u) << "covered from the first frame on";
    EXPECT_EQ(first.pixel(5, 5), 0xFF00FF00u);

    QImage second = frameOf(0xFF0000FF);
    // The second rectangle reaches column 15 and row 13 of an 8 by 6 frame, so the fill has to
    // clip it.
    fill.apply(second, QRegion(4, 2, 3, 3) + QRegion(6, 4, 10, 10));
    EXPECT_EQ(second.pixel(4, 2), 0xFF00FF00u) << "the last frame's pixel";
    EXPECT_EQ(second.pixel(7, 5), 0xFF00FF00u);
    EXPECT_EQ(second.pixel(0, 0), 0xFF0000FFu) << "uncovered again";
    EXPECT_EQ(second.pixel(3, 2), 0xFF0000FFu);

    // Had the raw blue frame been remembered, this pixel would turn blue. It stays green because
    // the picture is kept as it was after filling.
    QImage third = frameOf(0xFFFF0000);
    fill.apply(third, QRegion(4, 2, 1, 1));
    EXPECT_EQ(third.pixel(4, 2), 0xFF00FF00u) << "kept while it stays covered";
}

// Prepared ahead, the fill keeps the first frame for the next as well.
TEST(CoveredAreaFill, APreparedFillKeepsTheFirstFrame) {
    platform::CoveredAreaFill fill;
    // Called with the size of the coming frames, before the first of them.
    fill.prepare(QSize(8, 6));
    QImage first(8, 6, QImage::Format_RGBA8888_Premultiplied);
    first.fill(QColor::fromRgb(0xFF00FF00));
    fill.apply(first, QRegion(0, 0, 2, 2));
    EXPECT_EQ(first.pixel(0, 0), 0xFF000000u) << "nothing seen there yet";
    QImage second(8, 6, QImage::Format_RGBA8888_Premultiplied);
    second.fill(QColor::fromRgb(0xFF0000FF));
    fill.apply(second, QRegion(4, 2, 1, 1));
    EXPECT_EQ(second.pixel(4, 2), 0xFF00FF00u) << "the first frame's pixel";
    EXPECT_EQ(second.pixel(0, 0), 0xFF0000FFu);
}
