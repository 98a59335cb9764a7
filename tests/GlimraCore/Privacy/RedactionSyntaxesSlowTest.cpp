// Secrets in the syntaxes of settings files, command lines and HTTP, drawn
// the way a terminal draws them (one character per cell), redacted through
// the real recogniser: every character of every secret lies under a
// redaction, and the harmless rows (a link without a credential, a yes/no,
// a command) keep every pixel of their ink.

#include <algorithm>
#include <cmath>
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

struct Row {
    std::string before, secret, after; // secret empty: a harmless row
};

const std::vector<Row>& page() {
    static const std::vector<Row> rows{
        {"$ cat config.json", "", ""},
        {"{", "", ""},
        {"  \"newsletter_provider\": \"", "SG.Mu33kQx7Rz2LpT9vWn4Yb.aJ3dF6gK1mN5qR8tV2xZ0bC4e", "\","},
        {"  \"token_endpoint\": \"https://sso.example/oauth2/token\",", "", ""},
        {"  \"twilio_auth_token\": \"", "ca33fa790d2e4b6c8a1f3e5d7b9c0a2e", "\","},
        {"  \"feature_flag_beta\": true", "", ""},
        {"}", "", ""},
        {"$ cat deploy.yaml", "", ""},
        {"  - otp-sender-cred: ", "8ade96cb3f1c2e9a7b4d5c6e8f0a1b2c", ""},
        {"  - support-phone: \"", "+47 412 88 653", "\""},
        {"$ curl -H \"Authorization: ", "Bearer kz4kWDna6svA3keUTk5e", "\" https://x.example/v1"},
        {"curl -H \"X-Auth-Token: ", "ca33fa790d2e4b6c8a1f3e5d7b9c0a2e", "\" https://api.example/v1"},
        {"$ git push origin main", "", ""},
        {"Kontakt: ", "+34 612 45 56 18", ""},
    };
    return rows;
}

QSize xtermCell(int pixelSize) { return pixelSize <= 11 ? QSize(7, 14) : QSize(8, 17); }

struct Drawn {
    QImage image;
    QSize cell;
    std::vector<std::vector<QRect>> secretCells; // per row
    std::vector<int> harmlessRows;
};

Drawn draw(int pixelSize, bool dark) {
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(pixelSize);
    const int ascent = QFontMetrics(font).ascent();
    Drawn d;
    d.cell = xtermCell(pixelSize);
    d.image = QImage(kColumns * d.cell.width() + 2 * kBorderPx, int(page().size()) * d.cell.height() + 2 * kBorderPx,
                     QImage::Format_RGBA8888_Premultiplied);
    d.image.fill(dark ? QColor(30, 30, 30) : QColor(255, 255, 255));
    QPainter painter(&d.image);
    painter.setFont(font);
    painter.setPen(dark ? QColor(212, 212, 212) : QColor(28, 28, 32));
    for (std::size_t r = 0; r < page().size(); ++r) {
        const Row& row = page()[r];
        const std::string text = row.before + row.secret + row.after;
        EXPECT_LE(text.size(), std::size_t(kColumns)) << text;
        d.secretCells.emplace_back();
        for (std::size_t c = 0; c < text.size(); ++c) {
            const QRect cell(kBorderPx + int(c) * d.cell.width(), kBorderPx + int(r) * d.cell.height(), d.cell.width(),
                             d.cell.height());
            painter.drawText(cell.left(), cell.top() + ascent, QString(QChar(text[c])));
            if (c >= row.before.size() && c < row.before.size() + row.secret.size())
                d.secretCells.back().push_back(cell);
        }
        if (row.secret.empty()) d.harmlessRows.push_back(int(r));
    }
    return d;
}

// Ink: pixels at least 40 % of the way from the ground to the text colour.
bool isInk(QRgb pixel, QRgb ground, QRgb text) {
    return std::abs(qGray(pixel) - qGray(ground)) * 5 >= std::abs(qGray(text) - qGray(ground)) * 2;
}

void expectRedacted(int pixelSize, bool dark) {
    const std::string where = std::to_string(pixelSize) + (dark ? " px dark" : " px light");
    const Drawn d = draw(pixelSize, dark);
    const auto report = SmartPrivacyRedactor::shared().scanAndCreateRedactions(
        d.image, AnnotationTool::blurRedact, kCLIBlurIntensity, SmartPrivacyRedactor::allCategories());
    const QImage before = d.image.convertToFormat(QImage::Format_RGBA8888);
    const QImage after = AnnotationAndBeautifyRenderer::shared()
                             .renderAnnotations(d.image, report.annotations)
                             .convertToFormat(QImage::Format_RGBA8888);
    const QRgb ground = before.pixel(0, 0);
    const QRgb text = (dark ? QColor(212, 212, 212) : QColor(28, 28, 32)).rgba();
    auto inkOf = [&](const QRect& area) {
        QRect ink;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (isInk(before.pixel(x, y), ground, text)) ink = ink.united(QRect(x, y, 1, 1));
        return ink;
    };
    // Within half a pixel: a glyph's faint antialiased edge may stay outside.
    auto covered = [&](const QRect& ink) {
        return std::any_of(report.annotations.begin(), report.annotations.end(), [&](const AnnotationItem& item) {
            return item.startPoint.x * before.width() <= ink.left() + 0.5 &&
                   item.startPoint.y * before.height() <= ink.top() + 0.5 &&
                   item.endPoint.x * before.width() >= ink.left() + ink.width() - 0.5 &&
                   item.endPoint.y * before.height() >= ink.top() + ink.height() - 0.5;
        });
    };
    for (std::size_t r = 0; r < page().size(); ++r) {
        std::string uncovered;
        for (std::size_t c = 0; c < d.secretCells[r].size(); ++c) {
            const QRect ink = inkOf(d.secretCells[r][c]);
            if (!ink.isEmpty() && !covered(ink)) uncovered += page()[r].secret[c];
        }
        EXPECT_EQ(uncovered, "") << where << ": characters of \"" << page()[r].secret << "\" stay uncovered";
    }
    auto changedInk = [&](const QRect& area) {
        int changed = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                changed += isInk(before.pixel(x, y), ground, text) && before.pixel(x, y) != after.pixel(x, y);
        return changed;
    };
    for (const int r : d.harmlessRows) {
        const QRect area(kBorderPx, kBorderPx + r * d.cell.height(), kColumns * d.cell.width(), d.cell.height());
        EXPECT_EQ(changedInk(area), 0) << where << ": a redaction reaches into the ink of \"" << page()[r].before
                                       << "\"";
    }
    // What follows a secret after a space (the link after a bearer token) keeps its ink too.
    for (std::size_t r = 0; r < page().size(); ++r) {
        const Row& row = page()[r];
        const std::size_t space = row.after.find(' ');
        if (row.secret.empty() || space == std::string::npos) continue;
        const int first = int(row.before.size() + row.secret.size() + space + 1);
        const QRect area(kBorderPx + first * d.cell.width(), kBorderPx + int(r) * d.cell.height(),
                         (kColumns - first) * d.cell.width(), d.cell.height());
        EXPECT_EQ(changedInk(area), 0) << where << ": a redaction reaches into \"" << row.after << "\"";
    }
}

// One rendering per test, so each stays inside the time limit on a busy machine.
TEST(RedactionSyntaxes, Monospace11OnLight) { expectRedacted(11, false); }
TEST(RedactionSyntaxes, Monospace14OnDark) { expectRedacted(14, true); }

} // namespace
