// A terminal's `.env` page as a terminal draws it: one character per cell,
// rows one line height apart, long values wrapped onto the next rows.
// Redacted through the real recogniser: every character of every secret,
// continuation rows and every row of a private key included, lies under a
// redaction, and the harmless rows (plain values under names holding TOKEN
// among them) keep every pixel of their ink. The same holds with the boxes
// the recogniser gave on a real xterm page, where a harmless row's "_"
// fell inside the box of the secret's row below it.

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <gtest/gtest.h>

#include "GlimraCore/Privacy/SmartPrivacyRedactor.hpp"
#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"

namespace {

constexpr int kColumns = 80;
constexpr int kBorderPx = 6;
constexpr double kCLIBlurIntensity = 18;

// A made-up secret of `length` characters from `alphabet`, the same on every run.
std::string madeUp(std::mt19937& random, const std::string& alphabet, int length) {
    std::string out;
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int i = 0; i < length; ++i) out += alphabet[pick(random)];
    return out;
}

struct PageLine {
    std::string before, secret, after; // secret empty: a harmless line
};

std::vector<PageLine> envPage() {
    std::mt19937 random(55);
    const std::string alnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::string base64 = alnum + "+/";
    const std::string base64url = alnum + "-_";
    // Long enough to wrap twice at 80 columns.
    const std::string jwt = "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJ" + madeUp(random, base64url, 120) + "." +
                            madeUp(random, base64url, 43);
    return {
        {"PORT=8080", "", ""},
        {"AWS_SECRET_ACCESS_KEY=", madeUp(random, base64, 40), ""},
        {"LOG_LEVEL=debug", "", ""},
        {"SESSION_JWT=", jwt, ""},
        {"WORKERS=4", "", ""},
        // Recognition reads several of these letters as "/" or "l".
        {"REDIS_URL=redis://default:", "Il1" + madeUp(random, alnum, 6) + "lIi" + madeUp(random, alnum, 5),
         "@cache-01:6379/0"},
        {"TIMEOUT_SECONDS=30", "", ""},
        {"SUPPORT_PHONE=", "+44 20 7946 0958", ""},
        {"REGION=eu-west-1", "", ""},
        // Recognition joins the groups of small digits with "_".
        {"PAYOUT_IBAN=", "DE25 3702_0500 1234 5678 90", ""},
        // Names with TOKEN in them whose values are plain settings.
        {"MAX_TOKENS=4096", "", ""},
        {"TOKENIZER=bert-base-uncased", "", ""},
        {"-----BEGIN PRIVATE KEY-----", "", ""},
        {"", "MIIEv" + madeUp(random, base64, 59), ""},
        {"", madeUp(random, base64, 64), ""},
        {"", madeUp(random, base64, 64), ""},
        {"", madeUp(random, base64, 22) + "==", ""},
        {"-----END PRIVATE KEY-----", "", ""},
        {"DEBUG=false", "", ""},
        // A "_" on the last row of its cell, right above a secret's row.
        {"MAX_UPLOAD_MB=25", "", ""},
        {"GOOGLE_API_KEY=", "AIza" + madeUp(random, base64url, 35), ""},
        {"RETRY_LIMIT=5", "", ""},
    };
}

struct Cell {
    int row, column;
};

// The character cell xterm gives DejaVu Sans Mono at 11 and 14 px (measured
// on its window): a little taller than the font's ascent and descent.
QSize xtermCell(int pixelSize) { return pixelSize <= 11 ? QSize(7, 14) : QSize(8, 17); }

struct TerminalPage {
    QImage image;
    QSize cell;
    std::vector<std::vector<Cell>> secretCells; // per page line
    std::vector<int> harmlessRows;
};

