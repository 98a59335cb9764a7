// Covers on a terminal page's grid stay on the secret: the rest of a link
// or a command line, the next row after a value that ends at the last
// column, a label beside a covered item keep their ink; the secret's cells,
// on every row it wrapped to, are covered. The page is read as told, so
// each row may be read the way the recogniser misread it on real grabs.

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <QPainter>
#include <gtest/gtest.h>

#include "GlimraCore/Privacy/PageInk.hpp"
#include "GlimraCore/Privacy/TerminalGrid.hpp"
#include "GlimraCore/Privacy/TerminalPageCovers.hpp"
#include "GlimraCore/Privacy/TerminalPageFixture.hpp"
#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"

namespace {

using glimra::privacy::PageInk;
using glimra::privacy::placeOnGrid;
using glimra::privacy::TerminalGrid;
using terminal_page::drawRows;
using terminal_page::kCell;
using terminal_page::kLeft;
using terminal_page::kTop;

constexpr int kColumns = 80;
// xterm's border to the right of the last column.
constexpr int kRightBorderPx = 2;
// A pixel this far from the white ground in some channel is ink.
constexpr int kInkDistance = 60;

// Cells [first, last] of a row.
struct Cells {
    int row, first, last;
};

// A page `columns` wide at `origin` in a picture `width` pixels wide
// (the terminal's own width when 0).
QImage drawTerminal(const std::vector<std::string>& rows, QPoint origin, int width = 0, int columns = kColumns) {
    const int own = origin.x() + columns * kCell.width() + kRightBorderPx;
    QImage image(std::max(width, own), origin.y() + int(rows.size() + 1) * kCell.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    drawRows(image, origin, rows, QColor(28, 28, 32));
    return image;
}

QRect pixelsOf(const SensitiveFinding& f, QSize size) {
    const GlimraRect& r = f.normalizedTopLeftRect;
    return QRect(QPoint(int(std::floor(r.minX() * size.width())), int(std::floor(r.minY() * size.height()))),
                 QPoint(int(std::ceil(r.maxX() * size.width())) - 1, int(std::ceil(r.maxY() * size.height())) - 1));
}

QRect cellPixels(const Cells& cells, QPoint origin) {
    return QRect(origin.x() + cells.first * kCell.width(), origin.y() + cells.row * kCell.height(),
                 (cells.last - cells.first + 1) * kCell.width(), kCell.height());
}

// The ink pixels of `cells` under some cover.
int coveredInk(const PrivacyRedactionReport& report, const QImage& page, const Cells& cells, QPoint origin) {
    const QRect area = cellPixels(cells, origin);
    int covered = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = page.pixel(x, y);
            if (255 - std::min({qRed(p), qGreen(p), qBlue(p)}) < kInkDistance) continue;
            covered += std::any_of(report.findings.begin(), report.findings.end(),
                                   [&](const SensitiveFinding& f) { return pixelsOf(f, page.size()).contains(x, y); });
        }
    return covered;
}

// Whether the middle of every cell of `cells` lies under some cover.
bool everyCellCovered(const PrivacyRedactionReport& report, const QImage& page, const Cells& cells, QPoint origin) {
    for (int c = cells.first; c <= cells.last; ++c) {
        const QPoint middle = cellPixels({cells.row, c, c}, origin).center();
        if (std::none_of(report.findings.begin(), report.findings.end(),
                         [&](const SensitiveFinding& f) { return pixelsOf(f, page.size()).contains(middle); }))
            return false;
    }
    return true;
}

// The cells of `piece` in `line` (80 columns a row), on as many rows as it wraps over.
std::vector<Cells> cellsOf(const std::string& line, const std::string& piece) {
    const std::size_t at = line.find(piece);
    EXPECT_NE(at, std::string::npos) << piece;
    std::vector<Cells> cells;
    for (std::size_t i = at; i < at + piece.size();) {
        const int row = int(i) / kColumns, first = int(i) % kColumns;
        const int last = std::min(kColumns - 1, first + int(at + piece.size() - i) - 1);
        cells.push_back({row, first, last});
        i += std::size_t(last - first + 1);
    }
    return cells;
}

// `line` over rows of 80 columns, with rows of a page after it.
std::vector<std::string> wrapped(const std::string& line) {
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < line.size(); i += kColumns) rows.push_back(line.substr(i, kColumns));
    for (const char* row : {"LOG_LEVEL=debug", "REGION=eu-west-1", "$ cat OWNERS"}) rows.push_back(row);
    return rows;
}

struct CoverCase {
    const char* name;
    std::vector<std::string> rows;
    // How the recogniser read them (as drawn when empty).
    std::vector<std::string> read;
    std::vector<Cells> secret, harmless;
    int pictureWidth = 0;
};

void expectCoversOnTheSecret(const CoverCase& c) {
    const QPoint origin(kLeft, kTop);
    const QImage page = drawTerminal(c.rows, origin, c.pictureWidth);
    const auto report = terminal_page::scanRead(page, c.read.empty() ? c.rows : c.read, origin);
    for (const Cells& cells : c.secret)
        EXPECT_TRUE(everyCellCovered(report, page, cells, origin))
            << c.name << ": secret row " << cells.row << " columns " << cells.first << "-" << cells.last;
    for (const Cells& cells : c.harmless)
        EXPECT_EQ(coveredInk(report, page, cells, origin), 0)
            << c.name << ": harmless row " << cells.row << " columns " << cells.first << "-" << cells.last;
}

template <typename... Pieces> std::vector<Cells> join(Pieces... pieces) {
    std::vector<Cells> all;
    for (const auto& cells : {pieces...}) all.insert(all.end(), cells.begin(), cells.end());
    return all;
}

TEST(TerminalPageCovers, CoverStaysOnTheValueInsideALongerToken) {
    const std::string curl = "$ curl -s \"https://api.example.com/oauth/callback?page=5&auth=f47-ealCfZCuwkl7T0iUmU3i"
                             "vir94-Tflcpq0tlgXLJPSQCk&format=json\"";
    const std::string value = "f47-ealCfZCuwkl7T0iUmU3ivir94-Tflcpq0tlgXLJPSQCk";
    const std::string cutPair =
        "$ curl -s \"https://maps.example.org/v1?apikey=AJKdD85iR1HZrVS_blNM20D0wOAo&format=json\"";
    const CoverCase cases[] = {
        {"a query's value in a link that wraps",
         wrapped(curl),
         {},
         cellsOf(curl, value),
         join(cellsOf(curl, "curl -s \"https://api.example.com/oauth/callback?page=5&"),
              cellsOf(curl, "&format=json\""))},
        // The row's end cuts the next pair's name ("&forma" / "t=json\"").
        {"a query's value before a pair the row's end cuts",
         wrapped(cutPair),
         {},
         cellsOf(cutPair, "AJKdD85iR1HZrVS_blNM20D0wOAo"),
         join(cellsOf(cutPair, "curl -s \"https://maps.example.org/v1?"), cellsOf(cutPair, "&format=json\""))},
    };
    for (const auto& c : cases) expectCoversOnTheSecret(c);
}

// An address or a number ends with its own characters: the cover does not
// go on over the rest of the token its match lies in (a link's path).
TEST(TerminalPageCovers, AValueOfAFixedShapeEndsWithItsCharacters) {
    const std::string log = "{\"msg\":\"webhook sent\",\"webhookUrl\":\"https://10.0.3.191/hooks/billing\"}";
    const CoverCase cases[] = {
        {"an address before a link's path",
         {"$ tail -n 1 app.json", log, "LOG_LEVEL=debug"},
         {},
         {{1, int(log.find("10.0")), int(log.find("/hooks")) - 1}},
         {{0, 0, 19}, {1, 0, int(log.find("10.0")) - 1}, {1, int(log.find("/hooks")), int(log.size()) - 1}}},
    };
    for (const auto& c : cases) expectCoversOnTheSecret(c);
}

