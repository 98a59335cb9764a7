/*
 * Clamps newly constructed zoom keyframes and codes them as flat JSON objects, with the focus
 * point as a nested array. Encoding refuses numbers that are not finite but does not check the
 * ranges, and neither does decoding, so an out-of-range value assigned to a field passes through a
 * save and a load unchanged. The target of a decode is replaced only once all keys have been read.
 */
#include "GlimraCore/Model/ZoomKeyframe.hpp"

#include "GlimraCore/Model/ModelCoding.hpp"

namespace json = platform::json;
namespace range = glimra::range;

// For example, zoom 6 becomes 4, stiffness 10 becomes 30 and the focus (-0.2, 0.4) becomes (0,
// 0.4). A NaN focus coordinate gives 0, the left or top edge, and not the default centre. Each
// value is limited on its own: a duration of 0.2 with two eases of 1 second is stored like that.
ZoomKeyframe::ZoomKeyframe(QUuid id, double startTime, double duration, GlimraPoint focusPoint, double zoomFactor,
                           double springStiffness, double dampingRatio, double easeInDuration, double easeOutDuration)
    : id(id), startTime(range::atLeast(startTime, 0)), duration(range::atLeast(duration, kMinDuration)),
      focusPoint(range::unitPoint(focusPoint)), zoomFactor(range::within(zoomFactor, kMinZoomFactor, kMaxZoomFactor)),
      springStiffness(range::within(springStiffness, kMinSpringStiffness, kMaxSpringStiffness)),
      dampingRatio(range::within(dampingRatio, kMinDampingRatio, kMaxDampingRatio)),
      easeInDuration(range::atLeast(easeInDuration, kMinEaseDuration)),
      easeOutDuration(range::atLeast(easeOutDuration, kMinEaseDuration)) {}

void to_json(platform::JSON& out, const ZoomKeyframe& k) {
    using namespace glimra::coding;
    out = platform::JSON::object();
    out["id"] = uuidToJSON(k.id);
    out["startTime"] = finite(k.startTime, "startTime");
    out["duration"] = finite(k.duration, "duration");
    out["focusPoint"] = pointToJSON(k.focusPoint, "focusPoint");
    out["zoomFactor"] = finite(k.zoomFactor, "zoomFactor");
    out["springStiffness"] = finite(k.springStiffness, "springStiffness");
    out["dampingRatio"] = finite(k.dampingRatio, "dampingRatio");
    out["easeInDuration"] = finite(k.easeInDuration, "easeInDuration");
    out["easeOutDuration"] = finite(k.easeOutDuration, "easeOutDuration");
}

void from_json(const platform::JSON& in, ZoomKeyframe& k) {
    using namespace glimra::coding;
    requireObject(in, "zoom keyframe");
    // The defaults set here never reach the caller, since each field is either overwritten below
    // or its read throws.
    ZoomKeyframe decoded;
    decoded.id = requiredUUID(in, "id");
    decoded.startTime = json::required<double>(in, "startTime");
    decoded.duration = json::required<double>(in, "duration");
    decoded.focusPoint = requiredPoint(in, "focusPoint");
    decoded.zoomFactor = json::required<double>(in, "zoomFactor");
    decoded.springStiffness = json::required<double>(in, "springStiffness");
    decoded.dampingRatio = json::required<double>(in, "dampingRatio");
    decoded.easeInDuration = json::required<double>(in, "easeInDuration");
    decoded.easeOutDuration = json::required<double>(in, "easeOutDuration");
    k = decoded;
}
