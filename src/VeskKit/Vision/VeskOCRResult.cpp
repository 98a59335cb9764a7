/*
 * Builds recognised lines, compares them exactly down to their word boxes, and joins their texts
 * into one string.
 */
#include "VeskKit/Vision/VeskOCRResult.hpp"

#include <utility>

// `words` starts empty here; it has to be filled afterwards.
VeskOCRLine::VeskOCRLine(std::string text, QRectF boundingBox, float confidence)
    : text(std::move(text)), boundingBox(boundingBox), confidence(confidence) {}

namespace {

bool sameRect(const QRectF& r, const QRectF& s) {
    // Rounding counts: an x of 0.1 + 0.2 differs from 0.3.
    return r.x() == s.x() && r.y() == s.y() && r.width() == s.width() && r.height() == s.height();
}

} // namespace

bool operator==(const VeskOCRWord& a, const VeskOCRWord& b) {
    return a.text == b.text && sameRect(a.boundingBox, b.boundingBox);
}

bool operator==(const VeskOCRLine& a, const VeskOCRLine& b) {
    return a.text == b.text && sameRect(a.boundingBox, b.boundingBox) && a.confidence == b.confidence &&
           a.words == b.words;
}

VeskOCRResult::VeskOCRResult(std::vector<VeskOCRLine> lines) : lines(std::move(lines)) {}

std::string VeskOCRResult::fullText() const {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // An empty line still gets its separator: "a", "", "b" gives "a\n\nb", and no lines give
        // "".
        if (i > 0) text += '\n';
        text += lines[i].text;
    }
    return text;
}
