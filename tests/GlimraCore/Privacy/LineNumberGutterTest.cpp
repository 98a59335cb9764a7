// A band of line numbers is told from other numbers down a page's left side
// by its shape: right-aligned to one column on most rows, counting lines.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GlimraCore/Privacy/LineNumberGutter.hpp"
#include "GlimraCore/Privacy/PageInk.hpp"
#include "GlimraCore/Privacy/TerminalGrid.hpp"
#include "GlimraCore/Privacy/TerminalGridReading.hpp"
#include "GlimraCore/Privacy/TerminalPageFixture.hpp"

namespace {

using glimra::privacy::lineNumberGutter;
using glimra::privacy::numberedRowsWrapEdge;
using glimra::privacy::PageInk;
using glimra::privacy::readOnGrid;
using glimra::privacy::TerminalGrid;

struct GutterCase {
    const char* name;
    std::vector<std::string> rows;
    std::optional<int> textColumn;
    // Whether the recogniser read the numbers that start the rows.
    bool numbersRead = true;
    // How it read the rows, where not as drawn.
    std::vector<std::string> read = {};
};

// `row` as read with the number that starts it lost.
std::string withoutNumber(std::string row) {
    std::size_t i = 0;
    while (i < row.size() && row[i] == ' ') ++i;
    while (i < row.size() && row[i] >= '0' && row[i] <= '9') row[i++] = ' ';
    return row;
}

std::vector<std::string> pagerRows(int from, int to) {
    std::vector<std::string> rows;
    for (int n = from; n <= to; ++n) {
        const std::string number = std::to_string(n);
        rows.push_back(std::string(7 - number.size(), ' ') + number + " LINE_" + number + "=value");
    }
    return rows;
}

TEST(LineNumberGutter, FindsTheBandOfLineNumbersByItsShape) {
    const GutterCase cases[] = {
        {"a pager's numbers, a wrapped line's second row blank",
         {"      1 $ cat .env", "      2 LOG_LEVEL=debug",
          "      3 API_TOKEN=Qm7vR2xK9pLw4TZN8cYb1HsJ5dWq3EoUa6FgTk0Bn2Xr", "        Zy8VcPm4LhQs7NjD1uKe5",
          "      4 REGION=eu-west-1", "      5 $ exit", "page.txt (END)"},
         8},
        {"an editor's numbers past 9",
         {"  8 import os", "  9 ", " 10 def main():", " 11     token = os.environ[\"TOKEN\"]", " 12     print(token)",
          " 13 "},
         4},
        {"numbers of 6 columns and a tab",
         {"     1\t[server]", "     2\thost = db.internal", "     3\tport = 5432", "     4\tuser = report",
          "     5\tpassword = hunter2-long"},
         8},
        // Counts, sizes and prompts are no line numbers.
        {"counts of uniq -c",
         {"      4 GET /health", "     17 GET /api/users", "      2 POST /login", "      9 GET /metrics",
          "      1 DELETE /api/users/7"},
         std::nullopt},
        {"counts that only grow by more than a row",
         {"     10 a.txt", "     25 b.txt", "     40 c.txt", "     80 d.txt", "    155 total"},
         std::nullopt},
        // Numbers the recogniser lost are known by their shape where they gain a digit down the page.
        {"a pager's numbers lost, past 9", pagerRows(4, 15), 8, false},
        {"a pager's numbers lost, of one width", pagerRows(40, 51), std::nullopt, false},
        // A few numbers read, one of them misread, say nothing against the shape.
        {"a pager's numbers mostly lost, one misread", pagerRows(4, 15), 8, true,
         [] {
             std::vector<std::string> read = pagerRows(4, 15);
             for (std::size_t i = 0; i < read.size(); ++i)
                 if (i != 1 && i != 6 && i != 9) read[i] = withoutNumber(read[i]);
             read[6].replace(5, 2, "18");
             return read;
         }()},
        // Two numbers misread in a row break the count around them, not the page's.
        {"a pager's numbers, two misread side by side", pagerRows(6, 17), 8, true,
         [] {
             std::vector<std::string> read = pagerRows(6, 17);
             for (std::size_t i = 0; i < read.size(); ++i)
                 if (i < 4 || i > 10) read[i] = withoutNumber(read[i]);
             read[5].replace(5, 2, "19");
             read[6].replace(5, 2, "19");
             return read;
         }()},
        {"numbered rows between prompts",
         {"$ cat -n .env", "     1  LOG_LEVEL=debug", "     2  REGION=eu-west-1", "$ ls", "Makefile  src  tests",
          "$ git status", "On branch main", "nothing to commit", "$ date", "Tue Feb 10 09:14:27 UTC 2026"},
         std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<std::string> rows;
        for (std::string row : c.rows) {
            // A tab to the next stop of 8 columns, as the terminal draws it.
            if (const auto tab = row.find('\t'); tab != std::string::npos)
                row.replace(tab, 1, std::string(8 - tab % 8, ' '));
            rows.push_back(row);
        }
        const QImage page = terminal_page::drawPage(rows);
        std::vector<std::string> readRows = rows;
        if (!c.numbersRead) std::transform(rows.begin(), rows.end(), readRows.begin(), withoutNumber);
        if (!c.read.empty()) readRows = c.read;
        const VeskOCRResult read = terminal_page::readPage(page, readRows);
        const PageInk ink(page);
        const auto grid = TerminalGrid::find(ink, read, page.rect());
        ASSERT_TRUE(grid) << c.name;
        const auto text = lineNumberGutter(*grid, page.size(), readOnGrid(*grid, page.size(), read));
        // The grid starts at the page's leftmost ink: the page's first column may lie left of it.
        const int first =
            int(std::floor(double(terminal_page::kLeft - grid->area().left()) / grid->cellSize().width() + 0.5));
        EXPECT_EQ(text ? std::optional<int>(*text - first) : std::nullopt, c.textColumn) << c.name;
    }
}

// A pager or an editor wraps a long line at its own width, short of its
// window: the wrapped line's rows after the first carry text but no number.
TEST(LineNumberGutter, FindsWhereANumberedPageWrapsByItsUnnumberedRows) {
    const std::string longValue(56, 'k');
    struct WrapCase {
        const char* name;
        std::vector<std::string> rows;
        // The text columns the wrapped row filled, counted from the text's first column.
        std::optional<int> wrappedColumns;
    };
    const WrapCase cases[] = {
        {"a line wrapped at 66 text columns",
         {"      1 LOG_LEVEL=debug", "      2 API_TOKEN=" + longValue, "        Zy8VcPm4LhQs7NjD1uKe5",
          "      3 REGION=eu-west-1", "      4 MODE=live", "      5 $ exit"},
         66},
        {"every row numbered", pagerRows(4, 15), std::nullopt},
        {"a short line before an unnumbered row",
         {"      1 LOG_LEVEL=debug", "      2 NOTE=short", "        trailing words", "      3 REGION=eu-west-1",
          "      4 MODE=live", "      5 $ exit"},
         std::nullopt},
    };
    for (const auto& c : cases) {
        const QImage page = terminal_page::drawPage(c.rows);
        const VeskOCRResult read = terminal_page::readPage(page, c.rows);
        const auto grid = TerminalGrid::find(PageInk(page), read, page.rect());
        ASSERT_TRUE(grid) << c.name;
        const auto text = lineNumberGutter(*grid, page.size(), readOnGrid(*grid, page.size(), read));
        ASSERT_TRUE(text) << c.name;
        const auto edge = numberedRowsWrapEdge(*grid, *text);
        const int width = grid->cellSize().width();
        EXPECT_EQ(edge ? std::optional<int>((*edge - grid->area().left()) / width - *text) : std::nullopt,
                  c.wrappedColumns)
            << c.name;
        if (edge) {
            EXPECT_EQ(grid->wrappingBefore(*edge).lastColumn(), *text + *c.wrappedColumns - 1) << c.name;
        }
    }
}

} // namespace
