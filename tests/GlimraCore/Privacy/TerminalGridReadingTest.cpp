// Recognised lines read against a terminal page's grid: a window's edge
// read as a sign goes, and the pieces the recogniser cut one token into
// are one word again; real gaps between tokens stay.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "GlimraCore/Privacy/TerminalGrid.hpp"
#include "GlimraCore/Privacy/TerminalGridReading.hpp"
#include "GlimraCore/Privacy/TerminalPageFixture.hpp"

namespace {

using glimra::privacy::charactersOnGrid;
using glimra::privacy::PageInk;
using glimra::privacy::readOnGrid;
using glimra::privacy::TerminalGrid;

using terminal_page::drawPage;
using terminal_page::kCell;
using terminal_page::kLeft;
using terminal_page::lineOf;

TEST(TerminalGridReading, JoinsWhatTheGridShowsIsOneTokenAndDropsTheWindowsEdge) {
    const std::vector<std::string> rows{
        "export QUEUE_DSN=BTRDQsQxLXUzF93nwrTvY7i9mdzej9BtfMakMYRhBc",
        "ML_TWILIO_PAT=sfRbEPu+MYHnugD7GbYLOuWIM4kSSuda8gbCp6Ow",
        "PAYMENTS_STRIPE_LIVE=sk_live_5oaZNV8ehjLPVyhUML4eiq6f",
        "contact: jane.doe@example.com  phone: +1 415 555 0132",
        "KEYSTORE_TYPE=pem",
    };
    const QImage page = drawPage(rows);
    const VeskOCRResult read({
        // The window's edge read as "|"; "mdzej" and "9Btf" cut apart.
        lineOf(page, 0,
               {{"|", -1, -1},
                {"export", 0, 5},
                {"QUEUE_DSN=BTRDQsQxLXUzF93nwrTvY7i9mdzej", 7, 44},
                {"9BtfMakMYRhBc", 45, 57}}),
        // A piece cut after "=s".
        lineOf(page, 1, {{"ML_TWILIO_PAT=s", 0, 14}, {"fRbEPu+MYHnugD7GbYLOuWIM4kSSuda8gbCp6Ow", 15, 53}}),
        // The "_" after "sk" read as nothing.
        lineOf(page, 2, {{"PAYMENTS_STRIPE_LIVE=sk", 0, 22}, {"live_5oaZNV8ehjLPVyhUML4eiq6f", 24, 52}}),
        lineOf(page, 3,
               {{"contact:", 0, 7},
                {"jane.doe@example.com", 9, 28},
                {"phone:", 31, 36},
                {"+1", 38, 39},
                {"415", 41, 43},
                {"555", 45, 47},
                {"0132", 49, 52}}),
        // The "=" read twice, once in each word.
        lineOf(page, 4, {{"KEYSTORE_TYPE=", 0, 13}, {"=pem", 13, 16}}),
    });
    const auto grid = TerminalGrid::find(PageInk(page), read);
    ASSERT_TRUE(grid);
    const VeskOCRResult onGrid = readOnGrid(*grid, page.size(), read);
    ASSERT_EQ(onGrid.lines.size(), 5u);
    EXPECT_EQ(onGrid.lines[0].text, rows[0]);
    EXPECT_EQ(onGrid.lines[1].text, rows[1]);
    EXPECT_EQ(onGrid.lines[2].text, rows[2]);
    EXPECT_EQ(onGrid.lines[3].text, read.lines[3].text);
    EXPECT_EQ(onGrid.lines[4].text, rows[4]);
    // The line starts where its text does, not at the window's edge.
    EXPECT_NEAR(onGrid.lines[0].boundingBox.left() * page.width(), kLeft + 1, 0.5);
    for (const auto& line : onGrid.lines) {
        std::string words;
        for (const auto& word : line.words) words += (words.empty() ? "" : " ") + word.text;
        EXPECT_EQ(words, line.text);
    }
}

TEST(TerminalGridReading, ALineThatWasOnlyTheWindowsEdgeIsLeftOut) {
    const std::vector<std::string> rows{"PORT=8080", "", "LOG_LEVEL=debug", "REGION=eu-west-1"};
    const QImage page = drawPage(rows);
    const VeskOCRResult read({lineOf(page, 0, {{"PORT=8080", 0, 8}}), lineOf(page, 1, {{"|", -1, -1}}),
                              lineOf(page, 2, {{"LOG_LEVEL=debug", 0, 14}}),
                              lineOf(page, 3, {{"REGION=eu-west-1", 0, 15}})});
    const auto grid = TerminalGrid::find(PageInk(page), read);
    ASSERT_TRUE(grid);
    const VeskOCRResult onGrid = readOnGrid(*grid, page.size(), read);
    ASSERT_EQ(onGrid.lines.size(), 3u);
    EXPECT_EQ(onGrid.lines[1].text, "LOG_LEVEL=debug");
}

TEST(TerminalGridReading, SplitsAWordReadAcrossEmptyCellsWhereItReadAnUnderscore) {
    const std::vector<std::string> rows{
        "contact: marta.chen@example.com  phone: (746) 555-6716",
        "PAYMENTS_STRIPE_LIVE=sk_live_5oaZNV8ehjLPVyhUML4eiq6f",
        "NOTE=keep_ this",
        "TRACE=_x",
    };
    const QImage page = drawPage(rows);
    const VeskOCRResult read({
        // Both gaps read as one "_", the "@" as "d".
        lineOf(page, 0, {{"contact:_marta.chendexample.com_phone:", 0, 38}, {"(746)", 40, 44}, {"555-6716", 46, 53}}),
        // Every "_" over a cell with ink: nothing to split.
        lineOf(page, 1, {{"PAYMENTS_STRIPE_LIVE=sk_live_5oaZNV8ehjLPVyhUML4eiq6f", 0, 52}}),
        // An "_" with ink beside the gap, and one that starts a word, stay.
        lineOf(page, 2, {{"NOTE=keep__this", 0, 14}}),
        lineOf(page, 3, {{"TRACE=_x", 0, 7}}),
    });
    const auto grid = TerminalGrid::find(PageInk(page), read);
    ASSERT_TRUE(grid);
    const VeskOCRResult onGrid = readOnGrid(*grid, page.size(), read);
    ASSERT_EQ(onGrid.lines.size(), 4u);
    EXPECT_EQ(onGrid.lines[0].text, "contact: marta.chendexample.com phone: (746) 555-6716");
    ASSERT_EQ(onGrid.lines[0].words.size(), 5u);
    const QRectF address = onGrid.lines[0].words[1].boundingBox;
    EXPECT_NEAR(address.left() * page.width(), kLeft + 9 * kCell.width(), 1.5);
    EXPECT_NEAR(address.right() * page.width(), kLeft + 31 * kCell.width(), 1.5);
    EXPECT_EQ(onGrid.lines[1].text, rows[1]);
    EXPECT_EQ(onGrid.lines[2].text, rows[2]);
    EXPECT_EQ(onGrid.lines[3].text, rows[3]);
}

// A row the recogniser returned in pieces, a space or nothing between them,
// is one line again; pieces further apart stay lines of their own.
TEST(TerminalGridReading, JoinsPiecesOfARowAtMostASpaceApart) {
    const std::vector<std::string> rows{
        "{ name: \"Ana Chen\", email: \"ana.",
        "chen@mail.example.org\", phone: \"+6",
        "6 86 234 0739\" },",
        "# m h  dom mon dow   command",
    };
    const QImage page = drawPage(rows);
    const VeskOCRResult read({
        lineOf(page, 0, {{"{", 0, 0}, {"name:", 2, 6}, {"\"Ana", 8, 11}, {"Chen\",", 13, 18}, {"email:", 20, 25}}),
        lineOf(page, 1, {{"chen@mail.example.org\",", 0, 22}, {"phone:", 24, 29}}),
        lineOf(page, 2, {{"6", 0, 0}, {"86", 2, 3}, {"234", 5, 7}, {"0739\"", 9, 13}, {"},", 15, 16}}),
        lineOf(page, 3, {{"#", 0, 0}, {"m", 2, 2}, {"h", 4, 4}, {"dom", 7, 9}, {"mon", 11, 13}, {"dow", 15, 17}}),
        // The quote and the word it opens read apart, touching.
        lineOf(page, 0, {{"\"", 27, 27}}),
        lineOf(page, 0, {{"ana.", 28, 31}}),
        lineOf(page, 1, {{"\"+6", 31, 33}}),
        lineOf(page, 3, {{"command", 21, 27}}),
    });
    const auto grid = TerminalGrid::find(PageInk(page), read);
    ASSERT_TRUE(grid);
    const VeskOCRResult onGrid = readOnGrid(*grid, page.size(), read);
    std::vector<std::string> texts;
    for (const auto& line : onGrid.lines) {
        texts.push_back(line.text);
        std::string words;
        for (const auto& word : line.words) words += (words.empty() ? "" : " ") + word.text;
        EXPECT_EQ(words, line.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{rows[0], rows[1], rows[2], "# m h dom mon dow", "command"}));
    // The joined row's line reaches its last cell.
    EXPECT_NEAR(onGrid.lines[0].boundingBox.right() * page.width(), kLeft + 32 * kCell.width() - 1, 1.5);
}

// A lone sign the recogniser dropped between two pieces of a row joins them
// as a character not named; more ink between them, or a sign touching a
// piece, keeps them apart.
TEST(TerminalGridReading, JoinsPiecesOfARowApartByALoneSignReadAsNothing) {
    const std::vector<std::string> rows{
        "mysql> SET PASSWORD FOR 'ro'@'%' = 'blue.pixel.56';",
        "left == right",
        "left =right",
        "done: 4 passed",
    };
    const QImage page = drawPage(rows);
    const VeskOCRResult read({
        lineOf(page, 0, {{"mysql>", 0, 5}, {"SET", 7, 9}, {"PASSWORD", 11, 18}, {"FOR", 20, 22}, {"'ro'@'%'", 24, 31}}),
        lineOf(page, 0, {{"'blue.pixel.56';", 35, 50}}),
        lineOf(page, 1, {{"left", 0, 3}}),
        lineOf(page, 1, {{"right", 8, 12}}),
        lineOf(page, 2, {{"left", 0, 3}}),
        lineOf(page, 2, {{"right", 6, 10}}),
        lineOf(page, 3, {{"done:", 0, 4}, {"4", 6, 6}, {"passed", 8, 13}}),
    });
    const auto grid = TerminalGrid::find(PageInk(page), read);
    ASSERT_TRUE(grid);
    const VeskOCRResult onGrid = readOnGrid(*grid, page.size(), read);
    std::vector<std::string> texts;
    for (const auto& line : onGrid.lines) texts.push_back(line.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"mysql> SET PASSWORD FOR 'ro'@'%' \uFFFD 'blue.pixel.56';", "left",
                                               "right", "left", "right", "done: 4 passed"}));
    // The character not named lies on the sign's cell.
    const auto& words = onGrid.lines[0].words;
    const auto sign = std::find_if(words.begin(), words.end(), [](const VeskOCRWord& w) { return w.text == "\uFFFD"; });
    ASSERT_NE(sign, words.end());
    EXPECT_NEAR(sign->boundingBox.center().x() * page.width(), kLeft + 33.5 * kCell.width(), 1.5);
}

