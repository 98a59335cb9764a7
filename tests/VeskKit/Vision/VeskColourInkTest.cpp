// Ink by colour distance, and the recognition page prepared from it, on text
// drawn in the terminal colours over dark and light grounds.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "VeskKit/Vision/VeskColourInk.hpp"
#include "VeskKit/Vision/VeskOCRImagePreparation.hpp"
#include "VeskKit/Vision/VeskVisionServices.hpp"
#include "support/UITextFixtures.hpp"

namespace {

// The contrast faint ink (below the ceiling, of 255) is brought up to.
constexpr int kFaintInkContrast = 160;
constexpr int kFaintInkCeiling = 100;

struct Named {
    const char* name;
    QRgb rgb;
};

// xterm's sixteen colours.
const Named kAnsi[] = {
    {"black", qRgb(0, 0, 0)},
    {"red", qRgb(205, 0, 0)},
    {"green", qRgb(0, 205, 0)},
    {"yellow", qRgb(205, 205, 0)},
    {"blue", qRgb(0, 0, 238)},
    {"magenta", qRgb(205, 0, 205)},
    {"cyan", qRgb(0, 205, 205)},
    {"white", qRgb(229, 229, 229)},
    {"bright black", qRgb(127, 127, 127)},
    {"bright red", qRgb(255, 0, 0)},
    {"bright green", qRgb(0, 255, 0)},
    {"bright yellow", qRgb(255, 255, 0)},
    {"bright blue", qRgb(92, 92, 255)},
    {"bright magenta", qRgb(255, 0, 255)},
    {"bright cyan", qRgb(0, 255, 255)},
    {"bright white", qRgb(255, 255, 255)},
};

const Named kGrounds[] = {{"black", qRgb(0, 0, 0)}, {"dark grey", qRgb(30, 32, 38)}, {"white", qRgb(255, 255, 255)}};

// Each step is relative to how far the ground can go (255 from black or
// white, 127 from mid grey); the distance is the larger of the brightness
// step and the spread between the channels' steps.
TEST(VeskColourInk, DistanceIsTheBrightnessOrHueStepTowardsItsReach) {
    struct Case {
        QRgb pixel, ground;
        int distance;
    };
    const Case cases[] = {
        {qRgb(255, 255, 255), qRgb(0, 0, 0), 255},     // white on black
        {qRgb(0, 0, 0), qRgb(255, 255, 255), 255},     // black on white
        {qRgb(0, 0, 238), qRgb(0, 0, 0), 238},         // blue on black: as clear as white
        {qRgb(205, 205, 0), qRgb(255, 255, 255), 205}, // yellow on white: blue steps 205 further than red
        {qRgb(92, 92, 255), qRgb(0, 0, 0), 163},       // bright blue on black: hue, above its brightness 111
        {qRgb(128, 128, 128), qRgb(255, 255, 255), 127},
        // A dark theme's tinted grey weighs as its brightness contrast, not as
        // its bluest channel (228), which drew its strokes bolder.
        {qRgb(222, 225, 232), qRgb(30, 32, 38), 220},
        {qRgb(160, 160, 160), qRgb(128, 128, 128), 63}, // a mid ground reaches 127 either way
        {qRgb(12, 40, 90), qRgb(12, 40, 90), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vesk::vision::colourInkDistance(c.pixel, c.ground), c.distance)
            << std::hex << c.pixel << " on " << c.ground;
}

QImage drawnText(QRgb ink, QRgb ground, QSize size = {420, 60}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(QColor(ink));
    painter.drawText(QRect(0, 0, size.width(), size.height()), Qt::AlignCenter, "The quick brown fox jumps 0123");
    return image;
}

// The darkest level in the middle of the prepared page, where the text is.
int darkest(const QImage& grey) {
    int lowest = 255;
    for (int y = grey.height() / 4; y < grey.height() * 3 / 4; ++y)
        for (int x = 0; x < grey.width(); ++x) lowest = std::min<int>(lowest, grey.constScanLine(y)[x]);
    return lowest;
}

// The level most pixels have.
int commonest(const QImage& grey) {
    int counts[256] = {};
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) ++counts[grey.constScanLine(y)[x]];
    return static_cast<int>(std::max_element(counts, counts + 256) - counts);
}

TEST(VeskOCRImagePreparation, DrawsEveryTerminalColourAsDarkAsItStandsFromItsGround) {
    for (const auto& ground : kGrounds)
        for (const auto& ink : kAnsi) {
            const int distance = vesk::vision::colourInkDistance(ink.rgb, ground.rgb);
            const auto prepared = vesk::vision::prepareForRecognition(drawnText(ink.rgb, ground.rgb), {});
            const std::string row = std::string(ink.name) + " on " + ground.name;
            EXPECT_GE(commonest(prepared.page), 250) << row << ": the ground turns white";
            // Letter cores reach the full distance, antialiasing aside; faint
            // ink is drawn at least as dark as plain text's reading contrast.
            if (distance == 0)
                EXPECT_GE(darkest(prepared.page), 250) << row << ": nothing to read";
            else
                EXPECT_LE(darkest(prepared.page),
                          255 - (distance < kFaintInkCeiling ? kFaintInkContrast : distance) + 40)
                    << row;
        }
}

// Colours a few levels off their ground, as terminal palettes draw them: on a
// flat ground they are prepared as dark as plain text, where the page's one
// threshold dropped them beside it.
TEST(VeskOCRImagePreparation, DrawsFaintTextAsDarkAsPlainText) {
    struct Faint {
        const char* name;
        QRgb ink, ground;
    };
    const Faint cases[] = {
        {"tango bright black on mid grey", qRgb(0x55, 0x57, 0x53), qRgb(0x6e, 0x6e, 0x6e)},
        {"tango magenta on mid grey", qRgb(0x75, 0x50, 0x7b), qRgb(0x6e, 0x6e, 0x6e)},
        {"black on plum", qRgb(0, 0, 0), qRgb(0x30, 0x0a, 0x24)},
        {"xterm white on white", qRgb(0xe5, 0xe5, 0xe5), qRgb(255, 255, 255)},
        {"solarized base2 on base3", qRgb(0xee, 0xe8, 0xd5), qRgb(0xfd, 0xf6, 0xe3)},
    };
    for (const auto& c : cases) {
        // Plain text above the faint line, as on a terminal page.
        QImage picture(420, 120, QImage::Format_RGB32);
        picture.fill(c.ground);
        QPainter painter(&picture);
        const QRgb plain = qGray(c.ground) < 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        painter.drawImage(0, 0, drawnText(plain, c.ground));
        painter.drawImage(0, 60, drawnText(c.ink, c.ground));
        painter.end();
        const auto prepared = vesk::vision::prepareForRecognition(picture, {});
        const QImage faintHalf =
            prepared.page.copy(0, prepared.page.height() / 2, prepared.page.width(), prepared.page.height() / 2);
        EXPECT_LE(darkest(faintHalf), 255 - kFaintInkContrast + 40) << c.name;
        EXPECT_GE(commonest(prepared.page), 250) << c.name;
    }
}

// A photo's grain and a gentle gradient have no flat ground: they are not
// darkened into marks.
TEST(VeskColourInk, LeavesUnevenGroundsFaint) {
    std::uint32_t state = 12345;
    auto grain = [&](int, int) {
        state = state * 1664525u + 1013904223u;
        return 120 + int(state >> 27) - 16; // 104…135
    };
    auto gradient = [](int x, int y) { return 100 + x / 3 + y % 2; };
    const std::pair<const char*, std::function<int(int, int)>> grounds[] = {{"grain", grain}, {"gradient", gradient}};
    for (const auto& [name, value] : grounds) {
        QImage picture(200, 100, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const int v = value(x, y);
                picture.setPixel(x, y, qRgb(v, v, v + 10));
            }
        const QImage stretched = vesk::vision::stretchFaintInk(vesk::vision::colourInkStrength(picture));
        int strongest = 0;
        for (int y = 0; y < stretched.height(); ++y)
            for (int x = 0; x < stretched.width(); ++x)
                strongest = std::max<int>(strongest, stretched.constScanLine(y)[x]);
        EXPECT_LT(strongest, 60) << name;
    }
}

// A grab taken a few pixels beside a terminal holds the desktop's edge and a
// frame's line along the page: long straight runs a few levels off the
// ground. They keep their levels, or the recogniser reads them as a stroke
// joining the rows beside them; faint text inside is still stretched.
TEST(VeskColourInk, LeavesRulesAlongThePageFaint) {
    struct Case {
        const char* name;
        QRgb ground, edge, text, faint;
    };
    const Case cases[] = {
        {"dark page", qRgb(30, 30, 30), qRgb(0, 0, 0), qRgb(212, 212, 212), qRgb(58, 58, 58)},
        {"dark page, grey frame", qRgb(30, 30, 30), qRgb(88, 90, 93), qRgb(212, 212, 212), qRgb(0, 0, 0)},
    };
    for (const auto& c : cases) {
        QImage picture(480, 200, QImage::Format_RGB32);
        picture.fill(c.ground);
        QPainter painter(&picture);
        // The desktop's edge down the left, a frame's line across the top.
        painter.fillRect(0, 0, 2, picture.height(), QColor(c.edge));
        painter.fillRect(0, 0, picture.width(), 2, QColor(c.edge));
        QFont font("DejaVu Sans Mono");
        font.setPixelSize(14);
        painter.setFont(font);
        for (int row = 0; row < 10; ++row) {
            painter.setPen(QColor(row == 5 ? c.faint : c.text));
            painter.drawText(10, 24 + row * 17, "-----END PRIVATE KEY----- 0123 quick");
        }
        painter.end();
        const QImage levels = vesk::vision::colourInkStrength(picture);
        const QImage stretched = vesk::vision::stretchFaintInk(levels, kFaintInkCeiling, vesk::vision::RuleInk::kept);
        int edgeChanged = 0, faintPeak = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const bool edge = x < 2 || y < 2;
                if (edge) edgeChanged += levels.constScanLine(y)[x] != stretched.constScanLine(y)[x];
                if (!edge && y > 24 + 4 * 17 && y <= 24 + 5 * 17)
                    faintPeak = std::max<int>(faintPeak, stretched.constScanLine(y)[x]);
            }
        EXPECT_EQ(edgeChanged, 0) << c.name;
        EXPECT_GE(faintPeak, kFaintInkContrast - 10) << c.name << ": the faint row";
    }
}

