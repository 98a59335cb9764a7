// A terminal split side by side in two panes, as a multiplexer draws it: a
// divider a cell wide between them (continuous, dashed, coloured, with
// subpixel fringes, in two colours) and a status row on green under them.
// Each pane is a region of its own, and the covers of a page read across the
// divider as one line stay in the pane their secret lies in.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "GlimraCore/Privacy/PageInk.hpp"
#include "GlimraCore/Privacy/TerminalGrid.hpp"
#include "GlimraCore/Privacy/TerminalPageFixture.hpp"
#include "GlimraCore/Privacy/TerminalPanes.hpp"
#include "GlimraCore/Privacy/TextRegions.hpp"
#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"
#include "GlimraTestPaths.hpp"

namespace {

using glimra::privacy::findTextGrounds;
using glimra::privacy::TextGrounds;

constexpr QPoint kOrigin(10, 8);
constexpr int kLeftColumns = 44;              // the left pane; the divider's cell follows
constexpr int kRightStart = kLeftColumns + 1; // the right pane's first column
constexpr int kColumns = kRightStart + 43;    // the whole terminal
const QColor kStatusGround(0x00, 0xCD, 0x00);
const std::string kStatus = "[0] 0:zsh* 1:logs-";
// A pixel this far from the ground in some channel is ink.
constexpr int kInkDistance = 60;

int distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

struct Divider {
    const char* name;
    QColor ground, text, rule;
    bool dashed = false;
    // Columns of a subpixel fringe either side of the rule (none when invalid).
    QColor fringeLeft{}, fringeRight{};
    // A bar of reversed cells, its "|" in the ground's colour.
    bool reversed = false;
    // The rule's distance from the next cell in pixels (in the middle of its cell when negative).
    int beforeNextCell = -1;
    // The rule's colour on the lower half of its rows (the half beside the active pane), if another.
    QColor lower{};
};

const std::vector<Divider> kDividers{
    {"continuous grey on dark", QColor(0x1E, 0x1E, 0x1E), QColor(0xD4, 0xD4, 0xD4), QColor(0x7F, 0x7F, 0x7F)},
    {"dashed grey on dark", QColor(0x1E, 0x1E, 0x1E), QColor(0xD4, 0xD4, 0xD4), QColor(0x7F, 0x7F, 0x7F), true},
    {"green on black", Qt::black, QColor(0xE5, 0xE5, 0xE5), QColor(0x00, 0xCD, 0x00)},
    {"grey with fringes on white", Qt::white, QColor(28, 28, 32), QColor(0x80, 0x80, 0x80), false,
     QColor(0xC8, 0x90, 0x90), QColor(0x90, 0x90, 0xC8)},
    {"reversed bar on dark",
     QColor(0x1E, 0x1E, 0x1E),
     QColor(0xD4, 0xD4, 0xD4),
     QColor(0xD4, 0xD4, 0xD4),
     true,
     {},
     {},
     true},
    {"grey beside the next cell on dark",
     QColor(0x1E, 0x1E, 0x1E),
     QColor(0xD4, 0xD4, 0xD4),
     QColor(0x7F, 0x7F, 0x7F),
     false,
     {},
     {},
     false,
     2},
    {"grey above, green below on dark",
     QColor(0x10, 0x14, 0x18),
     QColor(0xD0, 0xD0, 0xD0),
     QColor(0xB5, 0xB6, 0xB6),
     false,
     {},
     {},
     false,
     -1,
     QColor(0x02, 0xB4, 0x03)},
};

// A font's cells and a terminal of two panes drawn in them.
struct Terminal {
    QFont font;
    QSize cell;

    explicit Terminal(int pixelSize) : font("DejaVu Sans Mono") {
        font.setPixelSize(pixelSize);
        const QFontMetrics metrics(font);
        cell = QSize(int(std::ceil(metrics.horizontalAdvance(QChar('M')))), metrics.height());
    }
    QPoint cellAt(int row, int column) const { return kOrigin + QPoint(column * cell.width(), row * cell.height()); }
    // The rule's pixel column in the divider's cell `column`.
    int ruleX(const Divider& divider, int column = kLeftColumns) const {
        return divider.beforeNextCell < 0 ? cellAt(0, column).x() + cell.width() / 2
                                          : cellAt(0, column + 1).x() - divider.beforeNextCell;
    }

    void drawText(QImage& image, int row, int column, const std::string& text, QColor colour) const {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(colour);
        const int ascent = QFontMetrics(font).ascent();
        for (std::size_t c = 0; c < text.size(); ++c)
            if (text[c] != ' ')
                painter.drawText(cellAt(row, column + int(c)) + QPoint(0, ascent), QString(QChar(text[c])));
    }

    // Rows given as (left pane, right pane); the status row after them.
    QImage draw(const std::vector<std::pair<std::string, std::string>>& rows, const Divider& divider) const {
        std::vector<std::vector<std::string>> panes;
        for (const auto& [left, right] : rows) panes.push_back({left, right});
        return drawPanes(panes, {kLeftColumns, kColumns - kRightStart}, divider);
    }

