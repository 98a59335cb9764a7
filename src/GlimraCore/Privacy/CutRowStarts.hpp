#pragma once
// Rows whose start another window hides (or the picture's edge cuts off):
// their text begins mid-token at the region's edge, so the name of a value
// there is unknown. Such a value is judged by its shape alone: a long random
// run is a secret; a word, path, number, date, UUID or hash stays harmless.
// Pure; any thread.

#include <vector>

#include <QRect>

#include "GlimraCore/Privacy/PrivacyRedactionReport.hpp"
#include "VeskKit/Vision/VeskOCRResult.hpp"

namespace glimra::privacy {

class PageInk;

// The covers of the random runs that start the rows of `lines` (boxes
// normalised over `ink`'s picture) whose ink touches the left edge of
// `bounds` (pixels): a glyph cut there, where a terminal's own margin
// always leaves ground. A name cut short before "=" or ":" says what its
// visible end says, or what the credential word it ends says ("SSWORD" of
// "PASSWORD"); under one that says nothing only a random run is a secret.
std::vector<SensitiveFinding> secretsAtCutRowStarts(const PageInk& ink, const QRect& bounds,
                                                    const VeskOCRResult& lines);

} // namespace glimra::privacy