TEST(TerminalPageCovers, ARowThatEndsAtTheLastColumnWrapsOnlyWhereItsValueGoesOn) {
    const std::string exported = "tomas@laptop:~/src/api$ export CRM_CLIENT=\"key-42c5f970f14f20b9bc2c923a3889ce4e\"";
    ASSERT_EQ(exported.size(), std::size_t(kColumns));
    // A row that starts with a word and no name: what a wrapped value's end reads as.
    const std::string output = "deploying 4 workers to staging";
    const std::string jwt = "SESSION_JWT=\"eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiIxMzI0MTI0MTU3IiwibmF6InJtbX"
                            "Fta3huciIsImlhdCI6MTcwMDY4MDYwNX0.gFdB7cGwdL2Yda0VnqBN0npuZe7WVcnU4amQ18NXk3Vb6Mh1JdQ\"";
    std::vector<std::string> jwtRows = wrapped(jwt);
    jwtRows.insert(jwtRows.begin() + 3, output);
    // A JSON record without spaces over three full rows and a short one: the shape of a key's body.
    const std::string token = "xoxb-5120734418263-7741029385521-Qm7vR2xK9pLw4TZN8cYb1HsJ";
    const std::string record =
        "{\"time\":\"2026-02-11T09:14:27.118Z\",\"level\":\"info\",\"msg\":\"webhook_sent\","
        "\"svc\":\"relay\",\"attempt\":3,\"queue\":\"outbound-notifications\",\"notify.token\":\"" +
        token + "\",\"span\":\"9c1e44d0b7a2f365\",\"region\":\"eu-west-1\"}";
    const CoverCase cases[] = {
        {"a quoted value closed at the last column",
         {exported, output, "LOG_LEVEL=debug", "REGION=eu-west-1"},
         {},
         {{0, 43, 78}},
         {{1, 0, 29}}},
        {"a quoted value that wraps over three rows",
         jwtRows,
         {},
         cellsOf(jwt, jwt.substr(13, jwt.size() - 14)),
         {{3, 0, 29}}},
        {"a JSON record that fills its rows",
         wrapped(record),
         {},
         cellsOf(record, token),
         cellsOf(record, record.substr(0, record.find(token) - 1))},
    };
    for (const auto& c : cases) expectCoversOnTheSecret(c);
}

// Past the page's first and last columns lie a pane's rule or the window's
// edge: a cover on a value that reaches them stays on the page's cells.
TEST(TerminalPageCovers, ACoverAtThePagesEdgesStaysOnItsCells) {
    const std::string token = "ghp_M9GnoEKQsyNvvVhsiIkmvh2QqsNwZWTGSlLPx4c07kuqsq6t2xyoQm7vR2xK9pLw4TZN";
    const std::string exported = "export GITHUB_TOKEN=" + token.substr(0, kColumns - 20);
    ASSERT_EQ(exported.size(), std::size_t(kColumns));
    const std::string rest = token.substr(kColumns - 20) + " # rotated";
    const QPoint origin(kLeft, kTop);
    const QImage page = drawTerminal({exported, rest, "LOG_LEVEL=debug"}, origin);
    const auto report = terminal_page::scanRead(page, {exported, rest, "LOG_LEVEL=debug"}, origin);
    EXPECT_TRUE(everyCellCovered(report, page, {0, 20, kColumns - 1}, origin));
    EXPECT_TRUE(everyCellCovered(report, page, {1, 0, int(token.size()) - (kColumns - 20) - 1}, origin));
    const int pageLeft = origin.x(), pageRight = origin.x() + kColumns * kCell.width() - 1;
    for (const auto& f : report.findings) {
        const QRect px = pixelsOf(f, page.size());
        EXPECT_GE(px.left(), pageLeft) << "left of the first column";
        EXPECT_LE(px.right(), pageRight) << "right of the last column";
    }
}

// A value that wrapped ends on the next row with its first token where the
// quote before it is closed on neither row: the command's other words keep
// their ink (the "r" of "redis" read as a quote on a real grab).
TEST(TerminalPageCovers, AWrappedValueAfterAnUnclosedQuoteEndsWithItsToken) {
    const std::string docker = "$ docker run --rm -e db.url='edis://default:ChnJCpBdNFGS6EGYvET69k@cache-01:6379/0 -p "
                               "80:8080 acme/checkout:1.4.2";
    ASSERT_EQ(docker.find("/0 -p"), std::size_t(kColumns));
    const CoverCase cases[] = {
        {"a command's words after a value behind a quote",
         wrapped(docker),
         {},
         join(cellsOf(docker, "ChnJCpBdNFGS6EGYvET69k"), cellsOf(docker, "/0")),
         join(cellsOf(docker, "-p 80:8080 acme/checkout:1.4.2"), cellsOf(docker, "$ docker run --rm -e db.url"))},
    };
    for (const auto& c : cases) expectCoversOnTheSecret(c);
}

// A secret's literal is covered from its value on, on its row and the row
// it wraps to; the command's words and the literal's key keep their ink,
// also where recognition read both "=" as dashes.
TEST(TerminalPageCovers, ASecretsLiteralIsCoveredFromItsValueOnEveryRow) {
    const std::string command = "app % kubectl create secret generic scheduler -n payments --from-literal=relay=";
    const std::string value = "hvij1wtaezspf39xtt";
    const std::string line = command + value;
    ASSERT_EQ(command.size(), std::size_t(kColumns - 1));
    std::vector<std::string> misread = wrapped(line);
    misread[0] = "app % kubectl create secret generic scheduler -n payments --from-literal-relay-h";
    misread[1] = "vijlwtaezspf39xtt";
    const auto harmless = join(cellsOf(line, command), std::vector<Cells>{{2, 0, 14}});
    const CoverCase cases[] = {
        {"read as drawn", wrapped(line), {}, cellsOf(line, value), harmless},
        {"its signs read as dashes", wrapped(line), misread, cellsOf(line, value), harmless},
    };
    for (const auto& c : cases) expectCoversOnTheSecret(c);
}

// A finding's box that reaches only the first cell of the word after a gap
// ends before that word ("t (fetch)" after a wrapped remote's link); an
// address or a phone still goes on over its own characters there.
TEST(TerminalPageCovers, AFindingEndsBeforeAWordItsBoxBarelyReaches) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        SensitiveDataCategory category;
        Cells box, secret, harmless;
    };
    const Case cases[] = {
        {"a remote's (fetch) after a link's end",
         {"origin  https://x-access-token:glpat-X7aVrqh73KCLcsRNyf08@git.example.com/web.gi", "t (fetch)",
          "LOG_LEVEL=debug", "REGION=eu-west-1", "$ cat OWNERS"},
         SensitiveDataCategory::secretAssignment,
         {1, 0, 2},
         {1, 0, 0},
         {1, 2, 8}},
        {"a token before a word",
         {"export TOKEN=ghp_Q3mZ8xN2vL5kT9wR4yB7cD1fH6jP0sA2eU8i done", "LOG_LEVEL=debug", "REGION=eu-west-1",
          "$ cat OWNERS"},
         SensitiveDataCategory::apiKeyToken,
         {0, 13, 54},
         {0, 13, 52},
         {0, 54, 57}},
        {"a phone whose last group the box barely reaches",
         {"# owner: li.haddad@corp.example.net, tel. +47 412 88 653", "LOG_LEVEL=debug", "REGION=eu-west-1",
          "$ cat OWNERS"},
         SensitiveDataCategory::phoneNumber,
         {0, 42, 53},
         {0, 42, 55},
         {0, 0, 8}},
    };
    const QPoint origin(kLeft, kTop);
    for (const auto& c : cases) {
        const QImage page = drawTerminal(c.rows, origin);
        const VeskOCRResult read = terminal_page::readPage(page, c.rows, origin);
        const PageInk ink(page);
        const auto grid = TerminalGrid::find(ink, read);
        if (!grid) {
            ADD_FAILURE() << c.name << ": no grid";
            continue;
        }
        const QRect box = cellPixels(c.box, origin);
        const double w = page.width(), h = page.height();
        const SensitiveFinding finding{QUuid::createUuid(), c.category, "••••",
                                       GlimraRect{box.left() / w, box.top() / h, box.width() / w, box.height() / h}};
        PrivacyRedactionReport report;
        report.findings = placeOnGrid(*grid, ink, read, {finding});
        EXPECT_TRUE(everyCellCovered(report, page, c.secret, origin)) << c.name;
        EXPECT_EQ(coveredInk(report, page, c.harmless, origin), 0) << c.name;
    }
}

TEST(TerminalPageCovers, APhoneIsCoveredWhereTheVoteTurnsItsDigitsIntoSigns) {
    // The page's other "5"s read as ">": the cells drawn like them vote the
    // phone's "5"s into ">" too, and "+8>2 6717 1>28" is no phone.
    const std::vector<std::string> rows{
        "RETRIES=5 TIMEOUT=5 WORKERS=5",
        "LOG_LEVEL=debug",
        "REGION=eu-west-1",
        "contact: ana.chen@example.org / +852 6717 1528",
        "$ cat OWNERS",
    };
    std::vector<std::string> read = rows;
    read[0] = "RETRIES=> TIMEOUT=> WORKERS=>";
    const CoverCase cases[] = {
        {"a phone whose digits the vote reads as signs",
         rows,
         read,
         {{3, 32, 45}},
         {{0, 0, 28}, {3, 0, 7}, {4, 0, 11}}},
    };
    for (const auto& c : cases) expectCoversOnTheSecret(c);
}

