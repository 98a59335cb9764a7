/*
 * Cuts drawn pages into overlapping frames at known offsets and checks that the stitching service
 * puts them together again. The page the frames came from is the expected result, so steps, size
 * and pixels can all be compared with it. A join that the service cannot vouch for must be listed
 * in untrustedSteps, and several tests are about that list rather than the picture. Pages come
 * from fixed seeds. Sizes are asserted before pixels are compared, because the comparison reads
 * raw rows without checking bounds.
 */
#include <algorithm>
#include <cstdlib>
#include <random>

#include <QBuffer>
#include <QPainter>
#include <gtest/gtest.h>

#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraCore/Stitch/ScrollingStitchService.hpp"
#include "TerminalPage.hpp"

namespace {

constexpr int kPageWidth = 640;

// A tall "web page": rows of cells in varied colours, each row with a line of text.
QImage renderPage(int height, unsigned seed) {
    // Four bytes per pixel, which maxDifference relies on when it reads the rows as bytes.
    QImage page(kPageWidth, height, QImage::Format_RGBA8888_Premultiplied);
    page.fill(Qt::white);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> channel(0, 255);
    std::uniform_int_distribution<int> rowHeight(18, 64);
    std::uniform_int_distribution<int> cellWidth(40, 180);
    QPainter painter(&page);
    QFont font;
    font.setPixelSize(13);
    painter.setFont(font);
    int line = 0;
    for (int y = 0; y < height; ++line) {
        // Rows are 18 to 64 pixels high, so the page has no regular line pitch that could match at
        // a wrong step. The last row may run past the bottom, where the painter clips it.
        const int rows = rowHeight(random);
        for (int x = 0; x < kPageWidth;) {
            const int width = cellWidth(random);
            // C++ leaves the order in which the three arguments are evaluated open, so the same
            // seed may give other colours with another compiler. The tests compare against the
            // page itself and need no particular colours.
            painter.fillRect(x, y, width, rows, QColor(channel(random), channel(random), channel(random)));
            x += width;
        }
        painter.setPen(line % 2 ? Qt::black : Qt::white);
        painter.drawText(8, y + rows - 4,
                         QStringLiteral("Line %1: the quick brown fox jumps over the lazy dog").arg(line));
        y += rows;
    }
    return page;
}

// A document: lines of black words on white, 1920 pixels wide.
QImage renderTextPage(int height, unsigned seed) {
    QImage page(1920, height, QImage::Format_RGBA8888_Premultiplied);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font;
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(Qt::black);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> wordCount(3, 30);
    std::uniform_int_distribution<int> word(0, 999);
    // Lines stand exactly 20 pixels apart, so frames shifted by any multiple of 20 lay text on
    // text. Only the words and the differing line lengths tell the right step from a wrong one.
    for (int y = 20; y < height; y += 20) {
        QString text;
        // The word count is drawn once per line, as the loop's start value.
        for (int i = wordCount(random); i > 0; --i) text += QStringLiteral("word%1 ").arg(word(random));
        painter.drawText(30, y, text);
    }
    return page;
}

// Random colour blocks of 8 × 2 pixels: no row resembles another one.
QImage renderNoise(int height, unsigned seed) {
    QImage image(kPageWidth, height, QImage::Format_RGBA8888_Premultiplied);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> channel(0, 255);
    QPainter painter(&image);
    for (int y = 0; y < height; y += 2)
        for (int x = 0; x < kPageWidth; x += 8)
            painter.fillRect(x, y, 8, 2, QColor(channel(random), channel(random), channel(random)));
    return image;
}

// QImage::copy makes a deep copy and fills whatever lies outside the page with transparent pixels,
// so top + height must stay within the page.
QImage rows(const QImage& page, int top, int height) { return page.copy(0, top, page.width(), height); }

// The largest channel difference between the image's rows [from, to) and the
// page's rows starting at `pageTop`.
int maxDifference(const QImage& image, int from, int to, const QImage& page, int pageTop) {
    // Both images need four bytes per pixel in the same channel order, the page must be at least
    // as wide as the image, and the rows asked for must exist in both. Alpha counts as a channel
    // here.
    int worst = 0;
    for (int y = from; y < to; ++y) {
        const uchar* a = image.constScanLine(y);
        const uchar* b = page.constScanLine(pageTop + (y - from));
        for (int i = 0; i < image.width() * 4; ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    }
    return worst;
}

// Turns the error into a value that can be compared. If nothing is thrown the test is already
// marked as failed, and the kind returned after that only satisfies the signature.
GlimraError::Kind errorOf(const std::vector<QImage>& frames) {
    try {
        ScrollingStitchService::shared().stitch(frames);
    } catch (const GlimraError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "no error thrown";
    return GlimraError::Kind::captureFailed;
}

struct OffsetCase {
    const char* name;
    // Borrowed: the page must outlive the case.
    const QImage* page;
    int frameHeight;
    // Page row at which each frame begins, in the order the frames are handed over.
    std::vector<int> tops;
};

} // namespace

TEST(ScrollingStitch, FramesCutAtKnownOffsetsStitchBackIntoThePage) {
    const QImage page = renderPage(4000, 7);
    const QImage document = renderTextPage(4000, 5);
    const OffsetCase cases[] = {
        {"small steps", &page, 480, {0, 60, 150, 260}},
        {"mixed steps", &page, 600, {0, 150, 420, 700, 1000}},
        // Past half a frame a plain phase correlation would wrap around.
        {"steps past half a frame", &page, 500, {0, 380, 800, 1240}},
        {"single pair", &page, 1000, {0, 300}},
        {"frames registered on reduced copies", &page, 1500, {0, 333, 700}},
        // Plain text lines match each other when misaligned by whole lines.
        {"document, short and long steps", &document, 1080, {0, 300, 650, 1350, 2150, 2850}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QImage> frames;
        for (int top : c.tops) frames.push_back(rows(*c.page, top, c.frameHeight));
        const StitchResult result = ScrollingStitchService::shared().stitch(frames);

        // Asserted before the loop below indexes the steps. Five frames have four steps: tops 0,
        // 150, 420, 700 and 1000 give 150, 270, 280 and 300.
        ASSERT_EQ(result.detectedVerticalSteps.size(), c.tops.size() - 1);
        EXPECT_TRUE(result.untrustedSteps.empty());
        for (std::size_t k = 0; k + 1 < c.tops.size(); ++k)
            EXPECT_EQ(result.detectedVerticalSteps[k], c.tops[k + 1] - c.tops[k]) << "pair " << k;
        EXPECT_EQ(result.frameCount, static_cast<int>(c.tops.size()));
        // The result ends where the last frame ends: 260 + 480 = 740 rows for the small steps.
        const int height = c.tops.back() + c.frameHeight;
        const QSize size(c.page->width(), height);
        EXPECT_EQ(result.outputSize, size);
        ASSERT_EQ(result.image.size(), size);
        // Each seam fades over identical content: at most rounding there, exact elsewhere.
        EXPECT_LE(maxDifference(result.image, 0, height, *c.page, 0), 1);
        // Later frames add only what lies below the rows already painted, and the first seam
        // starts ten rows above the first frame's bottom. Everything above that is the first frame
        // unchanged.
        EXPECT_EQ(maxDifference(result.image, 0, c.frameHeight - 10, *c.page, 0), 0);
    }
}

TEST(ScrollingStitch, NewStripFadesInOverItsTopTenRows) {
    const QImage page = renderPage(1400, 11);
    const QImage first = rows(page, 0, 1000);
    // This frame covers page rows 300 to 1299. The first frame ends at row 1000, so the new
    // content starts at row 700 of this one, and its rows 690 to 699 lie on page rows 990 to 999,
    // where the seam fades.
    QImage second = rows(page, 300, 1000);
    // Mark the ten rows just above the second frame's new content.
    QPainter(&second).fillRect(0, 690, kPageWidth, 10, Qt::white);

    const StitchResult result = ScrollingStitchService::shared().stitch({first, second});
    // The white band must not disturb the match; with another step the row numbers below would
    // mean nothing.
    ASSERT_EQ(result.detectedVerticalSteps, std::vector<double>{300});
    ASSERT_EQ(result.outputSize, QSize(kPageWidth, 1300));
    EXPECT_EQ(maxDifference(result.image, 0, 990, page, 0), 0);
    EXPECT_EQ(maxDifference(result.image, 1000, 1300, page, 1000), 0);
    for (int i = 0; i < 10; ++i) {
        // Opacity is taken at the middle of each row: 0.05 for the first, 0.95 for the tenth. A
        // red of 55 under white becomes 65 in the first row and 245 in the last.
        const double opacity = (i + 0.5) / 10;
        for (int x = 0; x < kPageWidth; x += 37) {
            const QColor under = page.pixelColor(x, 990 + i);
            const QColor drawn = result.image.pixelColor(x, 990 + i);
            EXPECT_NEAR(drawn.red(), under.red() + (255 - under.red()) * opacity, 2) << "row " << i << " x " << x;
            EXPECT_NEAR(drawn.blue(), under.blue() + (255 - under.blue()) * opacity, 2) << "row " << i << " x " << x;
        }
    }
}

TEST(ScrollingStitch, FramesThatShareNothingAreJoinedAtTheFallbackAndFlagged) {
    const QImage noise = renderNoise(400, 3);
    const QImage page = renderPage(400, 4);
    const StitchResult result = ScrollingStitchService::shared().stitch({page, noise});
    // Nothing matches: 65 % of the frame's height, and the join is listed.
    ASSERT_EQ(result.detectedVerticalSteps, std::vector<double>{260});
    // Entries are indices of joins, not of frames: 0 is the join between the first and the second
    // frame.
    EXPECT_EQ(result.untrustedSteps, std::vector<std::size_t>{0});
    ASSERT_EQ(result.outputSize, QSize(kPageWidth, 660));
    // Rows 390 to 399 are left out because the two pictures are mixed there.
    EXPECT_EQ(maxDifference(result.image, 0, 390, page, 0), 0);
    // The second frame is laid at row 260, so result row 400 shows its row 140.
    EXPECT_EQ(maxDifference(result.image, 400, 660, noise, 140), 0);
}

TEST(ScrollingStitch, FrameWithNoNewRowsAddsNothing) {
    const QImage page = renderPage(800, 9);
    // The first case cuts page rows 100 to 249 out of the 600 already painted: the step of 100 is
    // real, but there is nothing below to add.
    const QImage tall = rows(page, 0, 600);
    // Noise held still matches itself at no step but none.
    const QImage noise = renderNoise(400, 3);
    const struct {
        const char* name;
        QImage first;
        QImage second;
        double step;
    } cases[] = {
        {"shorter frame ending above the painted rows", tall, rows(page, 100, 150), 100},
        {"the same page again", tall, tall, 0},
        {"the same noise again", noise, noise, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StitchResult result = ScrollingStitchService::shared().stitch({c.first, c.second});
        EXPECT_EQ(result.frameCount, 2);
        EXPECT_EQ(result.detectedVerticalSteps, std::vector<double>{c.step});
        // A step of 0 is a proper match, not a failed one, so it must not be listed.
        EXPECT_TRUE(result.untrustedSteps.empty());
        EXPECT_EQ(result.outputSize, c.first.size());
        EXPECT_EQ(maxDifference(result.image, 0, c.first.height(), c.first, 0), 0);
    }
}

TEST(ScrollingStitch, RejectsTooFewOrEmptyFrames) {
    const QImage frame = renderPage(300, 1);
    EXPECT_EQ(errorOf({}), GlimraError::Kind::stitchRequiresMultipleFrames);
    EXPECT_EQ(errorOf({frame}), GlimraError::Kind::stitchRequiresMultipleFrames);
    // A null image among otherwise sufficient frames is a different error from too few frames.
    EXPECT_EQ(errorOf({frame, QImage()}), GlimraError::Kind::invalidImage);
}

// Screens of a 30-line terminal, scrolled so that neighbours share 10 to 30 %
// of their lines; at the end of a page the last scroll moves only the lines
// that are left, and a screen grabbed once more is the same as the one
// before. A correct stitch is the document itself: each line once, in order,
// the header on top and the last screen's prompt at the bottom.
TEST(ScrollingStitch, TerminalScreensKeepEveryLineOnce) {
    using stitchtest::TerminalLook;
    using stitchtest::TerminalPage;
    const struct {
        const char* name;
        TerminalLook look;
        // Lines that two neighbouring screens have in common during a full scroll; 3 of 30 is the
        // 10 % in the names.
        int sharedLines;
        int frames;
        // Lines of the document; 0 for more than the frames show.
        int documentLines;
    } cases[] = {
        {"dark, 10 %", {true, false, false}, 3, 4, 0},
        {"dark, header and prompt, 10 %", {true, true, true}, 3, 4, 0},
        {"light, header and prompt, 10 %", {false, true, true}, 3, 4, 0},
        {"dark, prompt, 17 %", {true, false, true}, 5, 4, 0},
        {"light, header, 17 %", {false, true, false}, 5, 4, 0},
        {"light, prompt, 17 %", {false, false, true}, 5, 4, 0},
        {"dark, header and prompt, 30 %", {true, true, true}, 8, 4, 0},
        {"light, 30 %", {false, false, false}, 9, 4, 0},
        // The end of a page.
        {"end, last screen again", {true, false, true}, 3, 5, 29 + 3 * 26},
        {"end, last scroll of 7 lines", {false, true, true}, 3, 4, 28 + 2 * 25 + 7},
        {"end, last scroll of one line", {true, false, false}, 5, 4, 30 + 2 * 25 + 1},
        {"end, numbers only, short last scroll, then again", {false, false, false, true}, 5, 6, 30 + 3 * 25 + 11},
        {"end, numbers only, sixteen frames, last two the same", {false, false, false, true}, 5, 16, 30 + 14 * 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 200 lines are more than any of these cases scrolls through, so the clamp below does not
        // act when documentLines is 0.
        const TerminalPage page(c.look, c.documentLines > 0 ? c.documentLines : 200, 17);
        // The first line of the lowest possible screen; scrolling stops there.
        const int lastFirst = page.documentLines() - page.contentLines();
        const int scrolled = page.contentLines() - c.sharedLines;
        // A screen's cursor depends on where it stands: a screen grabbed again is the same.
        const auto cursor = [](int first) { return 1 + first % 37; };
        std::vector<QImage> frames;
        std::vector<double> steps;
        int first = 0;
        for (int k = 0; k < c.frames; ++k) {
            // At the end of the page the scroll is cut short. With 28 content lines, 3 shared and
            // 85 in the document, the screens start at 0, 25, 50 and 57, so the last step is 7
            // lines. Once the end is reached, further screens repeat and their step is 0.
            const int next = std::min(k * scrolled, lastFirst);
            // Must run before first is overwritten. Steps are compared in pixels, hence the line
            // height.
            if (k > 0) steps.push_back((next - first) * TerminalPage::kLineHeight);
            first = next;
            frames.push_back(page.screen(first, cursor(first)));
        }
        // first still holds the start of the last screen, so the expected document ends with that
        // screen and its cursor.
        const QImage expected = page.document(first, cursor(first));

        const StitchResult result = ScrollingStitchService::shared().stitch(frames);
        EXPECT_EQ(result.detectedVerticalSteps, steps);
        // A step nothing matched is listed, never passed off as found.
        EXPECT_TRUE(result.untrustedSteps.empty());
        // maxDifference would read rows that do not exist if the heights differed. The loop
        // carries on so that the other cases are still tested.
        if (result.image.size() != expected.size()) {
            ADD_FAILURE() << "lines: " << result.image.height() / TerminalPage::kLineHeight << " of "
                          << expected.height() / TerminalPage::kLineHeight;
            continue;
        }
        // Line by line, so a failure names the lines lost or repeated.
        std::string wrongLines;
        // A difference of 1 is allowed for rounding in the seams. The line numbers collected here
        // count from 0.
        for (int top = 0; top < expected.height(); top += TerminalPage::kLineHeight)
            if (maxDifference(result.image, top, top + TerminalPage::kLineHeight, expected, top) > 1)
                wrongLines += std::to_string(top / TerminalPage::kLineHeight) + " ";
        EXPECT_EQ(wrongLines, "") << "screen lines of the result that differ from the document";
    }
}

// Screens saved as JPEG never match exactly: a join is either right or listed
// as untrusted, never wrong and announced as good.
TEST(ScrollingStitch, ReencodedScreensAreJoinedRightOrFlagged) {
    using stitchtest::TerminalPage;
    // JPEG has no alpha, so the image is saved as RGB32. Converting back restores the pixel format
    // of the other frames, while the losses at quality 70 stay in the pixels.
    const auto viaJPEG = [](const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", 70);
        return QImage::fromData(bytes, "JPG").convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    };
    const struct {
        const char* name;
        bool dark;
        int sharedLines;
        // Whether every join has to be found. Otherwise a join may also be flagged, but one that
        // is not flagged must still be right.
        bool allTrusted;
    } cases[] = {
        {"dark, 10 %", true, 3, false},
        {"light, 17 %", false, 5, true},
        {"dark, 30 %", true, 8, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TerminalPage page({c.dark, true, true}, 200, 17);
        // The same for all three pairs, as 200 lines leave room for every scroll here.
        const int step = (page.contentLines() - c.sharedLines) * TerminalPage::kLineHeight;
        std::vector<QImage> frames;
        for (int k = 0; k < 4; ++k)
            frames.push_back(viaJPEG(page.screen(k * (page.contentLines() - c.sharedLines), 1 + 2 * k)));
        const StitchResult result = ScrollingStitchService::shared().stitch(frames);
        ASSERT_EQ(result.detectedVerticalSteps.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            // untrustedSteps holds indices into detectedVerticalSteps, so k can be looked up
            // directly.
            const bool flagged = std::ranges::find(result.untrustedSteps, k) != result.untrustedSteps.end();
            if (!flagged) {
                // A flagged step is a guess and may have any value; only the others are held to
                // the true step.
                EXPECT_EQ(result.detectedVerticalSteps[k], step) << "pair " << k;
            }
        }
        if (c.allTrusted) {
            EXPECT_TRUE(result.untrustedSteps.empty());
        }
    }
}

// Screens of one line repeated match at every whole line: the step is a
// guess, and the result says so.
TEST(ScrollingStitch, RepeatingContentIsReportedAsUntrusted) {
    QImage page(stitchtest::TerminalPage::kWidth, 1200, QImage::Format_RGBA8888_Premultiplied);
    page.fill(Qt::black);
    {
        // The painter must end before the rows are copied out of the page.
        QPainter painter(&page);
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(14);
        painter.setFont(font);
        painter.setPen(Qt::green);
        // The line pitch of 19 pixels is what the two frames below are cut to.
        for (int y = 0; y < page.height(); y += 19) painter.drawText(4, y + 14, QStringLiteral("y y y y y y y y"));
    }
    // Both frames start exactly on a line: 475 is 25 lines of 19 pixels, and 570 is 30 lines. The
    // two screens therefore show the same text, and the real step of 475 cannot be told from any
    // other whole number of lines. Only the flag is checked, not the step.
    const StitchResult result = ScrollingStitchService::shared().stitch({rows(page, 0, 570), rows(page, 475, 570)});
    EXPECT_EQ(result.untrustedSteps, std::vector<std::size_t>{0});
}

// Frames taken while scrolling up: each shows what lies above the one before.
TEST(ScrollingStitch, AScrollUpwardsStitchesThePageTopFirst) {
    for (const stitchtest::TerminalLook look :
         {stitchtest::TerminalLook{true, false, false}, stitchtest::TerminalLook{false, true, true}}) {
        const stitchtest::TerminalPage terminal(look, 200, 17);
        // Neighbouring screens share four lines.
        const int scrolled = terminal.contentLines() - 4;
        std::vector<QImage> frames;
        // The screens are handed over from the lowest to the topmost, in the order an upward
        // scroll would show them.
        for (int k = 3; k >= 0; --k) frames.push_back(terminal.screen(k * scrolled, 1));
        const StitchResult result = ScrollingStitchService::shared().stitch(frames);
        // The expected document ends with the screen at 3 * scrolled, which is the first frame
        // here, not the last. A prompt therefore has to come from the first frame.
        const QImage expected = terminal.document(3 * scrolled, 1);
        EXPECT_TRUE(result.scrolledUpwards) << "terminal, header " << look.header;
        EXPECT_TRUE(result.untrustedSteps.empty()) << "terminal, header " << look.header;
        ASSERT_EQ(result.image.size(), expected.size()) << "terminal, header " << look.header;
        EXPECT_LE(maxDifference(result.image, 0, expected.height(), expected, 0), 1)
            << "terminal, header " << look.header;
    }
    const QImage page = renderPage(4000, 7);
    const QImage document = renderTextPage(4000, 5);
    const OffsetCase cases[] = {
        {"page", &page, 600, {1000, 700, 420, 150, 0}},
        {"document", &document, 1080, {2150, 1350, 650, 300, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QImage> frames;
        for (int top : c.tops) frames.push_back(rows(*c.page, top, c.frameHeight));
        const StitchResult result = ScrollingStitchService::shared().stitch(frames);
        EXPECT_TRUE(result.scrolledUpwards);
        // The first frame is the lowest one, so its end gives the height: 1000 + 600 = 1600 rows
        // for the page. In the downward tests the last frame has this role.
        const int height = c.tops.front() + c.frameHeight;
        ASSERT_EQ(result.image.size(), QSize(c.page->width(), height));
        EXPECT_TRUE(result.untrustedSteps.empty());
        // The page is compared from row 0, so a result stitched in the order of the frames, bottom
        // part first, would fail.
        EXPECT_LE(maxDifference(result.image, 0, height, *c.page, 0), 1);
    }
}