// A line whose words lie on two rows (the recogniser took the end of one row
// into the next row's line) is a line per row, each boxed on its row.
TEST(TerminalGridReading, ALineReadOverTwoRowsIsALinePerRow) {
    const std::vector<std::string> rows{"KEY_SIZE=4096", "SANDBOX_OLD=\"4rQZGwTMObbrDOwbj8AsS1HH\"",
                                        "DB_PASSWORD=\"summer#J5737\"", "LOG_LEVEL=debug"};
    const QImage page = drawPage(rows);
    VeskOCRLine both = lineOf(page, 2, {{"DB_PASSWORD=\"summer#J5737\"", 0, 25}});
    const VeskOCRLine tail = lineOf(page, 1, {{"j8AsS1HH\"", 29, 37}});
    both.words.push_back(tail.words.front());
    both.text += " " + tail.words.front().text;
    both.boundingBox = both.boundingBox.united(tail.boundingBox);
    const VeskOCRResult read({lineOf(page, 0, {{"KEY_SIZE=4096", 0, 12}}),
                              lineOf(page, 1, {{"SANDBOX_OLD=\"4rQZGwTMObbrDOwb", 0, 28}}), both,
                              lineOf(page, 3, {{"LOG_LEVEL=debug", 0, 14}})});
    const auto grid = TerminalGrid::find(PageInk(page), read);
    ASSERT_TRUE(grid);
    const VeskOCRResult onGrid = readOnGrid(*grid, page.size(), read);
    ASSERT_EQ(onGrid.lines.size(), 4u);
    auto rowOf = [&](const VeskOCRLine& line) {
        return grid->rowAt((1.0 - line.boundingBox.center().y()) * page.height());
    };
    // The piece goes to its own row, whose line it touches.
    EXPECT_EQ(onGrid.lines[1].text, rows[1]);
    EXPECT_EQ(rowOf(onGrid.lines[1]), 1);
    EXPECT_EQ(onGrid.lines[2].text, "DB_PASSWORD=\"summer#J5737\"");
    EXPECT_EQ(rowOf(onGrid.lines[2]), 2);
}

