// The regions text lies on, on a drawn screen: a black desktop with a dark
// and a light terminal side by side, each inside a window frame.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <gtest/gtest.h>

#include "GlimraCore/Privacy/PageInk.hpp"
#include "GlimraCore/Privacy/TerminalGrid.hpp"
#include "GlimraCore/Privacy/TerminalPageFixture.hpp"
#include "GlimraCore/Privacy/TextRegions.hpp"

namespace {

using glimra::privacy::findTextRegions;
using glimra::privacy::linesInRegion;
using glimra::privacy::PageInk;
using glimra::privacy::splitAtRegionEdges;
using glimra::privacy::TerminalGrid;
using glimra::privacy::TextRegion;
using terminal_page::kCell;
using terminal_page::readRow;

const QRect kDarkWindow(20, 30, 6 + 40 * 8 + 6, 6 + 6 * 17 + 6);
const QRect kLightWindow(kDarkWindow.right() + 12, 33, 6 + 40 * 8 + 6, 6 + 6 * 17 + 6);
const QColor kDark(0x1E, 0x1E, 0x1E), kLight(Qt::white);

const std::vector<std::string> kDarkRows{"NODE_ENV=production", "LOG_LEVEL=debug",  "MAX_TOKENS=4096",
                                         "AUTH_MODE=oauth2",    "QUEUE_GROUP=jobs", "REGION=eu-north-1"};
const std::vector<std::string> kLightRows{"PORT=8080",     "TZ=Europe/Berlin",  "CACHE_TTL=300", "SSH_KEY_TYPE=ed25519",
                                          "PAGE_SIZE=250", "LOCALE=de_DE.UTF-8"};

QPoint textOrigin(const QRect& window) { return window.topLeft() + QPoint(6, 6); }

QPoint pixelCentre(const VeskOCRLine& line, const QImage& picture) {
    return QPoint(int(line.boundingBox.center().x() * picture.width()),
                  int((1.0 - line.boundingBox.center().y()) * picture.height()));
}

// The screen, and what a recogniser read on it: every row of both
// terminals, the first rows of both read as one line across the gap and
// the second as one word.
struct Screen {
    QImage picture;
    VeskOCRResult read;
};

Screen drawScreen() {
    Screen screen;
    screen.picture = QImage(kLightWindow.right() + 40, kDarkWindow.bottom() + 40, QImage::Format_RGB32);
    screen.picture.fill(Qt::black);
    {
        QPainter painter(&screen.picture);
        for (const QRect& window : {kDarkWindow, kLightWindow}) {
            painter.fillRect(window.adjusted(-2, -2, 2, 2), QColor(0x80, 0x88, 0x90)); // the frame
            painter.fillRect(window, window == kDarkWindow ? kDark : kLight);
        }
    }
    terminal_page::drawRows(screen.picture, textOrigin(kDarkWindow), kDarkRows, QColor(0xD4, 0xD4, 0xD4));
    terminal_page::drawRows(screen.picture, textOrigin(kLightWindow), kLightRows, QColor(28, 28, 32));
    for (std::size_t r = 0; r < kDarkRows.size(); ++r) {
        VeskOCRLine dark = readRow(screen.picture, int(r), kDarkRows[r], textOrigin(kDarkWindow));
        const VeskOCRLine light = readRow(screen.picture, int(r), kLightRows[r], textOrigin(kLightWindow));
        if (r == 0) {
            dark.text += " " + light.text;
            dark.boundingBox = dark.boundingBox.united(light.boundingBox);
            dark.words.insert(dark.words.end(), light.words.begin(), light.words.end());
            screen.read.lines.push_back(dark);
        } else if (r == 1) {
            // Read as one word across the gap.
            dark.text += "_" + light.text;
            dark.boundingBox = dark.boundingBox.united(light.boundingBox);
            dark.words = {{dark.text, dark.boundingBox}};
            screen.read.lines.push_back(dark);
        } else {
            screen.read.lines.push_back(dark);
            screen.read.lines.push_back(light);
        }
    }
    return screen;
}

TEST(TextRegions, EachTerminalsInsideIsARegionOfItsOwnGround) {
    const Screen screen = drawScreen();
    const auto regions = findTextRegions(screen.picture, screen.read);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].bounds, kDarkWindow);
    EXPECT_EQ(regions[0].ground, kDark.rgb());
    EXPECT_EQ(regions[1].bounds, kLightWindow);
    EXPECT_EQ(regions[1].ground, kLight.rgb());
}

