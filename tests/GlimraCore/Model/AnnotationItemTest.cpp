/*
 * Pins down how annotations are built, stored, outlined, hit and moved, in coordinates where the
 * image spans 0 to 1. Most items come from make(), which fixes the id and the style so that a case
 * varies only in tool, points and text. Constructors force values into range, while assignment and
 * JSON decoding keep what they are given. The table tests for bounds and hits depend on each
 * other: apart from the arrow, a hit is expected exactly where the selection bounds contain the
 * point.
 */
#include "GlimraCore/Model/AnnotationItem.hpp"

#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ModelTestSupport.hpp"

using modeltest::decode;
using modeltest::encode;
using modeltest::expectRectNear;
using modeltest::roundTrip;

namespace {

const QUuid kID = QUuid::fromString(QStringLiteral("0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9"));

// The id, colour, width 4, step 1, blur 12 and loupe factor 2 are the same for each item, so two
// items made from equal arguments compare equal. All four numbers lie inside the constructor's
// ranges and pass through unchanged.
AnnotationItem make(AnnotationTool tool, GlimraPoint start, GlimraPoint end, std::vector<GlimraPoint> stroke = {},
                    std::string text = {}) {
    return AnnotationItem(kID, tool, start, end, std::move(stroke), AnnotationColor::crimson, 4, std::move(text), 1, 12,
                          2);
}

// Repeats a whole byte sequence, which the fill constructor of std::string can't do for a
// character of several bytes.
std::string repeat(const std::string& unit, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += unit;
    return out;
}

TEST(AnnotationColor, ConstructorClampsAndWithAlphaLeavesTheColour) {
    // 1.2 becomes 1, -0.1 becomes 0 and the alpha of 2 becomes 1; only 0.5 is already in range.
    const AnnotationColor c(1.2, -0.1, 0.5, 2);
    EXPECT_EQ(c, (AnnotationColor{1, 0, 0.5, 1}));
    // NaN compares false with both limits, so it needs its own rule: it becomes the lower limit,
    // 0.
    EXPECT_EQ(AnnotationColor(std::nan(""), 0.2, 0.3, 0.4).red, 0);
    EXPECT_FLOAT_EQ(c.withAlpha(1.5).alphaF(), 1);
    EXPECT_FLOAT_EQ(c.withAlpha(-1).alphaF(), 0);
    EXPECT_FLOAT_EQ(c.withAlpha(0.25).redF(), 1);
    EXPECT_EQ(c.alpha, 1);

    // The range is enforced on construction only. A later assignment and a decoded colour both
    // keep 3 or 2 as given, so code that reads a component can't rely on 0 to 1. Decoding still
    // demands all four components.
    AnnotationColor assigned = c;
    assigned.red = 3;
    EXPECT_EQ(assigned.red, 3);
    EXPECT_EQ(decode<AnnotationColor>(R"({"red":2,"green":-1,"blue":0.5,"alpha":0})").red, 2);
    EXPECT_THROW(decode<AnnotationColor>(R"({"red":1,"green":1,"blue":1})"), platform::JSONError);
}

TEST(AnnotationColor, PaletteHoldsTheSevenNamedColoursInOrder) {
    const AnnotationColor expected[] = {
        {1.0, 0.34, 0.56, 1.0}, {1.0, 0.78, 0.24, 1.0},  {0.24, 0.90, 0.66, 1.0}, {0.36, 0.77, 1.0, 1.0},
        {0.69, 0.45, 1.0, 1.0}, {0.98, 0.98, 0.99, 1.0}, {0.10, 0.09, 0.14, 1.0},
    };
    // The sizes must agree before the loop indexes both arrays, hence ASSERT and not EXPECT.
    ASSERT_EQ(AnnotationColor::palette.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(AnnotationColor::palette[i], expected[i]) << i;
    EXPECT_EQ(AnnotationColor::palette.front(), AnnotationColor::crimson);
    EXPECT_EQ(AnnotationColor::palette.back(), AnnotationColor::obsidian);
}

TEST(AnnotationItem, ConstructorClampsEveryRange) {
    // Points are clamped to 0..1 per coordinate, also inside the stroke: {0.3, 7} becomes {0.3,
    // 1}. Width and step have a floor of 1, blur goes from 2 up to its minimum of 4, and
    // magnification from 1.0 up to 1.3.
    const AnnotationItem item(kID, AnnotationTool::freehand, {-0.2, 1.4}, {0.5, 2}, {{-1, 0.5}, {0.3, 7}},
                              AnnotationColor::amber, 0, "t", 0, 2, 1.0);
    EXPECT_EQ(item.startPoint, (GlimraPoint{0, 1}));
    EXPECT_EQ(item.endPoint, (GlimraPoint{0.5, 1}));
    EXPECT_EQ(item.freehandPoints, (std::vector<GlimraPoint>{{0, 0.5}, {0.3, 1}}));
    EXPECT_EQ(item.strokeWidth, 1);
    EXPECT_EQ(item.stepNumber, 1);
    EXPECT_EQ(item.blurIntensity, 4);
    EXPECT_EQ(item.loupeMagnification, 1.3);

    // The other ends of the ranges: blur 100 drops to 40 and magnification 9 to 4. A NaN width
    // falls to the floor of 1.
    const AnnotationItem high(kID, AnnotationTool::loupe, {0, 0}, {1, 1}, {}, AnnotationColor::amber, std::nan(""), "",
                              -3, 100, 9);
    EXPECT_EQ(high.strokeWidth, 1);
    EXPECT_EQ(high.stepNumber, 1);
    EXPECT_EQ(high.blurIntensity, 40);
    EXPECT_EQ(high.loupeMagnification, 4);

    AnnotationItem assigned = high;
    assigned.strokeWidth = 0;
    EXPECT_EQ(assigned.strokeWidth, 0);
}

TEST(AnnotationItem, CodingWritesElevenKeysAndDecodesWithoutClamping) {
    const AnnotationItem item(kID, AnnotationTool::highlighter, {0.1, 0.2}, {0.3, 0.4}, {{0.1, 0.2}, {0.25, 0.5}},
                              AnnotationColor::cobalt, 6, "Hello / ş", 3, 10, 2);
    EXPECT_EQ(roundTrip(item), item);
    // The whole text is compared, so the stored form is fixed: keys in alphabetical order, points
    // as pairs of numbers, the id in upper case and the slash escaped.
    EXPECT_EQ(encode(item),
              R"({"blurIntensity":10,"color":{"alpha":1,"blue":1,"green":0.77,"red":0.36},"endPoint":[0.3,0.4],)"
              R"("freehandPoints":[[0.1,0.2],[0.25,0.5]],"id":"0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9",)"
              R"("loupeMagnification":2,"startPoint":[0.1,0.2],"stepNumber":3,"strokeWidth":6,)"
              R"("text":"Hello \/ ş","tool":"highlighter"})");

    // Values outside the constructor's ranges survive decoding, so a stored item comes back as it
    // was written and isn't silently altered.
    platform::JSON json = platform::JSON(item);
    json["strokeWidth"] = 0;
    json["startPoint"] = platform::JSON::array({-0.5, 1.5});
    const auto decoded = json.get<AnnotationItem>();
    EXPECT_EQ(decoded.strokeWidth, 0);
    EXPECT_EQ(decoded.startPoint, (GlimraPoint{-0.5, 1.5}));

    for (const char* key : {"id", "tool", "startPoint", "endPoint", "freehandPoints", "color", "strokeWidth", "text",
                            "stepNumber", "blurIntensity", "loupeMagnification"}) {
        // The JSON is built anew for each key, so exactly one key is missing at a time and a throw
        // can be blamed on that key.
        platform::JSON missing = platform::JSON(item);
        missing.erase(key);
        EXPECT_THROW(missing.get<AnnotationItem>(), platform::JSONError) << key;
    }
    platform::JSON pen = platform::JSON(item);
    pen["tool"] = "pen";
    EXPECT_THROW(pen.get<AnnotationItem>(), platform::JSONError);
    // A stroke must be a list of pairs; a flat list of numbers isn't read as one point.
    platform::JSON flatStroke = platform::JSON(item);
    flatStroke["freehandPoints"] = platform::JSON::array({0.1, 0.2});
    EXPECT_THROW(flatStroke.get<AnnotationItem>(), platform::JSONError);
}

// The expected rectangle is given as x, y, width and height, not as two corners.
struct BoundsCase {
    const char* name;
    AnnotationItem item;
    GlimraRect expected;
};

// Each tool pads its shape differently. The arrow adds 0.02 on each side: x from 0.2 to 0.5 gives
// 0.18 and a width of 0.34. Box shapes add 0.012, whichever corner the drag began at. Strokes add
// 0.015 but are never narrower than 0.06, so a single point at 0.5 gives 0.485 and 0.06, not 0.03.
TEST(AnnotationItem, SelectionBoundsPerTool) {
    using T = AnnotationTool;
    // A loupe dragged 0.05 by 0.01 keeps its own box plus 0.01 on each side, but one of 0.02 by
    // 0.02 becomes a 0.16 square centred on its start: 0.3 - 0.08 = 0.22. Badge and text are
    // placed by the start point alone. Text width depends on the character count: 0.09 for none,
    // 0.18 for ten, 0.45 for thirty. Bounds may leave the image: 0.938 + 0.074 = 1.012.
    const BoundsCase cases[] = {
        {"arrow", make(T::arrow, {0.2, 0.3}, {0.5, 0.1}), {0.18, 0.08, 0.34, 0.24}},
        {"rectangle reversed", make(T::rectangle, {0.5, 0.5}, {0.3, 0.2}), {0.288, 0.188, 0.224, 0.324}},
        {"filled box", make(T::filledBox, {0.1, 0.1}, {0.2, 0.2}), {0.088, 0.088, 0.124, 0.124}},
        {"ellipse", make(T::ellipse, {0.1, 0.1}, {0.2, 0.2}), {0.088, 0.088, 0.124, 0.124}},
        {"spotlight", make(T::spotlight, {0.1, 0.1}, {0.2, 0.2}), {0.088, 0.088, 0.124, 0.124}},
        {"blur", make(T::blurRedact, {0.1, 0.1}, {0.2, 0.2}), {0.088, 0.088, 0.124, 0.124}},
        {"blackout", make(T::solidRedact, {0.1, 0.1}, {0.2, 0.2}), {0.088, 0.088, 0.124, 0.124}},
        {"freehand single point", make(T::freehand, {0.9, 0.9}, {0.9, 0.9}, {{0.5, 0.5}}), {0.485, 0.485, 0.06, 0.06}},
        {"freehand without points", make(T::freehand, {0.1, 0.1}, {0.4, 0.1}), {0.085, 0.085, 0.33, 0.06}},
        {"highlighter stroke",
         make(T::highlighter, {0, 0}, {0, 0}, {{0.2, 0.3}, {0.6, 0.35}, {0.4, 0.7}}),
         {0.185, 0.285, 0.43, 0.43}},
        {"loupe dot", make(T::loupe, {0.5, 0.5}, {0.5, 0.5}), {0.42, 0.42, 0.16, 0.16}},
        {"loupe wide enough", make(T::loupe, {0.3, 0.3}, {0.35, 0.31}), {0.29, 0.29, 0.07, 0.03}},
        {"loupe too small", make(T::loupe, {0.3, 0.3}, {0.32, 0.32}), {0.22, 0.22, 0.16, 0.16}},
        {"step badge ignores end", make(T::stepBadge, {0.5, 0.5}, {0.9, 0.9}), {0.465, 0.465, 0.07, 0.07}},
        {"text empty", make(T::text, {0.2, 0.2}, {0.9, 0.9}, {}, ""), {0.19, 0.19, 0.09, 0.065}},
        {"text ten characters", make(T::text, {0.2, 0.2}, {0.2, 0.2}, {}, "0123456789"), {0.19, 0.19, 0.18, 0.065}},
        {"text thirty characters",
         make(T::text, {0.2, 0.2}, {0.2, 0.2}, {}, std::string(30, 'x')),
         {0.19, 0.19, 0.45, 0.065}},
        // Ten emoji with skin tone: 80 bytes, 20 code points, 10 characters.
        {"text counts characters",
         make(T::text, {0.2, 0.2}, {0.2, 0.2}, {}, repeat("👍🏽", 10)),
         {0.19, 0.19, 0.18, 0.065}},
        {"not clipped at the edge", make(T::rectangle, {0.95, 0.95}, {1, 1}), {0.938, 0.938, 0.074, 0.074}},
    };
    // Compared with a tolerance, since sums such as 0.3 - 0.012 aren't exact in binary.
    for (const auto& c : cases) expectRectNear(c.item.selectionBounds(), c.expected, c.name);
}

struct HitCase {
    const char* name;
    AnnotationItem item;
    GlimraPoint point;
    bool hit;
};

TEST(AnnotationItem, HitTestPerTool) {
    using T = AnnotationTool;
    // The shaft lies on the x axis from 0 to 1, so the distance to a point above it is simply its
    // y.
    const auto arrow = make(T::arrow, {0, 0}, {1, 0});
    const auto dot = make(T::arrow, {0.2, 0.2}, {0.2, 0.2});
    // Squared lengths just under and just over 1e-8: a point, then a segment.
    const auto nearlyDot = make(T::arrow, {0.2, 0.2}, {0.2 + 5e-5, 0.2});
    // The squares are 2.5e-9 for the item above and 1.21e-8 here. The first is measured from its
    // tail: 5e-5 + 0.02498 = 0.02503 is beyond the reach of about 0.025. The second is measured to
    // the nearest point of the segment, its head, 0.0249 away, and is hit.
    const auto shortArrow = make(T::arrow, {0.2, 0.2}, {0.2 + 1.1e-4, 0.2});
    // Arrows are hit by distance to the shaft: (1.02, 0.01) is about 0.0224 from the head and
    // counts, 0.03 doesn't. The other tools use their selection bounds: a rectangle starting at
    // 0.2 has its edge at 0.188, so 0.195 is inside and 0.187 outside. Text at y 0.2 ends at 0.19
    // + 0.065 = 0.255, between the two tested points.
    const HitCase cases[] = {
        {"arrow near the shaft", arrow, {0.5, 0.02}, true},
        {"arrow too far from the shaft", arrow, {0.5, 0.03}, false},
        {"arrow past the head", arrow, {1.03, 0}, false},
        {"arrow within reach of the head", arrow, {1.02, 0.01}, true},
        {"arrow behind the tail", arrow, {-0.02, 0}, true},
        {"arrow box corner is not the shaft", make(T::arrow, {0.1, 0.1}, {0.5, 0.5}), {0.45, 0.15}, false},
        {"zero-length arrow near", dot, {0.22, 0.2}, true},
        {"zero-length arrow far", dot, {0.2, 0.226}, false},
        {"degenerate arrow measured from its tail", nearlyDot, {0.2 + 5e-5 + 0.02498, 0.2}, false},
        {"short arrow measured from its segment", shortArrow, {0.2 + 1.1e-4 + 0.0249, 0.2}, true},
        {"rectangle inside the margin", make(T::rectangle, {0.2, 0.2}, {0.4, 0.4}), {0.195, 0.3}, true},
        {"rectangle outside the margin", make(T::rectangle, {0.2, 0.2}, {0.4, 0.4}), {0.187, 0.3}, false},
        {"freehand inside its box", make(T::freehand, {0, 0}, {0, 0}, {{0.5, 0.5}, {0.6, 0.6}}), {0.55, 0.5}, true},
        {"freehand outside its box", make(T::freehand, {0, 0}, {0, 0}, {{0.5, 0.5}, {0.6, 0.6}}), {0.7, 0.5}, false},
        {"freehand ignores its end point", make(T::freehand, {0, 0}, {0.1, 0.1}, {{0.5, 0.5}}), {0.05, 0.05}, false},
        {"step badge", make(T::stepBadge, {0.5, 0.5}, {0.9, 0.9}), {0.53, 0.47}, true},
        {"step badge not at its end", make(T::stepBadge, {0.5, 0.5}, {0.9, 0.9}), {0.9, 0.9}, false},
        {"text box", make(T::text, {0.2, 0.2}, {0.2, 0.2}, {}, "Hello"), {0.27, 0.25}, true},
        {"text below its line", make(T::text, {0.2, 0.2}, {0.2, 0.2}, {}, "Hello"), {0.27, 0.26}, false},
        {"loupe dot", make(T::loupe, {0.5, 0.5}, {0.5, 0.5}), {0.57, 0.43}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.item.hitTest(c.point), c.hit) << c.name;
}

// Bounds are half open: the minimum edges belong to the item, the maximum edges don't. The edges
// are read from the item itself, so the test holds whatever margin a tool uses.
TEST(AnnotationItem, SelectionEdgesFollowRectangleContainment) {
    for (AnnotationTool tool : platform::allCases<AnnotationTool>()) {
        // The arrow is left out because its hit test follows the shaft and not the box.
        if (tool == AnnotationTool::arrow) continue;
        // One set of arguments serves all the other tools: the stroke matters to the drawn ones,
        // the string to text.
        const auto item = make(tool, {0.3, 0.3}, {0.5, 0.6}, {{0.3, 0.3}, {0.5, 0.6}}, "abc");
        const GlimraRect b = item.selectionBounds();
        const double midX = (b.minX() + b.maxX()) / 2;
        const double midY = (b.minY() + b.maxY()) / 2;
        const char* name = platform::rawValue(tool).data();
        EXPECT_TRUE(item.hitTest({b.minX(), midY})) << name;
        EXPECT_TRUE(item.hitTest({midX, b.minY()})) << name;
        EXPECT_FALSE(item.hitTest({b.maxX(), midY})) << name;
        EXPECT_FALSE(item.hitTest({midX, b.maxY()})) << name;
        // The next smaller double already misses, so the edge has no hidden tolerance.
        EXPECT_FALSE(item.hitTest({std::nextafter(b.minX(), -1.0), midY})) << name;
    }
}

// The offset is cut as a whole, per axis, before it is applied to the points. Clamping each point
// by itself would squash the shape: moved by 0.1, x values 0.9 and 0.95 would both end at 1. Here
// the end has only 0.05 of room, so both move by 0.05.
TEST(AnnotationItem, MovingKeepsTheWholeItemInsideTheImage) {
    const auto box = make(AnnotationTool::rectangle, {0.9, 0.5}, {0.95, 0.6});
    const auto pushed = box.translated(0.1, 0);
    EXPECT_NEAR(pushed.startPoint.x, 0.95, 1e-12);
    EXPECT_EQ(pushed.endPoint, (GlimraPoint{1, 0.6}));
    EXPECT_EQ(pushed.startPoint.y, 0.5);
    // Moving back by the full 0.1 is allowed and lands at 0.85, not at the old 0.9: the part cut
    // off earlier isn't remembered.
    const auto back = pushed.translated(-0.1, 0);
    EXPECT_NEAR(back.startPoint.x, 0.85, 1e-12);
    EXPECT_NEAR(back.endPoint.x, 0.9, 1e-12);
    EXPECT_NEAR(back.endPoint.x - back.startPoint.x, 0.05, 1e-12) << "shape intact";

    const auto free = box.translated(-0.2, 0.1);
    EXPECT_NEAR(free.startPoint.x, 0.7, 1e-12);
    EXPECT_NEAR(free.endPoint.y, 0.7, 1e-12);

    const auto stroke = make(AnnotationTool::freehand, {0.5, 0.5}, {0.5, 0.5}, {{0.1, 0.2}, {0.3, 0.4}});
    // The stroke's smallest coordinates, 0.1 and 0.2, limit the move to -0.1 and -0.2. The start
    // point follows by the same amount, from 0.5 to 0.4 and 0.3, although it had more room itself.
    const auto moved = stroke.translated(-0.5, -1);
    EXPECT_EQ(moved.freehandPoints.size(), 2u);
    EXPECT_NEAR(moved.freehandPoints[0].x, 0, 1e-12);
    EXPECT_NEAR(moved.freehandPoints[1].x, 0.2, 1e-12);
    EXPECT_NEAR(moved.freehandPoints[0].y, 0, 1e-12);
    EXPECT_NEAR(moved.freehandPoints[1].y, 0.2, 1e-12);
    EXPECT_NEAR(moved.startPoint.x, 0.4, 1e-12) << "the stroke limits the anchor too";
    EXPECT_NEAR(moved.startPoint.y, 0.3, 1e-12);

    EXPECT_EQ(moved.id, stroke.id);
    EXPECT_EQ(moved.color, stroke.color);
    EXPECT_EQ(moved.blurIntensity, stroke.blurIntensity);
    EXPECT_EQ(make(AnnotationTool::arrow, {0, 0}, {1, 1}).translated(0.3, -0.3),
              make(AnnotationTool::arrow, {0, 0}, {1, 1}))
        << "an item spanning the image cannot move";
    // A NaN offset leaves the item as it was; added to a coordinate it would spoil the position
    // for good.
    EXPECT_EQ(box.translated(std::nan(""), 0), box);
}

} // namespace