// A row no line lies on is found for a second reading, though the lines
// above and below it were boxed tall enough to reach over it (the
// recogniser boxes a row on a ground of its own, or one over an underline,
// so); a row of a few cells' ink is no line worth reading again.
TEST(TerminalGridReading, FindsARowNoLineLiesOnBetweenLinesBoxedOverIt) {
    const std::vector<std::string> rows{"HOME=/home/ines",
                                        "LOGNAME=ines",
                                        "PATH=/usr/local/bin:/usr/bin",
                                        "SNOWFLAKE_READ=r8_7upWJl3JLuPoNaG5O7nwl7Ix",
                                        "contact=tomas.chen@example.com",
                                        "~",
                                        "LOG_LEVEL=debug",
                                        "REGION=eu-west-1"};
    constexpr int kLost = 3;
    const QImage page = drawPage(rows);
    std::vector<VeskOCRLine> lines;
    for (int row = 0; row < int(rows.size()); ++row)
        if (row != kLost && rows[std::size_t(row)] != "~")
            lines.push_back(lineOf(page, row, {{rows[std::size_t(row)], 0, int(rows[std::size_t(row)].size()) - 1}}));
    // The lines either side boxed a third of a row further into the lost
    // one, which leaves less than half of its pixel rows unboxed.
    const double reach = double(kCell.height()) / 3 / page.height();
    lines[kLost - 1].boundingBox.setTop(lines[kLost - 1].boundingBox.top() - reach);
    lines[kLost].boundingBox.setBottom(lines[kLost].boundingBox.bottom() + reach);
    const VeskOCRResult read(lines);
    const auto grid = TerminalGrid::find(PageInk(page), read);
    ASSERT_TRUE(grid);
    const auto unread = glimra::privacy::unreadGridRows(*grid, page.size(), readOnGrid(*grid, page.size(), read));
    ASSERT_EQ(unread.size(), 1u);
    EXPECT_EQ(grid->rowAt(unread.front().center().y()),
              grid->rowAt(terminal_page::kTop + (kLost + 0.5) * kCell.height()));
    EXPECT_LE(unread.front().left(), kLeft);
    // Its ink runs past the grid's last column: the band runs to that column.
    EXPECT_GE(unread.front().right(), grid->area().right() - kCell.width());
}

