// A terminal page's characters voted on by their ink: a cell read as a
// character drawn otherwise on the page takes what its look-alike cells
// read as, also in a word read with a character more or fewer than its
// cells; characters read right stay, confusable ones ("Q" and "O", "l" and
// "1") included.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "GlimraCore/Privacy/SmartPrivacyRedactor.hpp"
#include "GlimraCore/Privacy/TerminalGlyphs.hpp"
#include "GlimraCore/Privacy/TerminalGrid.hpp"
#include "GlimraCore/Privacy/TerminalPageFixture.hpp"
#include "GlimraTestPaths.hpp"

namespace {

using glimra::privacy::PageInk;
using glimra::privacy::readByGlyphs;
using glimra::privacy::TerminalGrid;
using terminal_page::drawPage;
using terminal_page::kCell;
using terminal_page::kLeft;
using terminal_page::kTop;
using terminal_page::lineOf;
using terminal_page::readPage;
using terminal_page::scanRead;

const std::vector<std::string> kRows{
    "contact: jane.doe@example.com  phone: +1 415 555 0132",
    "NIGHTLY_BUILD_BOT=li.novak@acme-corp.example",
    "LOG_LEVEL=debug",
    "QUEUE_DSN=OQO0Oo l1I| S5 B8 g9q rn m",
    "STAGING_HOST=api.staging.example.org",
    "BILLING_RABBIT_PUSH=\"IpqbtVLl9LziA6ACnpPMNs2dIyV9lb4WI7IqTf4IYBSMZV/wWc4eZQ==\"",
};

// The page with no other "@" on it.
std::vector<std::string> loneRows() {
    std::vector<std::string> rows = kRows;
    rows[0] = "contact: jane.doe at example.com  phone: +1 415 555 0132";
    return rows;
}

std::vector<std::string> textsOf(const VeskOCRResult& result) {
    std::vector<std::string> texts;
    for (const auto& line : result.lines) {
        texts.push_back(line.text);
        for (const auto& word : line.words) texts.push_back("  " + word.text);
    }
    return texts;
}

TEST(TerminalGlyphs, ACellReadAsALetterDrawnOtherwiseTakesWhatItsLookAlikesRead) {
    const QImage page = drawPage(kRows);
    std::vector<std::string> misread = kRows;
    misread[1] = "NIGHTLY_BUILD_BOT=li.novakgacme-corp.example";
    // The "=" read as "<", a "1" put in and "Q==" read as "0--".
    misread[5] = "BILLING_RABBIT_PUSH<\"IpqbtVLl9LziA6ACnpPMNs2dIyV9l1b4WI7IqTf4IYBSMZV/wWc4eZ0--\"";
    const VeskOCRResult read = [&] {
        VeskOCRResult r = readPage(page, misread);
        // Its box reaching well into the row above.
        QRectF& box = r.lines[5].words[0].boundingBox;
        box.setBottom(box.bottom() + 0.4 * kCell.height() / page.height());
        r.lines[5].boundingBox = box;
        return r;
    }();
    const auto grid = TerminalGrid::find(PageInk(page), read);
    ASSERT_TRUE(grid);
    const auto voted = readByGlyphs(*grid, PageInk(page), {read});
    ASSERT_EQ(voted.size(), 1u);
    EXPECT_EQ(voted[0].lines[1].text, kRows[1]);
    EXPECT_EQ(voted[0].lines[1].words.front().text, kRows[1]);
    EXPECT_EQ(voted[0].lines[5].text, kRows[5]);
    // Where its cells are.
    const double rowTop = 1.0 - double(kTop + 5 * kCell.height()) / page.height();
    EXPECT_LE(voted[0].lines[5].boundingBox.bottom(), rowTop + 1e-9);
    EXPECT_LE(voted[0].lines[5].words[0].boundingBox.bottom(), rowTop + 1e-9);
    // The real "g"s, and every other line, as read.
    for (const std::size_t r : {0u, 2u, 3u, 4u}) EXPECT_EQ(voted[0].lines[r].text, read.lines[r].text);

    // With no cell drawn like it read right, the cell is no "g" all the same.
    const std::vector<std::string> lone = loneRows();
    const QImage lonePage = drawPage(lone);
    std::vector<std::string> loneMisread = lone;
    loneMisread[1] = misread[1];
    const VeskOCRResult loneRead = readPage(lonePage, loneMisread);
    const auto loneGrid = TerminalGrid::find(PageInk(lonePage), loneRead);
    ASSERT_TRUE(loneGrid);
    const auto loneVoted = readByGlyphs(*loneGrid, PageInk(lonePage), {loneRead});
    EXPECT_EQ(QString::fromStdString(loneVoted[0].lines[1].text),
              QString::fromStdString(kRows[1]).replace(u'@', QChar(glimra::privacy::kUnknownCharacter)));
    for (const std::size_t r : {0u, 2u, 3u, 4u}) EXPECT_EQ(loneVoted[0].lines[r].text, loneRead.lines[r].text);
}

TEST(TerminalGlyphs, ACellReadAlikeWhereverItStandsAmongPlainLettersIsNotThatLetter) {
    // Every "@" of the page read as "g", the page's real "g"s drawn otherwise.
    std::vector<std::string> rows = kRows;
    rows[4] = "owners: ana.berg@example.org, li.novak@example.org";
    const QImage page = drawPage(rows);
    std::vector<std::string> misread = rows;
    for (auto& row : misread) std::replace(row.begin(), row.end(), '@', 'g');
    const VeskOCRResult read = readPage(page, misread);
    const auto grid = TerminalGrid::find(PageInk(page), read);
    ASSERT_TRUE(grid);
    const auto voted = readByGlyphs(*grid, PageInk(page), {read});
    const QString unknown(QChar(glimra::privacy::kUnknownCharacter));
    for (const char* address : {"jane.doe@example.com", "li.novak@acme-corp.example", "ana.berg@example.org,"})
        EXPECT_TRUE(std::any_of(voted[0].lines.begin(), voted[0].lines.end(), [&](const VeskOCRLine& line) {
            return QString::fromStdString(line.text).contains(QString(address).replace(u'@', unknown));
        })) << address;
    EXPECT_EQ(voted[0].lines[2].text, read.lines[2].text);

    // A word in bold, its letters all drawn otherwise, keeps what it was read as.
    QImage bold = drawPage(std::vector<std::string>(rows.size()));
    terminal_page::drawRows(bold, QPoint(kLeft, kTop), {rows[0], rows[1], rows[2], rows[3]}, QColor(28, 28, 32));
    terminal_page::drawRows(bold, QPoint(kLeft, kTop + 4 * kCell.height()), {"gregg biggs"}, QColor(28, 28, 32), true);
    std::vector<std::string> boldRows{misread[0], misread[1], misread[2], misread[3], "gregg biggs"};
    const VeskOCRResult boldRead = readPage(bold, boldRows);
    const auto boldGrid = TerminalGrid::find(PageInk(bold), boldRead);
    ASSERT_TRUE(boldGrid);
    const QString boldVoted =
        QString::fromStdString(readByGlyphs(*boldGrid, PageInk(bold), {boldRead})[0].lines[4].text);
    ASSERT_EQ(boldVoted.size(), 11);
    for (const int at : {0, 3, 4, 8, 9}) EXPECT_EQ(boldVoted[at], u'g') << boldVoted.toStdString();
}

TEST(TerminalGlyphs, CharactersReadRightStayAsTheyAre) {
    const QImage page = drawPage(kRows);
    const VeskOCRResult read = readPage(page, kRows);
    const auto grid = TerminalGrid::find(PageInk(page), read);
    ASSERT_TRUE(grid);
    // Two readings that agree but for a "=" read twice, once more than its cells.
    VeskOCRResult longer = read;
    longer.lines[2] = lineOf(page, 2, {{"LOG_LEVEL==debug", 0, 14}});
    const auto voted = readByGlyphs(*grid, PageInk(page), {read, longer});
    EXPECT_EQ(textsOf(voted[0]), textsOf(read));
    EXPECT_EQ(textsOf(voted[1]), textsOf(read));
}

TEST(TerminalGlyphs, ALetterInAnotherColourIsTheSameLetter) {
    // A prompt in grey over rows in the default colour, its letters drawn
    // far fainter than theirs but in the same shapes.
    const std::string prompt = "tomas@laptop:~/src/api$ git push origin fix-login";
    const std::vector<std::string> rows{prompt, "To gitlab.com:acme/web.git", prompt, prompt,
                                        "bf8033c..546701f  fix-login -> fix-login"};
    QImage page = drawPage(std::vector<std::string>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        terminal_page::drawRows(page, QPoint(kLeft, kTop + int(r) * kCell.height()), {rows[r]},
                                r == 0 ? QColor(128, 128, 128) : QColor(28, 28, 32));
    const VeskOCRResult read = readPage(page, rows);
    const auto grid = TerminalGrid::find(PageInk(page), read);
    ASSERT_TRUE(grid);
    EXPECT_EQ(textsOf(readByGlyphs(*grid, PageInk(page), {read})[0]), textsOf(read));
}

TEST(TerminalGlyphs, AnEmptyCellIsASpaceWhateverItWasReadAs) {
    std::vector<std::string> rows = kRows;
    rows.push_back("PYPI_UPLOAD: sk_live_g4NNSaiZZ30HFvfwiMq44NY4");
    rows.push_back("SKILLS=kiwi,give,live,sky");
    const QImage page = drawPage(rows);
    VeskOCRResult read = readPage(page, rows);
    // Read over the empty cell after ":" as one word, with a "-" put in
    // after the "_", so it has a character for each of its cells.
    read.lines[6] = lineOf(page, 6, {{"PYPI_UPLOAD:sk_live_-g4NNSaiZZ30HFvfwiMq44NY4", 0, 44}});
    const auto grid = TerminalGrid::find(PageInk(page), read);
    ASSERT_TRUE(grid);
    const auto voted = readByGlyphs(*grid, PageInk(page), {read});
    EXPECT_EQ(voted[0].lines[6].text, rows[6]);
    ASSERT_EQ(voted[0].lines[6].words.size(), 2u);
    EXPECT_EQ(voted[0].lines[6].words[1].text, "sk_live_g4NNSaiZZ30HFvfwiMq44NY4");
    EXPECT_NEAR(voted[0].lines[6].words[1].boundingBox.left(), grid->box(6, 13, 44, page.size()).left(), 1e-9);
}

TEST(TerminalGlyphs, ALineWhoseCellsHoldNoInkKeepsItsPlace) {
    std::vector<std::string> rows = kRows;
    // A row whose ink the grid does not see (a ground of its own taken for a bar), as read.
    rows[3] = "";
    const QImage page = drawPage(rows);
    VeskOCRResult read = readPage(page, rows);
    read.lines.insert(read.lines.begin() + 3, lineOf(page, 3, {{"Vmsu/lKDhD1YmoMf00zKEV", 0, 21}}));
    const auto grid = TerminalGrid::find(PageInk(page), read);
    ASSERT_TRUE(grid);
    const auto voted = readByGlyphs(*grid, PageInk(page), {read});
    ASSERT_EQ(voted[0].lines[3].text, "");
    EXPECT_EQ(voted[0].lines[3].boundingBox, read.lines[3].boundingBox) << "the row its ink lies on, not none";
}

TEST(TerminalGlyphs, AWordWhoseBoxLiesInAnotherRowIsLeftAsItIs) {
    const QImage page = drawPage(kRows);
    VeskOCRResult read = readPage(page, kRows);
    // "LOG_LEVEL" read as "LOG", "'" and "LEVEL=debug", the "'" boxed a row up
    // (over the "H" of "NIGHTLY").
    read.lines[2] = lineOf(page, 2, {{"LOG", 0, 2}, {"'", 3, 3}, {"LEVEL=debug", 4, 14}});
    QRectF& quote = read.lines[2].words[1].boundingBox;
    quote.translate(0, double(kCell.height()) / page.height());
    const auto grid = TerminalGrid::find(PageInk(page), read);
    ASSERT_TRUE(grid);
    const auto voted = readByGlyphs(*grid, PageInk(page), {read});
    ASSERT_EQ(voted[0].lines[2].words.size(), 3u);
    EXPECT_EQ(voted[0].lines[2].words[1].text, "'");
    EXPECT_EQ(voted[0].lines[2].words[1].boundingBox, quote);
}

// Ten rows of a real urxvt in Terminus 12 px (6×12 cells from pixel 4, 0):
// each glyph keeps off its cell's first pixel column and draws in its last,
// where "c", "d" and "o" differ.
const std::vector<std::string> kUrxvtRows{
    "Cloning into 'ledger'...",
    "infra % git clone https://gitlab.com/acme/tundra.git",
    "infra % cat ~/.config/pip/pip.conf",
    "[global]",
    "extra-index-url = https://ci:summer-Y6029@pypi.example.com/simple",
    "trusted-host = pypi.example.com",
    "infra % kubectl get secret app-secrets -o jsonpath='{.data.plaid_bearer}' | base64 -d; echo",
    "b7e9e543fd1169d4127c94b40385d3ee0f65c9c7",
    "infra % cat certs/tls.key",
    "-----BEGIN EC PRIVATE KEY-----",
};
constexpr QSize kUrxvtCell(6, 12);
constexpr QPoint kUrxvtOrigin(4, 0);

QImage urxvtRows() {
    return QImage(QStringLiteral(GLIMRA_TEST_SOURCE_DIR "/tests/fixtures/terminus-12-urxvt-rows.png"))
        .convertToFormat(QImage::Format_RGB32);
}

// `rows` of the urxvt picture read a word per run of characters; `pieces`
// replace a row's words (text, first and last cell).
VeskOCRResult readUrxvt(const QImage& page, const std::vector<std::string>& rows,
                        const std::map<std::size_t, std::vector<terminal_page::Piece>>& pieces = {}) {
    const double w = page.width(), h = page.height();
    auto box = [&](std::size_t row, int first, int last) {
        const double left = kUrxvtOrigin.x() + first * kUrxvtCell.width() + 1;
        const double right = kUrxvtOrigin.x() + (last + 1) * kUrxvtCell.width() - 1;
        const double top = kUrxvtOrigin.y() + double(row) * kUrxvtCell.height() + 2, bottom = top + 9;
        return QRectF(left / w, 1.0 - bottom / h, (right - left) / w, (bottom - top) / h);
    };
    std::vector<VeskOCRLine> lines;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<terminal_page::Piece> words;
        if (const auto given = pieces.find(r); given != pieces.end()) words = given->second;
        for (std::size_t i = 0; !pieces.count(r) && i < rows[r].size();) {
            if (rows[r][i] == ' ') {
                ++i;
                continue;
            }
            const std::size_t end = std::min(rows[r].find(' ', i), rows[r].size());
            words.push_back({rows[r].substr(i, end - i), int(i), int(end) - 1});
            i = end;
        }
        VeskOCRLine line;
        for (const auto& word : words) {
            line.text += (line.text.empty() ? "" : " ") + word.text;
            line.words.push_back({word.text, box(r, word.first, word.last)});
            line.boundingBox = line.boundingBox.isNull() ? line.words.back().boundingBox
                                                         : line.boundingBox.united(line.words.back().boundingBox);
        }
        lines.push_back(std::move(line));
    }
    return VeskOCRResult(std::move(lines));
}

// The urxvt picture with the cells from `first` to `last` of `rows` on a
// ground of their own, as a highlighter draws a token's.
QImage withCellGrounds(QImage page, const std::vector<int>& rows, int first, int last) {
    const QRgb ground = page.pixel(page.width() - 1, page.height() - 1);
    for (const int row : rows)
        for (int y = kUrxvtOrigin.y() + row * kUrxvtCell.height();
             y < std::min(page.height(), kUrxvtOrigin.y() + (row + 1) * kUrxvtCell.height()); ++y)
            for (int x = kUrxvtOrigin.x() + first * kUrxvtCell.width();
                 x < kUrxvtOrigin.x() + (last + 1) * kUrxvtCell.width(); ++x)
                if (page.pixel(x, y) == ground) page.setPixel(x, y, qRgb(70, 90, 160));
    return page;
}

// The urxvt picture with `rows` in bold as a core font draws it: each
// glyph drawn again a pixel to the right, into the next cell's first column.
QImage withRowsInBold(QImage page, const std::vector<int>& rows) {
    const QRgb ground = page.pixel(page.width() - 1, page.height() - 1);
    for (const int row : rows)
        for (int y = kUrxvtOrigin.y() + row * kUrxvtCell.height();
             y < std::min(page.height(), kUrxvtOrigin.y() + (row + 1) * kUrxvtCell.height()); ++y)
            for (int x = page.width() - 1; x > kUrxvtOrigin.x(); --x)
                if (page.pixel(x - 1, y) != ground) page.setPixel(x, y, page.pixel(x - 1, y));
    return page;
}

TEST(TerminalGlyphs, GlyphsThatDifferInTheirCellsLastColumnStayApart) {
    const QImage plain = urxvtRows();
    ASSERT_FALSE(plain.isNull());
    // Also beside rows whose cells lie on a ground of their own, which fills
    // their first columns, or rows in bold, whose glyphs reach into them:
    // the rows around them are read as before.
    const std::vector<int> grounded{3, 8, 9};
    for (const QImage& page : {plain, withCellGrounds(plain, grounded, 0, 40), withRowsInBold(plain, grounded)}) {
        const bool changed = page != plain;
        const VeskOCRResult read = readUrxvt(page, kUrxvtRows);
        const auto grid = TerminalGrid::find(PageInk(page), read);
        ASSERT_TRUE(grid);
        ASSERT_EQ(grid->cellSize(), kUrxvtCell);
        const auto voted = readByGlyphs(*grid, PageInk(page), {read});
        // A letter after a space or at a row's start lost its first column of
        // pixels (urxvt draws the space over it) and may look like no other on
        // the page: it may be unnamed, never another character.
        int unnamed = 0;
        for (std::size_t r = 0; r < kUrxvtRows.size(); ++r) {
            if (changed && std::count(grounded.begin(), grounded.end(), int(r))) continue;
            const QString expected = QString::fromStdString(kUrxvtRows[r]);
            QString text = QString::fromStdString(voted[0].lines[r].text);
            ASSERT_EQ(text.size(), expected.size()) << "row " << r;
            for (int i = 0; i < text.size(); ++i)
                if (text[i] == QChar(glimra::privacy::kUnknownCharacter) && (i == 0 || expected[i - 1] == u' ')) {
                    text[i] = expected[i];
                    ++unnamed;
                }
            EXPECT_EQ(text.toStdString(), expected.toStdString()) << "row " << r;
        }
        EXPECT_LE(unnamed, 3);
    }
}

TEST(TerminalGlyphs, ALongWordReadWithManyCharactersPutInIsReadAsItsCells) {
    const QImage page = urxvtRows();
    ASSERT_FALSE(page.isNull());
    // Four "_" put in and an "m" read as "n": four characters more than its 47 cells.
    const std::string misread = "https:_//ci:_summer-Y6029_@pypi.exanple.com_/simple";
    std::vector<std::string> rows = kUrxvtRows;
    rows[4] = "extra-index-url = " + misread;
    const VeskOCRResult read =
        readUrxvt(page, rows, {{4, {{"extra-index-url", 0, 14}, {"=", 16, 16}, {misread, 18, 64}}}});
    const auto grid = TerminalGrid::find(PageInk(page), read);
    ASSERT_TRUE(grid);
    const auto voted = readByGlyphs(*grid, PageInk(page), {read});
    EXPECT_EQ(voted[0].lines[4].text, kUrxvtRows[4]);
}

TEST(TerminalGlyphs, AGlyphVotedASignOutsideAsciiIsTheAsciiSignItAlsoReadAs) {
    const QImage page = drawPage(kRows);
    // Four of the seven "=" read as "»" (the first word of rows 1 to 4), the other three right.
    VeskOCRResult read = readPage(page, kRows);
    for (std::size_t r = 1; r <= 4; ++r) {
        VeskOCRWord& word = read.lines[r].words.front();
        word.text = QString::fromStdString(word.text).replace(u'=', u'\u00bb').toStdString();
        read.lines[r].text = QString::fromStdString(read.lines[r].text).replace(u'=', u'\u00bb').toStdString();
    }
    const auto grid = TerminalGrid::find(PageInk(page), read);
    ASSERT_TRUE(grid);
    const auto voted = readByGlyphs(*grid, PageInk(page), {read});
    for (std::size_t r = 1; r < kRows.size(); ++r) EXPECT_EQ(voted[0].lines[r].text, kRows[r]) << "row " << r;
}

// `read` with `to` put for every `from` in the first word of each of `rows`.
void misreadFirstWords(VeskOCRResult& read, const std::vector<std::size_t>& rows, char16_t from, char16_t to) {
    for (const std::size_t r : rows) {
        VeskOCRWord& word = read.lines[r].words.front();
        word.text = QString::fromStdString(word.text).replace(QChar(from), QChar(to)).toStdString();
        read.lines[r].text = QString::fromStdString(read.lines[r].text).replace(QChar(from), QChar(to)).toStdString();
    }
}

TEST(TerminalGlyphs, ASignOutsideAsciiReadOnceIsNoCharacterTheVoteCanTell) {
    // The only "{" of the page read as "£": no other cell tells what it is.
    std::vector<std::string> rows = kRows;
    rows.push_back("staff:{SHA}6vk+uaUmPB7uTbm6RbMyuVw9C+E=");
    const QImage page = drawPage(rows);
    VeskOCRResult read = readPage(page, rows);
    misreadFirstWords(read, {6}, u'{', u'\u00a3');
    const auto grid = TerminalGrid::find(PageInk(page), read);
    ASSERT_TRUE(grid);
    const auto voted = readByGlyphs(*grid, PageInk(page), {read});
    EXPECT_EQ(QString::fromStdString(voted[0].lines[6].text),
              QString::fromStdString(rows[6]).replace(u'{', QChar(glimra::privacy::kUnknownCharacter)));
    // Read so on three cells, it is a character the page prints.
    rows[6] = "price {12} {40} {7}";
    const QImage pounds = drawPage(rows);
    VeskOCRResult poundsRead = readPage(pounds, rows);
    for (VeskOCRWord& word : poundsRead.lines[6].words)
        word.text = QString::fromStdString(word.text).replace(u'{', QChar(0x00a3)).toStdString();
    poundsRead.lines[6].text = QString::fromStdString(rows[6]).replace(u'{', QChar(0x00a3)).toStdString();
    const auto poundsGrid = TerminalGrid::find(PageInk(pounds), poundsRead);
    ASSERT_TRUE(poundsGrid);
    EXPECT_EQ(readByGlyphs(*poundsGrid, PageInk(pounds), {poundsRead})[0].lines[6].text, poundsRead.lines[6].text);
}

TEST(TerminalGlyphs, ALetterInAnotherStyleVotedASignOutsideAsciiIsTheLetterItAlsoReadAs) {
    // Four "V"s in bold, one of them read as "¥"; the page's plain "V"s are more.
    std::vector<std::string> rows = kRows;
    rows[2] = "VOLUME=/srv/VV LEVEL=V";
    QImage page = drawPage(rows);
    const std::string boldRow = "> VVVV";
    terminal_page::drawRows(page, QPoint(kLeft, kTop + int(rows.size()) * kCell.height()), {boldRow},
                            QColor(28, 28, 32), true);
    rows.push_back(boldRow);
    std::vector<std::string> misread = rows;
    misread.back() = "> V\u00a5VV";
    VeskOCRResult read = readPage(page, misread);
    const auto grid = TerminalGrid::find(PageInk(page), read);
    ASSERT_TRUE(grid);
    const auto voted = readByGlyphs(*grid, PageInk(page), {read});
    EXPECT_EQ(voted[0].lines.back().text, boldRow);
    EXPECT_EQ(voted[0].lines[2].text, rows[2]);
}

// Whether a finding of `report` covers a pixel of `row`.
bool coversRow(const PrivacyRedactionReport& report, const QImage& page, int row) {
    const double middle = (kTop + (row + 0.5) * kCell.height()) / page.height();
    return std::any_of(report.findings.begin(), report.findings.end(), [&](const SensitiveFinding& f) {
        return f.normalizedTopLeftRect.minY() < middle && f.normalizedTopLeftRect.maxY() > middle;
    });
}

TEST(TerminalGlyphs, AGlyphWhoseStrokesAreDrawnALittleFainterIsTheSameGlyph) {
    // The value's opening quote read as "‘", its top pixels a fifth fainter
    // than the page's other quotes (stretched faint ink beside another ground).
    std::vector<std::string> rows = kRows;
    rows[2] = "define('DB_HOST', 'mysql.internal');";
    rows[3] = "define('DB_PASSWORD', 'tiger.stone.49');";
    QImage page = drawPage(rows);
    const QRect quote(kLeft + 22 * kCell.width(), kTop + 3 * kCell.height(), kCell.width(), kCell.height());
    int inkTop = quote.bottom();
    for (int y = quote.top(); y <= quote.bottom(); ++y)
        for (int x = quote.left(); x <= quote.right(); ++x)
            if (qGray(page.pixel(x, y)) < 128) inkTop = std::min(inkTop, y);
    for (int y = inkTop; y < inkTop + 2; ++y)
        for (int x = quote.left(); x <= quote.right(); ++x) {
            const int grey = qGray(page.pixel(x, y)), fainter = 255 - (255 - grey) * 4 / 5;
            if (grey < 128) page.setPixel(x, y, qRgb(fainter, fainter, fainter));
        }
    std::vector<std::string> misread = rows;
    misread[3] = "define('DB_PASSWORD', \u2018tiger.stone.49');";
    const VeskOCRResult read = readPage(page, misread);
    const auto grid = TerminalGrid::find(PageInk(page), read);
    ASSERT_TRUE(grid);
    EXPECT_EQ(readByGlyphs(*grid, PageInk(page), {read})[0].lines[3].text, rows[3]);
    EXPECT_TRUE(coversRow(scanRead(page, read), page, 3));
    EXPECT_FALSE(coversRow(scanRead(page, read), page, 2));
}

TEST(TerminalGlyphs, AnAddressWhoseAtSignReadAsALetterIsCovered) {
    // With the page's other "@" read right, and with none on the page.
    for (const auto& rows : {kRows, loneRows()}) {
        const QImage page = drawPage(rows);
        std::vector<std::string> misread = rows;
        misread[1] = "NIGHTLY_BUILD_BOT=li.novakgacme-corp.example";
        const auto report = scanRead(page, misread);
        const double rowMiddle = (kTop + 1.5 * kCell.height()) / page.height();
        const double at = (kLeft + 26.5 * kCell.width()) / page.width();
        const bool covered =
            std::any_of(report.findings.begin(), report.findings.end(), [&](const SensitiveFinding& f) {
                const GlimraRect& r = f.normalizedTopLeftRect;
                return f.category == SensitiveDataCategory::email && r.minY() < rowMiddle && r.maxY() > rowMiddle &&
                       r.minX() < at && r.maxX() > at;
            });
        EXPECT_TRUE(covered) << rows[0];
        // The host name with its real "g"s is left alone.
        EXPECT_FALSE(coversRow(report, page, 4));
    }
}

TEST(TerminalGlyphs, AnAddressReadRightOnARowTheVoteMisreadsIsCovered) {
    // The page's "@"s read as "G" and its dots as commas but on one row,
    // which the vote reads as the rest do.
    const std::vector<std::string> rows{
        "ines@wsl:~/svc$ cd ../api.v2",       "ines@wsl:~/api.v2$ make docs.all", "ines@wsl:~/api.v2$ cat OWNERS",
        "# owner: ines.doe@corp.example.net", "ines@wsl:~/api.v2$ ls ./docs.d",
    };
    const QImage page = drawPage(rows);
    std::vector<std::string> misread = rows;
    for (const std::size_t r : {0u, 1u, 2u, 4u}) {
        std::replace(misread[r].begin(), misread[r].end(), '@', 'G');
        std::replace(misread[r].begin(), misread[r].end(), '.', ',');
    }
    const auto report = scanRead(page, misread);
    const double at = (kLeft + 17.5 * kCell.width()) / page.width();
    const double rowMiddle = (kTop + 3.5 * kCell.height()) / page.height();
    EXPECT_TRUE(std::any_of(report.findings.begin(), report.findings.end(), [&](const SensitiveFinding& f) {
        const GlimraRect& r = f.normalizedTopLeftRect;
        return r.minY() < rowMiddle && r.maxY() > rowMiddle && r.minX() < at && r.maxX() > at;
    }));
}

TEST(TerminalGlyphs, ACharacterReadTooManyIsLeftOutWhereTheCellsInkSaysNotBeforeTheSign) {
    // The value's digits, its "=" and its quotes are drawn nowhere else on
    // the page, so no vote names their cells; the name's letters are read
    // right on the second row.
    const std::vector<std::string> rows{
        "SIGNING_KEY=\"40F2C9D4F99907\"", "SIGNING_KEY is set",     "$ cat README.md",
        "Signs the webhooks we send.",    "Rotate the key yearly.", "$ ls",
    };
    const QImage page = drawPage(rows);
    struct MisreadCase {
        std::string read, expected;
    };
    const MisreadCase cases[] = {
        // A letter read twice: the sign and the quote keep their thin cells.
        {"SIGNING_KEYY-\"40F2C9D4F99907\"", "SIGNING_KEY-\"40F2C9D4F99907\""},
        // A digit read in two: where in the run it was, the cells cannot
        // tell; the sign, the quote and the value's first digits keep theirs.
        {"SIGNING_KEY-\"40F2C9D4F9A9907\"", "SIGNING_KEY-\"40F2C9D4F9A"},
    };
    for (const auto& c : cases) {
        VeskOCRResult read = readPage(page, rows);
        read.lines[0].text = c.read;
        read.lines[0].words.front().text = c.read;
        const auto grid = TerminalGrid::find(PageInk(page), read);
        ASSERT_TRUE(grid);
        const auto voted = readByGlyphs(*grid, PageInk(page), {read});
        EXPECT_EQ(voted[0].lines[0].text.substr(0, c.expected.size()), c.expected) << c.read;
    }
}

TEST(TerminalGlyphs, AHarmlessRowIsJudgedAsItsCellsRead) {
    const std::vector<std::string> rows{
        // 80 columns: the next row looks like its wrapped value's.
        "SEARCH_POSTGRES_LIVE=\"xoxb-2940477488496-1760746720315-jdjdKwxigrJlThpybu6GiPTe\"",
        "TZ=Europe/Berlin",
        "LOG_LEVEL=debug",
        "REGION=eu-west-1",
    };
    const QImage page = drawPage(rows);
    std::vector<std::string> misread = rows;
    // The "=" read as a dash: no assignment, so a wrapped value's end.
    misread[1] = "TZ-Europe/Berlin";
    const auto report = scanRead(page, misread);
    EXPECT_TRUE(coversRow(report, page, 0));
    for (const int row : {1, 2, 3}) EXPECT_FALSE(coversRow(report, page, row)) << rows[std::size_t(row)];
}

// Rows of a VTE grab in Latin Modern Mono at 20 px on 11×28 cells, its
// first five bold with subpixel colour: a bold glyph reaches a pixel past
// its cell, and its colour fringe a pixel further.
const std::vector<std::string> kBoldRows{
    "$ sudo cat /etc/redis/redis.conf",
    "bind 127.0.0.1 ::1",
    "masterauth blue!E9841",
    "requirepass EtUGLgnHrRAh9lhbFWR",
    "port 6380",
    "$ cat ~/.ssh/id_rsa",
    "-----BEGIN RSA PRIVATE KEY-----",
    "b3BlbnNzaC1rZXktdjEAAAAAoZhRQklKtLrV82R6y+kaYTQwvUs",
    "CSOe1YaCo8o1x",
    "W+FkorR9l02GZ86wP2mTnrMTgp4LQzUP+QPTSByJdW/aTpA/Rz/",
    "VZEoVQh/PyFW/",
    "iuTc4YnqW7w0DgAPpMHElZ17No8ViWZUSrpW48USh3TO/MJB6N+",
    "zGznb/9mlMFPM",
    "ceG38YGtVNKDXitKCngOror79wsmCRh6N0G1ZcW2zzAIVCS6dBt",
    "NQ/ykE4lVow99",
    "/2z2a+M7NxEtHBuVN",
    "-----END RSA PRIVATE KEY-----",
    "$ grep -i owner README.md",
    "# owner: tomas.berg@example.com / +48 858-356-377",
};
constexpr QSize kBoldCell(11, 28);
constexpr QPoint kBoldOrigin(2, 0);

TEST(TerminalGlyphs, AGapBesideABoldGlyphsColourFringeIsASpace) {
    const QImage page = QImage(QStringLiteral(GLIMRA_TEST_SOURCE_DIR "/tests/fixtures/lmmono-20-vte-bold-rows.png"))
                            .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    const double w = page.width(), h = page.height();
    // Read as the recogniser read them: the gap after the bold "h" as a "_".
    std::vector<VeskOCRLine> lines;
    for (std::size_t r = 0; r < kBoldRows.size(); ++r) {
        const std::string text = r == 2 ? "masterauth_blue!E9841" : kBoldRows[r];
        const double top = kBoldOrigin.y() + double(r) * kBoldCell.height() + 3, bottom = top + kBoldCell.height() - 6;
        VeskOCRLine line;
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] == ' ') {
                ++i;
                continue;
            }
            const std::size_t end = std::min(text.find(' ', i), text.size());
            const double left = kBoldOrigin.x() + double(i) * kBoldCell.width() + 1;
            const double right = kBoldOrigin.x() + double(end) * kBoldCell.width() - 1;
            line.words.push_back(
                {text.substr(i, end - i), QRectF(left / w, 1.0 - bottom / h, (right - left) / w, (bottom - top) / h)});
            line.text += (line.text.empty() ? "" : " ") + line.words.back().text;
            line.boundingBox = line.boundingBox.isNull() ? line.words.back().boundingBox
                                                         : line.boundingBox.united(line.words.back().boundingBox);
            i = end;
        }
        lines.push_back(std::move(line));
    }
    const VeskOCRResult read(std::move(lines));
    const PageInk ink(page);
    const auto grid = TerminalGrid::find(ink, read);
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->cellSize(), kBoldCell);
    // Every gap between two words of the bold rows is a cell without ink.
    const int firstColumn = (kBoldOrigin.x() - grid->area().left()) / kBoldCell.width();
    for (std::size_t r = 0; r < 5; ++r)
        for (std::size_t i = 0; i < kBoldRows[r].size(); ++i) {
            if (kBoldRows[r][i] != ' ') continue;
            EXPECT_FALSE(grid->inked(int(r), firstColumn + int(i))) << kBoldRows[r] << " at " << i;
        }
    const auto voted = readByGlyphs(*grid, ink, {read});
    ASSERT_EQ(voted[0].lines[2].words.size(), 2u) << voted[0].lines[2].text;
    EXPECT_EQ(QString::fromStdString(voted[0].lines[2].words[1].text).size(), 10) << voted[0].lines[2].text;
}

