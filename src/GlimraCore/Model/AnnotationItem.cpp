/*
 * Holds the geometry and JSON form of one annotation, whose points lie in a unit square whatever
 * the picture's size. The constructor brings points and numbers into range, but decoding does not,
 * so the geometry code has to cope with values outside it. selectionBounds chooses a box by tool,
 * and hitTest relies on that box for every tool but the arrow. translated first cuts the offset to
 * what the whole item has room for, then moves all points by that one offset, which keeps the
 * shape.
 */
#include "GlimraCore/Model/AnnotationItem.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "GlimraCore/Model/ModelCoding.hpp"
#include "Platform/Text.hpp"

namespace {
constexpr double kMinStrokeWidth = 1;
constexpr std::int64_t kMinStepNumber = 1;
constexpr double kMinBlurIntensity = 4;
constexpr double kMaxBlurIntensity = 40;
constexpr double kMinLoupeMagnification = 1.3;
constexpr double kMaxLoupeMagnification = 4;

// Selection margins and sizes, in normalized units.
constexpr double kArrowMargin = 0.02;
constexpr double kBoxMargin = 0.012;
constexpr double kStrokeMinExtent = 0.03;
constexpr double kStrokeMargin = 0.015;
constexpr double kLoupeMinExtent = 0.03;
constexpr double kLoupeMargin = 0.01;
constexpr double kLoupeDefaultSide = 0.16;
constexpr double kStepBadgeSide = 0.07;
constexpr double kTextInset = 0.01;
constexpr double kTextHeight = 0.065;
constexpr double kTextBaseWidth = 0.04;
constexpr double kTextWidthPerCharacter = 0.014;
constexpr double kTextMinWidth = 0.09;
constexpr double kTextMaxWidth = 0.45;

// In normalized units, like the margins above.
constexpr double kArrowHitDistance = 0.025;
// Below this squared length an arrow is treated as a point.
constexpr double kDegenerateSegmentLengthSquared = 1e-8;

GlimraRect squareAround(GlimraPoint centre, double side) {
    return {centre.x - side / 2, centre.y - side / 2, side, side};
}

GlimraRect strokeBounds(const AnnotationItem& item) {
    std::vector<GlimraPoint> points = item.freehandPoints;
    // A stroke without points falls back to its two ends, which also keeps front() valid below.
    if (points.empty()) points = {item.startPoint, item.endPoint};
    double minX = points.front().x, maxX = minX, minY = points.front().y, maxY = minY;
    for (const auto& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The minimum extent grows right and down from the lowest corner: a level stroke at y = 0.5
    // gets a box from 0.5 to 0.53 before the margin is added.
    const GlimraRect box{minX, minY, std::max(maxX - minX, kStrokeMinExtent), std::max(maxY - minY, kStrokeMinExtent)};
    return box.expanded(kStrokeMargin);
}

// Projects p on the line through a and b, where t is 0 at a and 1 at b, and measures to that spot.
// Limiting t makes points past an end measure to the end itself: with a = (0, 0), b = (1, 0) and p
// = (1.3, 0.4), t drops from 1.3 to 1 and the distance is 0.5.
double distanceToSegment(GlimraPoint p, GlimraPoint a, GlimraPoint b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    // Also keeps a zero length out of the division below.
    if (lengthSquared <= kDegenerateSegmentLengthSquared) return std::hypot(p.x - a.x, p.y - a.y);
    const double t = glimra::range::within(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The part of `offset` that keeps [lowest, highest] inside 0...1.
double limitOffset(double offset, double lowest, double highest) {
    // std::clamp would hand a NaN back, and it would then spread to every point.
    if (std::isnan(offset)) return 0;
    const double lo = -lowest;
    const double hi = 1 - highest;
    // Only an item already wider than the square (decoded, never built) gets here.
    if (!(lo <= hi)) return offset;
    // An item spanning 0.2 to 0.7 can move by -0.2 to 0.3, so an offset of 0.5 becomes 0.3.
    return std::clamp(offset, lo, hi);
}

// The offset is already limited; the clamp here catches rounding just past an edge, and items too
// wide for limitOffset to hold.
GlimraPoint moved(GlimraPoint p, double dx, double dy) { return glimra::range::unitPoint({p.x + dx, p.y + dy}); }
} // namespace

AnnotationItem::AnnotationItem(QUuid id, AnnotationTool tool, GlimraPoint startPoint, GlimraPoint endPoint,
                               std::vector<GlimraPoint> freehandPoints, AnnotationColor color, double strokeWidth,
                               std::string text, std::int64_t stepNumber, double blurIntensity,
                               double loupeMagnification)
    : id(id), tool(tool), startPoint(glimra::range::unitPoint(startPoint)),
      endPoint(glimra::range::unitPoint(endPoint)), freehandPoints(std::move(freehandPoints)), color(color),
      strokeWidth(glimra::range::atLeast(strokeWidth, kMinStrokeWidth)), text(std::move(text)),
      stepNumber(std::max(stepNumber, kMinStepNumber)),
      blurIntensity(glimra::range::within(blurIntensity, kMinBlurIntensity, kMaxBlurIntensity)),
      loupeMagnification(glimra::range::within(loupeMagnification, kMinLoupeMagnification, kMaxLoupeMagnification)) {
    // `this->` matters: the parameter of the same name was moved from above, and the loop would
    // otherwise run over that instead of the member.
    for (auto& p : this->freehandPoints) p = glimra::range::unitPoint(p);
}

GlimraRect AnnotationItem::normalizedRect() const {
    // Sorts the corners, so an item dragged up or to the left has no negative width or height.
    return {std::min(startPoint.x, endPoint.x), std::min(startPoint.y, endPoint.y), std::abs(endPoint.x - startPoint.x),
            std::abs(endPoint.y - startPoint.y)};
}

GlimraRect AnnotationItem::selectionBounds() const {
    const GlimraRect rect = normalizedRect();
    switch (tool) {
    case AnnotationTool::arrow: return rect.expanded(kArrowMargin);
    case AnnotationTool::rectangle:
    case AnnotationTool::filledBox:
    case AnnotationTool::ellipse:
    case AnnotationTool::spotlight:
    case AnnotationTool::blurRedact:
    case AnnotationTool::solidRedact: return rect.expanded(kBoxMargin);
    case AnnotationTool::freehand:
    case AnnotationTool::highlighter: return strokeBounds(*this);
    case AnnotationTool::loupe:
        // One side of at least 0.03 is enough to count as a drawn area. Anything smaller is taken
        // as a click and gets a default square: a start of (0.5, 0.5) gives 0.42 to 0.58 on both
        // axes.
        if (rect.width >= kLoupeMinExtent || rect.height >= kLoupeMinExtent) return rect.expanded(kLoupeMargin);
        return squareAround(startPoint, kLoupeDefaultSide);
    case AnnotationTool::stepBadge: return squareAround(startPoint, kStepBadgeSide);
    case AnnotationTool::text: {
        // The width is estimated from the character count, not measured from a font: 10 characters
        // give 0.04 + 0.14 = 0.18, 3 give 0.082 and are raised to 0.09, 30 give 0.46 and are cut
        // to 0.45.
        const double characters = double(platform::text::characterCount(text));
        const double width =
            std::clamp(kTextBaseWidth + kTextWidthPerCharacter * characters, kTextMinWidth, kTextMaxWidth);
        return {startPoint.x - kTextInset, startPoint.y - kTextInset, width, kTextHeight};
    }
    }
    // Any tool value without a case above gets its plain rectangle.
    return rect;
}

bool AnnotationItem::hitTest(GlimraPoint p) const {
    // A slanted arrow leaves most of its box empty, so the point must be near the shaft itself.
    if (tool == AnnotationTool::arrow) return distanceToSegment(p, startPoint, endPoint) <= kArrowHitDistance;
    return selectionBounds().contains(p);
}

AnnotationItem AnnotationItem::translated(double dx, double dy) const {
    // Starts inverted so that the first point sets both limits. fmin and fmax pass over a NaN
    // coordinate, which would otherwise upset the limits for the whole item.
    double minX = std::numeric_limits<double>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
    auto include = [&](GlimraPoint p) {
        minX = std::fmin(minX, p.x);
        maxX = std::fmax(maxX, p.x);
        minY = std::fmin(minY, p.y);
        maxY = std::fmax(maxY, p.y);
    };
    include(startPoint);
    include(endPoint);
    for (const auto& p : freehandPoints) include(p);
    // Each axis is limited on its own, so an item resting against the right edge can still slide
    // up and down.
    dx = limitOffset(dx, minX, maxX);
    dy = limitOffset(dy, minY, maxY);

    // The copy keeps the id and all other fields; only the points change.
    AnnotationItem copy = *this;
    copy.startPoint = moved(startPoint, dx, dy);
    copy.endPoint = moved(endPoint, dx, dy);
    for (auto& p : copy.freehandPoints) p = moved(p, dx, dy);
    return copy;
}

void to_json(platform::JSON& out, const AnnotationItem& item) {
    using namespace glimra::coding;
    // Every field is written whatever the tool, since from_json requires them all.
    out = platform::JSON::object();
    out["id"] = uuidToJSON(item.id);
    out["tool"] = item.tool;
    out["startPoint"] = pointToJSON(item.startPoint, "startPoint");
    out["endPoint"] = pointToJSON(item.endPoint, "endPoint");
    auto stroke = platform::JSON::array();
    for (const auto& p : item.freehandPoints) stroke.push_back(pointToJSON(p, "freehandPoints"));
    out["freehandPoints"] = std::move(stroke);
    out["color"] = item.color;
    out["strokeWidth"] = finite(item.strokeWidth, "strokeWidth");
    out["text"] = item.text;
    out["stepNumber"] = item.stepNumber;
    out["blurIntensity"] = finite(item.blurIntensity, "blurIntensity");
    out["loupeMagnification"] = finite(item.loupeMagnification, "loupeMagnification");
}

void from_json(const platform::JSON& in, AnnotationItem& item) {
    using namespace glimra::coding;
    namespace json = platform::json;
    requireObject(in, "annotation");
    // Decoded apart from the target, so a throw part-way leaves `item` as it was. The numbers skip
    // the constructor's limits: a strokeWidth of 0.5 stays 0.5 here, where the constructor would
    // make it 1.
    AnnotationItem decoded;
    decoded.id = requiredUUID(in, "id");
    decoded.tool = json::required<AnnotationTool>(in, "tool");
    decoded.startPoint = requiredPoint(in, "startPoint");
    decoded.endPoint = requiredPoint(in, "endPoint");
    const auto& stroke = json::require(in, "freehandPoints");
    // Checked before the loop so that a wrong type is reported under the field's name; an empty
    // array is accepted.
    if (!stroke.is_array()) throw platform::JSONError("freehandPoints: expected an array");
    for (const auto& p : stroke) decoded.freehandPoints.push_back(pointFromJSON(p, "freehandPoints"));
    decoded.color = json::required<AnnotationColor>(in, "color");
    decoded.strokeWidth = json::required<double>(in, "strokeWidth");
    decoded.text = json::required<std::string>(in, "text");
    decoded.stepNumber = json::required<std::int64_t>(in, "stepNumber");
    decoded.blurIntensity = json::required<double>(in, "blurIntensity");
    decoded.loupeMagnification = json::required<double>(in, "loupeMagnification");
    item = std::move(decoded);
}