// A token inside a word read with a character more or fewer than its cells
// (the tags around it misread) lies on the token's cells and at most a cell
// beside them, not on the whole word's.
TEST(TerminalGridReading, PlacesCharactersOfAWordReadWithCharactersMoreOrFewer) {
    const std::string row = "<passphrase>ghp_hJEhRGQCJ16Ec8flBrSeUtqzu2NVyVW3S0MY</passphrase>";
    const std::vector<std::string> rows{"$ cat settings.xml", row, "LOG_LEVEL=debug"};
    const QImage page = drawPage(rows);
    const VeskOCRResult read({lineOf(page, 0, {{"$", 0, 0}, {"cat", 2, 4}, {"settings.xml", 6, 17}}),
                              lineOf(page, 1, {{row, 0, int(row.size()) - 1}}),
                              lineOf(page, 2, {{"LOG_LEVEL=debug", 0, 14}})});
    const auto grid = TerminalGrid::find(PageInk(page), read);
    ASSERT_TRUE(grid);
    const QRectF wordBox = read.lines[1].words.front().boundingBox;
    struct ReadCase {
        const char* name;
        std::string text;
        int firstCell, lastCell; // at most a cell past the token's 12-51
    };
    const ReadCase cases[] = {
        {"as drawn", row, 12, 51},
        {"a character more after it", "<passphrase>ghp_hJEhRGQCJ16Ec8flBrSeUtqzu2NVyVW3S0MY</passsphrase>", 11, 51},
        {"a character more before it", "<passphrasse>ghp_hJEhRGQCJ16Ec8flBrSeUtqzu2NVyVW3S0MY</passphrase>", 12, 52},
        {"a character fewer after it", "<passphrase>ghp_hJEhRGQCJ16Ec8flBrSeUtqzu2NVyVW3S0MY</pasphrase>", 12, 52},
        {"a character fewer before it", "<pasphrase>ghp_hJEhRGQCJ16Ec8flBrSeUtqzu2NVyVW3S0MY</passphrase>", 11, 51},
    };
    for (const ReadCase& c : cases) {
        const int from = int(c.text.find("ghp_")), to = from + 40;
        const auto box = charactersOnGrid(*grid, page.size(), wordBox, int(c.text.size()), from, to);
        ASSERT_TRUE(box) << c.name;
        EXPECT_EQ(grid->columnAt(box->left() * page.width()), c.firstCell) << c.name;
        EXPECT_EQ(grid->columnAt(box->right() * page.width()), c.lastCell) << c.name;
    }
}

