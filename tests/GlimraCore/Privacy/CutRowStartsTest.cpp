// A terminal partly under another window: the rows whose start the window's
// edge hides have lost their names. A long random run or a value under the
// visible end of a password's name is covered there (under two or three
// letters of it, only a value of a credential's shape); words, paths,
// dates, UUIDs and hashes stay as they are.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "GlimraCore/Privacy/TerminalPageFixture.hpp"

namespace {

constexpr int kPixelSize = 14;
constexpr QPoint kTerminal(40, 30); // the hidden terminal's first cell
constexpr int kColumns = 80;
constexpr int kHiddenColumns = 4; // whole cells under the window; the next one is cut in half
const QColor kGround(0xF4, 0xF4, 0xEE), kText(0x20, 0x20, 0x20), kWindow(0x10, 0x14, 0x18);

struct Row {
    std::string text;
    bool secret; // its visible value must be covered, and only it
};

// Rows as the terminal holds them; the window hides their first columns.
const std::vector<Row> kRows{
    {"CI_VAULT=EAAAuCTGv1pdhVFQ7AyfFTcGfVy-bCklQ4xzMqoena5zkev9fHWFOm9MgxWwyf4I", true},
    {"PGPASSWORD=8UhdibZ88NFa psql -h db.internal -U app ledger", true},
    {"export LOG_LEVEL=debug", false},
    {"COMMIT=b42ad47ac28d63e5c92f27aaffa8dfa9bb2c01a7  # main", false},
    {"$ cat /usr/local/share/billing/README.md", false},
    {"BUILD_UUID=018397e9-50cd-44eb-b45a-4c2f0e9b7d13", false},
    {"RELEASED_AT=2026-01-11T10:22:33Z", false},
    {"GIT_SHA=ddd8352e83f8527e22170a6d7422fc2b5ed44516", false},
    // Names of which two or three letters show: a credential's end ("kie",
    // "wd") takes a value of a credential's shape only.
    {"  cookie: b42ad47ac28d63e5c92f27aaffa8dfa9", true},
    {"  dbPwd: '2B12MCE4fYj8Rg',", true},
    {"   movie: 5f0c3e2a9b8d7c6e1f0a2b3c4d5e6f70", false},
    {"  token: 1920x1080", false},
    {"  dbPwd: 'changeme',", false},
    {"  a_key: 9e107d9d372bb6826bd81d3542a419d6", false},
    // A line of JSON is no random run, whatever its first visible letters.
    {"   {\"ts\":\"2025-10-05T01:12:16.454Z\",\"level\":\"info\",\"msg\":\"token refreshed\"}", false},
    // The rest of a quoted key its row above began: its closing quote ends it,
    // however the space after it reads ("_"), and the URL after is harmless.
    {"K8Zq2BFM9JOOV2KY/iPuaAoU1PylvouKuixoM5bQZ\"_https://api.example.org/v3/invoices", true},
};

struct Screen {
    QImage image;
    QSize cell;
    int edge; // the covering window's right edge, pixels
    QRect cellRect(int row, int column) const {
        return QRect(kTerminal + QPoint(column * cell.width(), row * cell.height()), cell);
    }
};

Screen drawScreen() {
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(kPixelSize);
    const QFontMetrics metrics(font);
    const QSize cell(int(std::ceil(metrics.horizontalAdvance(QChar('M')))), metrics.height());
    QImage image(kTerminal.x() + kColumns * cell.width() + 40, kTerminal.y() + int(kRows.size() + 2) * cell.height(),
                 QImage::Format_RGB32);
    image.fill(QColor(0x30, 0x30, 0x50));
    const int edge = kTerminal.x() + kHiddenColumns * cell.width() + cell.width() / 2;
    QPainter painter(&image);
    painter.fillRect(
        QRect(kTerminal - QPoint(4, 4), QSize(kColumns * cell.width() + 8, int(kRows.size()) * cell.height() + 8)),
        kGround);
    painter.setFont(font);
    painter.setPen(kText);
    for (std::size_t r = 0; r < kRows.size(); ++r)
        for (std::size_t c = 0; c < kRows[r].text.size(); ++c)
            if (kRows[r].text[c] != ' ')
                painter.drawText(kTerminal + QPoint(int(c) * cell.width(), int(r) * cell.height() + metrics.ascent()),
                                 QString(QChar(kRows[r].text[c])));
    // The other window over the terminal's left part, its frame a grey line.
    painter.fillRect(QRect(0, 0, edge, image.height()), kWindow);
    painter.fillRect(QRect(edge - 1, 0, 1, image.height()), QColor(0x80, 0x80, 0x80));
    return {image, cell, edge};
}

// Each row read from its first whole visible cell, a word per run of characters.
VeskOCRResult readVisible(const Screen& screen) {
    const double w = screen.image.width(), h = screen.image.height();
    VeskOCRResult read;
    for (std::size_t r = 0; r < kRows.size(); ++r) {
        const std::string& text = kRows[r].text;
        VeskOCRLine line("", QRectF(), 0.9f);
        for (std::size_t i = kHiddenColumns + 1; i < text.size();) {
            if (text[i] == ' ') {
                ++i;
                continue;
            }
            const std::size_t end = std::min(text.find(' ', i), text.size());
            const QRect first = screen.cellRect(int(r), int(i)), last = screen.cellRect(int(r), int(end) - 1);
            const QRectF box(first.left() / w, 1.0 - (last.bottom() - 1) / h, (last.right() - first.left()) / w,
                             (last.bottom() - first.top() - 2) / h);
            line.words.push_back({text.substr(i, end - i), box});
            line.text += (line.text.empty() ? "" : " ") + text.substr(i, end - i);
            line.boundingBox = line.boundingBox.isNull() ? box : line.boundingBox.united(box);
            i = end;
        }
        read.lines.push_back(line);
    }
    return read;
}

bool covered(const PrivacyRedactionReport& report, QSize size, QPoint pixel) {
    return std::any_of(report.findings.begin(), report.findings.end(), [&](const SensitiveFinding& f) {
        const GlimraRect& r = f.normalizedTopLeftRect;
        return QRectF(r.minX() * size.width(), r.minY() * size.height(), r.width * size.width(),
                      r.height * size.height())
            .contains(pixel);
    });
}

TEST(CutRowStarts, AValueWhoseNameAWindowHidesIsJudgedByItsShape) {
    const Screen screen = drawScreen();
    const auto report = terminal_page::scanRead(screen.image, readVisible(screen));
    for (std::size_t r = 0; r < kRows.size(); ++r) {
        const std::string& text = kRows[r].text;
        // A secret's visible cells: after the name's "=" or ":" when one is
        // visible, to the first space or double quote, quotes and commas left out.
        std::size_t from = kHiddenColumns + 1;
        if (const auto sign = text.find_first_of("=:", from);
            sign != std::string::npos && sign < text.find_first_of(" \"", from))
            from = sign + 1;
        while (from < text.size() && (text[from] == ' ' || text[from] == '\'')) ++from;
        std::size_t to = std::min(text.find_first_of(" \"", from), text.size());
        while (to > from && (text[to - 1] == ',' || text[to - 1] == '\'')) --to;
        int under = 0;
        for (std::size_t c = from; c < to; ++c)
            under += covered(report, screen.image.size(), screen.cellRect(int(r), int(c)).center());
        if (kRows[r].secret) {
            EXPECT_EQ(under, int(to - from)) << text << ": " << under << " of " << to - from << " cells covered";
            int after = 0;
            for (std::size_t c = to + 1; c < text.size(); ++c)
                after +=
                    text[c] != ' ' && covered(report, screen.image.size(), screen.cellRect(int(r), int(c)).center());
            EXPECT_EQ(after, 0) << text << ": " << after << " cells after the value covered";
            continue;
        }
        for (std::size_t c = kHiddenColumns + 1; c < text.size(); ++c)
            under += text[c] != ' ' && covered(report, screen.image.size(), screen.cellRect(int(r), int(c)).center());
        EXPECT_EQ(under, 0) << text << ": " << under << " cells covered";
    }
}

} // namespace