    // Rows given as one text for each pane of `widths` columns, a divider's
    // cell after each but the last; the status row after them.
    QImage drawPanes(const std::vector<std::vector<std::string>>& rows, const std::vector<int>& widths,
                     const Divider& divider, const std::string& status = kStatus) const {
        const int height = int(rows.size()) + 1;
        const int columns = paneStart(widths, int(widths.size()));
        QImage image(kOrigin.x() * 2 + columns * cell.width(), kOrigin.y() * 2 + height * cell.height(),
                     QImage::Format_RGB32);
        image.fill(divider.ground);
        {
            QPainter painter(&image);
            for (std::size_t pane = 0; pane + 1 < widths.size(); ++pane) {
                const int column = paneStart(widths, int(pane) + 1) - 1;
                for (int row = 0; row < int(rows.size()); ++row) {
                    const int top = cellAt(row, 0).y();
                    const int gap = divider.dashed ? std::max(1, cell.height() / 8) : 0;
                    const QRect line(ruleX(divider, column), top + gap, 1, cell.height() - 2 * gap);
                    if (divider.reversed) {
                        painter.fillRect(QRect(cellAt(row, column), cell), divider.rule);
                        painter.fillRect(line, divider.ground);
                        continue;
                    }
                    const bool lower = divider.lower.isValid() && 2 * row >= int(rows.size());
                    painter.fillRect(line, lower ? divider.lower : divider.rule);
                    if (divider.fringeLeft.isValid()) painter.fillRect(line.translated(-1, 0), divider.fringeLeft);
                    if (divider.fringeRight.isValid()) painter.fillRect(line.translated(1, 0), divider.fringeRight);
                }
            }
            painter.fillRect(QRect(cellAt(int(rows.size()), 0), QSize(columns * cell.width(), cell.height())),
                             kStatusGround);
        }
        for (int row = 0; row < int(rows.size()); ++row)
            for (std::size_t pane = 0; pane < widths.size(); ++pane)
                drawText(image, row, paneStart(widths, int(pane)), rows[std::size_t(row)][pane], divider.text);
        drawText(image, int(rows.size()), 0, status, Qt::black);
        return image;
    }

    // The first column of pane `pane` (of `widths`); past the last, the terminal's width.
    static int paneStart(const std::vector<int>& widths, int pane) {
        int column = 0;
        for (int i = 0; i < pane; ++i) column += widths[std::size_t(i)] + (i + 1 < int(widths.size()) ? 1 : 0);
        return column;
    }
};

// A row read right in cells of `cell`: one word per run of characters, boxed on its cells.
VeskOCRLine readRow(const QImage& image, int row, const std::string& text, QSize cell) {
    const double w = image.width(), h = image.height();
    VeskOCRLine line("", QRectF(), 0.9f);
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        const std::size_t end = std::min(text.find(' ', i), text.size());
        const double left = kOrigin.x() + int(i) * cell.width() + 1, right = kOrigin.x() + int(end) * cell.width() - 1;
        const double top = kOrigin.y() + row * cell.height() + 1, bottom = kOrigin.y() + (row + 1) * cell.height() - 1;
        const QRectF box(left / w, 1.0 - bottom / h, (right - left) / w, (bottom - top) / h);
        line.words.push_back({text.substr(i, end - i), box});
        line.text += (line.text.empty() ? "" : " ") + text.substr(i, end - i);
        line.boundingBox = line.boundingBox.isNull() ? box : line.boundingBox.united(box);
        i = end;
    }
    return line;
}

// Each row read as one line across the divider (read as "|"), one word per
// run of characters; the status row on its own.
std::string acrossTheDivider(const std::pair<std::string, std::string>& row) {
    std::string left = row.first;
    left.resize(kLeftColumns, ' ');
    return left + "|" + row.second;
}

VeskOCRResult readAcross(const QImage& image, const std::vector<std::pair<std::string, std::string>>& rows, QSize cell,
                         const std::string& status = kStatus) {
    VeskOCRResult read;
    for (std::size_t r = 0; r < rows.size(); ++r)
        read.lines.push_back(readRow(image, int(r), acrossTheDivider(rows[r]), cell));
    read.lines.push_back(readRow(image, int(rows.size()), status, cell));
    return read;
}

// Each row of panes `widths` wide read as one line across the dividers
// (read as "|"); the status row on its own.
VeskOCRResult readAcrossPanes(const QImage& image, const std::vector<std::vector<std::string>>& rows,
                              const std::vector<int>& widths, QSize cell, const std::string& status = kStatus) {
    VeskOCRResult read;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::string across;
        for (std::size_t pane = 0; pane < widths.size(); ++pane) {
            std::string text = rows[r][pane];
            if (pane + 1 < widths.size()) {
                text.resize(std::size_t(widths[pane]), ' ');
                text += "|";
            }
            across += text;
        }
        read.lines.push_back(readRow(image, int(r), across, cell));
    }
    read.lines.push_back(readRow(image, int(rows.size()), status, cell));
    return read;
}

const std::vector<std::pair<std::string, std::string>> kHarmlessRows{
    {"$ cat README.md", "$ git log --oneline -3"},
    {"# Billing service", "9f3c2a1 Fix the cache key"},
    {"Runs the nightly invoices.", "b71e0d4 Bump version to 1.4.2"},
    {"", "03aa9e2 Add the retry policy"},
    {"## Setup", "$ cat deploy.env"},
    {"make build && make test", "LOG_LEVEL=debug"},
    {"$ ls", "REGION=eu-north-1"},
    {"README.md  src  tests", "PAGE_SIZE=250"},
};