TEST(TerminalGrid, WrapsWhereMostLongRowsEndNotWhereATitleReaches) {
    // A window's button, read as a letter, past the text's last column above it.
    const std::vector<std::string> rows{
        std::string(79, ' ') + "x",
        "PAYMENTS_STRIPE_LIVE=sk_live_5oaZNV8ehjLPVyhUML4eiq6fAbCdEfGhIjKlMnOpQrStUvW",
        "wrapped_part_of_it_goes_on_here",
        "ML_TWILIO_PAT=sfRbEPu+MYHnugD7GbYLOuWIM4kSSuda8gbCp6OwAbCdEfGhIjKlMnOpQrStUv",
        "LOG_LEVEL=debug",
    };
    const QImage page = drawPage(rows);
    const VeskOCRResult read({lineOf(page, 0, {{"x", 79, 79}}), lineOf(page, 1, {{rows[1], 0, 75}}),
                              lineOf(page, 2, {{rows[2], 0, 30}}), lineOf(page, 3, {{rows[3], 0, 75}}),
                              lineOf(page, 4, {{rows[4], 0, 14}})});
    const auto grid = TerminalGrid::find(PageInk(page), read);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->lastColumn(), 75);
}

TEST(TerminalGrid, InARegionWrapsWhereSeveralLongRowsEndShortOfTheGround) {
    // An editor wrapping at 60 columns in a window 82 wide.
    const std::string first =
        "curl -s -X POST https://auth.example.com/token --data 'name=ana&client_secret=Q2wZr7Tn4Lp9'";
    const std::string third =
        "www-data 10602 ? Ssl 11:42 6:06 /srv/ledger/bin/ledger serve -Dledger.api.secret=Harbor-Pass-2291";
    std::vector<std::string> wrapped{first.substr(0, 60), first.substr(60), "$ ps aux",
                                     third.substr(0, 60), third.substr(60), "LOG_LEVEL=debug"};
    const std::string second = "$ curl -s -X POST https://auth.example.com/token --data-urlencode 'client_id=web'";
    wrapped.insert(wrapped.begin() + 2, {second.substr(0, 60), second.substr(60)});
    // Rows of about one length end where they end.
    const std::vector<std::string> alone{first.substr(0, 60), "$ ps aux", third.substr(0, 60), second.substr(0, 59)};
    for (const std::vector<std::string>* rows : {&std::as_const(wrapped), &alone}) {
        const QImage page = drawPage(*rows);
        std::vector<VeskOCRLine> lines;
        for (std::size_t r = 0; r < rows->size(); ++r)
            lines.push_back(terminal_page::readRow(page, int(r), (*rows)[r]));
        const auto grid = TerminalGrid::find(PageInk(page), VeskOCRResult(lines), page.rect());
        ASSERT_TRUE(grid);
        if (rows == &wrapped) {
            EXPECT_EQ(grid->lastColumn(), 59);
            EXPECT_TRUE(grid->wraps(59));
        } else {
            EXPECT_GE(grid->lastColumn(), 78);
            EXPECT_FALSE(grid->wraps(59));
        }
    }
}

TEST(TerminalGrid, CellsOfDenseBoldSmallLettersHoldInk) {
    // Bold small letters side by side ink more than half of every row of
    // pixels through them, in runs of a cell or two: text, not a bar.
    const std::string dense = "origin  https://oauth2:mwmnmwmnmwmnmwmnmwmn@ovr.mxmnme.com/acme/mwmnmwnmumnmw";
    const std::vector<std::string> rows{"$ git remote -v", "", "upstream  https://git.example.com/acme/billing.git"};
    QImage page = drawPage(rows);
    terminal_page::drawRows(page, QPoint(kLeft, terminal_page::kTop + kCell.height()), {dense}, QColor(28, 28, 32),
                            true);
    const VeskOCRResult read({terminal_page::readRow(page, 0, rows[0]), terminal_page::readRow(page, 1, dense),
                              terminal_page::readRow(page, 2, rows[2])});
    const auto grid = TerminalGrid::find(PageInk(page), read);
    ASSERT_TRUE(grid);
    for (std::size_t c = 0; c < dense.size(); ++c)
        EXPECT_EQ(grid->inked(1, int(c)), dense[c] != ' ') << "column " << c << " '" << dense[c] << "'";
}