TEST(TextRegions, ALineReadAcrossTwoTerminalsIsSplitBetweenThem) {
    const Screen screen = drawScreen();
    const auto regions = findTextRegions(screen.picture, screen.read);
    ASSERT_EQ(regions.size(), 2u);
    const VeskOCRResult read = splitAtRegionEdges(screen.read, regions, PageInk(screen.picture, regions));
    const VeskOCRResult dark = linesInRegion(read, regions, 0, screen.picture.size());
    const VeskOCRResult light = linesInRegion(read, regions, 1, screen.picture.size());
    ASSERT_EQ(dark.lines.size(), kDarkRows.size());
    ASSERT_EQ(light.lines.size(), kLightRows.size());
    for (int r : {0, 1}) {
        EXPECT_EQ(dark.lines[std::size_t(r)].text, kDarkRows[std::size_t(r)]) << "row " << r;
        EXPECT_EQ(light.lines[std::size_t(r)].text, kLightRows[std::size_t(r)]) << "row " << r;
    }
    const double w = screen.picture.width();
    EXPECT_LT(dark.lines[0].boundingBox.right() * w, kDarkWindow.right());
    EXPECT_GT(light.lines[0].boundingBox.left() * w, kLightWindow.left());
    EXPECT_TRUE(linesInRegion(read, regions, -1, screen.picture.size()).lines.empty());
}

// A word on the desktop makes the desktop a region holding both windows:
// read there, it keeps none of their ink (each is read on its own).
TEST(TextRegions, ARegionHoldingOthersLeavesTheirInkToThem) {
    Screen screen = drawScreen();
    const std::vector<std::string> label{"Trash"};
    const QPoint labelAt(40, kDarkWindow.bottom() + 12);
    terminal_page::drawRows(screen.picture, labelAt, label, Qt::white);
    screen.read.lines.push_back(readRow(screen.picture, 0, label[0], labelAt));
    const auto regions = findTextRegions(screen.picture, screen.read);
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(regions[2].bounds, screen.picture.rect());
    EXPECT_EQ(glimra::privacy::regionsInside(regions, 2), (std::vector<QRect>{kDarkWindow, kLightWindow}));
    EXPECT_TRUE(glimra::privacy::regionsInside(regions, 0).empty());
    EXPECT_EQ(glimra::privacy::regionsInside(regions, -1).size(), 3u);

    const PageInk desktop = PageInk(screen.picture, regions).without(glimra::privacy::regionsInside(regions, 2));
    int inkInWindows = 0, inkOnDesktop = 0;
    for (int y = 0; y < screen.picture.height(); ++y)
        for (int x = 0; x < screen.picture.width(); ++x) {
            if (!desktop.inked(x, y)) continue;
            const bool inWindow = kDarkWindow.contains(x, y) || kLightWindow.contains(x, y);
            (inWindow ? inkInWindows : inkOnDesktop) += 1;
        }
    EXPECT_EQ(inkInWindows, 0);
    EXPECT_GT(inkOnDesktop, 0);
}

TEST(TextRegions, TextOnNoFlatGroundGivesNoRegion) {
    QImage picture(400, 80, QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 400, 0);
        gradient.setColorAt(0, QColor(40, 60, 200));
        gradient.setColorAt(1, QColor(200, 220, 255));
        painter.fillRect(picture.rect(), gradient);
    }
    const std::vector<std::string> rows{"glimra-redact-xterm"};
    terminal_page::drawRows(picture, QPoint(100, 30), rows, Qt::black);
    const VeskOCRResult read({readRow(picture, 0, rows[0], QPoint(100, 30))});
    EXPECT_TRUE(findTextRegions(picture, read).empty());
    EXPECT_EQ(linesInRegion(read, {}, -1, picture.size()).lines.size(), 1u);
}