// Each divider splits its terminal in two panes at any cell size, and the
// status row under them stays with the terminal; each pane has a grid of its own.
TEST(TerminalPanes, ADividerSplitsItsTerminalInTwoPanes) {
    for (const int pixelSize : {8, 11, 14, 20, 26, 32})
        for (const Divider& divider : kDividers) {
            const Terminal terminal(pixelSize);
            const QImage image = terminal.draw(kHarmlessRows, divider);
            const VeskOCRResult read = readAcross(image, kHarmlessRows, terminal.cell);
            const std::string name = std::string(divider.name) + " at " + std::to_string(pixelSize) + " px";
            const TextGrounds grounds = findTextGrounds(image, read);
            ASSERT_EQ(grounds.regions.size(), 3u) << name;
            ASSERT_EQ(grounds.rules.size(), 1u) << name;
            EXPECT_TRUE(grounds.rules[0].contains(terminal.ruleX(divider), terminal.cellAt(4, 0).y())) << name;
            const QRect left = grounds.regions[1].bounds, right = grounds.regions[2].bounds;
            EXPECT_LT(left.right(), grounds.rules[0].left()) << name;
            EXPECT_GT(right.left(), grounds.rules[0].right()) << name;
            // Every pixel of a pane's text lies in its pane.
            int outside = 0;
            for (int y = kOrigin.y(); y < terminal.cellAt(int(kHarmlessRows.size()), 0).y(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const bool leftText = x < terminal.cellAt(0, kLeftColumns).x();
                    const bool rightText = x >= terminal.cellAt(0, kRightStart).x();
                    outside += (leftText || rightText) &&
                               distance(image.pixel(x, y), divider.ground.rgb()) > kInkDistance &&
                               !(leftText ? left : right).contains(x, y);
                }
            EXPECT_EQ(outside, 0) << name;
            const int statusMiddle = terminal.cellAt(int(kHarmlessRows.size()), 0).y() + terminal.cell.height() / 2;
            EXPECT_LT(left.bottom(), statusMiddle) << name;
            EXPECT_LE(left.top(), terminal.cellAt(0, 0).y() + 1) << name;

            const glimra::privacy::PageInk ink = glimra::privacy::PageInk(image, grounds.all()).without(grounds.rules);
            const VeskOCRResult split = glimra::privacy::splitAtRegionEdges(read, grounds.regions, ink, grounds.rules);
            // Each pane has the grid the terminal's text has as a whole (none at 8 px: Qt's rows touch).
            const auto whole = glimra::privacy::TerminalGrid::find(ink, read);
            for (const int pane : {1, 2}) {
                const VeskOCRResult lines = glimra::privacy::linesInRegion(split, grounds.regions, pane, image.size());
                EXPECT_EQ(lines.lines.size(), pane == 1 ? kHarmlessRows.size() - 1 : kHarmlessRows.size())
                    << name << ", pane " << pane;
                for (const auto& line : lines.lines)
                    EXPECT_EQ(line.text.find('|'), std::string::npos) << name << ": " << line.text;
                const auto grid =
                    glimra::privacy::TerminalGrid::find(ink, lines, grounds.regions[std::size_t(pane)].bounds);
                if (!whole) continue;
                ASSERT_TRUE(grid) << name << ", pane " << pane;
                EXPECT_EQ(grid->cellSize(), whole->cellSize()) << name << ", pane " << pane;
            }
        }
}

// A grab whose top edge lies on the dividers' first pixels (the window's
// rectangle moved down a little): the middle pane's ground, closed off by
// the dividers and the status row, is no region beside the terminal; the
// terminal still splits into its three panes.
TEST(TerminalPanes, DividersReachingTheGrabsTopEdgeStillSplitTheTerminal) {
    const std::vector<int> widths{28, 30, 28};
    std::vector<std::vector<std::string>> rows;
    for (const auto& [left, right] : kHarmlessRows) rows.push_back({left, right, left});
    for (const int pixelSize : {9, 14, 20})
        for (const Divider& divider : {kDividers[0], kDividers[1], kDividers[2]}) {
            const Terminal terminal(pixelSize);
            const QImage page = terminal.drawPanes(rows, widths, divider);
            const VeskOCRResult pageRead = readAcrossPanes(page, rows, widths, terminal.cell);
            const int cut = kOrigin.y() + (divider.dashed ? std::max(1, terminal.cell.height() / 8) : 0);
            const QImage grab = page.copy(0, cut, page.width(), page.height() - cut);
            // The page's lines where they lie on the grab.
            auto onGrab = [&](const QRectF& box) {
                const double top = (1.0 - box.bottom()) * page.height() - cut;
                return QRectF(box.left(), 1.0 - (top + box.height() * page.height()) / grab.height(), box.width(),
                              box.height() * page.height() / grab.height());
            };
            VeskOCRResult read;
            for (VeskOCRLine line : pageRead.lines) {
                line.boundingBox = onGrab(line.boundingBox);
                for (auto& word : line.words) word.boundingBox = onGrab(word.boundingBox);
                read.lines.push_back(line);
            }
            const std::string name = std::string(divider.name) + " at " + std::to_string(pixelSize) + " px";
            const TextGrounds grounds = findTextGrounds(grab, read);
            ASSERT_EQ(grounds.rules.size(), 2u) << name;
            ASSERT_EQ(grounds.regions.size(), 4u) << name;
            for (std::size_t pane = 1; pane < 4; ++pane)
                EXPECT_EQ(grounds.regions[pane].paneOf, 0) << name << ", pane " << pane;
            EXPECT_LT(grounds.regions[1].bounds.right(), grounds.rules[0].left()) << name;
            EXPECT_GT(grounds.regions[2].bounds.left(), grounds.rules[0].right()) << name;
            EXPECT_LT(grounds.regions[2].bounds.right(), grounds.rules[1].left()) << name;
            EXPECT_GT(grounds.regions[3].bounds.left(), grounds.rules[1].right()) << name;
        }
}

// The status row's text may run under the divider's cell, its glyphs a few
// pixels below the divider's end: the divider still ends where the status
// row's ground starts, and splits the terminal.
TEST(TerminalPanes, TextOnTheStatusRowUnderADividerLeavesItADivider) {
    const std::string status = "[ops] 0:zsh* 1:less- 2:logs 3:deploy 4:vi 5:TOP";
    ASSERT_EQ(status[std::size_t(kLeftColumns)], 'T');
    for (const int pixelSize : {14, 20, 28})
        for (const Divider& divider : kDividers) {
            const Terminal terminal(pixelSize);
            std::vector<std::vector<std::string>> panes;
            for (const auto& [left, right] : kHarmlessRows) panes.push_back({left, right});
            const QImage image = terminal.drawPanes(panes, {kLeftColumns, kColumns - kRightStart}, divider, status);
            const std::string name = std::string(divider.name) + " at " + std::to_string(pixelSize) + " px";
            const TextGrounds grounds = findTextGrounds(image, readAcross(image, kHarmlessRows, terminal.cell, status));
            ASSERT_EQ(grounds.rules.size(), 1u) << name;
            EXPECT_EQ(grounds.regions.size(), 3u) << name;
            EXPECT_LT(grounds.rules[0].bottom(), terminal.cellAt(int(kHarmlessRows.size()), 0).y() + 1) << name;
        }
}

// A divider drawn as "│" glyphs, black on white, a grey pixel where each
// two cells' glyphs meet (a page of 15 px lines, 240 pixels of it around the
// divider): the grey is the black's blend with the ground, no second colour.
// A split terminal on a desktop whose dark panel, holding a word of its
// own, reaches under the terminal's lower edge: the panel's ground is a
// region beside the terminal, not inside it, and the terminal still splits.
TEST(TerminalPanes, ADesktopGroundUnderATerminalsEdgeLeavesItsPanes) {
    const Terminal terminal(14);
    const Divider& divider = kDividers[1];
    const QImage page = terminal.draw(kHarmlessRows, divider);
    const VeskOCRResult pageRead = readAcross(page, kHarmlessRows, terminal.cell);
    const QPoint at(30, 20);
    const int line = terminal.cell.height();
    QImage desk(page.width() + 2 * at.x() + page.width() / 3, page.height() + at.y() + 4 * line, QImage::Format_RGB32);
    desk.fill(QColor(0x5A, 0x6E, 0x8C));
    const QRect panel(0, at.y() + page.height() - line, desk.width(), desk.height() - (at.y() + page.height() - line));
    const QRect label(page.width() + 2 * at.x(), panel.top() + 2 * line, 6 * terminal.cell.width(), line);
    {
        QPainter painter(&desk);
        painter.fillRect(panel, Qt::black);
        painter.drawImage(at, page);
        painter.setFont(terminal.font);
        painter.setPen(Qt::white);
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, "photos");
    }
    // The page's lines where the page lies on the desk, and the panel's word.
    auto onDesk = [&](const QRectF& box) {
        const QRectF pixels(at.x() + box.left() * page.width(), at.y() + (1.0 - box.bottom()) * page.height(),
                            box.width() * page.width(), box.height() * page.height());
        return QRectF(pixels.left() / desk.width(), 1.0 - pixels.bottom() / desk.height(),
                      pixels.width() / desk.width(), pixels.height() / desk.height());
    };
    VeskOCRResult read;
    for (VeskOCRLine line : pageRead.lines) {
        line.boundingBox = onDesk(line.boundingBox);
        for (auto& word : line.words) word.boundingBox = onDesk(word.boundingBox);
        read.lines.push_back(line);
    }
    const QRectF labelBox(double(label.left()) / desk.width(), 1.0 - double(label.bottom() + 1) / desk.height(),
                          double(label.width()) / desk.width(), double(label.height()) / desk.height());
    VeskOCRLine word("photos", labelBox, 0.9f);
    word.words = {{"photos", labelBox}};
    read.lines.push_back(word);

    const TextGrounds grounds = findTextGrounds(desk, read);
    ASSERT_EQ(grounds.rules.size(), 1u);
    EXPECT_TRUE(grounds.rules[0].contains(at.x() + terminal.ruleX(divider), at.y() + terminal.cellAt(4, 0).y()));
}

