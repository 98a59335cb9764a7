// Rows of ink the recogniser did not read are found for a second reading:
// rows no line reaches, and rows whose only reading is a sign or two boxed
// over the whole row.

#include <string>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "GlimraCore/Privacy/PageInk.hpp"
#include "GlimraCore/Privacy/SensitiveLineRereading.hpp"

namespace {

using glimra::privacy::PageInk;
using glimra::privacy::unreadInkBands;

constexpr int kWidth = 400, kHeight = 100;
// Three rows of "text": solid ink bars 10 px high, 4 px apart.
constexpr int kRowTops[] = {10, 24, 38};
constexpr int kRowHeight = 10, kRowLeft = 10, kRowRight = 370;

QImage threeRows() {
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (const int top : kRowTops) painter.fillRect(QRect(kRowLeft, top, kRowRight - kRowLeft, kRowHeight), Qt::black);
    return picture;
}

// A normalised, y-up box over pixels [left, right) × [top, bottom).
QRectF boxOver(int left, int top, int right, int bottom) {
    return QRectF(double(left) / kWidth, 1.0 - double(bottom) / kHeight, double(right - left) / kWidth,
                  double(bottom - top) / kHeight);
}

VeskOCRLine lineOf(const std::vector<std::pair<std::string, QRectF>>& words) {
    VeskOCRLine line;
    QRectF box;
    for (const auto& [text, wordBox] : words) {
        line.text += (line.text.empty() ? "" : " ") + text;
        line.words.push_back({text, wordBox});
        box = box.isNull() ? wordBox : box.united(wordBox);
    }
    line.boundingBox = box;
    return line;
}

// The tops of the bands found, in pixels.
std::vector<int> bandTops(const VeskOCRResult& result) {
    const QImage picture = threeRows();
    std::vector<int> tops;
    for (const QRect& band : unreadInkBands(PageInk(picture), picture.rect(), result)) tops.push_back(band.top());
    return tops;
}

TEST(SensitiveLineRereading, FindsRowsLeftUnreadOrReadAsASignForTheWholeRow) {
    const int top = kRowTops[0], middle = kRowTops[1], bottom = kRowTops[2];
    // A full row of 45 characters: 8 px a character.
    const std::string full(45, 'x');
    auto row = [&](int at) { return std::pair{full, boxOver(kRowLeft, at, kRowRight, at + kRowHeight)}; };
    struct Case {
        const char* name;
        VeskOCRResult reading;
        std::vector<int> unread;
    };
    const Case cases[] = {
        {"every row read", VeskOCRResult({lineOf({row(top)}), lineOf({row(middle)}), lineOf({row(bottom)})}), {}},
        {"the middle row not returned", VeskOCRResult({lineOf({row(top)}), lineOf({row(bottom)})}), {middle}},
        // The recogniser's line over the middle and bottom rows, whose only
        // word is two signs boxed over both.
        {"two signs for two rows",
         VeskOCRResult(
             {lineOf({row(top)}), lineOf({{"ÓN", boxOver(kRowLeft, middle, kRowRight, bottom + kRowHeight)}})}),
         {middle, bottom}},
        // What the recogniser makes of a row it cannot read: signs with a
        // letter or two.
        {"a line of signs",
         VeskOCRResult({lineOf({{"es", boxOver(kRowLeft, top, 30, top + kRowHeight)},
                                {".____________.____.______e_____ki", boxOver(40, top, kRowRight, top + 4)}}),
                        lineOf({row(middle)}), lineOf({row(bottom)})}),
         {top}},
        // Beside it, a word of the next row boxed over both rows.
        {"a line of signs and a word boxed over two rows",
         VeskOCRResult({lineOf({{".____________.____.______e_____ki", boxOver(40, top, kRowRight, top + 4)}}),
                        lineOf({{"Y", boxOver(kRowLeft, middle, 20, middle + kRowHeight)},
                                {"--env=REDIS_HOST=127.0.0.1", boxOver(30, middle, 240, middle + kRowHeight)},
                                {"db.url=redis://default", boxOver(250, top + 2, kRowRight, middle + kRowHeight)}}),
                        lineOf({row(bottom)})}),
         {top}},
        {"a line of a few wide words still reads its row",
         VeskOCRResult({lineOf({row(top)}),
                        lineOf({{"AUTH", boxOver(kRowLeft, middle, 60, middle + kRowHeight)},
                                {"TOKEN=abc", boxOver(70, middle, 150, middle + kRowHeight)}}),
                        lineOf({row(bottom)})}),
         {}},
    };
    for (const auto& c : cases) EXPECT_EQ(bandTops(c.reading), c.unread) << c.name;
}

TEST(SensitiveLineRereading, CutsRowsOfInkThatTouchIntoALineEach) {
    // Four rows with no empty row of pixels between them (a pane's edge runs
    // down beside them, as rows on grounds of their own read as ink do); the
    // first read, the other three read as nothing.
    constexpr int kTops[] = {10, 20, 30, 40};
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        for (const int top : kTops) painter.fillRect(QRect(kRowLeft + 4, top, kRowRight - kRowLeft - 4, 9), Qt::black);
        painter.fillRect(QRect(kRowLeft, kTops[0], 2, 40), Qt::black);
    }
    const VeskOCRResult read({lineOf({{std::string(44, 'x'), boxOver(kRowLeft, kTops[0], kRowRight, kTops[0] + 9)}})});
    const auto bands = unreadInkBands(PageInk(picture), picture.rect(), read);
    ASSERT_EQ(bands.size(), 3u);
    for (std::size_t i = 0; i < bands.size(); ++i)
        for (std::size_t row = 0; row < 4; ++row)
            EXPECT_EQ(bands[i].contains(kRowLeft + 40, kTops[row] + 4), row == i + 1)
                << "band " << i << " and row " << row;
}

