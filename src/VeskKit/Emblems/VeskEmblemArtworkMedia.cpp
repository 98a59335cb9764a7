/*
 * Draws seventeen emblems as layered vector shapes, one function for each identity. The
 * coordinates are fixed around a centre of (50, 50) and nothing here scales them, so the caller
 * sets up the painter's transform first. Shapes go on from back to front, which makes the order of
 * calls part of each picture, and the paints come mostly from the tone, so one geometry serves
 * both white glass and flat tones. The entry point at the end picks the function and returns
 * false, with nothing painted, for an identity it has no case for.
 */
#include "VeskKit/Emblems/VeskEmblemArtworkMedia.hpp"

#include <array>

#include "VeskKit/Emblems/VeskEmblemDrawingDetail.hpp"

namespace {

using namespace vesk::emblem::detail;
using Tone = VeskEmblemTone;

constexpr qreal kBrightLuma = 0.72;

// Two shades of a member: fixed tone paints on white glass; in a flat tone
// opaque colours mixed from the primary colour towards the flat cut-out colour,
// or fixed colours when the primary is already light.
struct ShadeRecipe {
    // Red, green and blue from 0 to 1, used when the tone has no valid primary colour.
    std::array<qreal, 3> defaultBase;
    // The share of the base colour in a mix: 1 would give the base itself, 0 the flat cut-out
    // colour.
    qreal mixA;
    qreal mixB;
    QColor brightA;
    QColor brightB;
};

struct Shades {
    VeskFlatPaint a;
    VeskFlatPaint b;
};

// Serves the flat tones; on white glass the callers choose their two paints from the tone instead.
Shades flatShades(const Tone& t, const ShadeRecipe& recipe) {
    std::array<qreal, 3> base = recipe.defaultBase;
    if (t.primaryColor().isValid()) {
        const QColor rgb = t.primaryColor().toRgb();
        base = {rgb.redF(), rgb.greenF(), rgb.blueF()};
    }
    // The weights add up to 1, so the result stays between 0 and 1 like the channels. A base of
    // (0.17, 0.21, 0.54) gives about 0.24 and is mixed; a grey of 0.8 gives 0.8, counts as light
    // and takes the fixed colours.
    const qreal luma = 0.299 * base[0] + 0.587 * base[1] + 0.114 * base[2];
    if (luma > kBrightLuma) return {VeskFlatPaint::color(recipe.brightA), VeskFlatPaint::color(recipe.brightB)};
    const QColor light = VeskEmblemTone::flatCutoutColor();
    const std::array<qreal, 3> l = {light.redF(), light.greenF(), light.blueF()};
    // Mixes each channel in a straight line: with k = 0.6, a base of 0.2 and a cut-out channel of
    // 0.9 give 0.12 + 0.36 = 0.48.
    auto mix = [&](qreal k) {
        return VeskFlatPaint::color(QColor::fromRgbF(static_cast<float>(k * base[0] + (1 - k) * l[0]),
                                                     static_cast<float>(k * base[1] + (1 - k) * l[1]),
                                                     static_cast<float>(k * base[2] + (1 - k) * l[2])));
    };
    return {mix(recipe.mixA), mix(recipe.mixB)};
}

// A landscape picture with two mountains and a sun.
void drawCorrimel(QPainter& p, const Tone& t) {
    fill(p, rrect(22, 27, 56, 46, 7), t.primary());
    fill(p, VeskFlatDraw::polygon({{26, 67}, {41, 44}, {56, 67}}), t.cutout(0.88));
    // Overlaps the first mountain between x 49 and 56 along the base, so it must come second to
    // stand in front.
    fill(p, VeskFlatDraw::polygon({{49, 67}, {61, 51}, {73, 67}}), t.cutout(0.54));
    disc(p, 64, 38, 5, t.onPrimaryAccent());
}

// A viewfinder with a lens.
void drawGlimra(QPainter& p, const Tone& t) {
    const VeskFlatPaint ink = t.primary();
    // The four corners are one shape turned about (50, 50) in quarter turns, where (x, y) becomes
    // (100 - y, x): (24, 37) gives (63, 24). Changing one means changing the other three.
    stroke(p, VeskFlatDraw::polyline({{24, 37}, {24, 24}, {37, 24}}), ink, 4.6);
    stroke(p, VeskFlatDraw::polyline({{63, 24}, {76, 24}, {76, 37}}), ink, 4.6);
    stroke(p, VeskFlatDraw::polyline({{76, 63}, {76, 76}, {63, 76}}), ink, 4.6);
    stroke(p, VeskFlatDraw::polyline({{37, 76}, {24, 76}, {24, 63}}), ink, 4.6);
    VeskFlatDraw::fillEllipse(p, QRectF(36, 36, 28, 28), t.mid());
    // Shares its centre with the larger lens: 42.5 + 7.5 and 36 + 14 are both 50.
    VeskFlatDraw::fillEllipse(p, QRectF(42.5, 42.5, 15, 15),
                              VeskFlatPaint::color(t.isWhiteGlass() ? t.primaryColor() : t.accentColor()));
}

// A lens with six aperture blades.
void drawDorvique(QPainter& p, const Tone& t) {
    disc(p, 50, 50, 27, t.primary());
    for (int k = 0; k < 6; ++k) {
        // Each blade ends 48 degrees further round than it starts, which sets it askew to the
        // radius: for k = 1 it runs from 60 to 108 degrees. With half its width of 1.3 it stays
        // outside the inner disc (10.5 - 1.3 = 9.2) and inside the rim (25.5 + 1.3 = 26.8).
        const QPointF from = VeskFlatDraw::onCircle(QPointF(50, 50), 10.5, 60.0 * k);
        const QPointF to = VeskFlatDraw::onCircle(QPointF(50, 50), 25.5, 60.0 * k + 48);
        stroke(p, line(from.x(), from.y(), to.x(), to.y()), t.cutout(1), 2.6);
    }
    disc(p, 50, 50, 9, t.cutout(1));
    disc(p, 50, 50, 5, t.accent());
}

// An editing timeline with clips, an audio bar and a playhead.
void drawFallowmere(QPainter& p, const Tone& t) {
    // Both clip rows fill x 22 to 78 with a gap of 3: here 22 + 16 = 38, then 41 + 37 = 78. The
    // second row breaks at 46 and 49.
    fill(p, rrect(22, 30, 16, 11, 3), t.primary());
    fill(p, rrect(41, 30, 37, 11, 3), t.primaryAlpha(0.38));
    fill(p, rrect(22, 45, 24, 11, 3), t.primaryAlpha(0.32));
    fill(p, rrect(49, 45, 29, 11, 3), t.primary());
    fill(p, rrect(22, 60, 56, 14, 4), t.primaryAlpha(0.24));
    const VeskFlatPaint head = byTone(t, t.primary(), t.accent());
    // Centred on x 57 (55.7 + 1.3), where the handle's tip points; drawn last to lie across all
    // the rows.
    fill(p, rrect(55.7, 27, 2.6, 51, 1.3), head);
    fill(p, VeskFlatDraw::polygon({{50, 21}, {64, 21}, {57, 29}}), head);
}

// A player screen with a play button and a progress track.
void drawGessamin(QPainter& p, const Tone& t) {
    fill(p, rrect(22, 25, 56, 50, 8), t.primary());
    fill(p, VeskFlatDraw::polygon({{43, 35}, {59, 45}, {43, 55}}), t.cutout(1));
    fill(p, rrect(29, 63, 42, 4.5, 2.25), t.cutout(0.45));
    // Starts where the track starts and covers 21 of its 42 units, so playback appears half done.
    fill(p, rrect(29, 63, 21, 4.5, 2.25), t.onPrimaryAccent());
}

// Two arrows chasing each other around a diamond.
void drawHarrowel(QPainter& p, const Tone& t) {
    arc(p, 50, 50, 24, -145, -20, t.primary(), 5);
    fill(p, arcHead(50, 50, 24, -20, true, 8, 6.5), t.primary());
    // The first arc turned by 180 degrees: -145 and -20 become 35 and 160. Each head sits at its
    // arc's end angle, so the two numbers change together.
    arc(p, 50, 50, 24, 35, 160, t.mid(), 5);
    fill(p, arcHead(50, 50, 24, 160, true, 8, 6.5), t.mid());
    fill(p, diamond(50, 50, 7), t.accent());
}

// A page of text with a folded corner.
void drawIvelline(QPainter& p, const Tone& t) {
    // The sheet has to come first, as the lines of text are laid on top of it.
    VeskFlatDraw::foldedSheet(p, t);
    fill(p, rrect(34, 46, 24, 4.5, 2.25), t.cutout(0.55));
    fill(p, rrect(34, 55, 32, 4.5, 2.25), t.cutout(0.55));
    fill(p, rrect(34, 64, 20, 4.5, 2.25), t.cutout(0.55));
}

// An open book with a bookmark.
void drawJessamor(QPainter& p, const Tone& t) {
    fill(p, rrect(22, 26, 26, 50, 5), t.primary());
    fill(p, rrect(52, 26, 26, 50, 5), t.mid());
    fill(p, rrect(27, 36, 16, 3.8, 1.9), t.cutout(0.7));
    fill(p, rrect(27, 44, 16, 3.8, 1.9), t.cutout(0.55));
    fill(p, rrect(27, 52, 10, 3.8, 1.9), t.cutout(0.55));
    // Hangs from the page's top edge at y 26. The notch at x 65.5 is midway between 61 and 70 and
    // rises 5 units above the two tips.
    fill(p, VeskFlatDraw::polygon({{61, 26}, {70, 26}, {70, 46}, {65.5, 41}, {61, 46}}),
         byTone(t, t.primary(), t.accent()));
}

// A mixer with three faders.
void drawKestrove(QPainter& p, const Tone& t) {
    constexpr qreal kCentres[] = {32, 50, 68};
    // The y of each knob's centre, so a smaller number is a higher setting. The bar reaches from
    // there to 78, the foot of the rail (22 + 56): level 46 gives a bar 32 high.
    constexpr qreal kLevels[] = {46, 60, 36};
    for (qreal x : kCentres) fill(p, rrect(x - 2, 22, 4, 56, 2), t.primaryAlpha(0.24));
    const VeskFlatPaint bars[] = {t.accent(), t.primaryAlpha(0.8), t.accent()};
    for (int i = 0; i < 3; ++i) fill(p, rrect(kCentres[i] - 2, kLevels[i], 4, 78 - kLevels[i], 2), bars[i]);
    // Knobs come last to cover the tops of the bars; 3.5 is half their height and puts the centre
    // on the level.
    for (int i = 0; i < 3; ++i) fill(p, rrect(kCentres[i] - 8, kLevels[i] - 3.5, 16, 7, 3.5), t.primary());
}

// A pair of beamed notes.
void drawLorrimand(QPainter& p, const Tone& t) {
    fill(p, rrect(42, 30, 4.4, 36, 2.2), t.primary());
    // The second note is the first moved by (26, -6), stem and head alike: 42, 30 becomes 68, 24
    // and 37.5, 66 becomes 63.5, 60.
    fill(p, rrect(68, 24, 4.4, 36, 2.2), t.primary());
    fill(p, VeskFlatDraw::polygon({{42, 29}, {72.4, 22}, {72.4, 31}, {42, 38}}), t.accent());
    // Rotation turns about the origin, so the origin is moved to the head's centre and the ellipse
    // drawn around it. Restoring keeps the tilt off whatever is drawn next.
    p.save();
    p.translate(37.5, 66);
    p.rotate(-20);
    VeskFlatDraw::fillEllipse(p, QRectF(-8, -6, 16, 12), t.primary());
    p.restore();
    p.save();
    p.translate(63.5, 60);
    p.rotate(-20);
    VeskFlatDraw::fillEllipse(p, QRectF(-8, -6, 16, 12), t.primary());
    p.restore();
}

// A microphone on a stand.
void drawMirrowen(QPainter& p, const Tone& t) {
    fill(p, rrect(40, 22, 20, 36, 10), t.primary());
    arc(p, 50, 44, 16, 10, 170, t.mid(), 4.2);
    stroke(p, line(50, 60, 50, 71), t.primary(), 4.2);
    stroke(p, line(39, 75, 61, 75), t.primary(), 4.4);
    // The side bars mirror each other about x 50: 22 to 26.5 here, 73.5 to 78 on the right.
    fill(p, rrect(22, 34, 4.5, 16, 2.25), t.accent());
    fill(p, rrect(73.5, 34, 4.5, 16, 2.25), t.accent());
}

// A waveform with a playhead.
void drawNostravel(QPainter& p, const Tone& t) {
    constexpr qreal kHeights[] = {18, 32, 46, 38, 50, 28, 16};
    const VeskFlatPaint paints[] = {t.mid(), t.primary(), t.primary(), t.mid(), t.primary(), t.mid(), t.mid()};
    for (int i = 0; i < 7; ++i) {
        // Bars stand 8 apart, with the fourth on the centre: 26, 34, 42, 50 and on to 74. Heights
        // and paints are read in step, so another bar needs an entry in both arrays and a higher
        // loop bound.
        const qreal x = 26 + 8 * i;
        fill(p, rrect(x - 2.6, 50 - kHeights[i] / 2, 5.2, kHeights[i], 2.6), paints[i]);
    }
    fill(p, rrect(48.8, 22, 2.4, 56, 1.2), byTone(t, t.primary(), t.accent()));
}

// A pen curve with its control handle.
void drawOmbrevan(QPainter& p, const Tone& t) {
    // Joins the curve's two control points. Their coordinates recur in cubicTo and in the two
    // discs, so all three places must change together.
    stroke(p, line(36, 30, 64, 70), t.mid(), 2.6);
    QPainterPath curve;
    curve.moveTo(26, 68);
    curve.cubicTo(36, 30, 64, 70, 74, 32);
    stroke(p, curve, t.primary(), 4.8);
    disc(p, 36, 30, 4.2, t.accent());
    disc(p, 64, 70, 4.2, t.accent());
    // The squares are centred on the curve's end points: 22 + 4 = 26 and 64 + 4 = 68, then 74 and
    // 32 for the other.
    fill(p, rrect(22, 64, 8, 8, 1.5), t.primary());
    fill(p, rrect(70, 28, 8, 8, 1.5), t.primary());
}

// Grid squares under a ruler.
void drawPerrindal(QPainter& p, const Tone& t) {
    fill(p, rrect(22, 22, 26, 26, 5), t.mid());
    fill(p, rrect(52, 52, 26, 26, 5), t.mid());
    fill(p, rrect(52, 22, 26, 26, 5), t.accent());
    p.save();
    p.translate(50, 50);
    p.rotate(-45);
    // An underlay 2 units larger than the ruler on every side, which leaves a gap between it and
    // the squares beneath.
    fill(p, rrect(-30, -9.5, 60, 19, 4.5), t.cutout(1));
    fill(p, rrect(-28, -7.5, 56, 15, 3.5), t.primary());
    // Ticks at -20 to 20 in steps of 10, the middle one longer; taking off 1.2, half the width,
    // centres each on its mark.
    for (int i = -2; i <= 2; ++i) fill(p, rrect(10.0 * i - 1.2, -7.5, 2.4, i == 0 ? 8 : 5.5, 1.2), t.cutout(0.88));
    p.restore();
}

// A camera.
void drawQuessary(QPainter& p, const Tone& t) {
    fill(p, rrect(37, 24, 22, 12, 4), t.mid());
    fill(p, rrect(22, 31, 56, 43, 9), t.primary());
    // Three discs on one centre, from large to small: 15 under 11 leaves a cut-out ring 4 wide, so
    // the order cannot change.
    disc(p, 50, 53, 15, t.cutout(1));
    disc(p, 50, 53, 11, t.primary());
    disc(p, 50, 53, 3.6, t.onPrimaryAccent());
    disc(p, 69, 39.5, 3, t.onPrimaryAccent());
}

// An isometric cube of facets.
void drawRimbaldor(QPainter& p, const Tone& t) {
    static const ShadeRecipe recipe{{0.17, 0.21, 0.54}, 0.6, 0.42, QColor(95, 134, 194), QColor(66, 98, 150)};
    const Shades shades = t.isWhiteGlass() ? Shades{t.mid(), t.primaryAlpha(0.28)} : flatShades(t, recipe);
    const QPointF c(50, 50);
    // The six outer corners lie on a circle of radius 29, 60 degrees apart, with -90 at the top
    // because y grows downwards.
    auto corner = [&](qreal degrees) { return VeskFlatDraw::onCircle(c, 29, degrees); };
    auto mid = [](QPointF a, QPointF b) { return (a + b) / 2; };
    const QPointF top = corner(-90), r1 = corner(-30), r2 = corner(30), bottom = corner(90), l2 = corner(150),
                  l1 = corner(210);
    // Top face, less a notch at its left corner.
    const QPointF m1 = mid(l1, top), m2 = mid(l1, c), notch = m1 + m2 - l1;
    fill(p, VeskFlatDraw::polygon({top, r1, c, m2, notch, m1}), t.primary());
    // Fills just the notch left out above. Its fourth point, m1 + m2 - l1, completes a
    // parallelogram with sides half as long as the face's, a quarter of its area.
    fill(p, VeskFlatDraw::polygon({l1, m1, notch, m2}), shades.a);
    // Left face in four quarters, the one by the centre split in two.
    const QPointF a = mid(l1, c), b = mid(c, bottom), cc = mid(bottom, l2), d = mid(l2, l1), e = (a + cc) / 2;
    // Point e, halfway between a and cc, is the middle of the face, where the four quarters meet.
    fill(p, VeskFlatDraw::polygon({l1, a, e, d}), shades.b);
    fill(p, VeskFlatDraw::polygon({a, c, e}), t.accent());
    fill(p, VeskFlatDraw::polygon({c, b, e}), shades.a);
    fill(p, VeskFlatDraw::polygon({e, b, bottom, cc}), shades.a);
    fill(p, VeskFlatDraw::polygon({d, e, cc, l2}), shades.b);
    // Right face: two shaded upper facets, the lower half in primary.
    const QPointF f = mid(c, r1), g = mid(r1, r2), j = (f + mid(r2, bottom)) / 2;
    fill(p, VeskFlatDraw::polygon({c, f, j, b}), shades.b);
    fill(p, VeskFlatDraw::polygon({f, r1, g}), shades.a);
    fill(p, VeskFlatDraw::polygon({f, g, j}), shades.b);
    // Point j is the middle of the right face, so b, j and g lie on one line halfway down and this
    // shape fills all below it.
    fill(p, VeskFlatDraw::polygon({b, j, g, r2, bottom}), t.primary());
}

// A television with antennas.
void drawSarrowick(QPainter& p, const Tone& t) {
    static const ShadeRecipe recipe{{0.15, 0.18, 0.51}, 0.44, 0.56, QColor(112, 144, 196), QColor(126, 156, 206)};
    const Shades shades = t.isWhiteGlass() ? Shades{t.mid(), t.mid()} : flatShades(t, recipe);
    p.save();
    // The antennas run on to y 31.8, and the clip cuts them level with the top of the case at
    // 31.5. Without it they would reach under the case and could show through a paint that is not
    // opaque.
    p.setClipRect(QRectF(0, 0, 100, 31.5));
    stroke(p, line(41, 21.8, 48.2, 31.8), shades.a, 3.2);
    stroke(p, line(59, 21.8, 51.8, 31.8), shades.a, 3.2);
    p.restore();
    fill(p, rrect(19.5, 31.5, 61, 40.5, 7), t.primary());
    fill(p, rrect(24.8, 36.8, 40.5, 29.9, 4.2), t.cutout(1));
    fill(p, VeskFlatDraw::polygon({{40.2, 44.2}, {53.2, 51.75}, {40.2, 59.3}}), t.primary());
    // A radius of half the side turns the square into a round knob.
    fill(p, rrect(69.2, 38.2, 6.2, 6.2, 3.1), t.onPrimaryAccent());
    for (qreal y : {50.0, 55.5, 61.0}) fill(p, rrect(69.2, y, 6.2, 2.5, 1.25), t.cutout(0.55));
    fill(p, rrect(35.5, 76.2, 29, 3.8, 1.9), shades.b);
}

} // namespace