TEST(TerminalPanes, ADividerOfGlyphsWithAntialiasedJointsIsOneRule) {
    const QImage page = QImage(QStringLiteral(GLIMRA_TEST_SOURCE_DIR "/tests/fixtures/split-page-glyph-divider.png"))
                            .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    constexpr int kDividerX = 116;
    constexpr double kLineHeight = 15.2;
    const glimra::privacy::TextRegion region{page.rect(), qRgb(0xFF, 0xFF, 0xFF)};
    const auto split = glimra::privacy::findPanes(page, region, {}, kLineHeight);
    ASSERT_EQ(split.rules.size(), 1u);
    EXPECT_EQ(split.rules[0].left(), kDividerX);
    EXPECT_EQ(split.rules[0].right(), kDividerX);
    EXPECT_GT(split.rules[0].height(), 0.9 * page.height());
    ASSERT_EQ(split.panes.size(), 2u);
    EXPECT_LT(split.panes[0].right(), kDividerX);
    EXPECT_GT(split.panes[1].left(), kDividerX);
}

// Not a divider: a column an editor highlights with text drawn across it, a
// rule down a few rows only, and one beside the terminal's edge.
TEST(TerminalPanes, ColumnsThatAreNoDividerLeaveTheTerminalWhole) {
    const Terminal terminal(14);
    const Divider& plain = kDividers[0];
    struct Case {
        const char* name;
        QImage image;
        std::vector<std::pair<std::string, std::string>> rows;
    };
    std::vector<Case> cases;
    const QSize cell = terminal.cell;
    const int rowsHeight = int(kHarmlessRows.size()) * cell.height();
    {
        // A highlighted column in the divider's place, two rows running across it.
        auto rows = kHarmlessRows;
        rows[1] = {"# Billing service that runs across the column", ""};
        rows[5] = {"make build && make test && make install && make clean", ""};
        QImage image(terminal.draw(kHarmlessRows, plain).size(), QImage::Format_RGB32);
        image.fill(plain.ground);
        QPainter(&image).fillRect(QRect(terminal.cellAt(0, kLeftColumns), QSize(cell.width(), rowsHeight)),
                                  QColor(0x50, 0x50, 0x50));
        for (int row = 0; row < int(rows.size()); ++row) {
            terminal.drawText(image, row, 0, rows[std::size_t(row)].first, plain.text);
            terminal.drawText(image, row, kRightStart, rows[std::size_t(row)].second, plain.text);
        }
        cases.push_back({"highlighted column", image, rows});
    }
    {
        // A rule down three rows of eight.
        QImage image = terminal.draw(kHarmlessRows, plain);
        QPainter(&image).fillRect(QRect(terminal.ruleX(plain), terminal.cellAt(3, 0).y(), 1, 5 * cell.height()),
                                  plain.ground);
        cases.push_back({"short rule", image, kHarmlessRows});
    }
    {
        // A rule in the second cell: no room for a pane left of it.
        QImage image = terminal.draw(kHarmlessRows, plain);
        QPainter painter(&image);
        painter.fillRect(QRect(terminal.ruleX(plain), 0, 1, rowsHeight + kOrigin.y()), plain.ground);
        painter.fillRect(QRect(terminal.cellAt(0, 1).x() + cell.width() / 2, kOrigin.y(), 1, rowsHeight), plain.rule);
        cases.push_back({"rule at the edge", image, kHarmlessRows});
    }
    for (const Case& c : cases) {
        VeskOCRResult read;
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            std::string row = c.rows[r].first;
            row.resize(std::max(row.size(), std::size_t(kRightStart)), ' ');
            row += c.rows[r].second;
            read.lines.push_back(readRow(c.image, int(r), row, terminal.cell));
        }
        const TextGrounds grounds = findTextGrounds(c.image, read);
        EXPECT_TRUE(grounds.rules.empty()) << c.name;
        EXPECT_EQ(grounds.regions.size(), 1u) << c.name;
    }
}