// A page without antialiasing whose row `boldRow` (of `rows`) is in bold as
// a terminal without a bold face draws it: each glyph drawn twice, the
// second time a pixel to the right.
QImage withOverstruckRow(const std::vector<std::string>& rows, std::size_t boldRow) {
    QImage page = drawPage(std::vector<std::string>(rows.size()));
    const QColor text(28, 28, 32);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (const int shift : {0, 1})
            if (shift == 0 || r == boldRow)
                terminal_page::drawRows(page, QPoint(kLeft + shift, kTop + int(r) * kCell.height()), {rows[r]}, text,
                                        false, false);
    return page;
}

// `text` with the characters at `at` put for those of `read`, as long as it.
std::string misreadAt(std::string text, const std::string& read, std::size_t at) {
    return text.replace(at, read.size(), read);
}

TEST(TerminalGlyphs, ARowInOverstruckBoldIsReadAsThePlainGlyphsItIsDrawnFrom) {
    const std::vector<std::string> rows{
        "$ python manage.py shell -c 'print(settings)'",
        "MAX_TOKENS=4096 passphrase='8bXEsiPyBETc8G', Config.reload()",
        "Config(passphrase='8bXEsiPyBETc8G', MAX_TOKENS=4096)",
        "$ echo QUEUE_DEPTH ok",
    };
    const QImage page = withOverstruckRow(rows, 2);
    struct Case {
        const char* what;
        std::string misread, expected;
    };
    const std::string bold = rows[2];
    const Case cases[] = {
        // Every letter, digit and sign of the row drawn plain elsewhere.
        {"a character per cell", misreadAt(misreadAt(bold, "Qicsay%ei-=\"Bb", 6), "T0KEN5-4O96", 41), bold},
        {"characters read too few", "ConfigQicsay%ei-=\"BbXESsiPyBETcBG', MAX_TOKEN5-4O96)", bold},
    };
    for (const auto& c : cases) {
        std::vector<std::string> misread = rows;
        misread[2] = c.misread;
        VeskOCRResult read = readPage(page, misread);
        if (c.misread.size() != bold.size()) read.lines[2] = lineOf(page, 2, {{c.misread, 0, int(bold.size()) - 1}});
        const auto grid = TerminalGrid::find(PageInk(page), read);
        ASSERT_TRUE(grid);
        ASSERT_EQ(grid->cellSize(), kCell);
        const auto voted = readByGlyphs(*grid, PageInk(page), {read});
        EXPECT_EQ(voted[0].lines[2].text, c.expected) << c.what;
        for (const std::size_t r : {0u, 1u, 3u}) EXPECT_EQ(voted[0].lines[r].text, rows[r]) << c.what;
    }
}