TerminalPage drawTerminal(const std::vector<PageLine>& lines, int pixelSize, bool dark) {
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    TerminalPage page;
    page.cell = xtermCell(pixelSize);
    int rows = 0;
    for (const auto& line : lines)
        rows += static_cast<int>((line.before + line.secret + line.after).size() + kColumns - 1) / kColumns;
    page.image = QImage(kColumns * page.cell.width() + 2 * kBorderPx, rows * page.cell.height() + 2 * kBorderPx,
                        QImage::Format_RGBA8888_Premultiplied);
    page.image.fill(dark ? QColor(30, 30, 30) : QColor(255, 255, 255));
    QPainter painter(&page.image);
    painter.setFont(font);
    painter.setPen(dark ? QColor(212, 212, 212) : QColor(28, 28, 32));
    int row = 0;
    for (const auto& line : lines) {
        const std::string text = line.before + line.secret + line.after;
        page.secretCells.emplace_back();
        for (std::size_t i = 0; i < text.size(); ++i) {
            const Cell cell{row + static_cast<int>(i) / kColumns, static_cast<int>(i) % kColumns};
            painter.drawText(kBorderPx + cell.column * page.cell.width(),
                             kBorderPx + cell.row * page.cell.height() + metrics.ascent(), QString(QChar(text[i])));
            if (i >= line.before.size() && i < line.before.size() + line.secret.size())
                page.secretCells.back().push_back(cell);
        }
        if (line.secret.empty()) page.harmlessRows.push_back(row);
        row += static_cast<int>(text.size() + kColumns - 1) / kColumns;
    }
    return page;
}

QRect cellRect(const TerminalPage& page, Cell cell) {
    return QRect(kBorderPx + cell.column * page.cell.width(), kBorderPx + cell.row * page.cell.height(),
                 page.cell.width(), page.cell.height());
}

// Ink: pixels at least 40 % of the way from the ground to the text colour.
// The faint edges of glyphs in neighbouring rows touch at this size, so they
// don't count.
bool isInk(QRgb pixel, QRgb ground, QRgb text) {
    return std::abs(qGray(pixel) - qGray(ground)) * 5 >= std::abs(qGray(text) - qGray(ground)) * 2;
}

// The box of the ink inside `area`.
QRect inkIn(const QImage& image, const QRect& area, QRgb text) {
    const QRgb ground = image.pixel(0, 0);
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isInk(image.pixel(x, y), ground, text)) ink = ink.united(QRect(x, y, 1, 1));
    return ink;
}

// Draws the redactions of `report` on the page: every character of every
// secret lies under one, and no ink pixel of a harmless row changed.
void expectSecretsCoveredAndNeighboursKept(const std::vector<PageLine>& lines, const TerminalPage& page,
                                           const PrivacyRedactionReport& report, bool dark, const std::string& where) {
    const QImage redacted = AnnotationAndBeautifyRenderer::shared().renderAnnotations(page.image, report.annotations);
    ASSERT_EQ(redacted.size(), page.image.size());
    const QImage before = page.image.convertToFormat(QImage::Format_RGBA8888);
    const QImage after = redacted.convertToFormat(QImage::Format_RGBA8888);
    const QRgb ground = before.pixel(0, 0);
    const QRgb text = (dark ? QColor(212, 212, 212) : QColor(28, 28, 32)).rgba();

    // Within half a pixel: a glyph's faint antialiased edge may stay outside.
    auto covered = [&](const QRect& ink) {
        return std::any_of(report.annotations.begin(), report.annotations.end(), [&](const AnnotationItem& item) {
            return item.startPoint.x * page.image.width() <= ink.left() + 0.5 &&
                   item.startPoint.y * page.image.height() <= ink.top() + 0.5 &&
                   item.endPoint.x * page.image.width() >= ink.left() + ink.width() - 0.5 &&
                   item.endPoint.y * page.image.height() >= ink.top() + ink.height() - 0.5;
        });
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string uncovered;
        for (const Cell& cell : page.secretCells[i]) {
            const QRect ink = inkIn(before, cellRect(page, cell), text);
            if (!ink.isEmpty() && !covered(ink)) uncovered += lines[i].secret[&cell - page.secretCells[i].data()];
        }
        EXPECT_EQ(uncovered, "") << where << ": characters of \"" << lines[i].secret << "\" stay uncovered";
    }
    for (const int row : page.harmlessRows) {
        const QRect area = cellRect(page, {row, 0}).united(cellRect(page, {row, kColumns - 1}));
        int changed = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                changed += isInk(before.pixel(x, y), ground, text) && before.pixel(x, y) != after.pixel(x, y);
        EXPECT_EQ(changed, 0) << where << ": a redaction reaches into the ink of harmless row " << row;
    }
}