// A word the recogniser read across the divider but boxed on its characters
// on one side only: its text is shared out to both panes, a cell a
// character; a divider's glyph inside a word boxed whole stays.
TEST(TerminalPanes, AWordBoxedOnOneSideOfTheDividerIsSharedByBothPanes) {
    const Terminal terminal(14);
    const Divider& plain = kDividers[0];
    const QImage image = terminal.draw(kHarmlessRows, plain);
    const TextGrounds grounds = findTextGrounds(image, readAcross(image, kHarmlessRows, terminal.cell));
    ASSERT_EQ(grounds.rules.size(), 1u);
    const double w = image.width(), h = image.height();
    // The normalised box of cells [first, last] of a row, as the recogniser boxes a word.
    auto boxOf = [&](int row, int first, int last) {
        const QPoint topLeft = terminal.cellAt(row, first) + QPoint(1, 1);
        const QPoint bottomRight = terminal.cellAt(row + 1, last + 1) - QPoint(1, 1);
        return QRectF(topLeft.x() / w, 1.0 - bottomRight.y() / h, (bottomRight.x() - topLeft.x()) / w,
                      (bottomRight.y() - topLeft.y()) / h);
    };
    struct Case {
        const char* name;
        std::string text;
        QRectF box;
        // Each piece's text and the pane (1 left, 2 right) its box lies in.
        std::vector<std::pair<std::string, int>> pieces;
    };
    const std::vector<Case> cases{
        {"boxed on the right part",
         "aZk3Qp9WxYzT|9f3c2a1",
         boxOf(2, kRightStart, kRightStart + 6),
         {{"aZk3Qp9WxYzT", 1}, {"9f3c2a1", 2}}},
        {"boxed on the left part",
         "Fix|ghp_Xk9",
         boxOf(2, kLeftColumns - 3, kLeftColumns - 1),
         {{"Fix", 1}, {"ghp_Xk9", 2}}},
        {"a pipe boxed whole", "ls|wc", boxOf(2, kRightStart, kRightStart + 4), {{"ls|wc", 2}}},
    };
    const glimra::privacy::PageInk ink = glimra::privacy::PageInk(image, grounds.all()).without(grounds.rules);
    for (const Case& c : cases) {
        VeskOCRLine line(c.text, c.box, 0.9f);
        line.words.push_back({c.text, c.box});
        const VeskOCRResult split =
            glimra::privacy::splitAtRegionEdges(VeskOCRResult({line}), grounds.regions, ink, grounds.rules);
        ASSERT_EQ(split.lines.size(), 1u) << c.name;
        const auto& words = split.lines[0].words;
        ASSERT_EQ(words.size(), c.pieces.size()) << c.name << ": " << split.lines[0].text;
        for (std::size_t i = 0; i < words.size(); ++i) {
            EXPECT_EQ(words[i].text, c.pieces[i].first) << c.name;
            const QRectF& b = words[i].boundingBox;
            const QRectF pixels(b.left() * w, (1.0 - b.bottom()) * h, b.width() * w, b.height() * h);
            EXPECT_EQ(glimra::privacy::regionOf(grounds.regions, pixels), c.pieces[i].second)
                << c.name << ": " << words[i].text;
            EXPECT_FALSE(pixels.intersects(QRectF(grounds.rules[0]))) << c.name << ": " << words[i].text;
        }
    }
}

