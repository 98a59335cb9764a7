// Ink measured as a colour's distance from its ground: every terminal colour
// on a dark and a light ground is ink as the default text is, and so is a
// colour only a few levels off its ground.

#include <vector>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "GlimraCore/Privacy/PageInk.hpp"
#include "GlimraCore/Privacy/TerminalGrid.hpp"
#include "GlimraCore/Privacy/TerminalPageFixture.hpp"

namespace {

using glimra::privacy::PageInk;
using glimra::privacy::TerminalGrid;

struct ColourCase {
    const char* name;
    QRgb ground, text;
};

// xterm's standard colours, normal and bright, on the grounds they are used on.
const ColourCase kColours[] = {
    {"white on black", qRgb(0, 0, 0), qRgb(229, 229, 229)},
    {"blue on black", qRgb(0, 0, 0), qRgb(0, 0, 238)},
    {"bright blue on black", qRgb(0, 0, 0), qRgb(92, 92, 255)},
    {"red on black", qRgb(0, 0, 0), qRgb(205, 0, 0)},
    {"magenta on dark grey", qRgb(30, 30, 30), qRgb(205, 0, 205)},
    {"yellow on white", qRgb(255, 255, 255), qRgb(205, 205, 0)},
    {"bright yellow on white", qRgb(255, 255, 255), qRgb(255, 255, 0)},
    {"bright cyan on white", qRgb(255, 255, 255), qRgb(0, 255, 255)},
    {"green on white", qRgb(255, 255, 255), qRgb(0, 205, 0)},
    // Palettes whose colours stand a few levels off their ground.
    {"tango bright black on mid grey", qRgb(0x6e, 0x6e, 0x6e), qRgb(0x55, 0x57, 0x53)},
    {"tango magenta on mid grey", qRgb(0x6e, 0x6e, 0x6e), qRgb(0x75, 0x50, 0x7b)},
    {"black on plum", qRgb(0x30, 0x0a, 0x24), qRgb(0, 0, 0)},
    {"xterm white on white", qRgb(255, 255, 255), qRgb(0xe5, 0xe5, 0xe5)},
    {"solarized base2 on base3", qRgb(0xfd, 0xf6, 0xe3), qRgb(0xee, 0xe8, 0xd5)},
};

TEST(PageInk, EveryTerminalColourIsInkOnItsGround) {
    for (const auto& c : kColours) {
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(c.ground);
        QPainter(&picture).fillRect(QRect(10, 5, 8, 10), QColor(c.text));
        const PageInk ink(picture);
        EXPECT_EQ(ink.level(2, 2), 0) << c.name;
        EXPECT_TRUE(ink.inked(12, 8)) << c.name << ": level " << ink.level(12, 8);
    }
}

// A grey text keeps the levels it had as a grey difference.
TEST(PageInk, GreyTextKeepsItsGreyDifference) {
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(qRgb(30, 30, 30));
    QPainter(&picture).fillRect(QRect(10, 5, 8, 10), QColor(212, 212, 212));
    EXPECT_EQ(PageInk(picture).level(12, 8), 182);
}

// Each region on its own ground: a light window's ground on a black desktop
// is no ink, and its dark text is.
TEST(PageInk, EachRegionOnItsOwnGround) {
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::black);
    const QRect window(100, 10, 90, 80);
    QPainter painter(&picture);
    painter.fillRect(window, Qt::white);
    painter.fillRect(QRect(120, 40, 6, 10), QColor(28, 28, 32));
    painter.fillRect(QRect(20, 40, 6, 10), QColor(200, 200, 200));
    painter.end();
    const PageInk ink(picture, {{window, qRgb(255, 255, 255)}});
    EXPECT_FALSE(ink.inked(110, 20));
    EXPECT_TRUE(ink.inked(122, 45));
    EXPECT_FALSE(ink.inked(10, 20));
    EXPECT_TRUE(ink.inked(22, 45));
}

// A page in a colour close to its ground's brightness has its grid found as
// a page in the default colours has.
TEST(PageInk, AColouredPageHasItsGrid) {
    const std::vector<std::string> rows{"AWS_SECRET_ACCESS_KEY=hT4kq9ZrM2bX7vLp0sWn3cYf8uJd1eRa6gKt5iHo",
                                        "LOG_LEVEL=debug", "MAX_TOKENS=4096", "AUTH_MODE=oauth2"};
    for (const auto& c : kColours) {
        const QImage page = terminal_page::drawPage(rows, QColor(c.ground), QColor(c.text));
        VeskOCRResult read;
        for (std::size_t r = 0; r < rows.size(); ++r)
            read.lines.push_back(terminal_page::readRow(page, int(r), rows[r]));
        const auto grid = TerminalGrid::find(PageInk(page), read);
        ASSERT_TRUE(grid) << c.name;
        EXPECT_EQ(grid->cellSize(), terminal_page::kCell) << c.name;
        EXPECT_EQ(grid->tokens(0).size(), 1u) << c.name;
    }
}