TEST(TerminalPageCovers, ACoverStaysOnTheRowItsLineLiesOn) {
    const std::vector<std::string> rows{
        "TOKEN_INTROSPECTION_ENDPOINT='https://id.example.net/oauth2/introspect'",
        "RABBIT_FEED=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",
        "TLS_MIN_VERSION=1.3",
        "$ cat Dockerfile",
    };
    const QPoint origin(kLeft, kTop);
    const QImage page = drawTerminal(rows, origin);
    VeskOCRResult read = terminal_page::readPage(page, rows, origin);
    // Read at a small size, the line's box reaches a row up.
    const double up = (kCell.height() + 1.0) / page.height();
    for (QRectF* box : {&read.lines[1].boundingBox, &read.lines[1].words[0].boundingBox})
        box->setBottom(box->bottom() + up);
    const auto report = terminal_page::scanRead(page, read);
    EXPECT_TRUE(everyCellCovered(report, page, {1, 12, 49}, origin));
    EXPECT_EQ(coveredInk(report, page, {0, 0, 70}, origin), 0);
    EXPECT_EQ(coveredInk(report, page, {1, 0, 11}, origin), 0);
}

TEST(TerminalPageCovers, ACoverOnAWidePictureTakesNoCellBesideItsItem) {
    // On a full screen a margin of a share of the picture's width is cells wide.
    const std::vector<std::string> rows{
        "on-call: jane.chen@example.org / 030 1812 0167",
        "API_TOKEN=ghp_M9GnoEKQsyNvvVhsiIkmvh2QqsNwZWTGSlLP",
        "LOG_LEVEL=debug",
    };
    const CoverCase cases[] = {
        {"a screen 1920 pixels wide",
         rows,
         {},
         {{0, 9, 29}, {1, 10, 49}},
         {{0, 0, 7}, {0, 31, 31}, {1, 0, 9}, {2, 0, 14}},
         1920},
    };
    for (const auto& c : cases) expectCoversOnTheSecret(c);
}

// The recogniser may read the end of one row into the line of the next (a
// line's box two rows tall): each row's words are covered on their own row.
TEST(TerminalPageCovers, ALineReadOverTwoRowsIsCoveredRowByRow) {
    const std::vector<std::string> rows{
        "KEY_SIZE=4096",
        "SANDBOX_REDIS_OLD=\"4rQZGwTMObbrDOwbj8AsS1HH7vLayPyuHYIWVV9J532qq2f0Sv66PDlyjeiDX\"",
        "DB_PASSWORD=\"summer#J5737\"",
        "$ export CORRELATION_ID=\"6237AB53-3FEE-440C-ABF0-B1D5DE512DFB\"",
    };
    const QPoint origin(kLeft, kTop);
    const QImage page = drawTerminal(rows, origin);
    VeskOCRResult read = terminal_page::readPage(page, rows, origin);
    // The password's row read with the sandbox value's end and without its
    // closing quote, the sandbox row only in part.
    read.lines[2] = terminal_page::lineOf(page, 2, {{"DB_PASSWORD=\"summer#J5737", 0, 24}});
    // Boxed a few pixels high, as at a small size.
    const double up = 3.0 / page.height();
    read.lines[2].words[0].boundingBox.translate(0, up);
    read.lines[2].boundingBox.translate(0, up);
    const VeskOCRLine tail = terminal_page::lineOf(page, 1, {{"j8AsS1HH7vLayPyuHYIWVV9J532qq2f0Sv66PDlyj", 35, 75}});
    VeskOCRLine& both = read.lines[2];
    both.words.push_back(tail.words.front());
    both.text += " " + tail.words.front().text;
    both.boundingBox = both.boundingBox.united(tail.boundingBox);
    read.lines[1] = terminal_page::lineOf(page, 1, {{"OX_REDIS_OLD=\"4rQZGwTMObbrDOwbj8AsS1HH", 5, 42}});
    const auto report = terminal_page::scanRead(page, read);
    EXPECT_TRUE(everyCellCovered(report, page, {2, 13, 24}, origin));
    for (const Cells& harmless : std::vector<Cells>{{0, 0, 12}, {1, 0, 17}, {3, 0, 63}})
        EXPECT_EQ(coveredInk(report, page, harmless, origin), 0)
            << "harmless row " << harmless.row << " columns " << harmless.first << "-" << harmless.last;
}

// A token inside an element, read as one word with the tags: the cover takes
// the token's cells only, also where the word was read with a character more
// or fewer than its cells and the row is judged by that reading too (a
// letter of it read as a "g" the page draws otherwise).
TEST(TerminalPageCovers, ATokenInsideAnElementIsCoveredWithoutItsTags) {
    const std::string row = "    <passphrase>ghp_hJEhRGQCJ16Ec8flBrSeUtqzu2NVyVW3S0MY</passphrase>";
    const std::vector<std::string> rows{"$ git tag --list", "  <server>", row, "  </server>", "LOG_LEVEL=debug"};
    std::vector<Cells> secret = cellsOf(row, "ghp_hJEhRGQCJ16Ec8flBrSeUtqzu2NVyVW3S0MY");
    std::vector<Cells> tags = join(cellsOf(row, "<passphrase>"), cellsOf(row, "</passphrase>"));
    for (auto* cells : {&secret, &tags})
        for (Cells& c : *cells) c.row = 2;
    struct ReadCase {
        const char* name;
        std::string read;
    };
    const ReadCase cases[] = {
        {"read as drawn", row},
        {"two characters more", "    <passphrase>>ghp_hJEhRGQCJ16Ec8flBrSeUtqzu2NVyVW3S0MY</passsphrase>"},
        {"two characters fewer", "    <passphrase>ghp_hJEhRGQCJ16Ec8flBrSeUtqzu2NVyVW3S0MY</pasphrse>"},
        {"a character more, a letter misread",
         "    <passphrase>ghp_hJEhRGQCJ16Ec8flBrSeUtqzu2NVyVW3SggY</passsphrase>"},
        {"a character fewer, a letter misread", "    <passphrase>ghp_hJEhRGQCJ16Ec8flBrSeUtqzu2NVyVW3SggY</pssphrase>"},
    };
    for (const ReadCase& c : cases) {
        std::vector<std::string> read = rows;
        read[2] = c.read;
        const QPoint origin(kLeft, kTop);
        const QImage page = drawTerminal(rows, origin);
        VeskOCRResult lines = terminal_page::readPage(page, read, origin);
        // The word boxed on the cells it is drawn over, whatever it was read as.
        const QRectF box = terminal_page::lineOf(page, 2, {{"x", 4, int(row.size()) - 1}}).words.front().boundingBox;
        lines.lines[2].words.front().boundingBox = box;
        lines.lines[2].boundingBox = box;
        const auto report = terminal_page::scanRead(page, lines);
        for (const Cells& cells : secret) EXPECT_TRUE(everyCellCovered(report, page, cells, origin)) << c.name;
        for (const Cells& cells : tags)
            EXPECT_EQ(coveredInk(report, page, cells, origin), 0)
                << c.name << ": tag at columns " << cells.first << "-" << cells.last;
    }
}

// A terminal page on `ground` drawn a row at a time: each row in its own
// colours, some on a ground of their own across the terminal's width.
struct StyledRow {
    std::string text;
    QColor ink;
    QColor rowGround = Qt::transparent;
    // Characters from here on in `valueInk` (a value coloured apart).
    std::size_t valueFrom = std::string::npos;
    QColor valueInk = Qt::transparent;
};

QImage drawStyled(const std::vector<StyledRow>& rows, QColor ground, QPoint origin) {
    QImage image(origin.x() + kColumns * kCell.width() + kRightBorderPx,
                 origin.y() + int(rows.size() + 1) * kCell.height(), QImage::Format_RGB32);
    image.fill(ground);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const StyledRow& row = rows[r];
        const QPoint at = origin + QPoint(0, int(r) * kCell.height());
        if (row.rowGround.alpha() > 0)
            QPainter(&image).fillRect(QRect(at, QSize(kColumns * kCell.width(), kCell.height())), row.rowGround);
        const std::string name = row.text.substr(0, std::min(row.valueFrom, row.text.size()));
        drawRows(image, at, {name}, row.ink);
        if (row.valueFrom < row.text.size())
            drawRows(image, at + QPoint(int(row.valueFrom) * kCell.width(), 0), {row.text.substr(row.valueFrom)},
                     row.valueInk);
    }
    return image;
}

std::vector<std::string> textsOf(const std::vector<StyledRow>& rows) {
    std::vector<std::string> texts;
    for (const auto& row : rows) texts.push_back(row.text);
    return texts;
}

// The pixels of `cells` that differ from their row's ground and lie under some cover.
int coveredInkOn(const PrivacyRedactionReport& report, const QImage& page, const Cells& cells, QPoint origin) {
    const QRect area = cellPixels(cells, origin);
    const QRgb ground = page.pixel(area.left(), area.top());
    int covered = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (page.pixel(x, y) == ground) continue;
            covered += std::any_of(report.findings.begin(), report.findings.end(),
                                   [&](const SensitiveFinding& f) { return pixelsOf(f, page.size()).contains(x, y); });
        }
    return covered;
}

