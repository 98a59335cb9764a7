/*
 * Draws a set of app emblems with QPainter, one private function per identity, chosen by the
 * switch in draw(). The caller's painter and tone pass straight through to the chosen function,
 * which builds shapes from fixed coordinates arranged around (50, 50) and asks the tone for its
 * paints, so nothing is remembered between calls. The artwork sits roughly between 20 and 80 on
 * both axes, and nothing here adapts those numbers to a target size. Later shapes cover earlier
 * ones, so where shapes overlap, the order of statements is part of the design.
 */
#include "VeskKit/Emblems/VeskEmblemArtworkProductivity.hpp"

#include "VeskKit/Emblems/VeskEmblemDrawingDetail.hpp"

namespace {

using namespace vesk::emblem::detail;
using Tone = VeskEmblemTone;

// Four tiles of unequal widths.
void drawBerrowin(QPainter& p, const Tone& t) {
    // Both rows add up to the same 56 units with a gap of 4, but the wide tile changes sides: 33 +
    // 4 + 19 here, 19 + 4 + 33 below. Changing one width means changing its neighbour's x and
    // width too.
    fill(p, rrect(22, 22, 33, 26, 6), t.primary());
    fill(p, rrect(27, 28, 16, 4.5, 2.25), t.cutout(0.65));
    fill(p, rrect(59, 22, 19, 26, 6), t.accent());
    fill(p, rrect(22, 52, 19, 26, 6), t.mid());
    fill(p, rrect(45, 52, 33, 26, 6), t.mid());
    fill(p, rrect(50, 58, 16, 4.5, 2.25), t.cutout(0.65));
}

// Two cards and a badge with an arrow: sending a document on.
void drawSindravel(QPainter& p, const Tone& t) {
    fill(p, rrect(22, 24, 32, 40, 6), t.mid());
    fill(p, rrect(38, 36, 36, 42, 6), t.primary());
    fill(p, rrect(44, 56, 22, 4.5, 2.25), t.cutout(0.75));
    fill(p, rrect(44, 65, 15, 4.5, 2.25), t.cutout(0.6));
    // The badge is centred on (67, 33), and the arrow below runs from 61.5 to 72.5 around that
    // same centre, so the badge and arrow must move together.
    fill(p, rrect(56, 22, 22, 22, 6), t.accent());
    stroke(p, line(61.5, 33, 72.5, 33), t.cutout(1), 2.6);
    stroke(p, VeskFlatDraw::polyline({{68, 28.5}, {72.5, 33}, {68, 37.5}}), t.cutout(1), 2.6);
}

// A struck-through disc.
void drawPollimar(QPainter& p, const Tone& t) {
    disc(p, 50, 50, 26, t.soft());
    ring(p, 50, 50, 26, t.primary(), 4.5);
    disc(p, 50, 50, 16, t.mid());
    disc(p, 50, 50, 7, t.primary());
    // The same line is stroked twice. The wide cutout pass goes first, so the 4.4 pass on top
    // leaves a band of (8.6 - 4.4) / 2 = 2.1 units on either side, which separates the slash from
    // the disc.
    stroke(p, line(33, 67, 67, 33), t.cutout(1), 8.6);
    stroke(p, line(33, 67, 67, 33), byTone(t, t.primary(), t.accent()), 4.4);
}

// Three stacked trays.
void drawBrannock(QPainter& p, const Tone& t) {
    // The trays go from back to front, each covering the bottom of the one before. The width grows
    // by 12 while x drops by 6, which keeps the stack centred on x = 50.
    fill(p, rrect(34, 22, 32, 16, 5), t.primaryAlpha(0.28));
    fill(p, rrect(28, 32, 44, 18, 6), t.mid());
    fill(p, rrect(22, 46, 56, 32, 7), t.primary());
    fill(p, rrect(40, 55, 20, 5.5, 2.75), t.onPrimaryAccent());
}

// A text field with a caret above two rows of a form.
void drawQuillance(QPainter& p, const Tone& t) {
    // One path serves both fill and outline, so the two can't drift apart. The 3-unit stroke
    // straddles the edge and reaches 1.5 units outside the field.
    const QPainterPath field = rrect(22, 24, 56, 22, 6);
    fill(p, field, t.soft());
    stroke(p, field, t.primary(), 3);
    fill(p, rrect(28, 32.5, 22, 5, 2.5), t.primary());
    fill(p, rrect(54, 28.5, 3.4, 13, 1.7), t.accent());
    fill(p, rrect(22, 54, 56, 9, 4.5), t.primary());
    fill(p, rrect(22, 68, 38, 9, 4.5), t.mid());
    fill(p, rrect(64, 68, 14, 9, 4.5), t.accent());
}

// A card dropping into an open tray.
void drawMarlowen(QPainter& p, const Tone& t) {
    fill(p, rrect(37, 22, 26, 24, 5), t.mid());
    const VeskFlatPaint arrow = byTone(t, t.primary(), t.accent());
    // The shaft ends exactly at (50, 54), the middle point of the arrowhead polyline, and both use
    // one paint, so they read as a single arrow.
    stroke(p, line(50, 27, 50, 54), arrow, 4.2);
    stroke(p, VeskFlatDraw::polyline({{42, 46}, {50, 54}, {58, 46}}), arrow, 4.2);
    // The path is left open between its two top ends and is only stroked. Closing it would draw a
    // lid across the tray at y = 52.
    QPainterPath tray;
    tray.moveTo(25, 52);
    tray.lineTo(25, 70);
    tray.cubicTo(25, 73.3, 27.7, 75.5, 31, 75.5);
    tray.lineTo(69, 75.5);
    tray.cubicTo(72.3, 75.5, 75, 73.3, 75, 70);
    tray.lineTo(75, 52);
    stroke(p, tray, t.primary(), 5.5);
}

// Corner squares around a filled centre square.
void drawCaskfen(QPainter& p, const Tone& t) {
    // These are the top-left points of the corner squares, not their centres. With half the 4.6
    // stroke added, the outlines span 22.2 to 77.8, close to the 22 to 78 extent of many other
    // emblems here.
    for (const QPointF corner : {QPointF(24.5, 24.5), QPointF(61.5, 24.5), QPointF(24.5, 61.5), QPointF(61.5, 61.5)})
        stroke(p, rrect(corner.x(), corner.y(), 14, 14, 3.5), t.primary(), 4.6);
    // The stroked boxes overlap on paper, 40.8 against 37.7, yet the rounded corners keep them
    // apart. The corner arcs' centres (35, 35) and (44, 44) are 12.7 apart while the outer radii
    // add up to 5.8 + 6.3 = 12.1, leaving about 0.6. Smaller radii or thicker strokes would make
    // them touch.
    const QPainterPath centre = rrect(40, 40, 20, 20, 4);
    fill(p, centre, byTone(t, t.mid(), t.accent()));
    stroke(p, centre, t.primary(), 4.6);
}

// A clipboard.
void drawDapplor(QPainter& p, const Tone& t) {
    fill(p, rrect(25, 28, 50, 50, 7), t.primary());
    // The halo shape is the clip grown by 2 units on every side. It has to come after the board
    // and before the clip, so that only a 2-unit rim of it stays uncovered around the clip.
    halo(p, t, rrect(37, 19.5, 26, 16, 5));
    fill(p, rrect(39, 21.5, 22, 12, 4), t.accent());
    fill(p, rrect(45, 25.7, 10, 3.6, 1.8), t.cutout(0.85));
    fill(p, rrect(32, 44, 36, 5, 2.5), t.cutout(0.7));
    fill(p, rrect(32, 54, 28, 5, 2.5), t.cutout(0.55));
    fill(p, rrect(32, 64, 19, 5, 2.5), t.cutout(0.55));
}

// A note pad.
void drawElvaron(QPainter& p, const Tone& t) {
    fill(p, rrect(24, 22, 52, 56, 8), t.primary());
    fill(p, rrect(31, 31, 38, 5, 2.5), t.cutout(0.75));
    fill(p, rrect(31, 41, 30, 5, 2.5), t.cutout(0.55));
    fill(p, rrect(31, 54, 16, 4, 2), t.cutout(0.9));
    fill(p, rrect(31, 63, 16, 4, 2), t.cutout(0.9));
    // The square's right edge, 55 + 14 = 69, lines up with the end of the top text bar, 31 + 38,
    // and it fills the space beside the two short bars.
    fill(p, rrect(55, 57, 14, 14, 3.5), t.onPrimaryAccent());
}

// A note with a plus badge.
void drawFennimar(QPainter& p, const Tone& t) {
    fill(p, rrect(22, 22, 46, 48, 8), t.primary());
    fill(p, rrect(29, 31, 31, 5, 2.5), t.cutout(0.72));
    fill(p, rrect(29, 41, 24, 5, 2.5), t.cutout(0.56));
    fill(p, rrect(29, 51, 16, 5, 2.5), t.cutout(0.56));
    // The halo is 2 units larger than the badge on each side and goes over the note's lower right
    // corner before the badge is painted.
    halo(p, t, rrect(52, 52, 28, 28, 8.5));
    fill(p, rrect(54, 54, 24, 24, 7), t.accent());
    // The badge centre is 54 + 12 = 66 on both axes. Each stroke of the plus extends 6.5 units
    // either way from it.
    stroke(p, line(66, 59.5, 66, 72.5), t.cutout(1), 3.4);
    stroke(p, line(59.5, 66, 72.5, 66), t.cutout(1), 3.4);
}

// A magnifier.
void drawGorstal(QPainter& p, const Tone& t) {
    // The handle is drawn before the lens because it starts about 18.4 units from the lens centre,
    // under the ring, whose outer edge is at 18 + 2.75 = 20.75. Drawn later, its end would show on
    // top of the ring.
    stroke(p, line(58, 58, 73, 73), t.primary(), 7.5);
    disc(p, 45, 45, 18, t.soft());
    ring(p, 45, 45, 18, t.primary(), 5.5);
    arc(p, 45, 45, 11, 210, 270, t.accent(), 3.6);
}

// A node branching to two others.
void drawHollivar(QPainter& p, const Tone& t) {
    // Both curves begin at the centre of the left node, (31, 50), and end at the centres of the
    // right nodes, (69, 31) and (69, 69). They are stroked before the squares, which then hide the
    // line ends.
    QPainterPath up;
    up.moveTo(31, 50);
    up.cubicTo(50, 50, 50, 31, 69, 31);
    QPainterPath down;
    down.moveTo(31, 50);
    down.cubicTo(50, 50, 50, 69, 69, 69);
    stroke(p, up, t.mid(), 4);
    stroke(p, down, t.mid(), 4);
    fill(p, rrect(22, 41, 18, 18, 5), t.primary());
    fill(p, rrect(60, 22, 18, 18, 5), t.accent());
    fill(p, rrect(60, 60, 18, 18, 5), t.primary());
}

// A tall panel beside two short ones.
void drawIstrevan(QPainter& p, const Tone& t) {
    // The tall panel is as high as the two short ones and their gap together: 26 + 4 + 26 = 56.
    fill(p, rrect(22, 22, 26, 56, 7), t.primary());
    fill(p, rrect(52, 22, 26, 26, 7), t.accent());
    fill(p, rrect(52, 52, 26, 26, 7), t.mid());
}

// Three cards stepping down to the left.
void drawJorvel(QPainter& p, const Tone& t) {
    // Each card starts 8 units further left and 9 lower than the one behind it, and must be
    // painted after it to cover it.
    fill(p, rrect(38, 22, 40, 34, 6), t.primaryAlpha(0.26));
    fill(p, rrect(30, 31, 40, 36, 6), t.mid());
    fill(p, rrect(22, 40, 42, 38, 7), t.primary());
    fill(p, rrect(28, 47, 22, 6, 3), t.onPrimaryAccent());
    fill(p, rrect(28, 59, 30, 5, 2.5), t.cutout(0.7));
}

// A typing bubble above two bars.
void drawKallinor(QPainter& p, const Tone& t) {
    fill(p, rrect(22, 22, 56, 26, 13), t.primary());
    disc(p, 37, 35, 3.8, t.cutout(1));
    disc(p, 50, 35, 3.8, t.onPrimaryAccent());
    disc(p, 63, 35, 3.8, t.cutout(1));
    // The tail starts at y = 46, 2 units above the bubble's bottom edge at 48, and has the same
    // paint, so no gap opens between them.
    fill(p, VeskFlatDraw::polygon({{36, 46}, {48, 46}, {38, 56}}), t.primary());
    fill(p, rrect(22, 61, 56, 7, 3.5), t.mid());
    fill(p, rrect(22, 71, 36, 7, 3.5), t.accent());
}

// A screen with a notch.
void drawLumbrey(QPainter& p, const Tone& t) {
    const QPainterPath screen = rrect(22, 24, 56, 40, 7);
    fill(p, screen, t.soft());
    stroke(p, screen, t.primary(), 3.2);
    // The notch begins at 22.4, which is the screen's top edge minus half its stroke: 24 - 1.6.
    // That makes it flush with the outside of the outline, so a new stroke width needs a new y
    // here.
    fill(p, rrect(37, 22.4, 26, 11, 4.5), t.primary());
    disc(p, 43, 28, 2.4, t.onPrimaryAccent());
    fill(p, rrect(48.5, 26.7, 10, 2.6, 1.3), t.cutout(0.85));
    fill(p, rrect(36, 70, 28, 6, 3), t.mid());
}

// A stopwatch.
void drawMorvane(QPainter& p, const Tone& t) {
    fill(p, rrect(43, 21, 14, 5.5, 2.5), t.primary());
    disc(p, 50, 53, 22, t.soft());
    ring(p, 50, 53, 22, t.mid(), 4.8);
    // This arc lies on top of the full ring and covers 125 degrees of it, starting from the top.
    // At 5.2 wide against 4.8 it overlaps the ring by 0.2 on both edges, so no sliver of the
    // ring's paint shows beside it.
    arc(p, 50, 53, 22, -90, 35, byTone(t, t.primary(), t.accent()), 5.2);
    stroke(p, line(50, 53, 50, 39), t.primary(), 3.8);
    stroke(p, line(50, 53, 59, 61), t.primary(), 3.6);
    // The hub goes last because both hands start at its centre and it covers their joint.
    disc(p, 50, 53, 3.3, t.accent());
}

// A task card with three checklist rows and a check badge.
void drawNettlow(QPainter& p, const Tone& t) {
    fill(p, rrect(29, 21, 48, 52, 8), t.mid());
    halo(p, t, rrect(21, 27, 50, 52, 9));
    fill(p, rrect(22, 28, 48, 50, 8), t.primary());
    // The bullets are given as bounding boxes, so the centre is 28.6 + 3.4 = 32 across and 36.6 +
    // 3.4 = 40 down, level with the middle of the bar that starts at 38. The other rows repeat
    // this 13 units lower each time.
    VeskFlatDraw::fillEllipse(p, QRectF(28.6, 36.6, 6.8, 6.8), t.onPrimaryAccent());
    fill(p, rrect(39, 38, 23, 4, 2), t.cutout(0.88));
    VeskFlatDraw::fillEllipse(p, QRectF(28.6, 49.6, 6.8, 6.8), t.cutout(0.75));
    fill(p, rrect(39, 51, 19, 4, 2), t.cutout(0.72));
    VeskFlatDraw::fillEllipse(p, QRectF(28.6, 62.6, 6.8, 6.8), t.cutout(0.55));
    fill(p, rrect(39, 64, 13, 4, 2), t.cutout(0.55));
    // Only the white glass tone gets this larger cutout disc. It shares the badge's centre (69,
    // 67) and has radius 14.5 against 12.2, leaving a rim of 2.3 units. In other tones the badge
    // sits directly on the card.
    if (t.isWhiteGlass()) VeskFlatDraw::fillEllipse(p, QRectF(54.5, 52.5, 29, 29), VeskFlatPaint::cutout(1));
    VeskFlatDraw::fillEllipse(p, QRectF(56.8, 54.8, 24.4, 24.4), t.accent());
    stroke(p, VeskFlatDraw::polyline({{63.5, 67.2}, {67.4, 71.2}, {75.2, 62.8}}), t.cutout(1), 3.4);
}

// A steaming cup on a saucer.
void drawOrrindal(QPainter& p, const Tone& t) {
    stroke(p, line(34, 27, 34, 32), t.accent(), 3.6);
    stroke(p, line(43, 23.5, 43, 32), t.accent(), 3.6);
    stroke(p, line(52, 27, 52, 32), t.accent(), 3.6);
    // The handle is a complete rounded outline whose left part runs inside the cup. The cup body,
    // painted next, reaches x = 62 and hides that part, leaving a loop on the right.
    stroke(p, rrect(52, 42, 20, 18, 7), t.primary(), 4.2);
    fill(p, rrect(24, 37, 38, 32, 8), t.primary());
    fill(p, rrect(22, 72, 50, 6, 3), t.mid());
}

// Two toggle switches, on and off.
void drawPellarix(QPainter& p, const Tone& t) {
    // The corner radius 11 is half the height, which makes the ends round. The knob centres sit 11
    // units in from the ends, 78 - 11 = 67 and 22 + 11 = 33, so a knob of radius 8 keeps a margin
    // of 3.
    fill(p, rrect(22, 24, 56, 22, 11), t.primary());
    disc(p, 67, 35, 8, t.cutout(1));
    disc(p, 67, 35, 4.2, t.accent());
    fill(p, rrect(22, 54, 56, 22, 11), t.primaryAlpha(0.32));
    disc(p, 33, 65, 8, t.cutout(1));
}

// A screwdriver crossed by a wrench.
void drawQuimbral(QPainter& p, const Tone& t) {
    stroke(p, line(31, 31, 72, 72), t.accent(), 6.5);
    disc(p, 29, 29, 6, t.accent());
    // The tools cross at (50, 50). This short, wide cutout stroke runs along the wrench at that
    // point, after the screwdriver and before the wrench, and leaves 1.6 units of separation on
    // either side of the 7.8-wide handle.
    stroke(p, line(45, 55, 55, 45), t.cutout(1), 11);
    stroke(p, line(28, 72, 60, 40), t.primary(), 7.8);
    disc(p, 64, 36, 10, t.primary());
    // The jaw slot is described relative to the wrench head, with the origin moved to its centre
    // and the x axis turned towards the upper right. The slot reaches x = 13, beyond the head's
    // radius of 10, so it opens at the rim. Without the restore, the caller's painter would keep
    // this transform.
    p.save();
    p.translate(64, 36);
    p.rotate(-45);
    fill(p, rrect(-1, -2.8, 14, 5.6, 2), t.cutout(1));
    p.restore();
}

// A circular arrow around an upward arrow.
void drawRostivan(QPainter& p, const Tone& t) {
    arc(p, 50, 50, 24, -42, 242, t.primary(), 5.2);
    // The arrowhead repeats the arc's centre, radius and starting angle of -42. Change those in
    // both calls or the head leaves the line.
    fill(p, arcHead(50, 50, 24, -42, false, 8, 6.5), t.primary());
    stroke(p, line(50, 62, 50, 39), t.accent(), 5);
    stroke(p, VeskFlatDraw::polyline({{42.5, 46.5}, {50, 39}, {57.5, 46.5}}), t.accent(), 5);
}

// Three slabs closed by a zipper.
void drawSallowin(QPainter& p, const Tone& t) {
    fill(p, rrect(22, 22, 56, 16, 5), t.primary());
    fill(p, rrect(22, 42, 56, 16, 5), t.mid());
    fill(p, rrect(22, 62, 56, 16, 5), t.primary());
    // The halo lies over all three slabs and is 2 units wider than the strip on each side, so the
    // slabs end short of the zipper painted after it.
    halo(p, t, rrect(42, 20, 16, 60, 5));
    fill(p, rrect(44, 22, 12, 56, 4), t.accent());
    fill(p, rrect(47.5, 43, 5, 14, 2.5), t.cutout(1));
}

// A hub with six spokes.
void drawTresmor(QPainter& p, const Tone& t) {
    constexpr qreal kAngles[] = {-90, -30, 30, 90, 150, 210};
    // All spokes are drawn before any node. The nodes then cover the outer ends, and the hub
    // covers the point where the spokes meet.
    for (qreal a : kAngles) {
        const QPointF end = VeskFlatDraw::onCircle(QPointF(50, 50), 23.5, a);
        stroke(p, line(50, 50, end.x(), end.y()), t.mid(), 3);
    }
    // The bound 6 has to match the length of kAngles. Even indexes, at -90, 30 and 150 degrees,
    // take the primary paint and odd ones the accent, so neighbouring nodes differ.
    for (int i = 0; i < 6; ++i) {
        const QPointF end = VeskFlatDraw::onCircle(QPointF(50, 50), 23.5, kAngles[i]);
        disc(p, end.x(), end.y(), 5.5, i % 2 == 0 ? t.primary() : t.accent());
    }
    disc(p, 50, 50, 8.5, t.primary());
    disc(p, 50, 50, 3.2, t.cutout(1));
}

// A letter in an envelope.
void drawUlvarin(QPainter& p, const Tone& t) {
    fill(p, rrect(31, 22, 38, 30, 4), byTone(t, t.mid(), t.accent()));
    // The letter extends down to y = 52 but the envelope starts at 38, so its lower part is
    // covered. The halo, 2 units larger than the envelope, separates the two.
    halo(p, t, rrect(20, 36, 60, 42, 8));
    fill(p, rrect(22, 38, 56, 38, 7), t.primary());
    stroke(p, VeskFlatDraw::polyline({{25, 42}, {50, 59}, {75, 42}}), t.cutout(1), 3.6);
}

// A table with a header row.
void drawVellicor(QPainter& p, const Tone& t) {
    // Row heights 14, 17 and 17 plus two gaps of 4 make 56, the same as the width of 26 + 4 + 26,
    // which keeps the table square.
    fill(p, rrect(22, 22, 56, 14, 5), t.primary());
    fill(p, rrect(22, 40, 26, 17, 4), t.mid());
    fill(p, rrect(52, 40, 26, 17, 4), t.accent());
    fill(p, rrect(22, 61, 26, 17, 4), t.primaryAlpha(0.28));
    fill(p, rrect(52, 61, 26, 17, 4), t.mid());
}

// A folder.
void drawWystane(QPainter& p, const Tone& t) {
    fill(p, rrect(22, 23, 24, 12, 4), t.mid());
    fill(p, rrect(22, 29, 56, 42, 6), t.mid());
    // The front is split into two halves with a 1-unit slit at x = 50: 27.5 + 1 + 27.5 = 56. The
    // second half uses a weaker alpha of the same colour.
    fill(p, rrect(22, 38, 27.5, 40, 6), t.primary());
    fill(p, rrect(50.5, 38, 27.5, 40, 6), t.primaryAlpha(0.75));
    fill(p, rrect(55, 47, 18, 5, 2.5), t.onPrimaryAccent());
    fill(p, rrect(55, 57, 12, 5, 2.5), t.cutout(0.7));
}

// Two speech bubbles with a notification dot.
void drawYarrowel(QPainter& p, const Tone& t) {
    fill(p, rrect(40, 24, 38, 26, 9), t.mid());
    fill(p, VeskFlatDraw::polygon({{62, 48}, {72, 48}, {73, 56}}), t.mid());
    QPainterPath front = rrect(22, 38, 42, 30, 10);
    front.addPath(VeskFlatDraw::polygon({{28, 64}, {40, 64}, {26, 76}}));
    QPainterPath frontHalo = rrect(20, 36, 46, 34, 11);
    frontHalo.addPath(VeskFlatDraw::polygon({{25.5, 62}, {44, 62}, {23, 79}}));
    halo(p, t, frontHalo);
    fill(p, front, t.primary());
    disc(p, 33, 53, 3.2, t.cutout(0.88));
    disc(p, 43, 53, 3.2, t.onPrimaryAccent());
    disc(p, 53, 53, 3.2, t.cutout(0.88));
    // The halo circle exceeds the dot's radius by 2.2 and is applied once both bubbles are
    // finished, because the dot lies over the rear bubble's edge.
    halo(p, t, oval(circle(73, 27, 7.2)));
    disc(p, 73, 27, 5, t.accent());
}

// A document with a check badge.
void drawZennick(QPainter& p, const Tone& t) {
    fill(p, rrect(22, 34, 36, 44, 6), t.mid());
    halo(p, t, rrect(34, 20, 44, 50, 7));
    fill(p, rrect(36, 22, 40, 46, 6), t.primary());
    fill(p, rrect(42, 28, 20, 6, 3), t.onPrimaryAccent());
    fill(p, rrect(42, 39, 28, 4, 2), t.cutout(0.84));
    fill(p, rrect(42, 47, 22, 4, 2), t.cutout(0.72));
    fill(p, rrect(42, 55, 16, 4, 2), t.cutout(0.6));
    // This halo comes after the text bars, since it overlaps the lower right of the page. It
    // surrounds the badge by 12.3 - 10 = 2.3 units.
    halo(p, t, oval(circle(68, 68, 12.3)));
    disc(p, 68, 68, 10, t.accent());
    stroke(p, VeskFlatDraw::polyline({{63.5, 68.2}, {66.8, 71.5}, {72.5, 64.8}}), t.cutout(1), 3.3);
}

// Stacked pictures with a list badge.
void drawAbrovan(QPainter& p, const Tone& t) {
    fill(p, rrect(38, 22, 40, 30, 6), t.primaryAlpha(0.3));
    fill(p, rrect(30, 30, 40, 32, 6), t.mid());
    halo(p, t, rrect(20, 36, 48, 40, 7));
    fill(p, rrect(22, 38, 44, 36, 6), t.primary());
    disc(p, 56, 47, 3.8, t.onPrimaryAccent());
    fill(p, VeskFlatDraw::polygon({{26, 70}, {37, 53}, {44, 61}, {50, 53}, {62, 70}}), t.cutout(0.84));
    // The badge halo follows the mountain shape on purpose of order: the slope ends at (62, 70),
    // inside the halo's circle, and would otherwise be painted across the rim around the badge.
    halo(p, t, oval(circle(68, 68, 12.3)));
    disc(p, 68, 68, 10, t.accent());
    stroke(p, line(63, 64, 73, 64), t.cutout(1), 2.4);
    stroke(p, line(63, 68, 73, 68), t.cutout(0.88), 2.4);
    stroke(p, line(63, 72, 69.5, 72), t.cutout(0.75), 2.4);
}

// Three squares stepping down with a plus badge.
void drawBellweft(QPainter& p, const Tone& t) {
    // The squares move 9 units left and 9 down per layer. A halo goes between one layer and the
    // next, so the order fill, halo, fill must be kept.
    fill(p, rrect(44, 22, 34, 34, 7), t.primaryAlpha(0.28));
    halo(p, t, rrect(33, 29, 38, 38, 8));
    fill(p, rrect(35, 31, 34, 34, 7), t.mid());
    halo(p, t, rrect(24, 38, 38, 38, 8));
    fill(p, rrect(26, 40, 34, 34, 7), t.primary());
    fill(p, rrect(33, 47, 6, 20, 3), t.cutout(0.86));
    fill(p, rrect(43, 47, 6, 20, 3), t.onPrimaryAccent());
    halo(p, t, oval(circle(68, 68, 12.3)));
    disc(p, 68, 68, 10, t.accent());
    // The plus is two crossing bars, both centred on the badge: 62 + 6 = 68 and 66.6 + 1.4 = 68.
    fill(p, rrect(62, 66.6, 12, 2.8, 1.4), t.cutout(1));
    fill(p, rrect(66.6, 62, 2.8, 12, 1.4), t.cutout(1));
}

} // namespace