// Each terminal's grid on the whole screen: its own origin within its own
// region, found on its own ground.
TEST(TextRegions, EachTerminalHasItsOwnGrid) {
    const Screen screen = drawScreen();
    const auto regions = findTextRegions(screen.picture, screen.read);
    ASSERT_EQ(regions.size(), 2u);
    const PageInk ink(screen.picture, regions);
    const VeskOCRResult read = splitAtRegionEdges(screen.read, regions, ink);
    for (int region = 0; region < 2; ++region) {
        const VeskOCRResult lines = linesInRegion(read, regions, region, screen.picture.size());
        const auto grid = TerminalGrid::find(ink, lines, regions[std::size_t(region)].bounds);
        ASSERT_TRUE(grid) << "region " << region;
        EXPECT_EQ(grid->cellSize(), kCell) << "region " << region;
        EXPECT_TRUE(regions[std::size_t(region)].bounds.contains(grid->area())) << "region " << region;
        const QPoint origin = textOrigin(region == 0 ? kDarkWindow : kLightWindow);
        EXPECT_LE(std::abs(grid->area().left() - origin.x()), 1) << "region " << region;
        EXPECT_LE(std::abs(grid->area().top() - origin.y()), 2) << "region " << region;
        EXPECT_EQ(grid->rows(), 6) << "region " << region;
    }
}