QRect pixelsOf(const SensitiveFinding& finding, QSize size) {
    const GlimraRect& r = finding.normalizedTopLeftRect;
    return QRect(QPoint(int(std::floor(r.minX() * size.width())), int(std::floor(r.minY() * size.height()))),
                 QPoint(int(std::ceil(r.maxX() * size.width())) - 1, int(std::ceil(r.maxY() * size.height())) - 1));
}

bool underACover(const PrivacyRedactionReport& report, QSize size, QPoint pixel) {
    return std::any_of(report.findings.begin(), report.findings.end(),
                       [&](const SensitiveFinding& f) { return pixelsOf(f, size).contains(pixel); });
}

// Cells [first, last] of a row of the terminal.
struct Cells {
    int row, first, last;
};

// The ink pixels of cells on `ground` that lie under a cover.
int inkCovered(const Terminal& terminal, const QImage& page, QColor ground, const PrivacyRedactionReport& report,
               const Cells& cells) {
    int changed = 0;
    const QRect area(terminal.cellAt(cells.row, cells.first),
                     terminal.cellAt(cells.row + 1, cells.last + 1) - QPoint(1, 1));
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            changed += distance(page.pixel(x, y), ground.rgb()) > kInkDistance &&
                       underACover(report, page.size(), QPoint(x, y));
    return changed;
}

// Every cell of `secrets` under a cover, no ink of `harmless` under one.
void expectCovers(const Terminal& terminal, const QImage& page, const Divider& divider,
                  const PrivacyRedactionReport& report, const std::vector<Cells>& secrets,
                  const std::vector<Cells>& harmless) {
    for (const Cells& cells : secrets)
        for (int c = cells.first; c <= cells.last; ++c) {
            const QPoint centre =
                terminal.cellAt(cells.row, c) + QPoint(terminal.cell.width(), terminal.cell.height()) / 2;
            EXPECT_TRUE(underACover(report, page.size(), centre))
                << divider.name << ": secret row " << cells.row << " column " << c;
        }
    for (const Cells& cells : harmless)
        EXPECT_EQ(inkCovered(terminal, page, divider.ground, report, cells), 0)
            << divider.name << ": harmless row " << cells.row << " columns " << cells.first << "-" << cells.last;
}

