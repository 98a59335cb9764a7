/*
 * Turns recorded clicks into zoom keyframes and, for a given time, blends the keyframes in effect
 * into one camera position. Evaluation asks keyframeEnvelope for the weight of each keyframe,
 * mixes zoom and focus by those weights, and then places the viewport so that it stays inside the
 * frame. The weights come from springStep, which rescales the physical curve of rawResponse so
 * that an ease lands on its target.
 */
#include "GlimraCore/Video/SpringEasingEngine.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinStiffness = 20;
constexpr double kMinDamping = 0.45;
constexpr double kMaxDamping = 1.5;
// Near a damping ratio of 1 the other two formulas divide by a root that goes to 0, so this narrow
// band uses the critically damped form instead.
constexpr double kCriticalLow = 0.999;
constexpr double kCriticalHigh = 1.001;
// e^-6.2 is about 0.002: the spring has settled.
constexpr double kSettleExponent = 6.2;
constexpr double kMinSettleSeconds = 0.55;
constexpr double kDegenerateResponse = 1e-6;
constexpr double kMinEaseSeconds = 0.00001;
constexpr double kEaseOutMinDamping = 0.98;
constexpr double kMinWeight = 0.000001;

constexpr double kClickLeadSeconds = 0.25;
constexpr double kGeneratedStiffness = 180;
constexpr double kGeneratedDamping = 0.88;
constexpr double kGeneratedEaseIn = 0.45;
constexpr double kGeneratedEaseOut = 0.5;

// Unit mass starting at rest at 0, pulled towards 1.
double rawResponse(double t, double omega, double zeta) {
    if (zeta < kCriticalLow) {
        const double root = std::sqrt(1 - zeta * zeta);
        const double omegaD = omega * root;
        return 1 - std::exp(-zeta * omega * t) * (std::cos(omegaD * t) + zeta / root * std::sin(omegaD * t));
    }
    if (zeta <= kCriticalHigh) return 1 - std::exp(-omega * t) * (1 + omega * t);
    const double s = std::sqrt(zeta * zeta - 1);
    return 1 - std::exp(-zeta * omega * t) * (std::cosh(omega * s * t) + zeta / s * std::sinh(omega * s * t));
}

double clampUnit(double v) { return std::clamp(v, 0.0, 1.0); }

} // namespace

CameraTransform CameraTransform::identity(double width, double height) {
    const GlimraRect whole{0, 0, std::max(width, 0.0), std::max(height, 0.0)};
    return {1, {0.5, 0.5}, whole, whole};
}