// A band is handed to the recogniser as its glyphs alone: an underline
// drawn under the whole row (an attribute) joins no glyph into the next,
// and a row of large text is enlarged no further than the recogniser reads
// best, a row of small text three times.
TEST(SensitiveLineRereading, ABandPictureHoldsTheGlyphsWithoutTheirUnderline) {
    struct BandCase {
        const char* name;
        int pixelSize;
    };
    const BandCase cases[] = {
        {"a 24 px row", 24},
        {"an 11 px row", 11},
    };
    for (const auto& c : cases) {
        QImage picture(900, 3 * c.pixelSize, QImage::Format_RGB32);
        picture.fill(QColor(0x1C, 0x1C, 0x1C));
        QFont font("DejaVu Sans Mono");
        font.setPixelSize(c.pixelSize);
        font.setUnderline(true);
        {
            QPainter painter(&picture);
            painter.setFont(font);
            painter.setPen(QColor(0x4E, 0x9A, 0x06));
            painter.drawText(QPoint(4, c.pixelSize + c.pixelSize / 2), "SNOWFLAKE_READ=r8_7upWJl3JLuPoNaG5O7nwl7Ix");
        }
        const PageInk ink(picture);
        const QRect band(0, c.pixelSize / 2 - 1, picture.width(), c.pixelSize + 3);
        const auto read = glimra::privacy::bandPicture(ink, band);
        const QImage& page = read.page;
        ASSERT_FALSE(page.isNull()) << c.name;
        const int height = page.height() - 2 * read.padding;
        EXPECT_EQ(height, 3 * band.height()) << c.name;
        int left = page.width(), right = -1;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (page.pixelColor(x, y).value() < 128) left = std::min(left, x), right = std::max(right, x);
        ASSERT_GT(right, left) << c.name;
        for (int y = 0; y < page.height(); ++y) {
            int inked = 0;
            for (int x = left; x <= right; ++x) inked += page.pixelColor(x, y).value() < 128;
            EXPECT_LT(inked, 0.9 * (right - left + 1)) << c.name << ": pixel row " << y;
        }
    }
}

} // namespace