void expectEnvPageRedacted(int pixelSize, bool dark) {
    const std::vector<PageLine> lines = envPage();
    const TerminalPage page = drawTerminal(lines, pixelSize, dark);
    const auto report = SmartPrivacyRedactor::shared().scanAndCreateRedactions(
        page.image, AnnotationTool::blurRedact, kCLIBlurIntensity, SmartPrivacyRedactor::allCategories());
    expectSecretsCoveredAndNeighboursKept(lines, page, report, dark,
                                          std::to_string(pixelSize) + (dark ? " px dark" : " px light"));
}

// One rendering per test, so each stays inside the time limit on a busy machine.
TEST(RedactionTerminalGrid, Monospace11OnDark) { expectEnvPageRedacted(11, true); }
TEST(RedactionTerminalGrid, Monospace11OnLight) { expectEnvPageRedacted(11, false); }
TEST(RedactionTerminalGrid, Monospace14OnDark) { expectEnvPageRedacted(14, true); }
TEST(RedactionTerminalGrid, Monospace14OnLight) { expectEnvPageRedacted(14, false); }

// Returns fixed lines for the page and its enlargement, nothing for the
// single lines cut out of it.
class ScriptedRecognizer final : public VeskTextRecognitionBackend {
public:
    ScriptedRecognizer(QSize page, std::vector<VeskOCRLine> lines) : page_(page), lines_(std::move(lines)) {}

    VeskOCRResult performRecognition(const QImage& image, const std::vector<std::string>&, VeskRecognitionLevel,
                                     bool) override {
        const bool wholePage = image.width() * page_.height() == image.height() * page_.width();
        return wholePage ? VeskOCRResult(lines_) : VeskOCRResult();
    }

private:
    QSize page_;
    std::vector<VeskOCRLine> lines_;
};

TEST(RedactionTerminalGrid, StrokeOnTheRowAboveASecretStaysUncovered) {
    std::mt19937 random(8113);
    const std::string base64url = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    const std::vector<PageLine> lines{
        {"MAX_UPLOAD_MB=25", "", ""},
        {"GOOGLE_API_KEY=", "AIza" + madeUp(random, base64url, 35), ""},
        {"TZ=Europe/Istanbul", "", ""},
    };
    const TerminalPage page = drawTerminal(lines, 14, false);
    const QSize size = page.image.size();
    // Pixel boxes (left, top, right and bottom rows and columns included)
    // relative to a row's cell, as the recogniser gave them on a real xterm
    // page at 14 px: the secret's row read as two words, the second one
    // boxed from the last pixel row of the cell above, where the "_" of
    // MAX_UPLOAD_MB lies.
    auto box = [&](int row, int firstColumn, int lastColumn, int top, int bottom) {
        const QRect cells = cellRect(page, {row, firstColumn}).united(cellRect(page, {row, lastColumn}));
        const QRect pixels(QPoint(cells.left(), cells.top() + top), QPoint(cells.right(), cells.top() + bottom));
        return QRectF(double(pixels.left()) / size.width(), 1.0 - double(pixels.bottom() + 1) / size.height(),
                      double(pixels.width()) / size.width(), double(pixels.height()) / size.height());
    };
    const std::string secretRow = lines[1].before + lines[1].secret;
    VeskOCRLine secret("GOOGLE_API " + secretRow.substr(10), box(1, 0, 53, -2, 16), 0.9f);
    secret.words = {{"GOOGLE_API", box(1, 0, 9, -1, 13)}, {secretRow.substr(10), box(1, 10, 53, -1, 16)}};
    ScriptedRecognizer recognizer(size, {VeskOCRLine(lines[0].before, box(0, 0, 15, -2, 16), 0.9f), secret,
                                         VeskOCRLine(lines[2].before, box(2, 0, 17, 1, 15), 0.9f)});
    const auto report = SmartPrivacyRedactor::shared().scanAndCreateRedactions(
        page.image, AnnotationTool::blurRedact, kCLIBlurIntensity, SmartPrivacyRedactor::allCategories(), recognizer);
    ASSERT_FALSE(report.annotations.empty());
    expectSecretsCoveredAndNeighboursKept(lines, page, report, false, "14 px light, measured boxes");
}

} // namespace