// A "_" in a colour near the ground's is a thin stroke fainter than ink; its
// cell still holds a character, so the token it joins is read and covered whole.
TEST(TerminalPageCovers, AFaintUnderscoreKeepsItsTokenWhole) {
    const QColor dark(0x1E, 0x1E, 0x1E), text(0xE5, 0xE5, 0xE5), dim(0x6C, 0x6C, 0x6C);
    const std::vector<StyledRow> rows{
        {"TOKEN_INTROSPECTION_ENDPOINT='https://id.example.net/oauth2/introspect'", text},
        {"RABBIT_FEED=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", text, Qt::transparent, 12, dim},
        {"TLS_MIN_VERSION=1.3", text},
        {"$ cat Dockerfile", text},
    };
    const QPoint origin(kLeft, kTop);
    const QImage page = drawStyled(rows, dark, origin);
    const auto report = terminal_page::scanRead(page, textsOf(rows), origin);
    EXPECT_TRUE(everyCellCovered(report, page, {1, 12, 49}, origin));
    for (const Cells& harmless : std::vector<Cells>{{0, 0, 70}, {1, 0, 11}, {2, 0, 18}, {3, 0, 15}})
        EXPECT_EQ(coveredInkOn(report, page, harmless, origin), 0)
            << "harmless row " << harmless.row << " columns " << harmless.first << "-" << harmless.last;
}

// A page whose lines are numbered down its left side (a pager's 7 columns
// and a space, `cat -n`'s 6 and a tab, an editor's 3 and a space): the
// rows are `lines` wrapped after the band, each line's first row showing its
// number right-aligned in the band, the rows it wrapped to a blank band or
// the same number again; the cells of `secret` in the lines and every
// number's cells are given back.
struct NumberedPage {
    std::vector<std::string> rows;
    std::vector<Cells> secret, numbers;
};

NumberedPage numberedPage(const std::vector<std::string>& lines, const std::string& secret, int digits, int band,
                          bool repeatOnWrap) {
    NumberedPage page;
    const int width = kColumns - band;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        std::string number = std::to_string(n + 1);
        number = std::string(std::size_t(digits) - number.size(), ' ') + number;
        const std::size_t at = secret.empty() ? std::string::npos : line.find(secret);
        for (std::size_t i = 0; i == 0 || i < line.size(); i += std::size_t(width)) {
            const int row = int(page.rows.size());
            const bool numbered = i == 0 || repeatOnWrap;
            std::string text = numbered ? number : std::string(std::size_t(digits), ' ');
            text += std::string(std::size_t(band - digits), ' ') + line.substr(i, std::size_t(width));
            page.rows.push_back(text);
            if (numbered) page.numbers.push_back({row, digits - int(std::to_string(n + 1).size()), digits - 1});
            if (at == std::string::npos) continue;
            const std::size_t from = std::max(at, i), to = std::min(at + secret.size(), i + std::size_t(width));
            if (from < to) page.secret.push_back({row, band + int(from - i), band + int(to - i) - 1});
        }
    }
    return page;
}

// The band of line numbers is no part of the text: a value wrapped over
// rows is covered on each of them after the band, a key's body row by row
// after it, and no number of the band is covered.
TEST(TerminalPageCovers, ABandOfLineNumbersIsNoPartOfTheText) {
    const std::string token = "ghs_" + std::string("Qm7vR2xK9pLw4TZN8cYb1HsJ5dWq3EoUa6FgTk0Bn2Xr") +
                              "Zy8VcPm4LhQs7NjD1uKe5GwRo9AtCi3MbSx6YfHp2WnEv0Jz4TqLg8UdKa1OsBr7XcNm5Pj";
    const std::vector<std::string> env{
        "$ cat .env",   "LOG_LEVEL=debug", "DEPLOY_GITHUB_TOKEN=" + token,          "REGION=eu-west-1",
        "$ git status", "On branch main",  "nothing to commit, working tree clean", "$ exit"};
    const std::vector<std::string> key{"$ cat ~/.ssh/id_ed25519",
                                       "-----BEGIN OPENSSH PRIVATE KEY-----",
                                       "b3BlbnNzaC1rZXktdjEAAAAABG5vbmUAAAAEbm9uZQAAAAAAAAABAAAAMwAAAAtzc2gtZW",
                                       "QyNTUxOQAAACBvU3qI0k7d0S0bR3vQ8xT9mLbGqZ2cY5wA1sN4eKfHjgAAAJgX4f2JF+H9",
                                       "iQAAAAtzc2gtZWQyNTUxOQAAACBvU3qI0k7d0S0bR3vQ8xT9mLbGqZ2cY5wA1sN4eKfHjg",
                                       "AAAEBvR6m1Tq3Hc0pW==",
                                       "-----END OPENSSH PRIVATE KEY-----",
                                       "$ ls"};
    struct GutterCase {
        const char* name;
        int digits, band;
        bool repeatOnWrap;
    };
    const GutterCase gutters[] = {
        {"a pager's numbers, blank where a line wrapped", 7, 8, false},
        {"a pager's numbers, repeated where a line wrapped", 7, 8, true},
        {"numbers of 6 columns and a tab", 6, 8, false},
        {"an editor's numbers of 3 columns", 3, 4, false},
    };
    for (const auto& g : gutters) {
        const NumberedPage wrappedValue = numberedPage(env, token, g.digits, g.band, g.repeatOnWrap);
        ASSERT_GE(wrappedValue.secret.size(), 2u) << g.name;
        NumberedPage keyBody = numberedPage(key, "", g.digits, g.band, g.repeatOnWrap);
        for (int line = 2; line <= 5; ++line)
            keyBody.secret.push_back({line, g.band, g.band + int(key[std::size_t(line)].size()) - 1});
        for (const auto& [what, page] : {std::pair{"a wrapped value", wrappedValue}, std::pair{"a key", keyBody}}) {
            const std::string name = std::string(g.name) + ", " + what;
            expectCoversOnTheSecret({name.c_str(), page.rows, {}, page.secret, page.numbers});
        }
    }
}

// A quoted value that wraps is covered on every row it goes on to, up to
// its closing quote, words and spaces of the last row included.
TEST(TerminalPageCovers, AQuotedValueIsCoveredToItsClosingQuoteOnEveryRow) {
    const std::string key = "  \"private_key\": \"-----BEGIN PRIVATE KEY-----\\nMIIEvQIBADANBgkqhkiG9w0BAQEFAASCZvoGL"
                            "5LyYfGQlWg9TpNWqeSOd0llFEH1\\nQ6EtWsRE2sodpZZQRdFn1j0pTjUz3yUJGsJ0o1kyBDXd5gL4N9KiNHa1+4D"
                            "Gh6eu\\nAkm+lCRzGm4FeMun4nFeCPHfekNOwB3c7BOjsOqb/EbMqtqo6Fl6WEYJGHLSksmp\\n-----END PRIV"
                            "ATE KEY-----\\n\",";
    std::vector<std::string> rows{"{", "  \"type\": \"service_account\","};
    for (std::size_t i = 0; i < key.size(); i += kColumns) rows.push_back(key.substr(i, kColumns));
    const int lastKeyRow = int(rows.size()) - 1;
    rows.push_back("  \"client_id\": \"104433028935136439683\",");
    rows.push_back("}");
    const std::string value = key.substr(key.find("-----BEGIN"), key.rfind('"') - key.find("-----BEGIN"));
    std::vector<Cells> secret = cellsOf(key, value);
    for (Cells& cells : secret) cells.row += 2;
    const Cells closing{lastKeyRow, int(key.size() - 2) % kColumns, int(key.size() - 1) % kColumns};
    const CoverCase cases[] = {
        {"a service account's key",
         rows,
         {},
         secret,
         {{0, 0, 0}, {1, 0, 29}, {2, 0, 16}, closing, {lastKeyRow + 1, 0, 40}}},
    };
    for (const auto& c : cases) expectCoversOnTheSecret(c);
}

