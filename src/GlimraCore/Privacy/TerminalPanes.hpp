#pragma once
// The panes of one text region: a terminal multiplexer or an editor splits a
// terminal side by side with a vertical rule of divider glyphs (a "│" or "|"
// in one cell column, continuous or dashed, or a bar of reversed cells). Each
// pane is read, gridded and covered as a region of its own; the rule is no
// text. Pure; any thread.

#include <vector>

#include <QImage>
#include <QRect>

#include "GlimraCore/Privacy/TextRegions.hpp"

namespace glimra::privacy {

struct PaneSplit {
    std::vector<QRect> panes; // left to right; none when the region is not split
    std::vector<QRect> rules; // the rules' pixels
};

// The panes of `region` of `picture` (Format_RGB32) whose text lines are
// about `lineHeight` pixels tall. A rule is a column a cell wide at most, of
// one colour over its ground, or of two each over a stretch of it (a
// multiplexer's divider beside its active pane; fringes and the first
// colour's blends with the ground allowed, text drawn across it not), that
// runs down most of the region with gaps shorter than a third of a line,
// with a pane several cells wide on either side. `rows` are the grounds of
// rows inside the region (a status row): a rule stops at them.
// Each pane spans the rows of the rules beside it; what lies above or below
// stays with the region.
PaneSplit findPanes(const QImage& picture, const TextRegion& region, const std::vector<TextRegion>& rows,
                    double lineHeight);

} // namespace glimra::privacy
