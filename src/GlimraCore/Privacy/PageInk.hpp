#pragma once
// How far each pixel of a picture stands from the ground it lies on, in
// colour: the largest difference of its red, green or blue from the
// ground's. Blue on black and yellow on white are ink as white on black is,
// and grey text keeps its grey difference. Faint text (a colour a few
// levels off its ground) is brought up to the contrast of plain text. Every ink measure of the
// redactor (rows, cells, glyphs, wrapped rows, key blocks, second readings,
// covers fitted to a line) reads these levels. Pure; any thread.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <QImage>
#include <QRect>
#include <QRgb>

#include "GlimraCore/Privacy/TextRegions.hpp"

namespace glimra::privacy {

class PageInk {
public:
    PageInk() = default;
    // The whole picture on one ground: the colour most of it has.
    explicit PageInk(const QImage& picture);
    // Each region on its own ground (a pixel goes with the smallest region
    // holding it), the rest on the colour most of the picture has. Within a
    // ground of `cells` (one drawn behind some of the cells), a pixel is
    // measured from whichever of that ground and its own lies nearer, and
    // one with that ground on every side from that ground alone.
    PageInk(const QImage& picture, const std::vector<TextRegion>& regions, const std::vector<TextRegion>& cells = {});

    // One level per pixel (Grayscale8): 0 on the ground, up to 255.
    const QImage& levels() const { return levels_; }
    QSize size() const { return levels_.size(); }
    QRect rect() const { return levels_.rect(); }
    bool isNull() const { return levels_.isNull(); }
    int level(int x, int y) const { return levels_.constScanLine(y)[x]; }
    bool inked(int x, int y) const { return isInk(level(x, y)); }
    static bool isInk(int level);
    // The level of `pixel` on `ground`: the largest difference of a channel.
    static int colourDistance(QRgb pixel, QRgb ground) {
        return std::max({std::abs(qRed(pixel) - qRed(ground)), std::abs(qGreen(pixel) - qGreen(ground)),
                         std::abs(qBlue(pixel) - qBlue(ground))});
    }

    // The same page with no ink inside `areas` (pixels): the rest of a
    // picture once its regions are read on their own.
    PageInk without(const std::vector<QRect>& areas) const;

    // The colour most pixels of `area` of `picture` (Format_RGB32) have.
    static QRgb groundOf(const QImage& picture, const QRect& area);

private:
    QImage levels_;
};

} // namespace glimra::privacy
