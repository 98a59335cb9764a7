// The session rule of the window-system helper and the checks on numbers
// that come from outside before they become window coordinates.

#include "Platform/WindowSystem/WindowSystem.hpp"
#include "Platform/WindowSystem/WindowGeometry.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/ScopedEnvironment.hpp"

namespace {

TEST(WindowSystem, AWaylandSessionGetsTheClearError) {
    testsupport::ScopedEnvironment wayland("WAYLAND_DISPLAY", "wayland-0");
    try {
        platform::makeWindowSystem();
        FAIL() << "no window system under Wayland";
    } catch (const platform::WindowSystemError& error) {
        // Searching backwards from position 0 can match only at index 0, so this tests that the
        // message starts with the prefix.
        EXPECT_EQ(std::string(error.what()).rfind("Wayland session: ", 0), 0u) << error.what();
        EXPECT_NE(std::string(error.what()).find("X11"), std::string::npos);
    }
}

TEST(WindowSystem, WithoutX11ItRefusesToo) {
    // With neither Wayland variable in play, the refusal has to come from Qt running on a platform
    // other than X11.
    testsupport::ScopedEnvironment plain({{"WAYLAND_DISPLAY", nullptr}, {"XDG_SESSION_TYPE", nullptr}});
    EXPECT_THROW(platform::makeWindowSystem(), platform::WindowSystemError) << "offscreen Qt";
}

TEST(WindowGeometry, TurnsOnlyFiniteInRangeNumbersIntoWindowRects) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct RectCase {
        QRectF input;
        std::optional<QRect> expected;
    };
    // Halves round away from zero: 20.5 gives 21, -2.5 gives -3. The size is rounded by itself and
    // not taken from rounded edges: 20.5 + 200.5 ends at 221, which would leave a height of 200,
    // yet 201 is expected. In the last case each number fits an int, but the far edge, 2147484000,
    // is above 2147483647.
    const RectCase cases[] = {
        {QRectF(10.4, 20.5, 300, 200.5), QRect(10, 21, 300, 201)},
        {QRectF(-0.5, -2.5, 1, 1), QRect(-1, -3, 1, 1)},
        {QRectF(nan, 0, 100, 100), std::nullopt},
        {QRectF(0, inf, 100, 100), std::nullopt},
        {QRectF(0, 0, nan, 100), std::nullopt},
        {QRectF(0, 0, 100, -inf), std::nullopt},
        {QRectF(1e12, 0, 100, 100), std::nullopt},
        {QRectF(0, 0, -5, 100), std::nullopt},
        {QRectF(2147483000.0, 0, 1000, 10), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::windowRect(c.input), c.expected)
            << c.input.x() << "," << c.input.y() << " " << c.input.width() << "x" << c.input.height();
    EXPECT_EQ(platform::windowPoint(QPointF(nan, 1)), std::nullopt);
    // A point follows the same rules as a rectangle: -1e10 is finite but below the int range, so
    // it gives no value instead of a wrapped coordinate.
    EXPECT_EQ(platform::windowPoint(QPointF(-1e10, 1)), std::nullopt);
    EXPECT_EQ(platform::windowPoint(QPointF(99.5, -99.5)), QPoint(100, -100));
}

} // namespace