// A secret in each pane, one wrapped over two rows of the left pane, each
// beside harmless text in the other pane, every row read across the divider
// (the recogniser's "|" joining the panes' words where text touches it).
TEST(TerminalPanes, ACoverStaysInThePaneOfItsSecret) {
    const std::string slack = "SLACK_BOT_TOKEN=xoxb-241788291507-aZk3Qp9WxYzTt7Lm4Nb8Rv2Cq5Hj";
    const std::vector<std::pair<std::string, std::string>> rows{
        {"$ cat .env", "$ git log --oneline -2"},
        {slack.substr(0, kLeftColumns), "9f3c2a1 Fix the cache key"},
        {slack.substr(kLeftColumns), "b71e0d4 Bump version to 1.4.2"},
        {"LOG_LEVEL=debug", "$ cat deploy.env"},
        {"REGION=eu-north-1", "GH_TOKEN=ghp_Xk9mQ2vLp7RtZw4Yb8Nc3D"},
        {"# read the platform runbook before rotating!", "DB_PASSWORD=Xk9#mQ2vLp7Rt"},
        {"$ exit", "$ cat OWNERS"},
        {"$ date", "ghp_Xk9mQ2vLp7RtZw4Yb8Nc3DaBcD"},
    };
    const std::vector<Cells> secrets{{1, 16, kLeftColumns - 1},
                                     {2, 0, int(slack.size()) - kLeftColumns - 1},
                                     {4, kRightStart + 9, kRightStart + 34},
                                     {5, kRightStart + 12, kRightStart + 24},
                                     {7, kRightStart, kRightStart + 29}};
    const std::vector<Cells> harmless{
        {1, kRightStart, kRightStart + 24}, {2, kRightStart, kRightStart + 28}, {4, 0, 16}, {5, 0, kLeftColumns - 1}};
    const Terminal terminal(14);
    for (const Divider& divider : kDividers) {
        const QImage page = terminal.draw(rows, divider);
        const auto report = terminal_page::scanRead(page, readAcross(page, rows, terminal.cell));
        expectCovers(terminal, page, divider, report, secrets, harmless);
        // The divider's pixels as they were once the covers are drawn.
        const QImage after = AnnotationAndBeautifyRenderer::shared()
                                 .render(page, report.annotations, BeautifyStyle::none(), std::nullopt)
                                 .convertToFormat(QImage::Format_RGB32);
        int dividerChanged = 0;
        for (int y = kOrigin.y(); y < terminal.cellAt(int(rows.size()), 0).y(); ++y)
            for (int x = terminal.cellAt(0, kLeftColumns).x(); x < terminal.cellAt(0, kRightStart).x(); ++x)
                dividerChanged += distance(page.pixel(x, y), divider.ground.rgb()) > kInkDistance &&
                                  page.pixel(x, y) != after.pixel(x, y);
        EXPECT_EQ(dividerChanged, 0) << divider.name << ": pixels of the divider changed";
    }
}

// Three panes narrower than a whole page's shortest wrapped row, read across
// the dividers: a value that fills a row of the left pane (a rule after it)
// or of the right one (the terminal's edge after it) goes on on the pane's
// next row, which is covered; a secret's row that ends a cell short of the
// middle pane's rule did not wrap, and the word starting the row after it
// keeps its ink, as do the rows after the values.
TEST(TerminalPanes, AValueWrappedInANarrowPaneIsCoveredOnItsNextRow) {
    const std::vector<int> widths{30, 30, 29};
    const std::string github = "GH_TOKEN=ghp_Xk9mQ2vLp7RtZw4Yb8Nc3DaBcDQe5Fg7Hj1";
    const std::string stripe = "STRIPE_KEY=sk_live_4eC39HqLyjWDarjtT1zdp7dcQ8";
    const std::vector<std::vector<std::string>> rows{
        {"$ cat .env", "$ cat db.env", "$ cat billing.env"},
        {github.substr(0, 30), "PGPASSWORD=Xk9#mQ2vLp7Rt5wZqT", stripe.substr(0, 29)},
        {github.substr(30), "03aa9e2 Add the retry policy", stripe.substr(29)},
        {"LOG_LEVEL=debug", "REGION=eu-north-1", "PAGE_SIZE=250"},
        {"$ date", "$ exit", "$ ls"},
    };
    const int middle = Terminal::paneStart(widths, 1), right = Terminal::paneStart(widths, 2);
    const std::vector<Cells> secrets{{1, 9, 29},
                                     {2, 0, int(github.size()) - 31},
                                     {1, middle + 11, middle + 28},
                                     {1, right + 11, right + 28},
                                     {2, right, right + int(stripe.size()) - 30}};
    const std::vector<Cells> harmless{{2, middle, middle + 6},
                                      {3, 0, 14},
                                      {3, middle, middle + 16},
                                      {3, right, right + 12},
                                      {0, middle, middle + 11}};
    const Terminal terminal(14);
    for (const Divider& divider : kDividers) {
        const QImage page = terminal.drawPanes(rows, widths, divider);
        const VeskOCRResult read = readAcrossPanes(page, rows, widths, terminal.cell);
        const auto report = terminal_page::scanRead(page, read);
        expectCovers(terminal, page, divider, report, secrets, harmless);
    }
}

