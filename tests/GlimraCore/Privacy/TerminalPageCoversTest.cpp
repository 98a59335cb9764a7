// Covers on a terminal page's grid stay on the secret: the rest of a link
// or a command line, the next row after a value that ends at the last
// column, a label beside a covered item keep their ink; the secret's cells,
// on every row it wrapped to, are covered. The page is read as told, so
// each row may be read the way the recogniser misread it on real grabs.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GlimraCore/Privacy/TerminalPageFixture.hpp"

namespace {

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

// A page 80 columns wide at `origin` in a picture `width` pixels wide
// (the terminal's own width when 0).
QImage drawTerminal(const std::vector<std::string>& rows, QPoint origin, int width = 0) {
    const int own = origin.x() + kColumns * kCell.width() + kRightBorderPx;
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
    const CoverCase cases[] = {
        {"a query's value in a link that wraps",
         wrapped(curl),
         {},
         cellsOf(curl, value),
         join(cellsOf(curl, "curl -s \"https://api.example.com/oauth/callback?page=5&"),
              cellsOf(curl, "&format=json\""))},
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
    terminal_page::PageRecognizer recognizer(page.size(), read);
    const auto report = SmartPrivacyRedactor::shared().scanAndCreateRedactions(
        page, AnnotationTool::blurRedact, 18, SmartPrivacyRedactor::allCategories(), recognizer);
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

} // namespace