// A key block whose rows have grounds of their own: those rows belong to the
// terminal's grid like the others (read on their own ground), so the body is
// covered row by row from its BEGIN line, or from its END line up where the
// BEGIN line was not read; the recogniser lost the body rows.
TEST(TerminalPageCovers, AKeyBlockOnRowsOfTheirOwnGroundsIsCoveredWhole) {
    const QColor ground(0xD2, 0x49, 0x04), text(0xFE, 0xFE, 0xFC);
    const std::vector<StyledRow> rows{
        {"deploy % cat certs/tls.key", QColor(0x53, 0x3A, 0x20), QColor(0xF6, 0xF4, 0xFA)},
        {"-----BEGIN OPENSSH PRIVATE KEY-----", QColor(0xE8, 0xFA, 0xF0), QColor(0x87, 0x61, 0x42)},
        {"MHcCAQEEIj/N73VzOTeSA7RxV1dywL6LYXdD/Bo7HJ6vl9ElnTIvXUDjH7xxsING", QColor(0x59, 0x63, 0x04),
         QColor(0xEE, 0xEF, 0xF7)},
        {"jkAvgOtmS2ENNkDtAqUYXr/kUYRP6M+3haqyGrq7Us+86XgK/q0AIYew/bqMxQ/y", text},
        {"PKXfuzHnNdFQRJSnCmvp5pniYnUoI3AbzWbYTMVyYZP0R4L4Uo06HzCUfSYT2Sxr", text},
        {"lbu6FHaKnE8d6MnW==", QColor(0x19, 0x19, 0x19), QColor(0x89, 0x89, 0x89)},
        {"-----END OPENSSH PRIVATE KEY-----", text},
        {"deploy % cat README.md", text},
        {"LOG_LEVEL=debug", text},
    };
    const QPoint origin(kLeft, kTop);
    const QImage page = drawStyled(rows, ground, origin);
    auto readRight = [&](int row) { return terminal_page::readRow(page, row, rows[std::size_t(row)].text, origin); };
    // The END line's words on their cells, letters lost.
    const VeskOCRLine endMisread =
        terminal_page::lineOf(page, 6, {{"-----E", 0, 7}, {"OPENSSH", 9, 15}, {"VATE", 17, 23}, {"Y-----", 25, 32}});
    struct ReadCase {
        const char* name;
        // The rows read; the others were not.
        std::vector<VeskOCRLine> lines;
    };
    const ReadCase cases[] = {
        {"BEGIN read", {readRight(0), readRight(1), readRight(6), readRight(7), readRight(8)}},
        {"BEGIN lost, END misread", {readRight(0), endMisread, readRight(7), readRight(8)}},
        {"neither read", {readRight(0), readRight(7), readRight(8)}},
    };
    for (const ReadCase& c : cases) {
        std::vector<VeskOCRLine> lines = c.lines;
        const auto report = terminal_page::scanRead(page, VeskOCRResult(std::move(lines)));
        for (int row = 2; row <= 5; ++row)
            EXPECT_TRUE(everyCellCovered(report, page, {row, 0, int(rows[std::size_t(row)].text.size()) - 1}, origin))
                << c.name << ": key row " << row;
        for (const int row : {0, 1, 6, 7, 8})
            EXPECT_EQ(coveredInkOn(report, page, {row, 0, int(rows[std::size_t(row)].text.size()) - 1}, origin), 0)
                << c.name << ": harmless row " << row;
    }

    // A certificate's body has the same shape but is public.
    std::vector<StyledRow> certificate = rows;
    certificate[1].text = "-----BEGIN CERTIFICATE-----";
    certificate[6].text = "-----END CERTIFICATE-----";
    const QImage certificatePage = drawStyled(certificate, ground, origin);
    std::vector<VeskOCRLine> lines;
    for (const int row : {0, 1, 6, 7, 8})
        lines.push_back(terminal_page::readRow(certificatePage, row, certificate[std::size_t(row)].text, origin));
    const auto report = terminal_page::scanRead(certificatePage, VeskOCRResult(std::move(lines)));
    for (int row = 0; row < int(certificate.size()); ++row)
        EXPECT_EQ(
            coveredInkOn(report, certificatePage, {row, 0, int(certificate[std::size_t(row)].text.size()) - 1}, origin),
            0)
            << "certificate row " << row;
}

// A key body whose lines are a character longer than the terminal is wide
// alternates full rows with rows of one character; where neither armour
// line was read, the rows around a row read as the body's are its rows too,
// the short last one included, up to the END line.
TEST(TerminalPageCovers, AWrappedKeyBodyIsCoveredAroundARowReadAsItsBody) {
    const std::vector<std::string> lines{
        "PtYgjmUhBel31iEl2hpChYgCfrL1spNxnyVmihA/2O76UMFxFkM/R5Kjp1vRt+1fjORS/6ilI8ihN5KXS",
        "c7Tvo/hBKqFYY/kv5ZJr3J1TWDtkwtDDb+xHKas1VOqg6YYZYn9ZhyiA4uoRgnatmUdjAWtGSU8po+799",
        "NksnRH9ucAUsdMlHUvTCQCyEZDz/TddJ8HyS5SUkCnD8zRA9a9SkpXz9w3QlY7Zkuvqdt7s8Stqcbnr3y",
    };
    std::vector<std::string> rows{"$ cat deploy_key.pem", "-----BEGIN EC PRIVATE KEY-----"};
    for (const auto& line : lines) {
        rows.push_back(line.substr(0, kColumns));
        rows.push_back(line.substr(kColumns));
    }
    rows.insert(rows.end(), {"BdGBLEPH1qhT61q==", "-----END EC PRIVATE KEY-----", "$ ls", "deploy_key.pem"});
    // The armour lost, two full rows read with a sign misread, the rows
    // from the last one-character row on not read at all.
    std::vector<std::string> read = rows;
    read[1] = "udiz, SC HAVATE NiY-----";
    read[2][37] = '!';
    read[6][12] = '(';
    for (const std::size_t row : {7, 8, 9}) read[row].clear();
    std::vector<Cells> secret;
    for (int row = 2; row <= 8; ++row) secret.push_back({row, 0, int(rows[std::size_t(row)].size()) - 1});
    std::vector<Cells> harmless;
    for (const int row : {0, 1, 9, 10, 11}) harmless.push_back({row, 0, int(rows[std::size_t(row)].size()) - 1});
    expectCoversOnTheSecret({"a wrapped key body", rows, read, secret, harmless});
}

// A table printed wider than the terminal wraps each of its rules over
// full rows of dashes and a shorter last one, the shape of an unread key's
// body; a rule is no value however it was read, and the secret in a cell
// between two of them is still covered.
TEST(TerminalPageCovers, ATablesRulesThatWrapKeepTheirInk) {
    constexpr std::size_t kNameWidth = 27, kValueWidth = 230;
    const std::string rule = "+" + std::string(kNameWidth + 2, '-') + "+" + std::string(kValueWidth + 2, '-') + "+";
    auto row = [&](const std::string& name, const std::string& value) {
        return "| " + name + std::string(kNameWidth - name.size(), ' ') + " | " + value +
               std::string(kValueWidth - value.size(), ' ') + " |";
    };
    const std::string token = "Q8nxOoly5h6xeqCyvRu1D7Qr9dkEyAH0dL1JnLJO";
    const std::vector<std::string> lines{"mysql> SELECT name, value FROM integrations;",
                                         rule,
                                         row("name", "value"),
                                         rule,
                                         row("payments_api_key", token),
                                         rule,
                                         "1 row in set (0.00 sec)"};
    std::vector<std::string> rows;
    std::vector<int> firstRow;
    for (const auto& line : lines) {
        firstRow.push_back(int(rows.size()));
        for (std::size_t i = 0; i < line.size(); i += kColumns) rows.push_back(line.substr(i, kColumns));
    }
    ASSERT_EQ(rows.size(), std::size_t(2 + 5 * 4));
    std::vector<Cells> harmless;
    for (const std::size_t line : {1, 3, 5})
        for (int r = firstRow[line]; r < firstRow[line] + 4; ++r)
            harmless.push_back({r, 0, int(rows[std::size_t(r)].size()) - 1});
    harmless.push_back({firstRow[4], 0, 29});
    const int tokenRow = firstRow[4], tokenColumn = int(lines[4].find(token));
    const std::vector<Cells> secret{{tokenRow, tokenColumn, tokenColumn + int(token.size()) - 1}};
    // Read as drawn, and with the dashes of the rules' middle rows lost.
    std::vector<std::string> lost = rows;
    for (const std::size_t line : {1, 3, 5})
        for (int r = firstRow[line] + 1; r < firstRow[line] + 3; ++r) lost[std::size_t(r)].clear();
    const CoverCase cases[] = {
        {"rules read as drawn", rows, {}, secret, harmless},
        {"rules' middle rows not read", rows, lost, secret, harmless},
    };
    for (const auto& c : cases) expectCoversOnTheSecret(c);
}

// A value that fills its row goes on at the start of the next unless that
// row is a rule: psql's expanded records, each headed by a rule as wide as
// the widest value.
TEST(TerminalPageCovers, ARuleAfterAValueThatFillsItsRowIsNoPartOfIt) {
    const std::string token = "sk_live_51NzQ8mKc2vTq7rXw0pLd4Hs9bYe3Jf6uAaGk1ZoPn5VxRtCyMi8WqElT4gHb7Nc";
    const std::string value = "value | " + token;
    auto header = [](int record) {
        const std::string head = "-[ RECORD " + std::to_string(record) + " ]";
        return head + std::string(kColumns - head.size(), '-');
    };
    const std::vector<std::string> rows{"app=> \\x on",
                                        "app=> SELECT name, value FROM settings;",
                                        header(1),
                                        "name  | stripe_secret",
                                        value,
                                        header(2),
                                        "name  | log_level",
                                        "value | debug"};
    ASSERT_EQ(value.size(), std::size_t(kColumns));
    const CoverCase cases[] = {
        {"a record's header after a value that fills its row",
         rows,
         {},
         {{4, 8, kColumns - 1}},
         {{5, 0, kColumns - 1}, {6, 0, 16}}},
    };
    for (const auto& c : cases) expectCoversOnTheSecret(c);
}