// Contact items a narrow pane's edge cut, read across the dividers: an
// address cut before its domain's dot goes on on the pane's next row, and a
// phone's groups go on there after the space in the pane's last cell; each
// is covered on both rows from its first character to its last, its label
// beside it whole. A prompt's user and host and a list of ports cut alike
// are no contact items.
TEST(TerminalPanes, AContactItemWrappedInANarrowPaneIsCoveredOnBothRows) {
    const std::vector<int> widths{30, 21, 36};
    const std::string address = "# on-call: lars.yilmaz@example.org / +43 665 0455953";
    const std::string phone = "desk phone: +420 691 260 426, or mail";
    const std::string prompt = "(.venv) kofi@ci-runner-3:~/repos/pulse$ ls";
    const std::string ports = "ports: 8080 9090 3000 5432 6379 443 8443 9200";
    ASSERT_EQ(phone[std::size_t(widths[1]) - 1], ' ');
    ASSERT_EQ(ports[std::size_t(widths[2]) - 1], ' ');
    auto cut = [](const std::string& text, int width, int row) {
        return row == 0 ? text.substr(0, std::size_t(width)) : text.substr(std::size_t(width));
    };
    const std::vector<std::vector<std::string>> rows{
        {"$ cat OWNERS", "$ cat desk.txt", "$ history | tail -2"},
        {cut(address, widths[0], 0), cut(phone, widths[1], 0), cut(prompt, widths[2], 0)},
        {cut(address, widths[0], 1), cut(phone, widths[1], 1), cut(prompt, widths[2], 1)},
        {"LOG_LEVEL=debug", "REGION=eu-north-1", cut(ports, widths[2], 0)},
        {"$ date", "$ exit", cut(ports, widths[2], 1)},
    };
    const int middle = Terminal::paneStart(widths, 1), right = Terminal::paneStart(widths, 2);
    const int at = int(address.find("lars")), plus = int(phone.find('+'));
    const std::vector<Cells> secrets{{1, at, widths[0] - 1},
                                     {2, 0, 3},
                                     {2, 7, 21},
                                     {1, middle + plus, middle + widths[1] - 2},
                                     {2, middle, middle + 6}};
    const std::vector<Cells> harmless{{1, 0, at - 2},
                                      {2, 5, 5},
                                      {1, middle, middle + plus - 2},
                                      {2, middle + 9, middle + 14},
                                      {1, right, right + widths[2] - 1},
                                      {2, right, right + 5},
                                      {3, right, right + widths[2] - 2},
                                      {4, right, right + 8}};
    const Terminal terminal(14);
    for (const Divider& divider : {kDividers[0], kDividers[3]}) {
        const QImage page = terminal.drawPanes(rows, widths, divider);
        const VeskOCRResult read = readAcrossPanes(page, rows, widths, terminal.cell);
        const auto report = terminal_page::scanRead(page, read);
        expectCovers(terminal, page, divider, report, secrets, harmless);
    }
}

// A private key in a pane narrower than its lines: each line wraps over two
// full rows and a short one, the BEGIN line over two rows, and the END line
// reads as nothing. The body is covered on every row after each short one,
// and the rows of the pane beside it and after it keep their ink.
TEST(TerminalPanes, AKeyWrappedInANarrowPaneIsCoveredOnEveryRow) {
    const std::vector<int> widths{40, 29};
    const std::vector<std::string> keyLines{"MIIEowIBAAKCAQEAx7Vq2Lk9RmTb3WnYp8Zc4Hd0Jf6GsQe1Ua5Xi2Ko7Nr3Ty9B",
                                            "Pw4Ld8Fm2Qx6Hn0Ck5Vj9Rb3Ys7Te1Ga4Zu8Wo2Ip6Mh0Dl5Ne9Sc3Kf7Ax1Jv5E",
                                            "Rq8Ub2Ot6Pg0Ys4Wk9Hm3Lc7Fn1Xd5Zj9Ae3Vi7Ql2Bo6Tr0Gu4Mw8Ky2Nh6DsX",
                                            "Jx5Cp9Ef3Ia7Lt1Ov5Rz9Hb3Wg7Sm2Kd6Yq0Nu4Fk8Tc2Ph6Xa0Gm4Ji8Bw3QzWq",
                                            "Vn7Ld1Rs5Ox9Ue3Ka7Gy1Mf="};
    const std::string begin = "-----BEGIN RSA PRIVATE KEY-----";
    std::vector<std::string> right{"$ cat ~/.ssh/id_rsa", begin.substr(0, 29), begin.substr(29)};
    for (const auto& line : keyLines)
        for (std::size_t at = 0; at < line.size(); at += 29) right.push_back(line.substr(at, 29));
    const int firstBody = 3, lastBody = int(right.size()) - 1;
    right.insert(right.end(), {"-----END RSA PRIVATE KEY-----", "$ ls ~/.ssh", "config  id_rsa  known_hosts"});
    std::vector<std::vector<std::string>> rows, read;
    for (std::size_t r = 0; r < right.size(); ++r) {
        const std::string left = r < kHarmlessRows.size() ? kHarmlessRows[r].first : "";
        rows.push_back({left, right[r]});
        read.push_back({left, r == std::size_t(lastBody) + 1 ? std::string() : right[r]});
    }
    const int at = Terminal::paneStart(widths, 1);
    std::vector<Cells> secrets, harmless{{0, at, at + 18}, {lastBody + 2, at, at + 10}, {lastBody + 3, at, at + 26}};
    for (int row = firstBody; row <= lastBody; ++row)
        secrets.push_back({row, at, at + int(right[std::size_t(row)].size()) - 1});
    for (std::size_t r = 0; r < kHarmlessRows.size(); ++r)
        harmless.push_back({int(r), 0, int(kHarmlessRows[r].first.size()) - 1});
    const Terminal terminal(14);
    for (const Divider& divider : {kDividers[0], kDividers[3]}) {
        const QImage page = terminal.drawPanes(rows, widths, divider);
        const auto report = terminal_page::scanRead(page, readAcrossPanes(page, read, widths, terminal.cell));
        expectCovers(terminal, page, divider, report, secrets, harmless);
    }
}

} // namespace
