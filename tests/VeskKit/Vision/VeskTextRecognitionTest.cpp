// Real Tesseract on text drawn with QPainter.

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "VeskKit/Foundation/VeskAppLogger.hpp"
#include "VeskKit/Vision/VeskOCRImagePreparation.hpp"
#include "VeskKit/Vision/VeskVisionError.hpp"
#include "VeskKit/Vision/VeskVisionServices.hpp"

namespace {

// Draws pages whose text is known, runs the real recogniser on them and compares the text, boxes
// and confidences that come back. render() lays the lines out and keeps the ink box of the top one
// in pixels with y down, so a test can turn it into the normalised bottom-left space of the
// results. Most recognition tests ask for the four languages below in this order, while others
// pass their own list to show what order and missing data do. One test stops before recognition
// and checks the prepared grey page: its polarity, its enlargement and the mapping of boxes back
// to the source image.
const std::vector<std::string> kLanguages{"tr-TR", "en-US", "de-DE", "es-ES"};

struct Page {
    QImage image;
    QRect firstLine; // pixel box of the top line's ink, y down
};

// Lines of text at `pixelSize`, with a margin, in the given colours.
Page render(const std::vector<QString>& lines, int pixelSize, QColor ink, QColor ground, QSize size = {}) {
    QFont font("Inter");
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    // One and a half font heights per line leaves clear ground between rows, so neighbouring lines
    // don't touch.
    const int lineHeight = metrics.height() * 3 / 2;
    int width = 0;
    for (const auto& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    // A default QSize is (-1, -1) and counts as empty, so without a given size the page is fitted
    // to the text: the widest line plus two pixelSize of margin on each side. At 16 px that adds
    // 64 px to the width and to the height.
    if (size.isEmpty())
        size = QSize(width + 4 * pixelSize, lineHeight * static_cast<int>(lines.size()) + 4 * pixelSize);
    Page page{QImage(size, QImage::Format_RGBA8888_Premultiplied), {}};
    page.image.fill(ground);
    QPainter painter(&page.image);
    painter.setFont(font);
    painter.setPen(ink);
    const int left = 2 * pixelSize;
    // drawText() places text by its baseline, so the ascent is added to bring the top of the first
    // line, not its baseline, to the margin.
    int baseline = 2 * pixelSize + metrics.ascent();
    for (std::size_t i = 0; i < lines.size(); ++i, baseline += lineHeight) {
        painter.drawText(left, baseline, lines[i]);
        // tightBoundingRect() is relative to the text's origin on the baseline. Moving it by the
        // same left and baseline as the drawing gives the ink's place on the page.
        if (i == 0) page.firstLine = metrics.tightBoundingRect(lines[i]).translated(left, baseline);
    }
    return page;
}

TEST(VeskTextRecognition, ReadsDarkAndLightTextAtUISizes) {
    const std::vector<QString> lines{"Export finished in 42 seconds", "Open the capture history"};
    struct Case {
        int pixelSize;
        bool dark;
    };
    // Both polarities are covered from 11 px up to 48 px, so small text that needs enlarging and
    // large text go through the same checks.
    const Case cases[] = {{11, false}, {11, true}, {13, true}, {16, false}, {24, true}, {40, false}, {48, true}};
    for (const auto& c : cases) {
        const Page page = c.dark ? render(lines, c.pixelSize, QColor(235, 235, 240), QColor(30, 32, 38))
                                 : render(lines, c.pixelSize, QColor(20, 20, 20), QColor(250, 250, 250));
        const auto result = VeskVisionServices::recognizeText(page.image, kLanguages, true);
        const std::string where = std::to_string(c.pixelSize) + (c.dark ? " px light on dark" : " px dark on light");
        EXPECT_EQ(result.fullText(), "Export finished in 42 seconds\nOpen the capture history") << where;
        // An ASSERT, because front() on an empty list below would be undefined.
        ASSERT_FALSE(result.lines.empty()) << where;

        // The top line's box, in normalised bottom-left space.
        const double w = page.image.width(), h = page.image.height();
        // The y axis flips: the ink's lower edge becomes the box's origin. On a page 100 px high,
        // ink in rows 20 to 30 gives y = 1 - 30/100 = 0.70 and a height of 11/100 = 0.11.
        const QRectF expected(page.firstLine.left() / w, 1.0 - page.firstLine.bottom() / h, page.firstLine.width() / w,
                              page.firstLine.height() / h);
        const QRectF& box = result.lines.front().boundingBox;
        // Three pixels of tolerance, divided by each side's length because the boxes are
        // normalised.
        const double slackX = 3.0 / w, slackY = 3.0 / h;
        EXPECT_NEAR(box.left(), expected.left(), slackX) << where;
        EXPECT_NEAR(box.right(), expected.right(), slackX) << where;
        // QRectF calls the smaller y top(), which in this space is the edge nearer the bottom of
        // the page; the comparison holds because both boxes use the same convention.
        EXPECT_NEAR(box.top(), expected.top(), slackY) << where;
        EXPECT_NEAR(box.bottom(), expected.bottom(), slackY) << where;
        EXPECT_GT(result.lines.front().confidence, 0.5f) << where;
        EXPECT_LE(result.lines.front().confidence, 1.0f) << where;
    }
}

TEST(VeskTextRecognition, ReadsTheLettersOfTheFirstLanguage) {
    // Dotted and dotless i differ only by a small mark, so this text comes back right only if the
    // Turkish data, first in kLanguages, has its say.
    const Page turkish = render({"Günlük çıktı şimdi hazır", "Işık ağı"}, 18, Qt::black, Qt::white);
    EXPECT_EQ(VeskVisionServices::recognizeText(turkish.image, kLanguages, true).fullText(),
              "Günlük çıktı şimdi hazır\nIşık ağı");
    const Page german = render({"Größe ändern", "Übersicht öffnen"}, 18, Qt::black, Qt::white);
    EXPECT_EQ(VeskVisionServices::recognizeText(german.image, {"de-DE", "en-US"}, true).fullText(),
              "Größe ändern\nÜbersicht öffnen");
}

TEST(VeskTextRecognition, SkipsAndLogsLanguagesWithoutData) {
    const Page page = render({"Save the file"}, 16, Qt::black, Qt::white);
    EXPECT_EQ(VeskVisionServices::recognizeText(page.image, {"ko-KR", "en-US"}, true).fullText(), "Save the file");
    bool logged = false;
    // The logger is shared and may hold entries from other tests, so the last 20 are searched for
    // the tag instead of expecting it in a fixed place.
    for (const auto& entry : VeskAppLogger::shared("GlimraTests").recentEntries(20))
        logged |= entry.category == "vision" && entry.message.find("ko-KR") != std::string::npos;
    EXPECT_TRUE(logged);
    // Nothing installed at all is an error, after the retries.
    EXPECT_THROW(VeskVisionServices::recognizeText(page.image, {"ko-KR"}, true), VeskVisionError);
}

TEST(VeskTextRecognition, BlankImagesHaveNoLines) {
    QImage blank(400, 300, QImage::Format_RGBA8888_Premultiplied);
    blank.fill(Qt::white);
    EXPECT_EQ(VeskVisionServices::recognizeText(blank, kLanguages, true), VeskOCRResult());
    // Transparent premultiplied pixels are zero in all four channels, so without regard to alpha
    // this page would be solid black. It must give the same empty result as the white one, here at
    // the fast level.
    blank.fill(Qt::transparent);
    EXPECT_EQ(VeskVisionServices::recognizeText(blank, kLanguages, false), VeskOCRResult());
}

TEST(VeskTextRecognition, ThreadsReadAtOnce) {
    const Page page = render({"Parallel reading works"}, 14, Qt::black, Qt::white);
    // Sized before the threads start, so the vector never moves while they write. Each thread
    // fills its own element, the index is captured by value because the loop goes on changing it,
    // and the texts are read after the joins.
    std::vector<std::string> texts(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < texts.size(); ++i)
        threads.emplace_back(
            [&, i] { texts[i] = VeskVisionServices::recognizeText(page.image, {"en-US"}, true).fullText(); });
    for (auto& t : threads) t.join();
    for (const auto& text : texts) EXPECT_EQ(text, "Parallel reading works");
}

} // namespace

namespace {

// Counts the pixels per grey value and returns the first value at which more than half of them
// have been seen. With the pixels 0, 0, 255, 255 the sum at 0 is exactly half, so the answer is
// 255. It reads one byte per pixel and so needs an 8-bit image; one without pixels gives 255.
int medianOf(const QImage& grey) {
    std::vector<int> counts(256);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) ++counts[grey.constScanLine(y)[x]];
    long long seen = 0;
    for (int v = 0; v < 256; ++v)
        if ((seen += counts[v]) * 2 > static_cast<long long>(grey.width()) * grey.height()) return v;
    return 255;
}

TEST(VeskOCRImagePreparation, GivesDarkTextOfReadableSizeAndMapsBoxesBack) {
    for (bool dark : {false, true}) {
        const Page page = dark ? render({"Settings and History"}, 12, Qt::white, QColor(28, 28, 30))
                               : render({"Settings and History"}, 12, Qt::black, Qt::white);
        const auto prepared = vesk::vision::prepareForRecognition(page.image, {});
        const char* where = dark ? "light on dark" : "dark on light";
        EXPECT_EQ(prepared.inverted, dark) << where;
        // The ground covers far more of the page than the letters, so a high median means light
        // paper whichever way round the source was.
        EXPECT_GT(medianOf(prepared.page), 200) << where;
        // Capitals of 12 px Inter are about 9 px: enlarged near 30 px.
        ASSERT_TRUE(prepared.glyphHeightPx) << where;
        // glyphHeightPx is measured in source pixels, so it is scaled before the comparison: 9 px
        // enlarged 3.3 times is about 30, and 24 to 36 is accepted.
        EXPECT_NEAR(*prepared.glyphHeightPx * prepared.scaleY, 30.0, 6.0) << where;
        EXPECT_GE(prepared.padding, 12) << where;
        // The page's own corner and far edge land on the image's corners.
        const int right = prepared.padding + static_cast<int>(std::lround(page.image.width() * prepared.scaleX));
        const int bottom = prepared.padding + static_cast<int>(std::lround(page.image.height() * prepared.scaleY));
        // The source image lies inside the margin, so its own corners must map to the unit square.
        const QRectF whole = prepared.normalisedBox(prepared.padding, prepared.padding, right, bottom);
        EXPECT_NEAR(whole.x(), 0.0, 1e-9) << where;
        EXPECT_NEAR(whole.y(), 0.0, 1e-9) << where;
        EXPECT_NEAR(whole.width(), 1.0, 1e-9) << where;
        EXPECT_NEAR(whole.height(), 1.0, 1e-9) << where;
        // Boxes reaching into the margin are clamped to the image.
        EXPECT_EQ(prepared.normalisedBox(0, 0, 1, 1), QRectF(0, 1, 0, 0)) << where;
    }
}

} // namespace

// Each row carries its own number, so a row lost, read twice or cut in two where bands meet
// changes the joined text.
TEST(VeskTextRecognition, ReadsATallPageInBandsWithoutLosingOrSplittingLines) {
    std::vector<QString> lines;
    std::string expected;
    for (int i = 1; i <= 40; ++i) {
        lines.push_back(QString("Row %1 of the history list").arg(i));
        // Two appends, not "\n" + line: g++ 12 warns falsely (-Wrestrict) on the latter at -O3.
        if (i > 1) expected += '\n';
        expected += lines.back().toStdString();
    }
    const Page page = render(lines, 14, Qt::black, Qt::white);
    const auto result = VeskVisionServices::recognizeText(page.image, kLanguages, true);
    EXPECT_EQ(result.fullText(), expected);
    // With y upward an earlier line has the larger top(), so the values must fall strictly down
    // the page.
    for (std::size_t i = 1; i < result.lines.size(); ++i)
        EXPECT_GT(result.lines[i - 1].boundingBox.top(), result.lines[i].boundingBox.top()) << "top to bottom at " << i;
}
