// Which line carries on a wrapped one: by the boxes within a character or
// so of the column's right edge, or as the grid of cells tells.

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "GlimraCore/Privacy/SensitiveLineLayout.hpp"

namespace {

using glimra::privacy::PlacedLine;
using glimra::privacy::wrappedContinuation;

// Lines of a monospaced column, 0.01 wide per character, 0.02 high, one under another.
PlacedLine lineOf(int row, int characters, std::optional<bool> fillsItsRow = std::nullopt) {
    PlacedLine line;
    line.box = QRectF(0.05, 0.05 + 0.025 * row, 0.01 * characters, 0.02);
    line.characters = characters;
    line.fillsItsRow = fillsItsRow;
    return line;
}

TEST(SensitiveLineLayout, AWrappedLineIsOneThatFillsItsRow) {
    const struct {
        std::optional<bool> fillsItsRow;
        int characters;
        std::optional<std::size_t> next;
    } cases[] = {
        {std::nullopt, 80, 2}, // reaches the column's edge
        {std::nullopt, 79, 2}, // a character short: the boxes can't tell
        {std::nullopt, 60, std::nullopt},
        {false, 79, std::nullopt}, // the grid tells it stops a cell short
        {true, 80, 2},
        {true, 30, std::nullopt}, // too short to have wrapped
    };
    for (const auto& c : cases) {
        const std::vector<PlacedLine> lines{lineOf(0, 80), lineOf(1, c.characters, c.fillsItsRow), lineOf(2, 12)};
        EXPECT_EQ(wrappedContinuation(lines, 1), c.next) << c.characters << " " << c.fillsItsRow.value_or(-1);
    }
}

} // namespace