// A value that ends at the last column ends there when the next row opens
// on a space, and goes on when the next row opens on its characters; a token
// read across a gap into the start of the next row's name keeps off that name.
TEST(TerminalPageCovers, AValueAtTheRowsEndGoesOnOnlyWithoutASpaceBeforeTheNextRow) {
    const std::string hex = "ad519d7599fff03a4f77dcb627e60b089a3d2ef4";
    const std::string head = "infra % sudo CONTENTFUL_AUTH=";
    const std::string pad(kColumns - head.size() - hex.size(), ' ');
    // The value's last character in the last column: the command after it wrapped at its space.
    const std::string sudo = "infra % sudo " + pad + "CONTENTFUL_AUTH=" + hex;
    ASSERT_EQ(sudo.size(), std::size_t(kColumns));
    const int valueStart = int(sudo.find(hex));
    const std::string token = "bP7qOn/Yobhw+awwFv3SAji26JFo7EKHvINeTCcX";
    const std::string environment = "Environment=NIMBUS_SEED=" + token + " ";
    const std::string cutName = environment + std::string(kColumns - environment.size() - 7, ' ') + "TOKEN_I";
    ASSERT_EQ(cutName.size(), std::size_t(kColumns));
    const CoverCase cases[] = {
        {"a value that fills its row, a command after a space",
         {sudo, " npm run migrate", "LOG_LEVEL=debug"},
         {},
         {{0, valueStart, kColumns - 1}},
         {{1, 1, 15}, {2, 0, 14}}},
        {"a value whose rest opens the next row",
         {sudo, "9c1e44 npm run migrate", "LOG_LEVEL=debug"},
         {},
         {{0, valueStart, kColumns - 1}, {1, 0, 5}},
         {{1, 7, 21}, {2, 0, 14}}},
        {"a token and the start of the next row's name",
         {cutName, "NTROSPECTION_ENDPOINT=https://auth.example.org/oauth2/introspect", "LOG_LEVEL=debug"},
         {},
         {{0, 24, 24 + int(token.size()) - 1}},
         {{0, kColumns - 7, kColumns - 1}, {1, 0, 63}}},
    };
    for (const auto& c : cases) expectCoversOnTheSecret(c);
}

// Rows drawn as a terminal with tight line spacing draws them: a glyph's ink
// reaches the first and the last pixel row of its cell ("|", "$", "l" up,
// "y", "_" down), so the rows' glyphs touch across the rows' edge.
struct TightPage {
    QImage image;
    QPoint origin;
    QSize cell;
};

constexpr int kTightPixelSize = 14;
constexpr QSize kTightCell(8, 15);
// From a cell's top to the text's baseline: "|" reaches the cell's first
// pixel row, a descender its last.
constexpr int kTightBaseline = 11;

TightPage drawTight(const std::vector<std::string>& rows, QPoint origin, QSize picture, QColor ground, QColor text) {
    QImage image(picture, QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(kTightPixelSize);
    painter.setFont(font);
    painter.setPen(text);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            painter.drawText(origin.x() + int(c) * kTightCell.width(),
                             origin.y() + int(r) * kTightCell.height() + kTightBaseline, QString(QChar(rows[r][c])));
    return {image, origin, kTightCell};
}

QRect tightCells(const TightPage& page, const Cells& cells) {
    return QRect(page.origin.x() + cells.first * page.cell.width(), page.origin.y() + cells.row * page.cell.height(),
                 (cells.last - cells.first + 1) * page.cell.width(), page.cell.height());
}

// Each row read right, its words boxed on their cells.
VeskOCRResult readTight(const TightPage& page, const std::vector<std::string>& rows) {
    const double w = page.image.width(), h = page.image.height();
    std::vector<VeskOCRLine> lines;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::string text;
        QRectF whole;
        std::vector<VeskOCRWord> words;
        for (std::size_t i = 0; i < rows[r].size();) {
            if (rows[r][i] == ' ') {
                ++i;
                continue;
            }
            const std::size_t end = std::min(rows[r].find(' ', i), rows[r].size());
            const QRect cells = tightCells(page, {int(r), int(i), int(end) - 1}).adjusted(1, 1, -1, -1);
            const QRectF box(cells.left() / w, 1.0 - (cells.bottom() + 1) / h, cells.width() / w, cells.height() / h);
            words.push_back({rows[r].substr(i, end - i), box});
            text += (text.empty() ? "" : " ") + words.back().text;
            whole = whole.isNull() ? box : whole.united(box);
            i = end;
        }
        VeskOCRLine line(text, whole, 0.9f);
        line.words = words;
        lines.push_back(line);
    }
    return VeskOCRResult(std::move(lines));
}

// The pixels of `cells` that differ from the ground and that the drawn redaction changed.
int changedInk(const QImage& before, const QImage& after, const QRect& area, QRgb ground) {
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            changed += before.pixel(x, y) != ground && before.pixel(x, y) != after.pixel(x, y);
    return changed;
}

// A cover, its outline included, stays on the pixel rows of its own row:
// the glyphs of the rows above and below keep every pixel, wherever the
// page lies in the picture (a window grabbed alone, with a frame, from a
// pixel or two beside it).
TEST(TerminalPageCovers, TheOutlineOfACoverKeepsTheInkOfTheRowsAroundIt) {
    const std::vector<std::string> rows{
        "li@wsl:~/deploy$ cat ~/.ssh/id_rsa | grep -v '^#'",
        "API_TOKEN=ghp_M9GnoEKQsyNvvVhsiIkmvh2QqsNwZWTGSlLP",
        "li@wsl:~/deploy$ az storage account show | jq '.[]'",
        "{\"ts\":\"2025-12-25T22:14:07.172Z\",\"level\":\"debug\"}",
    };
    const Cells secret{1, 10, 49};
    const std::vector<Cells> harmless{{0, 0, 49}, {2, 0, 50}, {3, 0, 47}};
    struct Placement {
        const char* name;
        QPoint origin;
    };
    const Placement placements[] = {{"the window alone", {6, 6}},
                                    {"with a frame", {9, 29}},
                                    {"from 1,2 px beside", {7, 8}},
                                    {"from 3,1 px beside", {9, 7}}};
    struct Colours {
        const char* name;
        QColor ground, text;
    };
    const Colours colours[] = {{"dark", QColor(0x1E, 0x1E, 0x1E), QColor(0xE5, 0xE5, 0xE5)},
                               {"light", Qt::white, QColor(0x1C, 0x1C, 0x20)}};
    for (const Placement& at : placements)
        for (const Colours& colour : colours) {
            const QSize picture(at.origin.x() + kColumns * kTightCell.width() + 8,
                                at.origin.y() + int(rows.size() + 1) * kTightCell.height());
            const TightPage page = drawTight(rows, at.origin, picture, colour.ground, colour.text);
            const auto report = terminal_page::scanRead(page.image, readTight(page, rows));
            const QImage after = AnnotationAndBeautifyRenderer::shared()
                                     .renderAnnotations(page.image, report.annotations)
                                     .convertToFormat(QImage::Format_RGB32);
            const std::string name = std::string(at.name) + ", " + colour.name;
            for (int c = secret.first; c <= secret.last; ++c) {
                const QPoint middle = tightCells(page, {secret.row, c, c}).center();
                EXPECT_TRUE(std::any_of(
                    report.findings.begin(), report.findings.end(),
                    [&](const SensitiveFinding& f) { return pixelsOf(f, page.image.size()).contains(middle); }))
                    << name << ": secret column " << c << " not covered";
            }
            for (const Cells& cells : harmless)
                EXPECT_EQ(changedInk(page.image, after, tightCells(page, cells), colour.ground.rgb()), 0)
                    << name << ": harmless row " << cells.row << " columns " << cells.first << "-" << cells.last;
        }
}

