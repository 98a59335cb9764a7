#pragma once
// Recognised text: one entry per line, in the order the recogniser reported them.

#include <string>
#include <vector>

#include <QRectF>

// One recognised word of a line, boxed like its line.
struct VeskOCRWord {
    std::string text;
    QRectF boundingBox;

    friend bool operator==(const VeskOCRWord& a, const VeskOCRWord& b);
};

// One recognised line. `boundingBox` is in normalised image space: every
// coordinate is a fraction 0...1 of the image width or height, with the origin
// at the image's bottom-left corner and y growing upward.
struct VeskOCRLine {
    std::string text;
    QRectF boundingBox;
    float confidence = 0.0f; // 0...1
    // The line's words in reading order, where the recogniser reports them
    // (Tesseract does); empty otherwise. Their texts appear in `text` in this
    // order, separated by white space.
    std::vector<VeskOCRWord> words;

    VeskOCRLine() = default;
    VeskOCRLine(std::string text, QRectF boundingBox, float confidence);

    // Exact comparison of every field (QRectF's own == is fuzzy).
    friend bool operator==(const VeskOCRLine& a, const VeskOCRLine& b);
};

struct VeskOCRResult {
    std::vector<VeskOCRLine> lines;

    VeskOCRResult() = default;
    explicit VeskOCRResult(std::vector<VeskOCRLine> lines);

    // Every line's text joined by "\n"; no line feed at either end.
    std::string fullText() const;

    friend bool operator==(const VeskOCRResult& a, const VeskOCRResult& b) { return a.lines == b.lines; }
};