bool VeskEmblemArtworkMedia::draw(VeskAppIdentity identity, QPainter& p, const VeskEmblemTone& tone) {
    // A new emblem needs a case here as well as its function; because of the default branch, the
    // compiler does not warn of a missing one.
    switch (identity) {
    case VeskAppIdentity::corrimel: drawCorrimel(p, tone); return true;
    case VeskAppIdentity::glimra: drawGlimra(p, tone); return true;
    case VeskAppIdentity::dorvique: drawDorvique(p, tone); return true;
    case VeskAppIdentity::fallowmere: drawFallowmere(p, tone); return true;
    case VeskAppIdentity::gessamin: drawGessamin(p, tone); return true;
    case VeskAppIdentity::harrowel: drawHarrowel(p, tone); return true;
    case VeskAppIdentity::ivelline: drawIvelline(p, tone); return true;
    case VeskAppIdentity::jessamor: drawJessamor(p, tone); return true;
    case VeskAppIdentity::kestrove: drawKestrove(p, tone); return true;
    case VeskAppIdentity::lorrimand: drawLorrimand(p, tone); return true;
    case VeskAppIdentity::mirrowen: drawMirrowen(p, tone); return true;
    case VeskAppIdentity::nostravel: drawNostravel(p, tone); return true;
    case VeskAppIdentity::ombrevan: drawOmbrevan(p, tone); return true;
    case VeskAppIdentity::perrindal: drawPerrindal(p, tone); return true;
    case VeskAppIdentity::quessary: drawQuessary(p, tone); return true;
    case VeskAppIdentity::rimbaldor: drawRimbaldor(p, tone); return true;
    case VeskAppIdentity::sarrowick: drawSarrowick(p, tone); return true;
    default: return false;
    }
}