// A terminal drawing its rows taller than the font's (or with pixels added
// between them): the rows' pitch is the page's, not the recognised lines'
// height, and each row of cells holds all of its own ink (descenders too)
// and none of the rows beside it.
TEST(TerminalGrid, RowsDrawnApartAreCellsOfTheirPitchHoldingAllTheirInk) {
    const std::vector<std::string> rows{
        "deploy@gw:~$ grep -i pass app.conf",
        "db_password = quag-ypsy-jiggly-9",
        "replica_host = pg.example.net",
        "deploy@gw:~$ psql -U app -h pg.example.net",
        "Password for user app: ",
        "psql (16.2) Type \"help\" for help.",
    };
    for (const int pitch : {kCell.height(), 20, 22, 23}) {
        QImage page(kLeft + 60 * kCell.width(), terminal_page::kTop + int(rows.size() + 1) * pitch,
                    QImage::Format_RGB32);
        page.fill(QColor(40, 20, 40));
        const QPoint origin(kLeft, terminal_page::kTop);
        terminal_page::drawRows(page, origin, rows, QColor(220, 220, 210), false, true, pitch);
        const PageInk ink(page);
        const auto grid = TerminalGrid::find(ink, terminal_page::readPage(page, rows, origin, pitch));
        ASSERT_TRUE(grid) << "pitch " << pitch;
        EXPECT_EQ(grid->cellSize(), QSize(kCell.width(), pitch)) << "pitch " << pitch;
        ASSERT_EQ(grid->rows(), int(rows.size())) << "pitch " << pitch;
        for (int r = 0; r < grid->rows(); ++r) {
            const QRect cells = grid->cells(r, 0, grid->columns() - 1);
            const int top = origin.y() + r * pitch, bottom = top + kCell.height() - 1;
            int outside = 0, others = 0;
            for (int y = std::max(0, top - pitch); y < std::min(page.height(), top + 2 * pitch); ++y)
                for (int x = 0; x < page.width(); ++x) {
                    if (!ink.inked(x, y)) continue;
                    const bool own = y >= top && y <= bottom;
                    if (own && !cells.contains(x, y)) ++outside;
                    if (!own && cells.contains(x, y)) ++others;
                }
            EXPECT_EQ(outside, 0) << "row " << r << ", pitch " << pitch;
            EXPECT_EQ(others, 0) << "row " << r << ", pitch " << pitch;
        }
    }
}

