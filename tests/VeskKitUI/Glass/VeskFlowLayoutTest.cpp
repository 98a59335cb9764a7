/*
 * Checks the wrapping arithmetic behind the flow layout, then the layout itself on real widgets.
 * flowMeasure turns child sizes and a proposed width into a total size, and flowPlace turns the
 * same sizes and a rectangle into frames. The two differ slightly at the right edge, where placing
 * tolerates a small overshoot. Spacing is 8 between children and 6 between lines throughout.
 */
#include <limits>

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include "VeskKitUI/Glass/VeskFlowLayout.hpp"

namespace {

// One measurement; proposed is empty when no width is offered.
struct MeasureCase {
    const char* name;
    std::vector<QSizeF> sizes;
    std::optional<qreal> proposed;
    QSizeF expected;
};

} // namespace

TEST(VeskFlowLayoutTest, MeasuresLinesAsTheyWrap) {
    const qreal inf = std::numeric_limits<qreal>::infinity();
    // A finite proposed width is returned as it is, even when a child is wider. In the third-child
    // case 40 + 8 + 30 = 78 fits in 100, but adding 8 + 50 gives 136, so a second line starts.
    const MeasureCase cases[] = {
        {"empty, no width", {}, std::nullopt, {0, 0}},
        {"empty, a width", {}, 120.0, {120, 0}},
        {"one line, no width, no trailing spacing", {{40, 20}, {30, 24}}, std::nullopt, {40 + 8 + 30, 24}},
        {"infinite width is no width", {{40, 20}, {30, 24}}, inf, {78, 24}},
        {"wraps the third", {{40, 20}, {30, 24}, {50, 10}}, 100.0, {100, 24 + 6 + 10}},
        {"too wide child alone on a line", {{150, 20}, {30, 10}}, 100.0, {100, 20 + 6 + 10}},
        {"first child wider than the width stays first", {{150, 20}}, 100.0, {100, 20}},
        {"exact fit stays on the line", {{46, 10}, {46, 12}}, 100.0, {100, 12}},
        {"overshoot by 0.4 wraps when measuring", {{46, 10}, {46.4, 12}}, 100.0, {100, 10 + 6 + 12}},
    };
    for (const auto& c : cases) EXPECT_EQ(vesk::flowMeasure(c.sizes, c.proposed, 8, 6), c.expected) << c.name;
}

TEST(VeskFlowLayoutTest, PlacesChildrenFromTheTopLeftOfTheirLine) {
    const QRectF bounds(10, 20, 100, 300);
    // The second line starts at 20 + 24 + 6 = 50, below the taller child, and the third at 50 + 10
    // + 6 = 66.
    const auto frames = vesk::flowPlace({{40, 20}, {30, 24}, {50, 10}, {150, 8}}, bounds, 8, 6);
    const std::vector<QRectF> expected = {
        {10, 20, 40, 20},
        {58, 20, 30, 24},
        {10, 50, 50, 10},
        {10, 66, 150, 8},
    };
    EXPECT_EQ(frames, expected);

    // Within half a point of the right edge the child stays on the line,
    // although measuring for that width counted a new line for it.
    const auto tolerant = vesk::flowPlace({{46, 10}, {46.4, 12}}, QRectF(0, 0, 100, 100), 8, 6);
    // 46 + 8 + 46.4 = 100.4 is within the tolerance; 46.6 below gives 100.6 and wraps to 10 + 6 =
    // 16.
    EXPECT_EQ(tolerant[1].topLeft(), QPointF(54, 0));
    const auto wrapped = vesk::flowPlace({{46, 10}, {46.6, 12}}, QRectF(0, 0, 100, 100), 8, 6);
    EXPECT_EQ(wrapped[1].topLeft(), QPointF(0, 16));

    // Bounds of the unbounded measurement keep everything on one line.
    const std::vector<QSizeF> sizes = {{40, 20}, {30, 24}, {50, 10}};
    const QSizeF one = vesk::flowMeasure(sizes, std::nullopt, 8, 6);
    // The measured width is 40 + 8 + 30 + 8 + 50 = 136, just enough for all three.
    for (const QRectF& frame : vesk::flowPlace(sizes, QRectF(QPointF(0, 0), one), 8, 6)) EXPECT_EQ(frame.top(), 0);
}

TEST(VeskFlowLayoutTest, LaysOutWidgetsAtTheirHints) {
    QWidget host;
    auto* layout = new VeskFlowLayout(8, 6, &host);
    std::vector<QWidget*> children;
    for (int i = 0; i < 3; ++i) {
        auto* child = new QWidget;
        child->setFixedSize(40, 20);
        layout->addWidget(child);
        children.push_back(child);
    }
    // Two children take 88 of the 100, so the third wraps.
    EXPECT_EQ(layout->heightForWidth(100), 20 + 6 + 20);
    layout->setGeometry(QRect(0, 0, 100, 46));
    EXPECT_EQ(children[1]->geometry(), QRect(48, 0, 40, 20));
    EXPECT_EQ(children[2]->geometry(), QRect(0, 26, 40, 20));
}
