/*
 * Drops the recognised words and codes that redactions overlap. Both public functions first reduce
 * the annotations to the boxes of the hiding marks, then test recognition boxes against them,
 * turning each recognition box to the annotations' origin on the way. Text is filtered in two
 * steps: a line that is not touched is copied whole, a touched one is rebuilt word by word. Codes
 * are kept or dropped whole. Nothing is shared between calls.
 */
#include "GlimraViewModel/Actions/UnredactedText.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

namespace glimra::actions {

namespace {

// The marks whose picture hides what lies beneath.
bool hidesPictureBeneath(AnnotationTool tool) {
    // The tools are listed without a default, so a compiler that warns about unhandled enumerators
    // can point here when a tool is added. Until it is sorted, the last return treats it as hiding
    // nothing.
    switch (tool) {
    case AnnotationTool::blurRedact:
    case AnnotationTool::solidRedact: return true;
    // Translucent or outlined marks leave the text beneath readable.
    case AnnotationTool::arrow:
    case AnnotationTool::rectangle:
    case AnnotationTool::filledBox:
    case AnnotationTool::ellipse:
    case AnnotationTool::freehand:
    case AnnotationTool::highlighter:
    case AnnotationTool::spotlight:
    case AnnotationTool::loupe:
    case AnnotationTool::stepBadge:
    case AnnotationTool::text: return false;
    }
    return false;
}

// Top-left normalised boxes of the redactions.
std::vector<QRectF> redactedAreas(const std::vector<AnnotationItem>& annotations) {
    std::vector<QRectF> areas;
    // The final normalized() turns negative widths and heights positive; overlaps compares edges
    // and needs left before right and top before bottom.
    for (const auto& item : annotations)
        if (hidesPictureBeneath(item.tool)) areas.push_back(item.normalizedRect().toQRectF().normalized());
    return areas;
}

// A recognition box turned to the top-left origin of the annotations.
QRectF topLeft(const QRectF& bottomLeftBox) {
    const QRectF box = bottomLeftBox.normalized();
    // In QRectF, bottom() is y plus height, here the upper edge of the box. A box at y 0.1 with
    // height 0.2 has bottom 0.3 and lands at 0.7, covering 0.7 to 0.9 from the top.
    return {box.left(), 1.0 - box.bottom(), box.width(), box.height()};
}

// Shared area of positive size; boxes that only touch do not overlap.
bool overlaps(const QRectF& a, const QRectF& b) {
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

bool anyOverlaps(const std::vector<QRectF>& areas, const QRectF& bottomLeftBox) {
    const QRectF box = topLeft(bottomLeftBox);
    return std::any_of(areas.begin(), areas.end(), [&](const QRectF& area) { return overlaps(area, box); });
}

// Checks the words too: a word box is not bound to lie inside its line's.
bool touches(const std::vector<QRectF>& areas, const VeskOCRLine& line) {
    return anyOverlaps(areas, line.boundingBox) ||
           std::any_of(line.words.begin(), line.words.end(),
                       [&](const VeskOCRWord& word) { return anyOverlaps(areas, word.boundingBox); });
}

} // namespace

VeskOCRResult unredactedText(const VeskOCRResult& result, const std::vector<AnnotationItem>& annotations) {
    const std::vector<QRectF> areas = redactedAreas(annotations);
    if (areas.empty()) return result;
    VeskOCRResult kept;
    for (const auto& line : result.lines) {
        if (!touches(areas, line)) {
            kept.lines.push_back(line);
            continue;
        }
        // The line's own text still holds the covered words, so it is not copied. "pay 42 now"
        // with 42 covered becomes "pay now", under the confidence of the whole line.
        VeskOCRLine rewritten;
        rewritten.confidence = line.confidence;
        for (const auto& word : line.words) {
            if (anyOverlaps(areas, word.boundingBox)) continue;
            // The separator and the box both ask whether this is the first kept word, so push_back
            // has to stay last in the loop.
            rewritten.text += (rewritten.words.empty() ? "" : " ") + word.text;
            rewritten.boundingBox =
                rewritten.words.empty() ? word.boundingBox : rewritten.boundingBox.united(word.boundingBox);
            rewritten.words.push_back(word);
        }
        if (!rewritten.words.empty()) kept.lines.push_back(std::move(rewritten));
    }
    return kept;
}

std::vector<DetectedBarcodePayload> unredactedCodes(const std::vector<DetectedBarcodePayload>& codes,
                                                    const std::vector<AnnotationItem>& annotations) {
    const std::vector<QRectF> areas = redactedAreas(annotations);
    std::vector<DetectedBarcodePayload> kept;
    // Without redactions any_of over the empty list is false and each code is kept, so no early
    // return is needed.
    std::copy_if(codes.begin(), codes.end(), std::back_inserter(kept),
                 [&](const DetectedBarcodePayload& code) { return !anyOverlaps(areas, code.boundingBox); });
    return kept;
}

} // namespace glimra::actions
