#pragma once
// What of a recognition of the editor picture the user can still read once
// redactions cover it: the copies, the drawer and the banners take only this,
// so text hidden under a blur or solid box never leaves as plain text. Pure
// functions; any thread.

#include <vector>

#include "GlimraCore/Model/AnnotationItem.hpp"
#include "GlimraCore/Recognition/QRCodeDetectorService.hpp"
#include "VeskKit/Vision/VeskOCRResult.hpp"

namespace glimra::actions {

// `result` without every word a blur or solid redaction overlaps, even by a
// sliver. A line whose box or one of whose words a redaction touches is
// rewritten from its remaining words (one space apart, its box their union)
// and left out when none remain; a line without word boxes is left out
// whole. Lines no redaction touches come back unchanged. Recognition boxes
// are normalised with the origin at the bottom-left, annotations with the
// origin at the top-left, both over the same picture.
VeskOCRResult unredactedText(const VeskOCRResult& result, const std::vector<AnnotationItem>& annotations);

// The codes no redaction overlaps, in their order.
std::vector<DetectedBarcodePayload> unredactedCodes(const std::vector<DetectedBarcodePayload>& codes,
                                                    const std::vector<AnnotationItem>& annotations);

} // namespace glimra::actions
