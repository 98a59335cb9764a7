// Every emblem of the three families: which family draws it, that it draws
// visible, distinct artwork inside its square at the sizes in use, and alpha
// probes of the members whose drawing is fixed to the unit.

#include <set>
#include <string>

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include "EmblemPixels.hpp"
#include "VeskKit/Emblems/VeskEmblemArtworkMedia.hpp"
#include "VeskKit/Emblems/VeskEmblemArtworkProductivity.hpp"
#include "VeskKit/Emblems/VeskEmblemArtworkSystemNet.hpp"
#include "VeskKit/Emblems/VeskEmblemRenderer.hpp"

namespace {

using emblemtest::alphaAt;
using emblemtest::colorAt;
using emblemtest::DesignCanvas;

// The two limits are positions in the identity enumeration: 0 to 30 are productivity, 31 to 48
// media, and the rest system. Adding or moving an identity shifts those after it, so these numbers
// have to move with it.
constexpr std::size_t kProductivityCount = 31;
constexpr std::size_t kMediaEnd = 49;

std::string slug(VeskAppIdentity identity) { return std::string(identity.rawValue()); }

// Primary and accent are clearly different colours, so a probe can tell which of them painted a
// pixel.
const VeskEmblemTone kFlat = VeskEmblemTone::flatLight(QColor(36, 52, 120), QColor(232, 110, 50));

// Only alpha counts: a pixel with a colour but no opacity is blank.
bool isBlank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() != 0) return false;
    return true;
}

TEST(VeskEmblemArtworkTest, EachIdentityBelongsToExactlyOneFamily) {
    for (VeskAppIdentity identity : VeskAppIdentity::allCases()) {
        const std::size_t index = static_cast<std::size_t>(VeskAppIdentity::Value(identity));
        const bool productivity = index < kProductivityCount;
        const bool media = !productivity && index < kMediaEnd;
        const struct {
            bool (*draw)(VeskAppIdentity, QPainter&, const VeskEmblemTone&);
            bool expected;
            const char* family;
        } families[] = {
            {&VeskEmblemArtworkProductivity::draw, productivity, "productivity"},
            // The renderer draws the display emblem itself.
            {&VeskEmblemArtworkMedia::draw, media && identity != VeskAppIdentity::evrandel, "media"},
            {&VeskEmblemArtworkSystemNet::draw, !productivity && !media, "system"},
        };
        for (const auto& family : families) {
            // A fresh canvas for each family keeps the results apart. A family that does not own
            // the identity must both return false and leave the canvas untouched; a false result
            // after partial drawing would fail the next check.
            DesignCanvas canvas(32);
            EXPECT_EQ(family.draw(identity, canvas.painter, VeskEmblemTone::whiteGlass()), family.expected)
                << slug(identity) << " in " << family.family;
            EXPECT_EQ(isBlank(canvas.finish()), !family.expected) << slug(identity) << " in " << family.family;
        }
        DesignCanvas canvas(32);
        // The renderer has to draw every identity, including the one that all three families turn
        // down.
        EXPECT_TRUE(VeskEmblemRenderer::drawFlatEmblem(identity, canvas.painter, kFlat)) << slug(identity);
    }
}

// A snapshot of the painter settings that a drawing could leave changed. For clipping it records
// only whether it is on, not the region.
struct PainterState {
    explicit PainterState(const QPainter& p)
        : pen(p.pen()), brush(p.brush()), transform(p.transform()), mode(p.compositionMode()), opacity(p.opacity()),
          clipping(p.hasClipping()), hints(p.renderHints()) {}
    // The defaulted comparison covers every member, so a setting added below is compared without
    // further work once the constructor fills it.
    bool operator==(const PainterState&) const = default;
    QPen pen;
    QBrush brush;
    QTransform transform;
    QPainter::CompositionMode mode;
    qreal opacity;
    bool clipping;
    QPainter::RenderHints hints;
};