// A row drawn on a ground of its own (a highlighted line, a row with a
// background colour) is no window: read or not, it stays in its terminal,
// only its ink is measured from its own ground.
TEST(TextRegions, ARowOnAGroundOfItsOwnStaysInItsTerminal) {
    Screen screen = drawScreen();
    const QPoint origin = textOrigin(kDarkWindow);
    const QColor rowGrounds[] = {QColor(0x87, 0x61, 0x42), QColor(0xEE, 0xEF, 0xF7)};
    for (const int row : {2, 4}) {
        QPainter(&screen.picture)
            .fillRect(QRect(origin.x(), origin.y() + row * kCell.height(), 40 * kCell.width(), kCell.height()),
                      rowGrounds[row / 4]);
        terminal_page::drawRows(screen.picture, origin + QPoint(0, row * kCell.height()), {kDarkRows[std::size_t(row)]},
                                row == 2 ? Qt::white : Qt::black);
    }
    // Row 2 read, row 4 not.
    std::erase_if(screen.read.lines, [&](const VeskOCRLine& line) { return line.text == kDarkRows[4]; });
    const auto grounds = glimra::privacy::findTextGrounds(screen.picture, screen.read);
    ASSERT_EQ(grounds.regions.size(), 2u);
    EXPECT_EQ(grounds.regions[0].bounds, kDarkWindow);
    std::vector<QRgb> found;
    for (const TextRegion& row : grounds.rows) {
        EXPECT_TRUE(kDarkWindow.contains(row.bounds));
        EXPECT_EQ(row.bounds.height(), kCell.height());
        found.push_back(row.ground);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<QRgb> expected{rowGrounds[0].rgb(), rowGrounds[1].rgb()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    // Its text is ink on its own ground, its ground none.
    const PageInk ink(screen.picture, grounds.all());
    const int rowTop = origin.y() + 4 * kCell.height();
    EXPECT_FALSE(ink.inked(kDarkWindow.right() - 2, rowTop + kCell.height() / 2));
    int inked = 0;
    for (int y = rowTop; y < rowTop + kCell.height(); ++y)
        for (int x = origin.x(); x < origin.x() + 8 * kCell.width(); ++x) inked += ink.inked(x, y);
    EXPECT_GT(inked, 0);
}

// A row drawn on a colour near the terminal's ground runs into it as one
// ground; the region's ground is still the one most of it has, so the
// terminal's plain ground beside glyphs is no ink.
TEST(TextRegions, ARowOnANearColourLeavesTheRegionItsOwnGround) {
    Screen screen = drawScreen();
    const QPoint origin = textOrigin(kDarkWindow);
    const QColor near(0x2A, 0x2E, 0x31);
    QPainter(&screen.picture).fillRect(QRect(origin, QSize(40 * kCell.width(), kCell.height())), near);
    terminal_page::drawRows(screen.picture, origin, {kDarkRows[0]}, Qt::white);
    const auto grounds = glimra::privacy::findTextGrounds(screen.picture, screen.read);
    ASSERT_FALSE(grounds.regions.empty());
    EXPECT_EQ(grounds.regions[0].bounds, kDarkWindow);
    EXPECT_EQ(grounds.regions[0].ground, kDark.rgb());
    const PageInk ink(screen.picture, grounds.all());
    EXPECT_FALSE(ink.inked(kDarkWindow.right() - 2, origin.y() + 2 * kCell.height() + kCell.height() - 1));
}

// Cells printed on a background of their own (a file shown with `cat`)
// are as wide as each row's text: a block of them a few rows tall, its rows
// ending apart, is rows of its terminal, read on its grid; with glyphs far
// from the terminal's ground it is a mark's ground behind its cells. A block
// as wide on every row, a rectangle like a window's inside, stays a region.
TEST(TextRegions, CellsOnABackgroundOfTheirOwnStayRowsOfTheirTerminal) {
    const QColor block(0x4E, 0x6D, 0x3D);
    const std::vector<std::string> rows{"MIIEpAIBAAKCAQEAvHIPbfWsRbz0ECQK", "cO20PKfoOCssSEURT6qUQEGoOEm+a9PW",
                                        "UXEld7iLjPQPTHE6Pth7hyt3/1gdUQH1", "XeQekz5Ru8WRvQb5=="};
    struct Case {
        const char* name;
        bool ragged;
        QColor text;
    };
    const Case cases[] = {{"ragged, black glyphs", true, Qt::black},
                          {"ragged, white glyphs", true, Qt::white},
                          {"rectangle", false, Qt::white}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen = drawScreen();
        const QPoint origin = textOrigin(kDarkWindow) + QPoint(0, 2 * kCell.height());
        std::erase_if(screen.read.lines, [&](const VeskOCRLine& line) {
            return pixelCentre(line, screen.picture).y() > origin.y() &&
                   pixelCentre(line, screen.picture).x() < kDarkWindow.right();
        });
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const int width = int(c.ragged ? rows[r].size() : rows[0].size()) * kCell.width();
            const QPoint at = origin + QPoint(0, int(r) * kCell.height());
            QPainter(&screen.picture).fillRect(QRect(at, QSize(width, kCell.height())), block);
            QPainter(&screen.picture)
                .fillRect(QRect(at.x() + width, at.y(), 40 * kCell.width() - width, kCell.height()), kDark);
            terminal_page::drawRows(screen.picture, at, {rows[r]}, c.text);
            screen.read.lines.push_back(readRow(screen.picture, 0, rows[r], at));
        }
        const auto grounds = glimra::privacy::findTextGrounds(screen.picture, screen.read);
        const QRect blockArea(origin, QSize(int(rows[0].size()) * kCell.width(), int(rows.size()) * kCell.height()));
        const bool blockIsRegion = std::any_of(grounds.regions.begin(), grounds.regions.end(),
                                               [&](const TextRegion& r) { return r.ground == block.rgb(); });
        EXPECT_EQ(blockIsRegion, !c.ragged);
        if (!c.ragged) continue;
        EXPECT_EQ(grounds.regions.size(), 2u);
        // The block's grounds (rows or a mark's) hold the end of each of its
        // rows, and none reaches past them.
        std::vector<TextRegion> blockGrounds;
        for (const auto* from : {&grounds.rows, &grounds.cells})
            std::copy_if(from->begin(), from->end(), std::back_inserter(blockGrounds),
                         [&](const TextRegion& g) { return g.ground == block.rgb(); });
        int rowEndsHeld = 0;
        for (const TextRegion& ground : blockGrounds) {
            EXPECT_TRUE(blockArea.contains(ground.bounds));
            for (std::size_t r = 0; r < rows.size(); ++r)
                rowEndsHeld += ground.bounds.contains(origin + QPoint(int(rows[r].size()) * kCell.width() - 2,
                                                                      int(r) * kCell.height() + kCell.height() / 2));
        }
        EXPECT_EQ(rowEndsHeld, int(rows.size()));
        // Its ground is no ink, its glyphs are.
        const PageInk ink(screen.picture, grounds.all(), grounds.cells);
        EXPECT_FALSE(ink.inked(origin.x() + 1, origin.y() + 1));
        int glyphInk = 0;
        for (int y = origin.y(); y < origin.y() + kCell.height(); ++y)
            for (int x = origin.x(); x < origin.x() + 8 * kCell.width(); ++x) glyphInk += ink.inked(x, y);
        EXPECT_GT(glyphInk, 20);
    }
}

// Grounds drawn behind words on rows of unequal length (an editor's error
// mark, white on red, over words of three rows): no window of their own but
// ground where they lie, so the terminal is one region and its grid found.
// Inverse video, its glyphs in the terminal's own ground colour, is measured
// as before: a mark's glyphs stay ink whatever their colour.
// A grab cut across a split terminal, whose right pane's ground joins the
// row below the status row past that row's end, is a pane's ground, no mark.
TEST(TextRegions, MarksBehindWordsOfSeveralRowsAreGroundWhereTheyLie) {
    struct Case {
        const char* name;
        QColor mark, text;
        bool cellGround;
        bool cutPanes = false;
    };
    const Case cases[] = {{"white on red", QColor(255, 0, 0), Qt::white, true},
                          {"inverse video", QColor(0xD4, 0xD4, 0xD4), kDark, false},
                          {"pane joined past a status row", QColor(0, 205, 0), QColor(0, 255, 255), false, true}};
    for (const Case& c : cases) {
        Screen screen = drawScreen();
        QPoint origin = textOrigin(kDarkWindow);
        if (c.cutPanes) {
            // Two panes of 20 cells and 10 rows cut at the grab's top and left
            // edges, a divider between them, the status row (c.mark) ending
            // 2 pixels short of the window's frame, a row of ground below it
            // and the desktop under the window.
            const int paneWidth = 20 * kCell.width(), panesHeight = 10 * kCell.height();
            const int divider = paneWidth, right = divider + 3 + paneWidth + 2;
            screen.picture = QImage(right + 2, panesHeight + 2 * kCell.height() + 6, QImage::Format_RGB32);
            screen.picture.fill(kDark);
            {
                QPainter painter(&screen.picture);
                painter.fillRect(divider, 0, 3, panesHeight, QColor(0x7F, 0x7F, 0x7F));
                painter.fillRect(0, panesHeight, right - 2, kCell.height(), c.mark);
                painter.fillRect(right, 0, 2, screen.picture.height(), QColor(0x58, 0x5A, 0x5D));
                painter.fillRect(0, panesHeight + 2 * kCell.height(), right, 6, Qt::white);
            }
            origin = QPoint(divider + 3, 0);
            std::vector<std::string> rows;
            for (int r = 0; r < 10; ++r) rows.push_back(kDarkRows[std::size_t(r) % kDarkRows.size()]);
            terminal_page::drawRows(screen.picture, QPoint(0, 0), rows, Qt::white);
            terminal_page::drawRows(screen.picture, origin, rows, c.text);
            screen.read.lines.clear();
            for (std::size_t r = 0; r < rows.size(); ++r) {
                screen.read.lines.push_back(readRow(screen.picture, int(r), rows[r], QPoint(0, 0)));
                screen.read.lines.push_back(readRow(screen.picture, int(r), rows[r], origin));
            }
        } else {
            // Marks on rows 1 to 3, each of its own length, touching the next.
            const std::vector<std::pair<int, int>> marked{{1, 12}, {2, 5}, {3, 16}};
            for (const auto& [row, cells] : marked) {
                const QRect mark(origin.x(), origin.y() + row * kCell.height(), cells * kCell.width(), kCell.height());
                QPainter(&screen.picture).fillRect(mark, c.mark);
                const std::string text = kDarkRows[std::size_t(row)].substr(0, std::size_t(cells));
                terminal_page::drawRows(screen.picture, mark.topLeft(), {text}, c.text);
            }
        }
        const auto grounds = glimra::privacy::findTextGrounds(screen.picture, screen.read);
        const PageInk ink(screen.picture, grounds.all(), grounds.cells);
        const QPoint markGround(origin.x() + 1, origin.y() + kCell.height() + 1);
        int glyphInk = 0;
        for (int y = origin.y() + 2 * kCell.height(); y < origin.y() + 3 * kCell.height(); ++y)
            for (int x = origin.x(); x < origin.x() + 5 * kCell.width(); ++x) glyphInk += ink.inked(x, y);
        EXPECT_GT(glyphInk, 20) << c.name;
        if (!c.cellGround) {
            EXPECT_TRUE(grounds.cells.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(grounds.regions.size(), 2u) << c.name;
        EXPECT_EQ(grounds.regions[0].bounds, kDarkWindow) << c.name;
        ASSERT_FALSE(grounds.cells.empty()) << c.name;
        for (const TextRegion& cell : grounds.cells) EXPECT_TRUE(kDarkWindow.contains(cell.bounds)) << c.name;
        EXPECT_FALSE(ink.inked(markGround.x(), markGround.y())) << c.name;
        // Beside the shorter mark, the terminal's ground is no ink either.
        EXPECT_FALSE(ink.inked(origin.x() + 10 * kCell.width() + 1, origin.y() + 2 * kCell.height() + 1)) << c.name;
        const VeskOCRResult lines = linesInRegion(splitAtRegionEdges(screen.read, grounds.regions, ink),
                                                  grounds.regions, 0, screen.picture.size());
        const auto grid = TerminalGrid::find(ink, lines, grounds.regions[0].bounds);
        ASSERT_TRUE(grid) << c.name;
        EXPECT_EQ(grid->cellSize(), kCell) << c.name;
        EXPECT_EQ(grid->rows(), 6) << c.name;
    }
}

// A secret on the desktop whose text ends a few pixels before a window
// beside it: its cover, padded on the desktop where no grid of cells bounds
// it, stops at the window's edge and leaves the window's text alone.
TEST(TextRegions, ACoverOnTheDesktopStopsAtTheWindowsInIt) {
    const QRect window(1000, 20, 6 + 40 * kCell.width() + 6, 6 + 4 * kCell.height() + 6);
    QImage picture(window.right() + 21, window.bottom() + 41, QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        painter.fillRect(window.adjusted(-2, -2, 2, 2), QColor(0x80, 0x88, 0x90)); // the frame
        painter.fillRect(window, kLight);
    }
    const std::vector<std::string> rows{"PORT=8080", "TZ=Europe/Berlin", "CACHE_TTL=300", "LOCALE=de_DE.UTF-8"};
    terminal_page::drawRows(picture, textOrigin(window), rows, QColor(28, 28, 32));
    // On the row of the window's first, its last character a few pixels before the frame.
    const std::vector<std::string> desktop{"GITHUB_TOKEN=ghp_QiYNko9yqQLLMmeZOKBn2r0HCUJBnpDoTvTj"};
    const QPoint desktopAt(window.left() - 2 - 3 - int(desktop[0].size()) * kCell.width(), textOrigin(window).y());
    terminal_page::drawRows(picture, desktopAt, desktop, Qt::white);
    VeskOCRResult read;
    read.lines.push_back(readRow(picture, 0, desktop[0], desktopAt));
    for (std::size_t r = 0; r < rows.size(); ++r)
        read.lines.push_back(readRow(picture, int(r), rows[r], textOrigin(window)));

    const auto report = terminal_page::scanRead(picture, read);
    ASSERT_FALSE(report.annotations.empty());
    bool desktopCovered = false;
    for (const auto& annotation : report.annotations) {
        const QRectF cover(
            QPointF(annotation.startPoint.x * picture.width(), annotation.startPoint.y * picture.height()),
            QPointF(annotation.endPoint.x * picture.width(), annotation.endPoint.y * picture.height()));
        EXPECT_FALSE(cover.normalized().intersects(QRectF(window)))
            << "a cover at " << cover.x() << "," << cover.y() << " " << cover.width() << "×" << cover.height()
            << " reaches into the window";
        desktopCovered = desktopCovered || cover.right() > desktopAt.x() + 20 * kCell.width();
    }
    EXPECT_TRUE(desktopCovered);
}

} // namespace
