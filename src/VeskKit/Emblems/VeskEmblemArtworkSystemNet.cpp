/*
 * Draws a second set of app emblems, among them shields, devices and signal waves, with the same
 * scheme of one private function per identity behind a switch in draw(). The painter and tone are
 * handed on as received, and the functions paint fixed shapes around (50, 50), back to front where
 * they overlap. Several shields share the path built by shieldOutline(), while others start from
 * VeskFlatDraw::splitShield and add their symbol on top. Arc calls take a start and an end angle
 * in degrees, with 0 to the right and -90 at the top.
 */
#include "VeskKit/Emblems/VeskEmblemArtworkSystemNet.hpp"

#include <cmath>

#include "VeskKit/Emblems/VeskEmblemDrawingDetail.hpp"

namespace {

using namespace vesk::emblem::detail;
using Tone = VeskEmblemTone;

// Builds a shield symmetrical about x = 50: every x on the right has a partner that adds up to 100
// with it, such as 73 and 27 or 65.8 and 34.2. Closing the path supplies the left shoulder, from
// (27, 31.2) back to the top. Callers place their symbol around y = 47 or so, above the middle of
// the outline, because the shape narrows towards its point.
QPainterPath shieldOutline() {
    QPainterPath path;
    path.moveTo(50, 22.5);
    path.lineTo(73, 31.2);
    path.cubicTo(73, 49.6, 65.8, 65.8, 50, 76.5);
    path.cubicTo(34.2, 65.8, 27, 49.6, 27, 31.2);
    path.closeSubpath();
    return path;
}

// A ring of two arcs around a diamond.
void drawThistlemar(QPainter& p, const Tone& t) {
    // The arcs share one circle but don't meet. The first ends at 280, the same direction as -80,
    // so there are gaps of 30 degrees up to -50 and 25 degrees from 20 to 45.
    arc(p, 50, 50, 24, 45, 280, t.primary(), 5.5);
    arc(p, 50, 50, 24, -50, 20, t.accent(), 5.5);
    fill(p, diamond(50, 50, 11), t.primary());
    fill(p, diamond(50, 50, 5), t.cutout(1));
}

// A memory chip.
void drawUmbervale(QPainter& p, const Tone& t) {
    // Each value serves as x for the top and bottom pins and as y for the side pins, giving three
    // per side. The pins run to 30 and 70 while the chip covers 28 to 72, so painting the chip
    // afterwards hides their inner ends.
    for (qreal at : {38.0, 50.0, 62.0}) {
        stroke(p, line(at, 22, at, 30), t.mid(), 3.8);
        stroke(p, line(at, 70, at, 78), t.mid(), 3.8);
        stroke(p, line(22, at, 30, at), t.mid(), 3.8);
        stroke(p, line(70, at, 78, at), t.mid(), 3.8);
    }
    fill(p, rrect(28, 28, 44, 44, 7), t.primary());
    fill(p, rrect(38, 38, 24, 24, 4), t.onPrimaryAccent());
}

// A heartbeat across a circle.
void drawVarrindel(QPainter& p, const Tone& t) {
    disc(p, 50, 50, 26, t.soft());
    ring(p, 50, 50, 26, t.primary(), 4.2);
    // The trace starts and ends about 23.2 units from the centre, just within the ring's inner
    // edge at 26 - 2.1 = 23.9. Moving the ends outwards would run them into the ring.
    stroke(p, VeskFlatDraw::polyline({{27, 53}, {37, 53}, {42, 41}, {50, 65}, {56, 45}, {60, 53}, {73, 53}}),
           t.primary(), 4);
    disc(p, 42, 33, 3.2, t.accent());
}

// A stop sign with a cross.
void drawWrenlock(QPainter& p, const Tone& t) {
    QPainterPath octagon;
    // Starting at 22.5 degrees instead of 0 puts flat edges, not points, at the top, bottom and
    // sides. The flats lie 28 * cos(22.5) = 25.9 units from the centre.
    for (int k = 0; k < 8; ++k) {
        const QPointF at = VeskFlatDraw::onCircle(QPointF(50, 50), 28, 22.5 + 45 * k);
        // The first corner needs moveTo, because a lineTo on an empty QPainterPath starts from (0,
        // 0) and would add a stray edge. closeSubpath then supplies the eighth side.
        if (k == 0)
            octagon.moveTo(at);
        else
            octagon.lineTo(at);
    }
    octagon.closeSubpath();
    fill(p, octagon, t.primary());
    stroke(p, line(40, 40, 60, 60), t.cutout(1), 5.8);
    stroke(p, line(60, 40, 40, 60), t.cutout(1), 5.8);
}

// A charging battery.
void drawYestramon(QPainter& p, const Tone& t) {
    const QPainterPath body = rrect(22, 33, 50, 34, 7);
    fill(p, body, t.soft());
    stroke(p, body, t.primary(), 3.8);
    // The terminal starts at 73, under 1 unit inside the outer edge of the body's outline at 72 +
    // 1.9 = 73.9, so the two join without a gap.
    fill(p, rrect(73, 43, 5, 14, 2), t.primary());
    fill(p, VeskFlatDraw::polygon({{50, 37}, {38, 53}, {47, 53}, {43, 64}, {57, 47}, {48, 47}, {53, 37}}),
         byTone(t, t.primary(), t.accent()));
}

// A video call: a screen with a lens in front of another.
void drawZaffrel(QPainter& p, const Tone& t) {
    fill(p, rrect(32, 22, 46, 32, 6), t.mid());
    // The halo is the front screen enlarged by 2 units per side. It must follow the rear screen,
    // which it separates from the front one.
    halo(p, t, rrect(20, 32, 48, 38, 7));
    fill(p, rrect(22, 34, 44, 34, 6), t.primary());
    disc(p, 44, 51, 7.5, t.cutout(1));
    disc(p, 44, 51, 3.2, t.accent());
    fill(p, rrect(32, 72, 24, 5, 2.5), t.primaryAlpha(0.8));
}

// A wireless mouse.
void drawAlbrecan(QPainter& p, const Tone& t) {
    fill(p, rrect(22, 26, 28, 48, 14), t.primary());
    fill(p, rrect(33.5, 32, 5, 11, 2.5), t.onPrimaryAccent());
    stroke(p, line(24, 48, 48, 48), t.cutout(0.5), 2.2);
    // The waves are centred at x = 55, to the right of the mouse body's edge at 50, and span 42
    // degrees above and below the horizontal.
    arc(p, 55, 50, 8, -42, 42, t.accent(), 3.6);
    arc(p, 55, 50, 16, -42, 42, t.mid(), 3.6);
}

// Arranged windows on a grid.
void drawAmbrelt(QPainter& p, const Tone& t) {
    fill(p, rrect(22, 22, 26, 26, 6), t.primary());
    fill(p, rrect(26, 26, 18, 4.5, 2.25), t.cutout(0.55));
    fill(p, rrect(52, 22, 26, 26, 6), t.primaryAlpha(0.36));
    fill(p, rrect(22, 52, 26, 26, 6), t.primaryAlpha(0.36));
    // The dot belongs to this tile: its centre is 52 + 13 = 65 on both axes.
    fill(p, rrect(52, 52, 26, 26, 6), t.accentAlpha(0.95));
    disc(p, 65, 65, 4.5, t.cutout(0.65));
}

// A display with arrows both ways.
void drawBrisselm(QPainter& p, const Tone& t) {
    // The frame is the backdrop and has to be drawn first. The two arrows then run in opposite
    // directions, and each shaft ends at the middle point of its arrowhead, (64, 37) and (36, 51).
    VeskFlatDraw::displayFrame(p, t);
    stroke(p, line(34, 37, 64, 37), t.primary(), 3.4);
    stroke(p, VeskFlatDraw::polyline({{58, 32}, {64, 37}, {58, 42}}), t.primary(), 3.4);
    stroke(p, line(66, 51, 36, 51), t.accent(), 3.4);
    stroke(p, VeskFlatDraw::polyline({{42, 46}, {36, 51}, {42, 56}}), t.accent(), 3.4);
}

// A phone sending to another device.
void drawCendrevo(QPainter& p, const Tone& t) {
    fill(p, rrect(22, 22, 28, 56, 6), t.primary());
    fill(p, rrect(31, 27, 10, 3.2, 1.6), t.cutout(0.75));
    arc(p, 52, 50, 7, -45, 45, t.accent(), 3.6);
    // The outer wave reaches x = 52 + 14 + 1.8 = 67.8, just short of the receiving device at 69. A
    // larger radius or stroke would touch it.
    arc(p, 52, 50, 14, -45, 45, t.accent(), 3.6);
    fill(p, rrect(69, 32, 9, 36, 3.5), t.mid());
}

// Waves spreading from a source.
void drawDunvarrow(QPainter& p, const Tone& t) {
    // The three waves share the dot's centre in the lower left, and their radii rise in steps of
    // 14. Stopping at -86 and -4 trims 4 degrees from each end of the quarter circle.
    arc(p, 26, 74, 42, -86, -4, t.mid(), 5);
    arc(p, 26, 74, 28, -86, -4, t.primary(), 5.2);
    arc(p, 26, 74, 14, -86, -4, t.accent(), 5.2);
    disc(p, 26, 74, 4.8, t.primary());
}

// A radio mast.
void drawEmbrivel(QPainter& p, const Tone& t) {
    arc(p, 50, 36, 9, -42, 42, t.accent(), 3.8);
    // The left waves mirror the right ones: 138 to 222 is 180 plus or minus 42.
    arc(p, 50, 36, 9, 138, 222, t.accent(), 3.8);
    arc(p, 50, 36, 17, -42, 42, t.mid(), 3.8);
    arc(p, 50, 36, 17, 138, 222, t.mid(), 3.8);
    disc(p, 50, 36, 4.5, byTone(t, t.primary(), t.accent()));
    stroke(p, line(50, 43, 50, 74), t.primary(), 5);
    stroke(p, line(38, 75.5, 62, 75.5), t.primary(), 5);
}

// A shield carrying a link of nodes.
void drawFarrowen(QPainter& p, const Tone& t) {
    VeskFlatDraw::splitShield(p, t);
    // The link goes under the nodes, whose discs cover its two ends and its middle. The accent dot
    // comes last, inside the larger centre node.
    stroke(p, line(35, 47, 65, 47), t.cutout(1), 3);
    disc(p, 35, 47, 4.2, t.cutout(1));
    disc(p, 65, 47, 4.2, t.cutout(1));
    disc(p, 50, 47, 7.5, t.cutout(1));
    disc(p, 50, 47, 3.6, t.accent());
}

// A globe with a marker.
void drawGlendrift(QPainter& p, const Tone& t) {
    disc(p, 46, 46, 23.5, t.soft());
    ring(p, 46, 46, 23.5, t.primary(), 3.6);
    stroke(p, line(22.5, 46, 69.5, 46), t.primary(), 3);
    // The meridian's box is centred on (46, 46), and its height of 47 is twice the globe's radius
    // of 23.5, so it touches the ring's centre line at the top and bottom.
    VeskFlatDraw::strokeEllipse(p, QRectF(36, 22.5, 20, 47), t.primary(), 3);
    // The halo diamond is 2 larger than the marker and covers the globe's edge where the marker
    // overlaps it, so it has to come after the globe lines.
    halo(p, t, diamond(67, 67, 13));
    fill(p, diamond(67, 67, 11), t.accent());
    disc(p, 67, 67, 3, t.cutout(1));
}

// A shield with a target.
void drawHesperan(QPainter& p, const Tone& t) {
    fill(p, shieldOutline(), t.primary());
    // The target shapes share the centre (50, 47) and shrink from radius 14 to 7.5 to 3, so bare
    // shield shows between them.
    ring(p, 50, 47, 14, t.cutout(0.7), 3);
    ring(p, 50, 47, 7.5, t.cutout(0.9), 3);
    disc(p, 50, 47, 3, t.onPrimaryAccent());
}

// A download into a tray.
void drawIstolver(QPainter& p, const Tone& t) {
    stroke(p, VeskFlatDraw::polyline({{43, 22.5}, {50, 27.5}, {57, 22.5}}), t.accent(), 3.6);
    // The shaft stops 1 unit short of the arrowhead's tip at y = 63, which keeps its end beneath
    // the head's strokes.
    stroke(p, line(50, 33, 50, 62), t.primary(), 5.5);
    stroke(p, VeskFlatDraw::polyline({{38, 51}, {50, 63}, {62, 51}}), t.primary(), 5.5);
    fill(p, rrect(24, 69, 52, 8, 4), t.mid());
}

// Transfer both ways.
void drawJandrevel(QPainter& p, const Tone& t) {
    disc(p, 50, 50, 27, t.soft());
    ring(p, 50, 50, 27, t.primary(), 4);
    // The arrows stand 9 units either side of the centre, at x = 41 and x = 59, one pointing down
    // and the other up.
    stroke(p, line(41, 35, 41, 64), t.primary(), 4.4);
    stroke(p, VeskFlatDraw::polyline({{34, 57}, {41, 64}, {48, 57}}), t.primary(), 4.4);
    stroke(p, line(59, 65, 59, 36), t.accent(), 4.4);
    stroke(p, VeskFlatDraw::polyline({{52, 43}, {59, 36}, {66, 43}}), t.accent(), 4.4);
}

// A paper plane.
void drawKelvindor(QPainter& p, const Tone& t) {
    fill(p, VeskFlatDraw::polygon({{22, 45}, {77, 23}, {45, 55}}), t.primary());
    fill(p, VeskFlatDraw::polygon({{45, 55}, {77, 23}, {58, 73}}), t.mid());
    // The two wings share the edge from (45, 55) to (77, 23). Stroking it last turns it into a
    // visible fold, so the line must move with both polygons.
    stroke(p, line(45, 55, 77, 23), t.cutout(1), 2.2);
    fill(p, rrect(22, 64, 14, 4.5, 2.25), t.accent());
    fill(p, rrect(22, 72, 22, 4.5, 2.25), t.accent());
}

// A terminal window.
void drawLissomar(QPainter& p, const Tone& t) {
    const QPainterPath window = rrect(22, 26, 56, 48, 8);
    fill(p, window, t.soft());
    // The window border takes the tone's stroke paint at a thin 1.6, where the other framed shapes
    // in this set use the primary paint and a heavier line.
    stroke(p, window, t.stroke(), 1.6);
    stroke(p, VeskFlatDraw::polyline({{32, 41}, {41, 50}, {32, 59}}), t.primary(), 4.6);
    fill(p, rrect(46, 55.5, 17, 4.6, 2.3), t.accent());
}

// A database.
void drawMarrowick(QPainter& p, const Tone& t) {
    fill(p, rrect(24, 24, 52, 15, 6), t.primary());
    fill(p, rrect(24, 42.5, 52, 15, 6), t.mid());
    fill(p, rrect(24, 61, 52, 15, 6), t.primary());
    // The marks sit at mid-height of their slabs, for example 24 + 7.5 = 31.5. The slabs repeat
    // every 18.5 units, so moving one means moving its mark.
    disc(p, 67, 31.5, 3, t.cutout(1));
    disc(p, 67, 50, 3, t.cutout(1));
    fill(p, rrect(31, 66.5, 22, 4, 2), t.onPrimaryAccent());
}

// A server rack under a signal.
void drawNimbrevan(QPainter& p, const Tone& t) {
    // The waves open upwards, from -135 to -45. Even the lowest ends of the inner one are at about
    // 40 - 6.4 = 33.6, clear of the rack that begins at 44.
    arc(p, 50, 40, 9, -135, -45, t.accent(), 3.6);
    arc(p, 50, 40, 17, -135, -45, t.mid(), 3.6);
    fill(p, rrect(24, 44, 52, 15, 5), t.primary());
    fill(p, rrect(24, 62.5, 52, 15, 5), t.mid());
    disc(p, 32, 51.5, 2.8, t.onPrimaryAccent());
    fill(p, rrect(51, 49.5, 18, 4, 2), t.cutout(0.75));
    disc(p, 32, 70, 2.8, t.cutout(1));
    fill(p, rrect(51, 68, 18, 4, 2), t.cutout(0.65));
}

// A shield with a keyhole.
void drawOskerval(QPainter& p, const Tone& t) {
    VeskFlatDraw::splitShield(p, t);
    disc(p, 50, 42, 7.5, t.cutout(1));
    // The slot starts at y = 45, inside the round part that reaches down to 42 + 7.5 = 49.5, so
    // the two cutouts form one keyhole. The accent dot must follow them.
    fill(p, VeskFlatDraw::polygon({{46.5, 45}, {53.5, 45}, {56, 63}, {44, 63}}), t.cutout(1));
    disc(p, 50, 42, 3, t.accent());
}

// An isometric box.
void drawPimbrelow(QPainter& p, const Tone& t) {
    // The three faces meet at (50, 48) and share whole edges without overlapping. That matters
    // because two of them can be translucent: an overlap would show as a darker strip.
    fill(p, VeskFlatDraw::polygon({{50, 23}, {75, 35.5}, {50, 48}, {25, 35.5}}), t.primary());
    fill(p, VeskFlatDraw::polygon({{25, 35.5}, {50, 48}, {50, 77}, {25, 64.5}}),
         t.primaryAlpha(t.isWhiteGlass() ? 0.65 : 0.72));
    fill(p, VeskFlatDraw::polygon({{50, 48}, {75, 35.5}, {75, 64.5}, {50, 77}}),
         byTone(t, t.primaryAlpha(0.38), t.accentAlpha(0.92)));
    // The marks follow the slant of the right face. They rise 7.5 over 15 units, the same slope as
    // its top edge, which rises 12.5 over 25.
    stroke(p, line(55, 57, 70, 49.5), t.cutout(0.65), 2.4);
    stroke(p, line(55, 65, 70, 57.5), t.cutout(0.65), 2.4);
}

// A drive with an eject button.
void drawQuarvenel(QPainter& p, const Tone& t) {
    fill(p, rrect(22, 28, 56, 44, 8), t.primary());
    // The triangle's base and the bar beneath it both run from x = 30 to 48, which makes them read
    // as one eject symbol.
    fill(p, VeskFlatDraw::polygon({{30, 46}, {39, 36}, {48, 46}}), t.cutout(0.9));
    fill(p, rrect(30, 49.5, 18, 4, 2), t.cutout(0.75));
    fill(p, rrect(30, 60, 30, 4.5, 2.25), t.onPrimaryAccent());
    disc(p, 68, 62, 2.8, t.cutout(1));
}

// A branch graph.
void drawRendlewick(QPainter& p, const Tone& t) {
    stroke(p, line(36, 29, 36, 71), t.primary(), 5);
    QPainterPath branch;
    branch.moveTo(36, 62);
    // The curve leaves the trunk at (36, 62) and arrives within the right node at (64, 37). Lines
    // come first so that the node discs cover their ends.
    branch.cubicTo(36, 48, 64, 52, 64, 37);
    stroke(p, branch, t.accent(), 5);
    disc(p, 36, 28, 6.5, t.primary());
    disc(p, 36, 28, 2.6, t.cutout(1));
    disc(p, 36, 72, 6.5, t.primary());
    disc(p, 36, 72, 2.6, t.cutout(1));
    disc(p, 64, 36, 6.5, t.accent());
    disc(p, 64, 36, 2.6, t.cutout(1));
}

// A shield of bricks: a firewall.
void drawSolvandrel(QPainter& p, const Tone& t) {
    fill(p, shieldOutline(), t.primary());
    // Nothing clips the mortar lines to the shield, so their lengths are fitted by hand: 43 units
    // at y = 39 but only 38 at y = 53, where the shield is narrower. The upright joints are
    // staggered, at 41 and 59 in one row and 50 in the next.
    stroke(p, line(28.5, 39, 71.5, 39), t.cutout(1), 2.6);
    stroke(p, line(31, 53, 69, 53), t.cutout(1), 2.6);
    stroke(p, line(41, 39, 41, 53), t.cutout(1), 2.6);
    stroke(p, line(59, 39, 59, 53), t.cutout(1), 2.6);
    stroke(p, line(50, 53, 50, 70), t.cutout(1), 2.6);
    fill(p, rrect(44.5, 29, 11, 6, 1.5), byTone(t, VeskFlatPaint::cutout(0.5), t.accent()));
}

// A window in front of a base box.
void drawTamberlow(QPainter& p, const Tone& t) {
    fill(p, rrect(22, 42, 56, 36, 7), t.mid());
    halo(p, t, rrect(28, 20, 44, 40, 7));
    fill(p, rrect(30, 22, 40, 36, 6), t.primary());
    // Both squares are centred on (50, 40), the middle of the window, so the accent square keeps
    // an even cutout border of 4.5 units.
    fill(p, rrect(41, 31, 18, 18, 3.5), t.cutout(1));
    fill(p, rrect(45.5, 35.5, 9, 9, 2), t.accent());
}

// Two phones.
void drawUlmstrave(QPainter& p, const Tone& t) {
    fill(p, rrect(46, 22, 28, 46, 6), t.mid());
    // The halo is the front phone grown by 2 units per side, laid over the rear phone first. The
    // camera and the earpiece bar share the front phone's centre line, x = 42.
    halo(p, t, rrect(26, 30, 32, 50, 7));
    fill(p, rrect(28, 32, 28, 46, 6), t.primary());
    fill(p, rrect(37, 36.5, 10, 3.2, 1.6), t.cutout(0.75));
    disc(p, 42, 57, 6.5, t.cutout(1));
    disc(p, 42, 57, 2.8, t.accent());
}

// A lifebuoy.
void drawVandrevil(QPainter& p, const Tone& t) {
    ring(p, 50, 50, 20, t.primary(), 10.5);
    const VeskFlatPaint band = byTone(t, VeskFlatPaint::cutout(0.62), t.accent());
    // Each band spans 24 degrees around its centre angle, leaving 66 degrees of ring between
    // bands. Its width of 11 covers the 10.5-wide ring with 0.25 to spare at both edges, so no
    // ring paint shows along the band.
    for (qreal centre : {-90.0, 0.0, 90.0, 180.0}) arc(p, 50, 50, 20, centre - 12, centre + 12, band, 11);
}

// A disk with a pulse.
void drawWimbrelow(QPainter& p, const Tone& t) {
    fill(p, rrect(22, 24, 56, 52, 9), t.primary());
    ring(p, 50, 45, 14, t.cutout(0.42), 3);
    // The pulse runs from 30 to 70 across a ring that spans only 36 to 64, and is stroked later so
    // it passes over the ring.
    stroke(p, VeskFlatDraw::polyline({{30, 45}, {40, 45}, {45, 37}, {52, 54}, {57, 45}, {70, 45}}), t.cutout(1), 3.5);
    fill(p, rrect(30, 65, 26, 4.5, 2.25), t.onPrimaryAccent());
    disc(p, 68, 67, 2.8, t.cutout(1));
}

// A shield with a diamond.
void drawYorvandel(QPainter& p, const Tone& t) {
    VeskFlatDraw::splitShield(p, t);
    fill(p, diamond(50, 47, 9), t.onPrimaryAccent());
}

// A shield with a clock and a circular arrow: a backup.
void drawZelmorrow(QPainter& p, const Tone& t) {
    fill(p, shieldOutline(), t.primary());
    arc(p, 50, 47, 14, -50, 225, t.cutout(0.92), 3);
    // The head sits at the arc's end angle of 225 and repeats its centre and radius, so these
    // values must change together. An 85-degree gap remains between 225 and the start at -50.
    fill(p, arcHead(50, 47, 14, 225, true, 5.5, 4.5), t.cutout(0.92));
    stroke(p, line(50, 47, 50, 39), t.cutout(1), 2.6);
    stroke(p, line(50, 47, 56, 51), t.cutout(1), 2.6);
    disc(p, 50, 47, 2.6, t.accent());
}

// A shield carrying a dial.
void drawAbbervane(QPainter& p, const Tone& t) {
    fill(p, shieldOutline(), VeskFlatPaint::color(t.primaryColor()));
    // The scale covers three quarters of the circle, and the highlighted arc below fills the open
    // quarter from -82 to -8, leaving 8 degrees free at both ends.
    stroke(p, VeskFlatDraw::arc(QPointF(50, 48.5), 13.5, 0, 270), t.cutout(0.95), 2.8);
    stroke(p, VeskFlatDraw::arc(QPointF(50, 48.5), 13.5, -82, -8), t.onPrimaryAccent(), 3.6);
    // The four ticks run from 10.5 to 16.5 units away from the dial centre (50, 48.5), so they
    // straddle the scale's radius of 13.5 evenly.
    stroke(p, line(50, 32, 50, 38), t.cutout(1), 2.5);
    stroke(p, line(50, 59, 50, 65), t.cutout(1), 2.5);
    stroke(p, line(33.5, 48.5, 39.5, 48.5), t.cutout(1), 2.5);
    stroke(p, line(60.5, 48.5, 66.5, 48.5), t.cutout(1), 2.5);
    // The needle points at 45 degrees into the middle of the highlighted quarter. The hub discs
    // follow because they cover its starting point.
    stroke(p, line(50, 48.5, 58.2, 40.3), t.cutout(1), 3.2);
    VeskFlatDraw::fillEllipse(p, QRectF(44.8, 43.3, 10.4, 10.4), t.cutout(1));
    // White glass takes the primary colour for the hub's core, and other tones take the accent.
    VeskFlatDraw::fillEllipse(p, QRectF(47.3, 45.8, 5.4, 5.4),
                              VeskFlatPaint::color(t.isWhiteGlass() ? t.primaryColor() : t.accentColor()));
}

} // namespace

