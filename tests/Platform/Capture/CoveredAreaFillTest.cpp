#include "Platform/Capture/CoveredAreaFill.hpp"

#include <chrono>
#include <thread>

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
    fill.apply(second, QRegion(4, 2, 3, 3) + QRegion(6, 4, 10, 10));
    EXPECT_EQ(second.pixel(4, 2), 0xFF00FF00u) << "the last frame's pixel";
    EXPECT_EQ(second.pixel(7, 5), 0xFF00FF00u);
    EXPECT_EQ(second.pixel(0, 0), 0xFF0000FFu) << "uncovered again";
    EXPECT_EQ(second.pixel(3, 2), 0xFF0000FFu);

    QImage third = frameOf(0xFFFF0000);
    fill.apply(third, QRegion(4, 2, 1, 1));
    EXPECT_EQ(third.pixel(4, 2), 0xFF00FF00u) << "kept while it stays covered";
}

// Prepared ahead, the fill never holds a frame up: until its memory is made a
// covered pixel is black, from then on it is the last frame's.
TEST(CoveredAreaFill, APreparedFillIsBlackUntilReadyThenTakesTheLastFrame) {
    platform::CoveredAreaFill fill;
    fill.prepare(QSize(8, 6));
    bool filledFromLast = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (std::uint32_t i = 1; !filledFromLast && std::chrono::steady_clock::now() < until; ++i) {
        const QRgb previous = 0xFF000000u | ((i - 1) * 2654435761u & 0xFFFFFFu);
        QImage frame(8, 6, QImage::Format_RGBA8888_Premultiplied);
        frame.fill(QColor::fromRgb(0xFF000000u | (i * 2654435761u & 0xFFFFFFu)));
        const bool covered = i % 2 == 0;
        fill.apply(frame, covered ? QRegion(4, 2, 1, 1) : QRegion());
        if (!covered) continue;
        const QRgb shown = frame.pixel(4, 2);
        ASSERT_TRUE(shown == 0xFF000000u || shown == previous) << "frame " << i << ": " << std::hex << shown;
        EXPECT_EQ(frame.pixel(0, 0), 0xFF000000u | (i * 2654435761u & 0xFFFFFFu)) << "uncovered pixels are the frame's";
        filledFromLast = shown == previous;
        if (!filledFromLast) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(filledFromLast);
}
