#pragma once
// Underscores the recogniser read as spaces ("max retry count" for
// "max_retry_count"). An underscore is a flat stroke below the baseline
// with nothing drawn above it; one that stands between two words the
// recogniser reported apart means the words are one identifier. Pure
// functions on a prepared page; any thread.

#include <string>
#include <vector>

#include <QImage>
#include <QRect>

namespace vesk::vision {

struct VeskOCRStroke {
    int left = 0;
    int right = 0; // columns [left, right)
    int centre() const { return (left + right) / 2; }
};

// The underscores drawn on a line, left to right. `page` is grey
// (Format_Grayscale8), dark text on a light ground; `line` is the line's box
// and `baseline` its baseline row, in its pixels. Underlines (strokes with
// letters above them) are not underscores.
std::vector<VeskOCRStroke> findUnderscoreStrokes(const QImage& page, const QRect& line, int baseline);

struct VeskOCRPlacedWord {
    std::string text;
    QRect box;
};

// For each gap between neighbouring words (entry i: between word i and
// i + 1), whether one of `strokes` stands in it: a stroke that ends where
// word i + 1 begins (within half its length). The recogniser's right word
// edges may run on over the next word, its left edges hold. A stroke inside
// a word (one of the "_" its text holds) ends before the next word.
std::vector<bool> gapsHoldingUnderscores(const std::vector<VeskOCRPlacedWord>& words,
                                         const std::vector<VeskOCRStroke>& strokes);

} // namespace vesk::vision