// Works by the same contract as the switch for the other set: true means an emblem was painted,
// and false means the identity has no case here and the painter was left alone. Each case must
// return, since falling through would paint a second emblem over the first.
bool VeskEmblemArtworkSystemNet::draw(VeskAppIdentity identity, QPainter& p, const VeskEmblemTone& tone) {
    switch (identity) {
    case VeskAppIdentity::thistlemar: drawThistlemar(p, tone); return true;
    case VeskAppIdentity::umbervale: drawUmbervale(p, tone); return true;
    case VeskAppIdentity::varrindel: drawVarrindel(p, tone); return true;
    case VeskAppIdentity::wrenlock: drawWrenlock(p, tone); return true;
    case VeskAppIdentity::yestramon: drawYestramon(p, tone); return true;
    case VeskAppIdentity::zaffrel: drawZaffrel(p, tone); return true;
    case VeskAppIdentity::albrecan: drawAlbrecan(p, tone); return true;
    case VeskAppIdentity::ambrelt: drawAmbrelt(p, tone); return true;
    case VeskAppIdentity::brisselm: drawBrisselm(p, tone); return true;
    case VeskAppIdentity::cendrevo: drawCendrevo(p, tone); return true;
    case VeskAppIdentity::dunvarrow: drawDunvarrow(p, tone); return true;
    case VeskAppIdentity::embrivel: drawEmbrivel(p, tone); return true;
    case VeskAppIdentity::farrowen: drawFarrowen(p, tone); return true;
    case VeskAppIdentity::glendrift: drawGlendrift(p, tone); return true;
    case VeskAppIdentity::hesperan: drawHesperan(p, tone); return true;
    case VeskAppIdentity::istolver: drawIstolver(p, tone); return true;
    case VeskAppIdentity::jandrevel: drawJandrevel(p, tone); return true;
    case VeskAppIdentity::kelvindor: drawKelvindor(p, tone); return true;
    case VeskAppIdentity::lissomar: drawLissomar(p, tone); return true;
    case VeskAppIdentity::marrowick: drawMarrowick(p, tone); return true;
    case VeskAppIdentity::nimbrevan: drawNimbrevan(p, tone); return true;
    case VeskAppIdentity::oskerval: drawOskerval(p, tone); return true;
    case VeskAppIdentity::pimbrelow: drawPimbrelow(p, tone); return true;
    case VeskAppIdentity::quarvenel: drawQuarvenel(p, tone); return true;
    case VeskAppIdentity::rendlewick: drawRendlewick(p, tone); return true;
    case VeskAppIdentity::solvandrel: drawSolvandrel(p, tone); return true;
    case VeskAppIdentity::tamberlow: drawTamberlow(p, tone); return true;
    case VeskAppIdentity::ulmstrave: drawUlmstrave(p, tone); return true;
    case VeskAppIdentity::vandrevil: drawVandrevil(p, tone); return true;
    case VeskAppIdentity::wimbrelow: drawWimbrelow(p, tone); return true;
    case VeskAppIdentity::yorvandel: drawYorvandel(p, tone); return true;
    case VeskAppIdentity::zelmorrow: drawZelmorrow(p, tone); return true;
    case VeskAppIdentity::abbervane: drawAbbervane(p, tone); return true;
    default: return false;
    }
}