TEST(VeskColourInk, GroundIsLocalToEachPartOfThePicture) {
    // A light editor beside a dark terminal, each with text in a colour near
    // the other's ground in brightness.
    QImage picture(400, 120, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.drawImage(0, 30, drawnText(qRgb(0, 0, 238), qRgb(0, 0, 0), {200, 60}));
    painter.drawImage(200, 30, drawnText(qRgb(205, 205, 0), qRgb(255, 255, 255), {200, 60}));
    painter.fillRect(0, 0, 200, 30, Qt::black);
    painter.fillRect(0, 90, 200, 30, Qt::black);
    painter.fillRect(200, 0, 200, 30, Qt::white);
    painter.fillRect(200, 90, 200, 30, Qt::white);
    painter.end();
    const QImage strength = vesk::vision::colourInkStrength(picture);
    ASSERT_EQ(strength.format(), QImage::Format_Grayscale8);
    ASSERT_EQ(strength.size(), picture.size());
    auto strongest = [&](QRect area) {
        int most = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) most = std::max<int>(most, strength.constScanLine(y)[x]);
        return most;
    };
    // Ground away from the seam between the two grounds reads as no ink.
    EXPECT_LE(strongest({10, 5, 180, 20}), 8);
    EXPECT_LE(strongest({220, 5, 170, 20}), 8);
    EXPECT_GE(strongest({10, 45, 180, 30}), 200) << "blue on the dark side";
    EXPECT_GE(strongest({220, 45, 170, 30}), 200) << "yellow on the light side";
    // The same picture as dark on white for measures of dark ink.
    const QImage onWhite = vesk::vision::inkOnWhite(picture);
    EXPECT_EQ(onWhite.pixelColor(100, 10).value(), 255);
    EXPECT_EQ(onWhite.pixelColor(300, 110).value(), 255);
}