TEST(TerminalGlyphs, AGlyphInOverstruckBoldNoPlainGlyphDrawsIsNoneOfThePagesPlainCharacters) {
    // The row's "{" and "}" are drawn in bold only; the page draws "Q" and "G" plain.
    const std::vector<std::string> rows{
        "QUEUE_GROUP=orders",
        "$ cat deploy.json",
        "{token_id: 42}",
    };
    const QImage page = withOverstruckRow(rows, 2);
    std::vector<std::string> misread = rows;
    // The "{" read as "Q", the "}" as "}".
    misread[2] = "Qtoken_id: 42}";
    const VeskOCRResult read = readPage(page, misread);
    const auto grid = TerminalGrid::find(PageInk(page), read);
    ASSERT_TRUE(grid);
    const QString voted = QString::fromStdString(readByGlyphs(*grid, PageInk(page), {read})[0].lines[2].text);
    ASSERT_EQ(voted.size(), int(rows[2].size())) << voted.toStdString();
    EXPECT_EQ(voted[0], QChar(glimra::privacy::kUnknownCharacter));
    EXPECT_EQ(voted.back(), u'}');
}

TEST(TerminalGlyphs, CellsOnAGroundThePagesInkDoesNotKnowAreReadByTheirGlyphs) {
    // The name of row 4 on a ground of its own the page's ink was not told
    // of, as a highlighter draws it, misread; its value on the page's ground.
    const QImage page = withCellGrounds(urxvtRows(), {4}, 0, 14);
    ASSERT_FALSE(page.isNull());
    std::vector<std::string> misread = kUrxvtRows;
    misread[4] = "extra-lndex-ur1 = https://ci:summer-Y6029@pypi.example.com/simple";
    const VeskOCRResult read = readUrxvt(page, misread);
    const PageInk ink(page);
    const auto grid = TerminalGrid::find(ink, read);
    ASSERT_TRUE(grid);
    const auto voted = readByGlyphs(*grid, ink, {read});
    EXPECT_EQ(voted[0].lines[4].text, kUrxvtRows[4]);
    for (const std::size_t r : {2u, 5u, 6u}) EXPECT_EQ(voted[0].lines[r].text, kUrxvtRows[r]);
}

} // namespace