// A row drawn on a ground a few levels off the page's (urxvt's row grounds
// on a dark page) holds its text, not a bar of faint ink.
TEST(PageInk, ARowOnAGroundAFewLevelsOffThePagesHoldsItsText) {
    const std::vector<std::string> rows{"vault=# SELECT version();", "vault=# ALTER ROLE app_rw PASSWORD 'mon.58';",
                                        "ALTER ROLE", "vault=# \\q"};
    const QColor pageGround(21, 12, 19), rowGround(30, 30, 30), text(130, 130, 130);
    QImage page = terminal_page::drawPage(rows, pageGround, text);
    const QRect band(0, terminal_page::kTop + terminal_page::kCell.height(), page.width(),
                     terminal_page::kCell.height());
    QPainter(&page).fillRect(band, rowGround);
    terminal_page::drawRows(page, QPoint(terminal_page::kLeft, band.top()), {rows[1]}, text);
    const PageInk ink(page);
    EXPECT_EQ(ink.level(page.width() - 4, band.top() + 8), 0);
    VeskOCRResult read;
    for (std::size_t r = 0; r < rows.size(); ++r) read.lines.push_back(terminal_page::readRow(page, int(r), rows[r]));
    const auto grid = TerminalGrid::find(ink, read);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->tokens(1).size(), 6u);
}

// A row erased in a near colour (a background set before a clear to the
// line's end) fills its cells, not the window's border before them: the
// border stays ground, and the grid's first column is the text's.
TEST(PageInk, ARowErasedInANearColourLeavesTheBorderOnTheGround) {
    const std::vector<std::string> rows{"yuki@mbp-yuki:~/work/platform$ cat CONTACTS",
                                        "on-call: kofi.silva@example.org  phone: +82 10-4280-1032", "yuki@mbp-yuki:~$",
                                        "region = eu-west-1"};
    const QColor pageGround(206, 206, 193), rowGround(230, 215, 220), text(10, 71, 143);
    QImage page = terminal_page::drawPage(rows, pageGround, text);
    const QRect band(terminal_page::kLeft, terminal_page::kTop + terminal_page::kCell.height(),
                     page.width() - 2 * terminal_page::kLeft, terminal_page::kCell.height());
    QPainter(&page).fillRect(band, rowGround);
    terminal_page::drawRows(page, QPoint(terminal_page::kLeft, band.top()), {rows[1]}, text);
    const PageInk ink(page);
    for (const int x : {5, terminal_page::kLeft - 1, band.right() + 1, page.width() - 1})
        EXPECT_FALSE(ink.inked(x, band.center().y())) << "x " << x;
    const auto grid = TerminalGrid::find(ink, terminal_page::readPage(page, rows));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->area().left(), terminal_page::kLeft);
}

// Dark text on a light mark behind a few cells of a dark page (a pager's
// match, a prompt's highlight) is ink, though its colour lies near the
// page's; beside the mark's shorter row the page's own ground and text stay
// as they are.
TEST(PageInk, DarkTextOnALightMarkOnADarkPageIsInk) {
    using terminal_page::kCell;
    using terminal_page::kLeft;
    using terminal_page::kTop;
    const QColor pageGround(30, 30, 46), mark(249, 226, 175), markText(42, 42, 42), pageText(205, 214, 244);
    const std::vector<std::string> rows{"$ cat .htpasswd", "ci:{SHA}I9+tc1crYFwM24gZoQ=", "yuki:$apr1$SlC3ad9m$Cc",
                                        "$ exit"};
    QImage page = terminal_page::drawPage(rows, pageGround, pageText);
    // Three cells of row 1 and ten of row 2 marked.
    const QRect first(kLeft, kTop + kCell.height(), 3 * kCell.width(), kCell.height());
    const QRect second(kLeft, kTop + 2 * kCell.height(), 10 * kCell.width(), kCell.height());
    {
        QPainter painter(&page);
        painter.fillRect(first, mark);
        painter.fillRect(second, mark);
    }
    terminal_page::drawRows(page, first.topLeft(), {rows[1].substr(0, 3)}, markText);
    terminal_page::drawRows(page, second.topLeft(), {rows[2].substr(0, 10)}, markText);
    const glimra::privacy::TextRegion region{page.rect(), pageGround.rgb()};
    const glimra::privacy::TextRegion marked{first.united(second), mark.rgb()};
    const PageInk ink(page, {region}, {marked});
    int markInk = 0, markInkSeen = 0;
    for (const QRect& cells : {first, second})
        for (int y = cells.top(); y <= cells.bottom(); ++y)
            for (int x = cells.left(); x <= cells.right(); ++x)
                if (PageInk::colourDistance(page.pixel(x, y), markText.rgb()) < 40) {
                    ++markInk;
                    markInkSeen += ink.inked(x, y);
                }
    ASSERT_GT(markInk, 0);
    EXPECT_EQ(markInkSeen, markInk);
    // Beside the shorter row, inside the mark's bounds: the page's ground and text.
    const QRect beside(first.right() + 1, first.top(), second.right() - first.right(), first.height());
    int pageInk = 0, pageInkSeen = 0, groundSeen = 0;
    for (int y = beside.top(); y <= beside.bottom(); ++y)
        for (int x = beside.left(); x <= beside.right(); ++x) {
            if (page.pixel(x, y) == pageGround.rgb()) {
                groundSeen += ink.inked(x, y);
            } else if (PageInk::colourDistance(page.pixel(x, y), pageText.rgb()) < 40) {
                ++pageInk;
                pageInkSeen += ink.inked(x, y);
            }
        }
    EXPECT_EQ(groundSeen, 0);
    ASSERT_GT(pageInk, 0);
    EXPECT_EQ(pageInkSeen, pageInk);
}

} // namespace