// A terminal page whose rows have grounds of their own, as a shell colours a
// listing: each row its ground across the page, a white margin all round,
// the text in the row's colour.
struct GroundRow {
    QRgb ground, ink;
    const char* text;
};

struct RowPage {
    const char* name;
    int pixelSize, rowHeight;
    bool bold;
    std::vector<GroundRow> rows;
};

constexpr int kMarginPx = 6;

QImage drawnRows(const RowPage& page) {
    QImage picture(640, page.rowHeight * static_cast<int>(page.rows.size()) + 2 * kMarginPx, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(page.pixelSize);
    font.setBold(page.bold);
    painter.setFont(font);
    for (size_t i = 0; i < page.rows.size(); ++i) {
        const QRect row(kMarginPx, kMarginPx + static_cast<int>(i) * page.rowHeight, picture.width() - kMarginPx,
                        page.rowHeight);
        painter.fillRect(row, QColor(page.rows[i].ground));
        painter.setPen(QColor(page.rows[i].ink));
        painter.drawText(row.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, page.rows[i].text);
    }
    return picture;
}

// White rows between rows on coloured grounds whose text is a few levels
// off them, and a key block whose rows each have their own ground, with the
// letters reaching the rows' edges.
const RowPage kRowPages[] = {
    {"white rows between coloured rows",
     14,
     17,
     true,
     {{qRgb(0, 135, 215), qRgb(40, 150, 230), "infra % cat ~/.aws/credentials"},
      {qRgb(0, 175, 95), qRgb(30, 190, 120), "[default]"},
      {qRgb(255, 255, 255), qRgb(0, 135, 0), "aws_access_key_id = AKIAPLBZQ2Y72RFM4G78"},
      {qRgb(0, 175, 215), qRgb(0, 215, 8), "aws_secret_access_key = EFkbgkaHSBrzuNhHwp"},
      {qRgb(0, 215, 95), qRgb(20, 230, 120), "[dr]"},
      {qRgb(255, 255, 255), qRgb(0, 135, 135), "aws_access_key_id = AKIA86PHR644FFDUJXAR"},
      {qRgb(0, 215, 215), qRgb(0, 255, 95), "aws_secret_access_key = vSzxUg1IyxMjUHQFGh5"}}},
    {"key block rows on their own grounds",
     21,
     23,
     false,
     {{qRgb(0, 0, 0), qRgb(230, 230, 230), "-----BEGIN RSA PRIVATE KEY-----"},
      {qRgb(120, 104, 97), qRgb(250, 250, 250), "MIGEpAKBAAKCAQEA8yYuAFHxRFWQ+8/Q5DqZ"},
      {qRgb(53, 42, 59), qRgb(126, 126, 126), "uGWyi13NtMVBESJaq3QBgJFmg6Gbk2ha5X3z"},
      {qRgb(223, 245, 254), qRgb(121, 18, 70), "y7zRiUwxLFm59jiDwxznwB3B+tFB4xY8yiys"},
      {qRgb(60, 37, 45), qRgb(135, 135, 135), "xH4bsSJ+MvPJym94mkZQ8ghgxPZuGriNdjSW"},
      {qRgb(123, 123, 123), qRgb(109, 34, 30), "-----END RSA PRIVATE KEY-----"}}},
};

// Each row's ground, and the margin beside it, measure as no ink however the
// rows above and below differ: a square window across three rows took a mix
// of their grounds, and a white row between two coloured ones measured as
// ink from edge to edge.
TEST(VeskColourInk, RowGroundsAreMeasuredRowByRow) {
    for (const auto& page : kRowPages) {
        const QImage picture = drawnRows(page);
        const QImage strength = vesk::vision::colourInkStrength(picture);
        for (size_t i = 0; i < page.rows.size(); ++i) {
            const int top = kMarginPx + static_cast<int>(i) * page.rowHeight;
            int strongestGround = 0, groundPixels = 0;
            for (int y = top; y < top + page.rowHeight; ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const QRgb pixel = picture.pixel(x, y);
                    if (pixel != page.rows[i].ground && (x >= kMarginPx || pixel != qRgb(255, 255, 255))) continue;
                    ++groundPixels;
                    strongestGround = std::max<int>(strongestGround, strength.constScanLine(y)[x]);
                }
            ASSERT_GT(groundPixels, 0);
            EXPECT_LE(strongestGround, 8) << page.name << ", row " << i << ": its ground measured as ink";
        }
    }
}

// The same rows read with the real recogniser: every row whose text stands
// out from its own ground, the keys on the white rows among them.
TEST(VeskOCRImagePreparation, ReadsEachRowOnItsOwnGround) {
    constexpr std::size_t kMaxEdits = 2;
    constexpr int kLegibleDistance = 60;
    for (const auto& page : kRowPages) {
        const auto result = VeskVisionServices::recognizeText(drawnRows(page), {"en-US"}, true);
        for (const auto& row : page.rows) {
            if (vesk::vision::colourInkDistance(row.ink, row.ground) < kLegibleDistance) continue;
            const std::u32string expected = QString(row.text).toStdU32String();
            std::size_t best = expected.size();
            for (const auto& line : result.lines)
                best = std::min(
                    best, testsupport::editDistance(expected, QString::fromStdString(line.text).toStdU32String()));
            EXPECT_LE(best, kMaxEdits) << page.name << ": " << row.text << "\n" << result.fullText();
        }
    }
}

} // namespace