// An address between pairs of a line: the glyphs either side of it ("=",
// the next pair's "a") reach their cells' edge columns, and its cover, its
// outline included, changes none of their pixels.
TEST(TerminalPageCovers, ACoverBesideGlyphsThatReachTheirCellsEdgeKeepsTheirInk) {
    const std::vector<std::string> rows{
        "$ cat inventory/hosts.ini && tail -n 2 /var/log/nginx/export.log",
        "web-01 ansible_host=10.0.3.39 ansible_user=deploy ansible_port=22",
        "2026-07-23 10.0.6.85 GET /export.csv?page=2&format=json 200 1834",
        "$ mysql -h 10.0.3.39 -u report --database=ledger --batch --silent",
    };
    const std::vector<Cells> covered{{1, 20, 28}, {2, 11, 19}, {3, 11, 19}};
    const std::vector<Cells> around{{0, 0, 63},  {1, 0, 19}, {1, 29, 64}, {2, 0, 10},
                                    {2, 20, 63}, {3, 0, 10}, {3, 20, 64}};
    const QColor ground(0x1E, 0x1E, 0x1E), text(0xE5, 0xE5, 0xE5);
    const QPoint origin(6, 6);
    const QSize picture(origin.x() + kColumns * kTightCell.width() + 8,
                        origin.y() + int(rows.size() + 1) * kTightCell.height());
    const TightPage page = drawTight(rows, origin, picture, ground, text);
    const auto report = terminal_page::scanRead(page.image, readTight(page, rows));
    const QImage after = AnnotationAndBeautifyRenderer::shared()
                             .renderAnnotations(page.image, report.annotations)
                             .convertToFormat(QImage::Format_RGB32);
    for (const Cells& cells : covered)
        for (int c = cells.first; c <= cells.last; ++c) {
            const QPoint middle = tightCells(page, {cells.row, c, c}).center();
            EXPECT_TRUE(
                std::any_of(report.findings.begin(), report.findings.end(),
                            [&](const SensitiveFinding& f) { return pixelsOf(f, page.image.size()).contains(middle); }))
                << "row " << cells.row << " column " << c << " not covered";
        }
    for (const Cells& cells : around)
        EXPECT_EQ(changedInk(page.image, after, tightCells(page, cells), ground.rgb()), 0)
            << "row " << cells.row << " columns " << cells.first << "-" << cells.last;
}

// Rows on grounds of their own, the grid's edge a pixel off the rows as
// drawn: a cover's outline stays off the ground of the row above and below
// (a prompt's row over a covered contact row) and of the label beside it.
TEST(TerminalPageCovers, TheOutlineOfACoverStaysOffTheGroundOfTheRowsAroundIt) {
    const QColor ground(0x16, 0x16, 0x16), text(0xE5, 0xE5, 0xE5);
    const std::vector<StyledRow> rows{
        {"LOG_LEVEL=debug", text},
        {"infra % grep -i owner README.md", QColor(0x1C, 0x1C, 0x20), QColor(0x87, 0xFF, 0xFF)},
        {"# owner: jane.iyer@corp.example.net, tel. +47 412 88 653", text, QColor(0xAF, 0x00, 0x87)},
        {"infra % cat .env.production", QColor(0x1C, 0x1C, 0x20), QColor(0xFF, 0xD7, 0x5F)},
        {"REGION=eu-west-1", text},
    };
    const std::vector<Cells> covered{{2, 9, 34}, {2, 42, 55}};
    const std::vector<Cells> around{{1, 0, kColumns - 1}, {2, 0, 8}, {3, 0, kColumns - 1}};
    for (const int y : {6, 7, 8, 9}) {
        const QPoint origin(kLeft, y);
        const QImage page = drawStyled(rows, ground, origin);
        const auto report = terminal_page::scanRead(page, textsOf(rows), origin);
        const QImage after = AnnotationAndBeautifyRenderer::shared()
                                 .renderAnnotations(page, report.annotations)
                                 .convertToFormat(QImage::Format_RGB32);
        for (const Cells& cells : covered)
            EXPECT_TRUE(everyCellCovered(report, page, cells, origin))
                << "page at y " << y << ": columns " << cells.first << "-" << cells.last << " not covered";
        for (const Cells& cells : around)
            EXPECT_EQ(changedInk(page, after, cellPixels(cells, origin), ground.rgb()), 0)
                << "page at y " << y << ": row " << cells.row << " columns " << cells.first << "-" << cells.last;
    }
}

// A finding on a row whose ink the grid does not see (a blank row, or one on
// a ground of its own taken for a bar), its box reaching into the next row:
// it is covered on the cells of its own row only.
// A block's value is judged under the label on the row that opens it.
TEST(TerminalPageCovers, ABlocksValueIsCoveredUnderItsLabelsName) {
    const std::vector<std::string> rows{"$ cat main.tf",
                                        "variable \"db_password\" {",
                                        "  type      = string",
                                        "  default   = \"tiger*T2050\"",
                                        "  sensitive = true",
                                        "}",
                                        "variable \"region\" {",
                                        "  default   = \"eu-west-1\"",
                                        "}"};
    const CoverCase c{"an HCL variable's default",
                      rows,
                      {},
                      {{3, 15, 25}},
                      {{1, 0, 24}, {2, 0, 19}, {3, 0, 13}, {4, 0, 17}, {6, 0, 18}, {7, 0, 25}}};
    expectCoversOnTheSecret(c);
    // A label that says nothing, the block marked sensitive after its default.
    const std::vector<std::string> marked{"$ cat vars.tf",
                                          "variable \"ledger_blob\" {",
                                          "  default   = \"harbor.stone.24\"",
                                          "  sensitive = true",
                                          "}",
                                          "variable \"instance_type\" {",
                                          "  default   = \"t3.micro\"",
                                          "}"};
    expectCoversOnTheSecret({"a sensitive variable's default",
                             marked,
                             {},
                             {{2, 15, 29}},
                             {{1, 0, 24}, {2, 0, 13}, {3, 0, 17}, {5, 0, 26}, {6, 0, 24}}});
}

// A box read a cell or so wide (an address read again on its own) takes
// none of the label before the item: an address or a phone starts at its
// own first character.
TEST(TerminalPageCovers, AValueOfAFixedShapeStartsAtItsOwnCharacters) {
    const std::string contact = "contact: li.rossi@corp.example.net, tel. +358 40 338 5327";
    const std::vector<std::string> rows{"$ cat CONTACTS", contact, "$ cat OWNERS"};
    const QPoint origin(kLeft, kTop);
    const QImage page = drawTerminal(rows, origin);
    std::vector<VeskOCRLine> lines;
    for (int row = 0; row < int(rows.size()); ++row)
        lines.push_back(terminal_page::readRow(page, row, rows[std::size_t(row)], origin));
    const VeskOCRResult read(std::move(lines));
    const PageInk ink(page);
    const auto grid = TerminalGrid::find(ink, read);
    ASSERT_TRUE(grid);
    struct Case {
        SensitiveDataCategory category;
        std::string item, before;
    };
    const Case cases[] = {
        {SensitiveDataCategory::email, "li.rossi@corp.example.net", "contact:"},
        {SensitiveDataCategory::phoneNumber, "+358 40 338 5327", "tel."},
    };
    const double w = page.width(), h = page.height();
    for (const auto& c : cases) {
        const int first = int(contact.find(c.item)), last = first + int(c.item.size()) - 1;
        // The box reaches into the label's last cell.
        const QRect box = cellPixels({1, first - 2, last}, origin).adjusted(kCell.width() / 2, 0, 0, 0);
        const SensitiveFinding wide{QUuid::createUuid(), c.category, "••••",
                                    GlimraRect{box.left() / w, box.top() / h, box.width() / w, box.height() / h}};
        PrivacyRedactionReport report;
        report.findings = placeOnGrid(*grid, ink, read, {wide});
        const int label = int(contact.find(c.before));
        EXPECT_TRUE(everyCellCovered(report, page, {1, first, last}, origin)) << c.item;
        EXPECT_EQ(coveredInk(report, page, {1, label, label + int(c.before.size()) - 1}, origin), 0) << c.item;
    }
}

// A terminal 40 columns wide (a second window beside the first): a phone
// whose groups the row's end parted, the space between them in the row's
// last cell, is covered on both rows, as is an address cut before its
// domain's dot; the label and the name before each keep their ink, as do a
// host the row's end cut and a list of sizes that wrapped after a space.
TEST(TerminalPageCovers, AContactItemTheRowsEndCutIsCoveredOnBothRows) {
    constexpr int kNarrowColumns = 40;
    const std::string phone = "Contact yuki.iyer@example.org, tel. +32 446 04 22 21";
    const std::string address = "# ops desk, on-call: lars.yilmaz@example.org / +43 665 0455953";
    const std::string host = "$ ssh -p 22 -i ~/.ssh/ops_ed25519 kofi@bastion-01 uptime";
    const std::string sizes = "sizes: 1024 2048 4096 8192 16384 327680 655360 1310720";
    // A host's address cut after its first group.
    const std::string inventory = "db-primary-01 ansible_user=dbadmin ip=10.0.13.39 port=5432";
    for (const std::string* line : {&phone, &sizes}) ASSERT_EQ(line->at(kNarrowColumns - 1), ' ');
    ASSERT_EQ(inventory.find("10.0"), std::size_t(kNarrowColumns - 2));
    auto cut = [&](const std::string& line) {
        return std::vector<std::string>{line.substr(0, kNarrowColumns), line.substr(kNarrowColumns)};
    };
    std::vector<std::string> rows{"platform % cat CONTACTS"};
    for (const std::string* line : {&phone, &address, &host, &sizes, &inventory})
        for (const std::string& row : cut(*line)) rows.push_back(row);
    const QPoint origin(kLeft, kTop);
    const QImage page = drawTerminal(rows, origin, 0, kNarrowColumns);
    const auto report = terminal_page::scanRead(page, rows, origin);
    const int plus = int(phone.find('+')), at = int(address.find("lars"));
    const std::vector<Cells> secrets{{1, plus, kNarrowColumns - 2},
                                     {2, 0, 11},
                                     {1, 8, 28},
                                     {3, at, kNarrowColumns - 1},
                                     {4, 0, 3},
                                     {4, 7, 21},
                                     {9, kNarrowColumns - 2, kNarrowColumns - 1},
                                     {10, 0, 7}};
    const std::vector<Cells> harmless{{1, 0, 6},
                                      {1, 31, 34},
                                      {3, 0, at - 2},
                                      {4, 5, 5},
                                      {5, 0, kNarrowColumns - 1},
                                      {6, 0, 15},
                                      {7, 0, kNarrowColumns - 2},
                                      {8, 0, 13},
                                      {9, 0, kNarrowColumns - 3},
                                      {10, 9, 17}};
    for (const Cells& cells : secrets)
        EXPECT_TRUE(everyCellCovered(report, page, cells, origin))
            << "secret row " << cells.row << " columns " << cells.first << "-" << cells.last;
    for (const Cells& cells : harmless)
        EXPECT_EQ(coveredInk(report, page, cells, origin), 0)
            << "harmless row " << cells.row << " columns " << cells.first << "-" << cells.last;
}

