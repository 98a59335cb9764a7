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

TEST(SensitiveLineLayout, AWrappedLineGoesOnInItsOwnColumnOfPanes) {
    // Two panes side by side: the right one's line fills its row; below it,
    // the left pane's next line (listed first, as recognition reads a pane
    // whole) lies under the left pane's line, not under the wrapped one.
    auto at = [](double left, int row, int characters) {
        PlacedLine line;
        line.box = QRectF(left, 0.05 + 0.025 * row, 0.01 * characters, 0.02);
        line.characters = characters;
        line.fillsItsRow = true;
        line.minWrapCharacters = 4;
        return line;
    };
    const std::vector<PlacedLine> panes{at(0.02, 0, 23), at(0.02, 1, 8), at(0.3, 0, 28), at(0.3, 1, 8)};
    EXPECT_EQ(wrappedContinuation(panes, 2), 3u);
    EXPECT_EQ(wrappedContinuation(panes, 0), 1u);
    // One column whose prompt was read apart: the value's next row starts under the prompt.
    const std::vector<PlacedLine> prompt{at(0.02, 0, 5), at(0.08, 0, 40), at(0.02, 1, 30)};
    EXPECT_EQ(wrappedContinuation(prompt, 1), 2u);
    // A name read apart from its long value, whose short tail wraps under the name.
    const std::vector<PlacedLine> pair{at(0.02, 0, 24), at(0.27, 0, 60), at(0.02, 1, 10)};
    EXPECT_EQ(wrappedContinuation(pair, 1), 2u);
}

} // namespace