namespace glimra::video {

double springStep(double progress, double stiffness, double dampingRatio) {
    // Written as a negation so that NaN progress gives 0 as well.
    if (!(progress > 0)) return 0;
    if (progress >= 1) return 1;
    const double omega = std::sqrt(std::max(stiffness, kMinStiffness));
    const double zeta = std::clamp(dampingRatio, kMinDamping, kMaxDamping);
    // The time by which the decay term has fallen to e^-6.2, with a floor. Stiffness 180 and
    // damping 0.88 give omega 13.42 and 6.2 / 11.81 = 0.525 s, so the floor of 0.55 s applies.
    const double settle = std::max(kSettleExponent / (zeta * omega), kMinSettleSeconds);
    const double end = rawResponse(settle, omega, zeta);
    // A NaN response fails this test too, and the ease becomes linear. Otherwise dividing by the
    // end value removes the small remainder, so the curve meets 1 without a jump.
    if (!(std::abs(end) > kDegenerateResponse)) return progress;
    return rawResponse(progress * settle, omega, zeta) / end;
}

double keyframeEnvelope(double time, const ZoomKeyframe& keyframe) {
    const double start = keyframe.startTime;
    const double duration = keyframe.duration;
    // Both ends are exclusive, so a zero or negative duration weighs 0 at any time.
    if (!(time > start) || !(time < start + duration)) return 0;
    double easeIn = keyframe.easeInDuration;
    double easeOut = keyframe.easeOutDuration;
    // Eases that do not fit shrink in proportion and leave no hold. A duration of 0.5 with eases
    // of 0.45 and 0.5 scales them by 0.526 to about 0.237 and 0.263.
    if (duration < easeIn + easeOut) {
        const double scale = duration / (easeIn + easeOut);
        easeIn *= scale;
        easeOut *= scale;
    }
    if (time < start + easeIn)
        return springStep((time - start) / std::max(easeIn, kMinEaseSeconds), keyframe.springStiffness,
                          keyframe.dampingRatio);
    const double holdEnd = start + duration - easeOut;
    if (time <= holdEnd) return 1;
    // The higher damping keeps the way out from visibly overshooting, which would take the weight
    // below 0. The ease-in has no such floor, so its weight may pass 1 for a moment.
    const double out = springStep((time - holdEnd) / std::max(easeOut, kMinEaseSeconds), keyframe.springStiffness,
                                  std::max(keyframe.dampingRatio, kEaseOutMinDamping));
    return std::max(1 - out, 0.0);
}

CameraTransform evaluateCameraTransform(double time, const std::vector<ZoomKeyframe>& keyframes, double frameWidth,
                                        double frameHeight) {
    if (!(frameWidth > 0) || !(frameHeight > 0)) return {1, {0.5, 0.5}, {}, {}};
    const CameraTransform whole = CameraTransform::identity(frameWidth, frameHeight);
    if (keyframes.empty()) return whole;

    std::vector<const ZoomKeyframe*> ordered;
    ordered.reserve(keyframes.size());
    for (const auto& k : keyframes) ordered.push_back(&k);
    // Gives the sums below a fixed order, so rounding does not depend on the caller's order except
    // among equal start times.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ZoomKeyframe* a, const ZoomKeyframe* b) { return a->startTime < b->startTime; });

    struct Active {
        const ZoomKeyframe* keyframe;
        double weight;
    };
    std::vector<Active> active;
    for (const ZoomKeyframe* k : ordered) {
        const double w = keyframeEnvelope(time, *k);
        if (w > kMinWeight) active.push_back({k, w});
    }
    if (active.empty()) return whole;

    double zoom = 1;
    double strength = 0;
    GlimraPoint focus;
    if (active.size() == 1) {
        const Active& a = active.front();
        // The spring's overshoot reaches the zoom here: factor 2 at weight 1.1 gives 2.1. The
        // focus strength is capped at 1, so the camera does not swing past its target.
        zoom = std::clamp(1 + (a.keyframe->zoomFactor - 1) * a.weight, 1.0, kMaxEvaluatedZoom);
        strength = clampUnit(a.weight);
        focus = a.keyframe->focusPoint;
    } else {
        double sum = 0, zoomSum = 0, fx = 0, fy = 0;
        for (const Active& a : active) {
            const double w = std::max(a.weight, 0.0);
            sum += w;
            zoomSum += a.keyframe->zoomFactor * w;
            fx += a.keyframe->focusPoint.x * w;
            fy += a.keyframe->focusPoint.y * w;
        }
        if (!(sum > kMinWeight)) return whole;
        strength = std::min(sum, 1.0);
        // Overlapping keyframes are averaged, not added. Factors 2 and 3 with weights 0.6 and 0.2
        // have a mean of 2.25 and a strength of 0.8, which gives zoom 2.
        zoom = std::clamp(1 + (zoomSum / sum - 1) * strength, 1.0, kMaxEvaluatedZoom);
        focus = {fx / sum, fy / sum};
    }

    // The focus slides from the frame's centre as strength grows: x 0.9 at strength 0.5 gives 0.7.
    const GlimraPoint p{clampUnit(0.5 + (focus.x - 0.5) * strength), clampUnit(0.5 + (focus.y - 0.5) * strength)};
    const double vw = frameWidth / zoom;
    const double vh = frameHeight / zoom;
    // Centres the extent, then pushes it back inside the frame. For 1920 pixels at zoom 2, centre
    // 0.9 asks for 1248 but gets 960. The returned focus point is not moved along with it.
    const auto place = [](double size, double centre, double extent) {
        return std::min(std::max(size * centre - extent / 2, 0.0), std::max(size - extent, 0.0));
    };
    const double vx = place(frameWidth, p.x, vw);
    const double vy = place(frameHeight, p.y, vh);
    const double cy = std::min(std::max(frameHeight - (vy + vh), 0.0), std::max(frameHeight - vh, 0.0));
    return {zoom, p, {vx, vy, vw, vh}, {vx, cy, vw, vh}};
}

std::vector<ZoomKeyframe> generateKeyframes(const std::vector<RecordedClickEvent>& clicks, double defaultZoom,
                                            double defaultDuration, double minimumSpacing) {
    std::vector<const RecordedClickEvent*> sorted;
    sorted.reserve(clicks.size());
    for (const auto& c : clicks) sorted.push_back(&c);
    std::stable_sort(sorted.begin(), sorted.end(), [](const RecordedClickEvent* a, const RecordedClickEvent* b) {
        return a->timestamp < b->timestamp;
    });

    std::vector<ZoomKeyframe> keyframes;
    const RecordedClickEvent* lastAccepted = nullptr;
    for (const RecordedClickEvent* click : sorted) {
        // Spacing counts from the last accepted click, not the last one seen: with spacing 1,
        // clicks at 0, 0.6 and 1.2 keep the first and third.
        if (lastAccepted && !(click->timestamp - lastAccepted->timestamp >= minimumSpacing)) continue;
        lastAccepted = click;
        // Starting 0.25 s early with a 0.45 s ease-in reaches full zoom 0.2 s after the click, if
        // the duration holds both eases. Clicks in the first 0.25 s start at 0 instead.
        keyframes.emplace_back(QUuid::createUuid(), std::max(click->timestamp - kClickLeadSeconds, 0.0),
                               defaultDuration, click->normalizedPoint, defaultZoom, kGeneratedStiffness,
                               kGeneratedDamping, kGeneratedEaseIn, kGeneratedEaseOut);
    }
    return keyframes;
}

} // namespace glimra::video
