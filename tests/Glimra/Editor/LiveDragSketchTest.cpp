// The live drag sketch: one descriptor per crop mode and tool, and what it
// paints, probed pixel by pixel.

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "Glimra/Editor/LiveDragSketch.hpp"
#include "Platform/EnumTable.hpp"
#include "VeskKit/UI/VeskProductPalette.hpp"

namespace {

using Shape = LiveDragSketch::Shape;
using Source = LiveDragSketch::ColourSource;

// On the 200×200 image the fixed start and end become a square from 20 to 120. The pixel probes
// below are worked out from that, so changing these points means changing the probes too.
LiveDragSketch sketch(AnnotationTool tool, double strokeWidth = 4, bool crop = false) {
    LiveDragSketch::Input input;
    input.isCropMode = crop;
    input.tool = tool;
    input.color = AnnotationColor::cobalt;
    input.strokeWidth = strokeWidth;
    input.start = {0.1, 0.1};
    input.end = {0.6, 0.6};
    input.imageRect = QRectF(0, 0, 200, 200);
    return LiveDragSketch::make(input);
}

TEST(LiveDragSketch, OneDescriptorPerToolAndCropMode) {
    struct Case {
        AnnotationTool tool;
        bool crop;
        Shape shape;
        Source source;
        double width;
        std::vector<double> dash;
        bool inside;
    };
    // Dash lengths in points, before the pen divides them by its width.
    const std::vector<double> longDash{6, 4}, shortDash{5, 3}, solid{};
    // In crop mode the tool no longer matters: text and step badge, which sketch nothing on their
    // own, get the same white box.
    const Case cases[] = {
        {AnnotationTool::text, true, Shape::roundedBox, Source::white, 2, longDash, false},
        {AnnotationTool::stepBadge, true, Shape::roundedBox, Source::white, 2, longDash, false},
        {AnnotationTool::arrow, false, Shape::path, Source::selected, 4, longDash, false},
        {AnnotationTool::rectangle, false, Shape::roundedBox, Source::selected, 4, longDash, false},
        {AnnotationTool::filledBox, false, Shape::roundedBox, Source::selected, 4, longDash, false},
        {AnnotationTool::ellipse, false, Shape::ellipse, Source::selected, 4, longDash, false},
        {AnnotationTool::loupe, false, Shape::ellipse, Source::selected, 4, longDash, false},
        {AnnotationTool::freehand, false, Shape::path, Source::selected, 4, solid, false},
        {AnnotationTool::highlighter, false, Shape::path, Source::selected, 14, solid, false},
        {AnnotationTool::spotlight, false, Shape::roundedBox, Source::accent, 2, shortDash, true},
        {AnnotationTool::blurRedact, false, Shape::roundedBox, Source::accent, 2, shortDash, true},
        {AnnotationTool::solidRedact, false, Shape::roundedBox, Source::accent, 2, shortDash, true},
        {AnnotationTool::stepBadge, false, Shape::none, Source::selected, 0, solid, false},
        {AnnotationTool::text, false, Shape::none, Source::selected, 0, solid, false},
    };
    for (const auto& c : cases) {
        const auto s = sketch(c.tool, 4, c.crop);
        const std::string name = std::string(platform::rawValue(c.tool)) + (c.crop ? " (crop)" : "");
        EXPECT_EQ(s.shape, c.shape) << name;
        EXPECT_EQ(s.lineWidth, c.width) << name;
        EXPECT_EQ(s.dash, c.dash) << name;
        EXPECT_EQ(s.strokeInside, c.inside) << name;
        // Without a shape nothing is stroked, so the colour source has no meaning there and is not
        // compared.
        if (c.shape != Shape::none) {
            EXPECT_EQ(s.strokeSource, c.source) << name;
        }
    }
}

TEST(LiveDragSketch, WidthsFollowTheStrokeWithTheirFloors) {
    // The widths fit 3.5 times the stroke with a floor of 14: a stroke of 2 would give 7 and is
    // raised to 14, while 8 gives 28.
    EXPECT_EQ(sketch(AnnotationTool::highlighter, 2).lineWidth, 14);
    EXPECT_EQ(sketch(AnnotationTool::highlighter, 8).lineWidth, 28);
    for (const AnnotationTool tool : {AnnotationTool::arrow, AnnotationTool::rectangle, AnnotationTool::filledBox,
                                      AnnotationTool::ellipse, AnnotationTool::loupe, AnnotationTool::freehand})
        EXPECT_EQ(sketch(tool, 1).lineWidth, 2) << platform::rawValue(tool);
    // Redaction outlines ignore the stroke setting and stay at 2.
    EXPECT_EQ(sketch(AnnotationTool::blurRedact, 9).lineWidth, 2);
}

TEST(LiveDragSketch, DashesAreCountedInPenWidths) {
    // QPen measures dashes in pen widths. At width 5 the 6 and 4 points become 1.2 and 0.8, which
    // paint as 6 and 4 points again; undivided they would come out five times as long.
    const QPen pen = sketch(AnnotationTool::rectangle, 5).pen();
    ASSERT_EQ(pen.dashPattern().size(), 2);
    EXPECT_DOUBLE_EQ(pen.dashPattern()[0], 6.0 / 5);
    EXPECT_DOUBLE_EQ(pen.dashPattern()[1], 4.0 / 5);
    EXPECT_EQ(sketch(AnnotationTool::freehand).pen().style(), Qt::SolidLine);
}

TEST(LiveDragSketch, APenWithoutSamplesIsTheSegmentFromStartToCurrent) {
    const auto s = sketch(AnnotationTool::freehand);
    // The helper passes no pen samples, so start and end stand in for them: 0.1 × 200 = 20 and 0.6
    // × 200 = 120.
    ASSERT_EQ(s.path.size(), 2);
    EXPECT_EQ(s.path[0], QPointF(20, 20));
    EXPECT_EQ(s.path[1], QPointF(120, 120));
    EXPECT_NEAR(s.stroke.alphaF(), 0.95, 0.01);
    EXPECT_NEAR(sketch(AnnotationTool::highlighter).stroke.alphaF(), 0.42, 0.01);
}

// Paints a sketch once into a clear image. The painter is local to the constructor, so it has
// finished before a test reads a pixel.
struct Painted {
    explicit Painted(const LiveDragSketch& s) : image(200, 200, QImage::Format_ARGB32_Premultiplied) {
        // A new QImage holds undefined pixels, and the checks for alpha 0 need a cleared one.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        s.paint(painter);
    }
    // pixelColor() undoes the premultiplication, so a faint tint still reads as its full colour,
    // apart from rounding.
    QColor at(int x, int y) const { return image.pixelColor(x, y); }
    QImage image;
};

TEST(LiveDragSketch, PaintsTheCropBoxWithItsTintAndWhiteDashes) {
    const Painted p(sketch(AnnotationTool::text, 4, true));
    const QColor accent = VeskProductPalette(VeskProductPalette::deepCrimson).accentColor();
    const QColor inside = p.at(70, 70);
    EXPECT_NEAR(inside.alphaF(), 0.14, 0.02);
    EXPECT_GT(inside.red(), inside.blue());
    // At an alpha near 0.14 the stored channels are coarse, hence the tolerance of 3.
    EXPECT_NEAR(inside.red(), accent.red(), 3);
    // Along the top edge white dashes alternate with gaps that show the tint.
    int white = 0, gaps = 0;
    // Staying 10 pixels away from both ends of the edge keeps the rounded corners out of the
    // count.
    for (int x = 30; x <= 110; ++x) {
        const QColor c = p.at(x, 20);
        if (c.alpha() > 200 && c.green() > 230) ++white;
        // Blended pixels at the ends of a dash may meet neither condition, so the two counts need
        // not add up to the 81 columns.
        if (c.alphaF() < 0.3) ++gaps;
    }
    EXPECT_GT(white, 20);
    EXPECT_GT(gaps, 10);
    EXPECT_EQ(p.at(150, 150).alpha(), 0);
}

TEST(LiveDragSketch, RedactionBoxesAreStrokedInsideTheirEdge) {
    const Painted p(sketch(AnnotationTool::solidRedact));
    int strokeOnEdge = 0;
    for (int x = 30; x <= 110; ++x) {
        // Row 19 is just above the box. A stroke centred on the edge at 20 would colour it.
        EXPECT_EQ(p.at(x, 19).alpha(), 0) << "outside the box at " << x;
        if (p.at(x, 20).red() > 200) ++strokeOnEdge;
    }
    EXPECT_GT(strokeOnEdge, 20); // the dashed accent stroke lies on the inner side
    EXPECT_NEAR(p.at(70, 70).alphaF(), 0.7, 0.02);
    // The fill is near black, unlike the tint of the crop box.
    EXPECT_LT(p.at(70, 70).red(), 5);

    const Painted marker(sketch(AnnotationTool::highlighter, 2));
    // A stroke of 2 gives a width of 14, so 7 to each side. The first probe is 8 / √2 ≈ 5.7 from
    // the diagonal and the second 16 / √2 ≈ 11.3.
    EXPECT_GT(marker.at(70 + 4, 70 - 4).alpha(), 0); // within 7 of the diagonal
    EXPECT_EQ(marker.at(70 + 8, 70 - 8).alpha(), 0); // beyond it
}

TEST(LiveDragSketch, AZeroSizeBoxPaintsNothing) {
    LiveDragSketch::Input input;
    input.tool = AnnotationTool::filledBox;
    // A click without movement gives this input; not even a dot of outline may show.
    input.start = input.end = {0.5, 0.5};
    input.imageRect = QRectF(0, 0, 200, 200);
    const Painted p(LiveDragSketch::make(input));
    // The reference has the same size and format, so the comparison covers the whole image and not
    // just a few probes.
    EXPECT_EQ(p.image, [] {
        QImage blank(200, 200, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        return blank;
    }());
}

} // namespace
