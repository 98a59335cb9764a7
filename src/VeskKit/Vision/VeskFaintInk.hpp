#pragma once
// Faint ink brought up to the contrast of plain text, on ink levels (0 on
// the ground). Plain pixel code, no image engine: the redactor's page ink
// runs in the application. Pure functions; any thread.

#include <QImage>
#include <QtGlobal>

namespace vesk::vision {

// Whether stretchFaintInk treats rules as faint ink or leaves them.
enum class RuleInk { stretched, kept };

// Ink levels (Grayscale8, 0 on the ground) with faint ink brought up to the
// contrast of plain text: where the strongest level near a pixel is below
// `ceiling` (grey #555753 on #6e6e6e, base2 on base3, white on white) and the
// ground around is flat, the levels there are scaled so that strongest level
// reaches the contrast (160) a mark needs to be read and measured as ink.
// Ink at or above the ceiling and anything on an uneven ground (a photo, a
// gradient) keep their levels; so do rules (straight runs longer than a
// letter: a window's edge beside the text, and what lies by them) when
// `rules` says so: for the recogniser, which joins a darkened edge to the
// rows beside it. Same size and format.
QImage stretchFaintInk(const QImage& levels, int ceiling = 160, RuleInk rules = RuleInk::stretched);

// The same in place on 8-bit levels, `stride` bytes a row. Where no level
// is faint it costs one pass for the strongest levels and changes nothing.
void stretchFaintInk(uchar* levels, int width, int height, qsizetype stride, int ceiling, RuleInk rules);

} // namespace vesk::vision