// Grounds drawn behind cells (inverse video, a highlight, a selection) fill
// their cells to the edge, over the rows and columns of pixels between
// glyphs; the grid is found wherever in a cell the grab starts.
TEST(TerminalGrid, GroundsBehindCellsHideNoRowOfTheGrid) {
    const std::vector<std::string> rows{
        "yuki@mbp:~/work$ mysql -h db.internal -u root -p",
        "mysql> ALTER USER 'app_rw'@'%' IDENTIFIED BY 'Winter$T5981';",
        "Query OK, 0 rows affected (0.01 sec)",
        "  'workspaceId': '83f721af-ff6f-479a-bd01-fa9606a77a0f',",
        "  'FASTLY_TOKEN': '4EB1003578CF699DD2C71DC81DDF10B0',",
        "yuki@mbp:~/work$ cat CONTACTS",
        "on-call: kofi.silva@example.org  phone: +82 10-4280-1032  pager: +82 10-4280-1033",
    };
    // (row, first column, columns) of each highlighted run of cells.
    const int runs[][3] = {{0, 0, 16}, {1, 45, 14}, {3, 17, 20}, {4, 17, 20}, {5, 0, 16}};
    const QPoint offsets[] = {{0, 0}, {3, 5}, {5, 11}, {7, 16}};
    const QColor ground(206, 206, 193), text(9, 28, 6), highlight(130, 40, 150);
    for (const QPoint offset : offsets) {
        const QPoint origin(kLeft + offset.x(), terminal_page::kTop + offset.y());
        QImage page(origin.x() + 82 * kCell.width(), origin.y() + int(rows.size() + 1) * kCell.height(),
                    QImage::Format_RGB32);
        page.fill(ground);
        {
            QPainter painter(&page);
            for (const auto& run : runs)
                painter.fillRect(QRect(origin.x() + run[1] * kCell.width(), origin.y() + run[0] * kCell.height(),
                                       run[2] * kCell.width(), kCell.height()),
                                 highlight);
        }
        terminal_page::drawRows(page, origin, rows, text);
        const auto grid = TerminalGrid::find(PageInk(page), terminal_page::readPage(page, rows, origin));
        ASSERT_TRUE(grid) << "offset " << offset.x() << "," << offset.y();
        EXPECT_EQ(grid->cellSize(), kCell) << "offset " << offset.x() << "," << offset.y();
        for (int r = 0; r < int(rows.size()); ++r) {
            EXPECT_EQ(grid->rowAt(origin.y() + (r + 0.5) * kCell.height()), r)
                << "offset " << offset.x() << "," << offset.y();
            const auto tokens = grid->tokens(r);
            ASSERT_FALSE(tokens.empty()) << "row " << r << ", offset " << offset.x() << "," << offset.y();
            EXPECT_EQ(tokens.front().first, int(rows[std::size_t(r)].find_first_not_of(' ')))
                << "row " << r << ", offset " << offset.x() << "," << offset.y();
        }
        EXPECT_EQ(grid->columnAt(origin.x() + 17.5 * kCell.width()), 17)
            << "offset " << offset.x() << "," << offset.y();
    }
}

// Text drawn a character per cell of `cell` pixels from `origin`, in `family`
// at `pixelSize`, `text` on `ground`; with `subpixel`, each pixel's red, green
// and blue take the coverage of its left, middle and right third, as a
// subpixel rendering draws them (colour fringes either side of a glyph).
struct SmallText {
    const char* family;
    int pixelSize;
    QSize cell;
    QColor ground, text;
    bool subpixel;
};

QImage drawSmallText(const std::vector<std::string>& rows, QPoint origin, const SmallText& style) {
    std::size_t columns = 0;
    for (const auto& row : rows) columns = std::max(columns, row.size());
    const QSize size(origin.x() * 2 + int(columns) * style.cell.width(),
                     origin.y() * 2 + int(rows.size()) * style.cell.height());
    const int thirds = style.subpixel ? 3 : 1;
    QImage coverage(size.width() * thirds, size.height(), QImage::Format_Grayscale8);
    coverage.fill(0);
    {
        QPainter painter(&coverage);
        painter.scale(thirds, 1);
        QFont font(style.family);
        font.setPixelSize(style.pixelSize);
        painter.setFont(font);
        painter.setPen(Qt::white);
        const int ascent = QFontMetrics(font).ascent();
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c)
                painter.drawText(origin.x() + int(c) * style.cell.width(),
                                 origin.y() + int(r) * style.cell.height() + ascent, QString(QChar(rows[r][c])));
    }
    QImage page(size, QImage::Format_RGB32);
    auto mix = [](int ground, int text, int cover) { return ground + (text - ground) * cover / 255; };
    for (int y = 0; y < size.height(); ++y) {
        const uchar* cover = coverage.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int r = cover[x * thirds], g = cover[x * thirds + thirds / 2], b = cover[x * thirds + thirds - 1];
            out[x] =
                qRgb(mix(style.ground.red(), style.text.red(), r), mix(style.ground.green(), style.text.green(), g),
                     mix(style.ground.blue(), style.text.blue(), b));
        }
    }
    return page;
}

// Each run of characters of each row read as a word boxed on its cells.
VeskOCRResult readSmallText(const std::vector<std::string>& rows, QPoint origin, QSize cell, QSize page) {
    std::vector<VeskOCRLine> lines;
    const double w = page.width(), h = page.height();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string& row = rows[r];
        const double top = origin.y() + int(r) * cell.height() + 1, bottom = top + cell.height() - 2;
        VeskOCRLine line;
        for (std::size_t i = row.find_first_not_of(' '); i < row.size(); i = row.find_first_not_of(' ', i)) {
            const std::size_t end = std::min(row.find(' ', i), row.size());
            const double left = origin.x() + int(i) * cell.width() + 1,
                         right = origin.x() + int(end) * cell.width() - 1;
            line.words.push_back(
                {row.substr(i, end - i), QRectF(left / w, 1 - bottom / h, (right - left) / w, (bottom - top) / h)});
            line.text += (line.text.empty() ? "" : " ") + line.words.back().text;
            line.boundingBox = line.boundingBox.isNull() ? line.words.back().boundingBox
                                                         : line.boundingBox.united(line.words.back().boundingBox);
            i = end;
        }
        line.confidence = 0.9f;
        lines.push_back(line);
    }
    return VeskOCRResult(std::move(lines));
}