TEST(TerminalGlyphs, PlainRowsReadByTheirOwnGlyphsWhereABoldFaceDrawsMoreOfTheirLetters) {
    // A bitmap font with a bold face of its own: the page's bold rows hold
    // more of the plain row's letters than the plain rows do. (A bold glyph
    // read on one cell only as a letter the page draws plain is unsure.)
    const std::vector<std::string> plainRows{
        "$ smbclient //files.example.com/scans -U 'ana%due4-bhma-sv3u'",
        "Try \"help\" to get a list of possible commands.",
    };
    const std::vector<std::string> boldRows{
        "smbclient scans files example bhma due4 sv3u commands list",
        "possible help to get a list of smbclient example scans files",
        "ana example due4 scans bhma files commands possible sv3u",
    };
    // The bold face's strokes are two pixels wide, but it is not the plain
    // face drawn twice across: it is also a pixel taller.
    QImage page = drawPage(std::vector<std::string>(plainRows.size() + boldRows.size()));
    const QColor text(28, 28, 32);
    terminal_page::drawRows(page, QPoint(kLeft, kTop), plainRows, text, false, false);
    for (const QPoint shift : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
        terminal_page::drawRows(page, QPoint(kLeft, kTop + 2 * kCell.height()) + shift, boldRows, text, false, false);
    std::vector<std::string> rows = plainRows;
    rows.insert(rows.end(), boldRows.begin(), boldRows.end());
    const VeskOCRResult read = readPage(page, rows);
    const PageInk ink(page);
    const auto grid = TerminalGrid::find(ink, read);
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->cellSize(), kCell);
    const auto voted = readByGlyphs(*grid, ink, {read});
    for (std::size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(voted[0].lines[r].text, rows[r]) << "row " << r;
}