// A phone the row's end cut whose last digits, alone on the row below, the
// recogniser returned nothing for: its part on the row is covered. Numbers
// of other shapes cut so stay readable.
TEST(TerminalPageCovers, APhoneCutBeforeAnUnreadRestIsCoveredOnItsRow) {
    constexpr int kNarrowColumns = 40;
    const std::string lines[] = {
        "desk: ana.li@example.com or 079-987 96 77", "started 2026-03-07 14:02:55, ended 15:11:07",
        "versions: 1.24.3 1.25.0 1.26.1 1.27.4 12.0.11 2.1.0", "order 4471-0931-2288 of 2026-03-07, qt 1250",
        "sizes: 1024 2048 4096 8192 16384 32768 65536"};
    std::vector<std::string> rows{"platform % cat CONTACTS"};
    for (const std::string& line : lines) {
        ASSERT_GT(line.size(), std::size_t(kNarrowColumns)) << line;
        ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(line[kNarrowColumns - 1]))) << line;
        rows.push_back(line.substr(0, kNarrowColumns));
        rows.push_back(line.substr(kNarrowColumns));
    }
    const QPoint origin(kLeft, kTop);
    const QImage page = drawTerminal(rows, origin, 0, kNarrowColumns);
    // The rows the lines go on to are too short for the recogniser.
    VeskOCRResult read = terminal_page::readPage(page, rows, origin);
    for (std::size_t row = rows.size() - 1; row > 1; row -= 2) read.lines.erase(read.lines.begin() + long(row));
    const auto report = terminal_page::scanRead(page, read);
    const int phone = int(lines[0].find("079"));
    EXPECT_TRUE(everyCellCovered(report, page, {1, phone, kNarrowColumns - 1}, origin));
    const std::vector<Cells> harmless{{1, 0, 4},
                                      {1, 25, 26},
                                      {3, 0, kNarrowColumns - 1},
                                      {5, 0, kNarrowColumns - 1},
                                      {7, 0, kNarrowColumns - 1},
                                      {9, 0, kNarrowColumns - 1}};
    for (const Cells& cells : harmless)
        EXPECT_EQ(coveredInk(report, page, cells, origin), 0)
            << "harmless row " << cells.row << " columns " << cells.first << "-" << cells.last;
}

// An address cut by the row's end inside a quoted link goes on over its
// own characters on the next row, not to the link's closing quote.
TEST(TerminalPageCovers, AnAddressCutInsideAQuotedLinkGoesOnOnlyOverItsCharacters) {
    constexpr int kNarrowColumns = 40;
    const std::string link = "export OPT=\"-Dcallback.url=https://10.0.8.161/oauth/callback?state=n3ih8d8o\"";
    ASSERT_EQ(link.find("10.0."), std::size_t(kNarrowColumns - 5));
    const std::vector<std::string> rows{"$ cat run.sh", link.substr(0, kNarrowColumns), link.substr(kNarrowColumns),
                                        "$ ./run.sh"};
    const QPoint origin(kLeft, kTop);
    const QImage page = drawTerminal(rows, origin, 0, kNarrowColumns);
    const auto report = terminal_page::scanRead(page, rows, origin);
    const int rest = int(link.size()) - kNarrowColumns;
    for (const Cells& cells : {Cells{1, kNarrowColumns - 5, kNarrowColumns - 1}, Cells{2, 0, 4}})
        EXPECT_TRUE(everyCellCovered(report, page, cells, origin))
            << "address row " << cells.row << " columns " << cells.first << "-" << cells.last;
    for (const Cells& cells : {Cells{1, 0, kNarrowColumns - 7}, Cells{2, 5, rest - 1}, Cells{3, 0, 9}})
        EXPECT_EQ(coveredInk(report, page, cells, origin), 0)
            << "harmless row " << cells.row << " columns " << cells.first << "-" << cells.last;
}

TEST(TerminalPageCovers, AFindingOnARowWithoutInkStaysOnItsRow) {
    const std::vector<std::string> rows{"LOG_LEVEL=debug", "REGION=eu-west-1", "", "$ cat OWNERS", "LOG_FORMAT=json"};
    const QPoint origin(kLeft, kTop);
    const QImage page = drawTerminal(rows, origin);
    std::vector<VeskOCRLine> lines;
    for (const int row : {0, 1, 3, 4})
        lines.push_back(terminal_page::readRow(page, row, rows[std::size_t(row)], origin));
    const VeskOCRResult read(std::move(lines));
    const PageInk ink(page);
    const auto grid = TerminalGrid::find(ink, read);
    ASSERT_TRUE(grid);
    const QRect band = cellPixels({2, 0, 12}, origin).adjusted(0, 0, 0, 3);
    const double w = page.width(), h = page.height();
    const SensitiveFinding blind{QUuid::createUuid(), SensitiveDataCategory::secretAssignment, "••••",
                                 GlimraRect{band.left() / w, band.top() / h, band.width() / w, band.height() / h}};
    const auto placed = placeOnGrid(*grid, ink, read, {blind});
    ASSERT_FALSE(placed.empty());
    const QRect row = cellPixels({2, 0, kColumns - 1}, origin);
    for (const auto& finding : placed) {
        const QRect cover = pixelsOf(finding, page.size());
        EXPECT_GE(cover.top(), row.top());
        EXPECT_LE(cover.bottom(), row.bottom());
        // Nor does its outline, a pixel outside it, reach the next row's glyphs.
        const QRect touched = cover.adjusted(-1, -1, 1, 1);
        int ink = 0;
        for (int y = row.bottom() + 1; y <= touched.bottom(); ++y)
            for (int x = touched.left(); x <= touched.right(); ++x) ink += page.pixel(x, y) != QColor(Qt::white).rgb();
        EXPECT_EQ(ink, 0);
    }
}

// A column of glyphs the recogniser read down as one line (a band of line
// numbers read as one word of capitals) is no text: nothing is covered on
// the rows it crosses.
TEST(TerminalPageCovers, AColumnReadDownAsOneLineCoversNothing) {
    std::vector<std::string> rows;
    const char* lines[] = {"EDITOR=vim", "ENVIRONMENT=dev", "SHELL=/bin/bash", "SHLVL=1",    "TZ=UTC",
                           "USER=lars",  "LANG=C.UTF-8",    "PAGER=less",      "TERM=xterm", "HOME=/home/lars"};
    for (std::size_t i = 0; i < std::size(lines); ++i)
        rows.push_back((i + 1 < 10 ? "   " : "  ") + std::to_string(i + 20) + " " + lines[i]);
    const QPoint origin(kLeft, kTop);
    const QImage page = drawTerminal(rows, origin);
    VeskOCRResult read = terminal_page::readPage(page, rows, origin);
    // Read down the numbers' last column, top to bottom.
    const double w = page.width(), h = page.height();
    const QRect column = cellPixels({0, 4, 4}, origin).united(cellPixels({int(rows.size()) - 1, 4, 4}, origin));
    read.lines.emplace_back(
        "AKIAQWERTYUIOPASDFGH",
        QRectF(column.left() / w, 1.0 - (column.bottom() + 1) / h, column.width() / w, column.height() / h), 0.6f);
    const PrivacyRedactionReport report = terminal_page::scanRead(page, read);
    for (int r = 0; r < int(rows.size()); ++r)
        EXPECT_EQ(coveredInk(report, page, {r, 0, int(rows[std::size_t(r)].size()) - 1}, origin), 0)
            << rows[std::size_t(r)];
}

} // namespace