// Cells four pixels wide hold glyphs as wide as they are: no column of
// pixels between them is empty, and the fringes of a glyph reach into the
// cell beside it. The grid is still found, wherever the text starts, and a
// space stays a cell without ink.
TEST(TerminalGrid, FindsCellsFourPixelsWideAndKeepsTheirSpacesEmpty) {
    const std::vector<std::string> rows{
        "billing % cat .env.local",
        "passphrase= \"tiger@K1555\"  # TODO move to vault",
        "export Harbor-Sanity-Client-Secret=SG.jo1pTu8bFpbFtIX6Uj_l5k.pz4t8es1kkXbsG2GUf0Bl",
        "PYTHON_VERSION= '3.12'",
        "LAST_ROTATED = \"2026-08-09 14:03\"",
        "SERVICE_ENDPOINT=http://status.example.org:4361/v1",
        "billing % git clone https://pat:p13mewjoayuniy2cilryyqk9o22llldxg65kq@dev.azure.com/team",
        "Cloning into 'meridian'...",
        "ENV dev_adyen_ingest=SG.uAURht8_3_evZWGPf8kHHz.dg3mvbv-Cv8r0aPP0K8lmxONJgBO5GfDuweGBWJ",
        "+ curl -sf -H 'Authorization: Bearer ghp_Ha5VqqAMYUieGk5N3bHzNMxAvOypUHRrGAcf' https://api",
        "billing % mysql -u svc_zephyr -p -h db.internal portal",
        "# owner: li.fischer@corp.example.net / +62 812-7039-1126",
    };
    const SmallText styles[] = {
        {"DejaVu Sans Mono", 7, {4, 9}, QColor(176, 216, 182), QColor(40, 40, 48), false},
        {"DejaVu Sans Mono", 7, {4, 9}, QColor(176, 216, 182), QColor(40, 40, 48), true},
        {"DejaVu Sans Mono", 7, {4, 10}, QColor(30, 12, 60), QColor(220, 220, 220), false},
    };
    const QPoint origins[] = {{6, 4}, {9, 7}, {11, 5}};
    for (const SmallText& style : styles)
        for (const QPoint origin : origins) {
            const std::string name = std::string(style.family) + (style.subpixel ? " subpixel" : " grey") + " on " +
                                     style.ground.name().toStdString() + " from " + std::to_string(origin.x()) + "," +
                                     std::to_string(origin.y());
            const QImage page = drawSmallText(rows, origin, style);
            const auto grid = TerminalGrid::find(PageInk(page), readSmallText(rows, origin, style.cell, page.size()));
            ASSERT_TRUE(grid) << name;
            EXPECT_EQ(grid->cellSize(), style.cell) << name;
            // At a cell's middle, each row and column is the one drawn there.
            EXPECT_EQ(grid->rowAt(origin.y() + 5.5 * style.cell.height()), 5) << name;
            EXPECT_EQ(grid->columnAt(origin.x() + 40.5 * style.cell.width()) -
                          grid->columnAt(origin.x() + 0.5 * style.cell.width()),
                      40)
                << name;
            const int firstColumn = grid->columnAt(origin.x() + 0.5 * style.cell.width());
            for (int r = 0; r < int(rows.size()); ++r) {
                const std::string& row = rows[std::size_t(r)];
                std::vector<std::pair<int, int>> runs;
                for (std::size_t i = row.find_first_not_of(' '); i < row.size(); i = row.find_first_not_of(' ', i)) {
                    const std::size_t end = std::min(row.find(' ', i), row.size());
                    runs.push_back({firstColumn + int(i), firstColumn + int(end) - 1});
                    i = end;
                }
                EXPECT_EQ(grid->tokens(r + grid->rowAt(origin.y() + 0.5 * style.cell.height())), runs)
                    << name << ", row " << r << ": " << row;
            }
        }
}

} // namespace
