// Underscores found on a prepared page and placed in the gaps between words.

#include <QPainter>
#include <gtest/gtest.h>

#include "VeskKit/Vision/VeskOCRUnderscores.hpp"

namespace {

using vesk::vision::VeskOCRPlacedWord;
using vesk::vision::VeskOCRStroke;

// A white 400 × 100 page; the line's box is (20, 20)-(380, 60), baseline at row 50.
QImage page() {
    QImage image(400, 100, QImage::Format_Grayscale8);
    image.fill(255);
    return image;
}

const QRect kLine(QPoint(20, 20), QPoint(379, 59));
constexpr int kBaseline = 50;

// A letter-like block standing on the baseline.
void letter(QPainter& p, int x, int width = 12) { p.fillRect(x, 30, width, kBaseline - 30 + 1, QColor(20, 20, 20)); }

} // namespace

TEST(VeskOCRUnderscores, FindsLowStrokesWithNothingAboveThem) {
    QImage image = page();
    {
        QPainter p(&image);
        letter(p, 40);
        letter(p, 56);
        // A grey underscore two rows thick below the baseline, as small text
        // draws it, with a letter of the row below a few rows under it.
        p.fillRect(72, 54, 16, 2, QColor(150, 150, 150));
        p.fillRect(72, 60, 12, 30, QColor(20, 20, 20));
        letter(p, 92);
        // A thick one that starts on the baseline, as proportional fonts draw it.
        p.fillRect(108, 49, 20, 5, QColor(20, 20, 20));
        letter(p, 130);
    }
    const auto strokes = vesk::vision::findUnderscoreStrokes(image, kLine, kBaseline);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0].left, 72);
    EXPECT_EQ(strokes[0].right, 88);
    EXPECT_EQ(strokes[1].left, 108);
    EXPECT_EQ(strokes[1].right, 128);
}

TEST(VeskOCRUnderscores, IgnoresUnderlinesLetterFeetAndFaintMarks) {
    struct Case {
        const char* name;
        void (*draw)(QPainter&);
    };
    const Case cases[] = {
        // An underline runs on under the letters.
        {"underline",
         [](QPainter& p) {
             letter(p, 40);
             letter(p, 70);
             p.fillRect(36, 54, 60, 2, QColor(20, 20, 20));
         }},
        // The foot of an "L" lies on the baseline, not below it.
        {"foot",
         [](QPainter& p) {
             p.fillRect(40, 30, 3, 21, QColor(20, 20, 20));
             p.fillRect(40, 48, 16, 3, QColor(20, 20, 20));
         }},
        // Too short for a stroke: a dot or a comma's tail.
        {"dot", [](QPainter& p) { p.fillRect(60, 54, 4, 3, QColor(20, 20, 20)); }},
        // Lighter than ink.
        {"faint", [](QPainter& p) { p.fillRect(72, 54, 16, 2, QColor(230, 230, 230)); }},
        // The tops of letters of the row below, which the search below the
        // line reaches: an "f"'s hook over its stem, an "n"'s arch.
        {"next row's f",
         [](QPainter& p) {
             p.fillRect(60, 66, 14, 3, QColor(20, 20, 20));
             p.fillRect(62, 66, 3, 30, QColor(20, 20, 20));
         }},
        {"next row's n",
         [](QPainter& p) {
             p.fillRect(100, 68, 12, 3, QColor(20, 20, 20));
             p.fillRect(100, 68, 3, 28, QColor(20, 20, 20));
             p.fillRect(109, 68, 3, 28, QColor(20, 20, 20));
         }},
    };
    for (const auto& c : cases) {
        QImage image = page();
        {
            QPainter p(&image);
            c.draw(p);
        }
        EXPECT_TRUE(vesk::vision::findUnderscoreStrokes(image, kLine, kBaseline).empty()) << c.name;
    }
    EXPECT_TRUE(vesk::vision::findUnderscoreStrokes(QImage(400, 100, QImage::Format_RGB32), kLine, kBaseline).empty());
}

TEST(VeskOCRUnderscores, PlacesStrokesInTheGapBeforeTheNextWord) {
    struct Case {
        const char* name;
        std::vector<VeskOCRPlacedWord> words;
        std::vector<VeskOCRStroke> strokes;
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {"one gap", {{"max", QRect(0, 0, 30, 10)}, {"retry", QRect(40, 0, 50, 10)}}, {{30, 40}}, {true}},
        // The left word's box runs on over the next word, as the recogniser reports it.
        {"overlapping boxes",
         {{"user_profile", QRect(0, 0, 160, 10)}, {"id:", QRect(130, 0, 30, 10)}},
         {{40, 50}, {120, 130}},
         {true}},
        // The next word's box starts over the underscore; the word before ends where it begins.
        {"box over the stroke",
         {{"AWS_SECRET", QRect(0, 0, 100, 10)}, {"ACCESS", QRect(101, 0, 80, 10)}},
         {{100, 120}},
         {true}},
        // The word's own "_" ends long before the next word.
        {"inside a word", {{"user_profile", QRect(0, 0, 120, 10)}, {"id", QRect(130, 0, 20, 10)}}, {{40, 50}}, {false}},
        {"no stroke", {{"quick", QRect(0, 0, 50, 10)}, {"questions", QRect(60, 0, 90, 10)}}, {}, {false}},
        {"second of two gaps",
         {{"a", QRect(0, 0, 10, 10)}, {"b", QRect(30, 0, 10, 10)}, {"c", QRect(60, 0, 10, 10)}},
         {{44, 58}},
         {false, true}},
        {"one word", {{"alone", QRect(0, 0, 50, 10)}}, {{50, 60}}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vesk::vision::gapsHoldingUnderscores(c.words, c.strokes), c.expected) << c.name;
}