TEST(VeskEmblemArtworkTest, EveryMemberLeavesThePainterAsItFoundIt) {
    for (const VeskEmblemTone& tone : {VeskEmblemTone::whiteGlass(), kFlat})
        for (VeskAppIdentity identity : VeskAppIdentity::allCases()) {
            DesignCanvas canvas(48);
            // These values are far from a new painter's defaults. A drawing that resets the pen
            // and brush instead of restoring them would otherwise go unnoticed.
            canvas.painter.setPen(QPen(Qt::red, 9, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
            canvas.painter.setBrush(Qt::blue);
            // Taken after the pen and brush are set, and it includes the canvas's own scaling and
            // antialiasing hint.
            const PainterState before(canvas.painter);
            VeskEmblemRenderer::drawFlatEmblem(identity, canvas.painter, tone);
            EXPECT_TRUE(PainterState(canvas.painter) == before) << slug(identity) << " glass " << tone.isWhiteGlass();
            canvas.finish();
        }
}

// Nothing is drawn on pixels that lie wholly outside [low, high] in design units.
bool clearOutside(const QImage& image, qreal low, qreal high) {
    const qreal k = emblemtest::unitsToPixels(image.width());
    const qreal half = image.width() / 2.0;
    // Pixel p covers p to p + 1, so its far edge is tested against low and its near edge against
    // high; pixels cut by the border are let through. At an edge of 64 one unit is about 0.939
    // pixels: pixel 2 ends at 19.1 units and must be clear for a low of 20, while pixel 3 ends at
    // 20.2 and may be painted.
    auto outside = [&](int p) { return 50 + (p + 1 - half) / k < low || 50 + (p - half) / k > high; };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((outside(x) || outside(y)) && image.pixelColor(x, y).alpha() != 0) return false;
    return true;
}

TEST(VeskEmblemArtworkTest, EmblemsStayInsideTheirSquareWithTheMargin) {
    // Drawings fixed to the unit that reach just past the 60-unit square.
    const std::set<VeskAppIdentity::Value> reachOut = {VeskAppIdentity::sarrowick, VeskAppIdentity::nettlow,
                                                       VeskAppIdentity::evrandel, VeskAppIdentity::brisselm};
    for (int edge : {64, 256})
        for (VeskAppIdentity identity : VeskAppIdentity::allCases()) {
            const QImage image = VeskEmblemRenderer::render(identity, edge);
            // The listed identities get three more units on each side; the others must keep to the
            // 60-unit square.
            if (reachOut.contains(identity))
                EXPECT_TRUE(clearOutside(image, 17, 83)) << slug(identity) << " at " << edge;
            else
                EXPECT_TRUE(clearOutside(image, 20, 80)) << slug(identity) << " touches the outer 6 % at " << edge;
        }
}

TEST(VeskEmblemArtworkTest, EveryEmblemIsVisibleAndDistinctAtTheSizesInUse) {
    for (int edge : {16, 32, 48, 64, 128}) {
        // Starts empty for each size, because two emblems have to differ from one another at the
        // same edge.
        std::set<QByteArray> seen;
        for (VeskAppIdentity identity : VeskAppIdentity::allCases()) {
            const QImage image = VeskEmblemRenderer::render(identity, edge);
            qint64 coverage = 0;
            for (int y = 0; y < edge; ++y)
                for (int x = 0; x < edge; ++x) coverage += image.pixelColor(x, y).alpha();
            // The sum must exceed a tenth of a fully opaque square. At an edge of 16 that is 255 *
            // 256 / 10 = 6528.
            EXPECT_GT(coverage, 255LL * edge * edge / 10) << slug(identity) << " at " << edge << " is nearly empty";
            // The view hashes the image's bytes in place without copying them. The set then holds
            // one short digest per emblem instead of the pictures.
            const QByteArray digest = QCryptographicHash::hash(QByteArrayView(image.constBits(), image.sizeInBytes()),
                                                               QCryptographicHash::Sha256);
            EXPECT_TRUE(seen.insert(digest).second) << slug(identity) << " looks like another emblem at " << edge;
            // A second rendering must match pixel for pixel, so nothing left over from an earlier
            // drawing may show in a later one.
            EXPECT_EQ(image, VeskEmblemRenderer::render(identity, edge)) << slug(identity) << " is not repeatable";
        }
    }
}

TEST(VeskEmblemArtworkTest, FlatTonesPaintWhatWhiteGlassCutsOut) {
    for (VeskAppIdentity identity : VeskAppIdentity::allCases()) {
        const QImage glass = VeskEmblemRenderer::render(identity, 64);
        const QImage flat = VeskEmblemRenderer::render(identity, 64, kFlat);
        EXPECT_FALSE(isBlank(flat)) << slug(identity);
        EXPECT_NE(glass, flat) << slug(identity);

        // A flat tone never erases: over an opaque ground every pixel stays opaque.
        DesignCanvas canvas(64, Qt::white);
        VeskEmblemRenderer::drawFlatEmblem(identity, canvas.painter, kFlat);
        const QImage ground = canvas.finish();
        bool opaque = true;
        // The flag in both conditions ends the scan at the first pixel that is not opaque.
        for (int y = 0; y < ground.height() && opaque; ++y)
            for (int x = 0; x < ground.width() && opaque; ++x) opaque = ground.pixelColor(x, y).alpha() == 255;
        EXPECT_TRUE(opaque) << slug(identity) << " erases in a flat tone";
    }
}

// One point in design units and the opacity expected there in white glass.
struct Probe {
    VeskAppIdentity identity;
    qreal x, y;
    double alpha; // of 1
    const char* what;
};

TEST(VeskEmblemArtworkTest, FixedMembersCutAndCoverWhereTheyShould) {
    // Opacity of the front layer, about 250 of 255. A detail that removes 86 % of it leaves 0.98 *
    // 0.14 = 0.137, or about 35. Zero stands for a full cut, and 0.46, about 117, for the layer
    // behind.
    constexpr double kFront = 0.98;
    const Probe probes[] = {
        {VeskAppIdentity::nettlow, 45, 72, kFront, "front card"},
        {VeskAppIdentity::nettlow, 67.4, 71.2, 0, "check mark through the badge"},
        {VeskAppIdentity::nettlow, 55.7, 67, 0, "badge halo cut into the front card"},
        {VeskAppIdentity::nettlow, 32, 40, kFront * 0.14, "first dot removes 86 %"},
        {VeskAppIdentity::nettlow, 21.5, 50, 0, "halo gap left of the front card"},
        {VeskAppIdentity::nettlow, 74, 24, 0.46, "back card"},
        {VeskAppIdentity::nettlow, 70.5, 50, 0, "front card halo over the back card"},
        {VeskAppIdentity::sarrowick, 30, 45, 0, "erased screen"},
        {VeskAppIdentity::sarrowick, 44.5, 51.75, kFront, "play triangle"},
        {VeskAppIdentity::sarrowick, 72.3, 51.25, kFront * (1 - 0.6325), "speaker slot"},
        {VeskAppIdentity::sarrowick, 72.3, 41.3, kFront * 0.14, "knob"},
        {VeskAppIdentity::sarrowick, 50, 78, 0.46, "stand"},
        {VeskAppIdentity::sarrowick, 44.6, 26.8, 0.46, "antenna"},
        {VeskAppIdentity::glimra, 50, 50, kFront, "pupil"},
        {VeskAppIdentity::glimra, 50, 39, 0.46, "lens"},
        {VeskAppIdentity::glimra, 24, 30, kFront, "bracket"},
        {VeskAppIdentity::glimra, 50, 24, 0, "gap between brackets"},
        {VeskAppIdentity::abbervane, 50, 70, kFront, "shield"},
        {VeskAppIdentity::abbervane, 54, 48.5, 0, "hub"},
        {VeskAppIdentity::abbervane, 50, 48.5, kFront, "pin"},
        {VeskAppIdentity::abbervane, 40.45, 58.05, 0, "dial ring"},
        {VeskAppIdentity::abbervane, 54.62, 35.81, kFront * 0.14, "accent sector"},
        {VeskAppIdentity::evrandel, 49, 44.5, kFront, "play triangle"},
        {VeskAppIdentity::evrandel, 70, 55, 0.16, "screen"},
    };
    for (const Probe& p : probes) {
        // At this edge a unit is about 3.75 pixels, so a probe reads a spot some 0.27 units wide.
        // The point 45, 72 falls on pixel 109, 210. Moving a probe by a fraction of a unit can put
        // it on an antialiased border.
        const QImage image = VeskEmblemRenderer::render(p.identity, 256);
        // Three steps of 255 allow for the rounding of 8-bit blending.
        EXPECT_NEAR(alphaAt(image, p.x, p.y), p.alpha * 255, 3) << slug(p.identity) << ": " << p.what;
    }
}

TEST(VeskEmblemArtworkTest, FlatToneSkipsHalosAndPaintsDetails) {
    // Uses points from the white glass probes above, where most of them are cut out or thinned; in
    // a flat tone the same points must show paint.
    const QImage nettlow = VeskEmblemRenderer::render(VeskAppIdentity::nettlow, 256, kFlat);
    EXPECT_EQ(colorAt(nettlow, 55.7, 67), kFlat.primaryColor()) << "no badge halo";
    // The halo that white glass cuts around the front card is left out, so the back card shows
    // through at its own opacity.
    EXPECT_NEAR(alphaAt(nettlow, 70.5, 50), 0.46 * 255, 3) << "no front card halo";
    EXPECT_EQ(colorAt(nettlow, 32, 40), kFlat.accentColor()) << "first dot in the accent";
    // rgb() leaves alpha out of the comparison, so only the colour is checked here.
    EXPECT_EQ(colorAt(nettlow, 67.4, 71.2).rgb(), QColor(238, 241, 247).rgb()) << "check mark painted light";

    const QImage abbervane = VeskEmblemRenderer::render(VeskAppIdentity::abbervane, 256, kFlat);
    EXPECT_EQ(colorAt(abbervane, 50, 48.5), kFlat.accentColor()) << "pin";
    EXPECT_EQ(colorAt(abbervane, 54, 48.5).rgb(), QColor(238, 241, 247).rgb()) << "hub";
}

TEST(VeskEmblemArtworkTest, TelevisionShadesFollowTheFlatPrimary) {
    // A flat primary and the stand colour it must lead to. In the first row red is 0.56 * 0.2 +
    // 0.44 * 238 / 255 = 0.5227. The near-white primary is not mixed but replaced by a fixed
    // shade, and an invalid QColor is mixed as if the default primary had been given.
    const struct {
        QColor primary;
        QColor stand;
        const char* what;
    } cases[] = {
        // 0.56 of the primary, 0.44 of the light colour.
        {QColor::fromRgbF(0.2, 0.3, 0.4), QColor::fromRgbF(0.5227, 0.5838, 0.6502), "dark primary is mixed"},
        {QColor(250, 250, 250), QColor(126, 156, 206), "light primary takes the fixed shade"},
        {QColor(), QColor::fromRgbF(0.4947, 0.5168, 0.7119), "unreadable primary mixes the default"},
    };
    for (const auto& c : cases) {
        const QImage image =
            VeskEmblemRenderer::render(VeskAppIdentity::sarrowick, 256, VeskEmblemTone::flatLight(c.primary, Qt::red));
        // The same point on the stand has an opacity of only 0.46 in white glass; in a flat tone
        // it must be opaque, because the lighter look comes from the mixed colour.
        const QColor stand = colorAt(image, 50, 78);
        EXPECT_EQ(stand.alpha(), 255) << c.what;
        // Each channel may be off by two steps, which covers the rounding from fractions to 8
        // bits.
        EXPECT_NEAR(stand.red(), c.stand.red(), 2) << c.what;
        EXPECT_NEAR(stand.green(), c.stand.green(), 2) << c.what;
        EXPECT_NEAR(stand.blue(), c.stand.blue(), 2) << c.what;
    }
}

} // namespace
