#include "VeskKit/Vision/VeskOCRResult.hpp"

#include <utility>

VeskOCRLine::VeskOCRLine(std::string text, QRectF boundingBox, float confidence)
    : text(std::move(text)), boundingBox(boundingBox), confidence(confidence) {}

bool operator==(const VeskOCRLine& a, const VeskOCRLine& b) {
    const QRectF& r = a.boundingBox;
    const QRectF& s = b.boundingBox;
    return a.text == b.text && r.x() == s.x() && r.y() == s.y() && r.width() == s.width()
        && r.height() == s.height() && a.confidence == b.confidence;
}

VeskOCRResult::VeskOCRResult(std::vector<VeskOCRLine> lines) : lines(std::move(lines)) {}

std::string VeskOCRResult::fullText() const {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += lines[i].text;
    }
    return text;
}