// Returns true after drawing and false, with the painter untouched, for an identity that has no
// case here. A new emblem needs both a function above and a case in this switch. Because of the
// default label, the usual compiler warning for unhandled enum values won't point out a forgotten
// one.
bool VeskEmblemArtworkProductivity::draw(VeskAppIdentity identity, QPainter& p, const VeskEmblemTone& tone) {
    switch (identity) {
    case VeskAppIdentity::berrowin: drawBerrowin(p, tone); return true;
    case VeskAppIdentity::sindravel: drawSindravel(p, tone); return true;
    case VeskAppIdentity::pollimar: drawPollimar(p, tone); return true;
    case VeskAppIdentity::brannock: drawBrannock(p, tone); return true;
    case VeskAppIdentity::quillance: drawQuillance(p, tone); return true;
    case VeskAppIdentity::marlowen: drawMarlowen(p, tone); return true;
    case VeskAppIdentity::caskfen: drawCaskfen(p, tone); return true;
    case VeskAppIdentity::dapplor: drawDapplor(p, tone); return true;
    case VeskAppIdentity::elvaron: drawElvaron(p, tone); return true;
    case VeskAppIdentity::fennimar: drawFennimar(p, tone); return true;
    case VeskAppIdentity::gorstal: drawGorstal(p, tone); return true;
    case VeskAppIdentity::hollivar: drawHollivar(p, tone); return true;
    case VeskAppIdentity::istrevan: drawIstrevan(p, tone); return true;
    case VeskAppIdentity::jorvel: drawJorvel(p, tone); return true;
    case VeskAppIdentity::kallinor: drawKallinor(p, tone); return true;
    case VeskAppIdentity::lumbrey: drawLumbrey(p, tone); return true;
    case VeskAppIdentity::morvane: drawMorvane(p, tone); return true;
    case VeskAppIdentity::nettlow: drawNettlow(p, tone); return true;
    case VeskAppIdentity::orrindal: drawOrrindal(p, tone); return true;
    case VeskAppIdentity::pellarix: drawPellarix(p, tone); return true;
    case VeskAppIdentity::quimbral: drawQuimbral(p, tone); return true;
    case VeskAppIdentity::rostivan: drawRostivan(p, tone); return true;
    case VeskAppIdentity::sallowin: drawSallowin(p, tone); return true;
    case VeskAppIdentity::tresmor: drawTresmor(p, tone); return true;
    case VeskAppIdentity::ulvarin: drawUlvarin(p, tone); return true;
    case VeskAppIdentity::vellicor: drawVellicor(p, tone); return true;
    case VeskAppIdentity::wystane: drawWystane(p, tone); return true;
    case VeskAppIdentity::yarrowel: drawYarrowel(p, tone); return true;
    case VeskAppIdentity::zennick: drawZennick(p, tone); return true;
    case VeskAppIdentity::abrovan: drawAbrovan(p, tone); return true;
    case VeskAppIdentity::bellweft: drawBellweft(p, tone); return true;
    default: return false;
    }
}
