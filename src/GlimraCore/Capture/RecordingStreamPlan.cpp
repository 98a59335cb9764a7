/*
 * Works out what to grab and how large to write it, without touching the screen itself. The
 * resolution scale is brought into range first, and then a window target is settled on its own,
 * while displays and regions share the display lookup. The grabbed rectangle stays in device
 * pixels; the output size is computed separately from the size in points, so the two can differ
 * and the frames then need scaling. The displays and windows should be read together, since a
 * window is placed by the display list.
 */
#include "GlimraCore/Capture/RecordingStreamPlan.hpp"

#include <algorithm>
#include <cmath>

#include "GlimraCore/Model/GlimraError.hpp"

namespace {

constexpr const char* kRegionTooSmall = "Selected recording region is too small (minimum 32×32).";

double resolutionScale(const RecordingConfig& config) {
    // std::clamp would hand NaN back unchanged, so it is replaced by the minimum before it can
    // reach the size arithmetic.
    if (std::isnan(config.resolutionScale)) return RecordingConfig::kMinResolutionScale;
    return std::clamp(config.resolutionScale, RecordingConfig::kMinResolutionScale,
                      RecordingConfig::kMaxResolutionScale);
}

QSize evenSize(QSizeF points, double scale) {
    // Even sides come from rounding down: 400.5 points at density 1.5 are 600.75, rounded to 601,
    // then 600.
    return {std::max(2, glimra::capture::evenPixelLength(points.width(), scale)),
            std::max(2, glimra::capture::evenPixelLength(points.height(), scale))};
}

// The output density of a region or window: the resolution scale times the
// display's own, but never above the display's and never below one pixel per point.
double densityOn(double displayScale, double r) { return std::clamp(r * displayScale, 1.0, displayScale); }

} // namespace

RecordingStreamPlan RecordingStreamPlan::make(const RecordingTarget& target, const RecordingConfig& config,
                                              const std::vector<CaptureDisplayGeometry>& displays,
                                              const std::vector<platform::CaptureWindow>& windows) {
    const double r = resolutionScale(config);
    RecordingStreamPlan plan;
    plan.source.showsCursor = config.showsCursor;

    // Windows return from this branch, which lets the code below assume a display or a region;
    // std::get would throw for anything else.
    if (const auto* window = std::get_if<RecordingTarget::Window>(&target.value)) {
        const auto found = std::find_if(windows.begin(), windows.end(), [&](const platform::CaptureWindow& w) {
            // A window that is listed but not viewable counts as missing.
            return w.id == window->windowID && w.viewable;
        });
        if (found == windows.end()) throw GlimraError::noWindowAvailable();
        const QRectF points = glimra::capture::pointFrameOfPixels(found->pixelFrame, displays);
        // scaleForFrame gives at least 1, which keeps the bounds of the clamp in densityOn in
        // order. On a scale 2 display a resolution scale of 0.75 gives density 1.5; on a scale 1
        // display the density is 1 whatever the setting.
        const double s = densityOn(glimra::capture::scaleForFrame(points, displays), r);
        plan.source.pixelRect = found->pixelFrame;
        plan.source.windowID = found->id;
        plan.pixelSize = evenSize(points.size(), s);
        plan.recordedArea = found->pixelFrame;
        return plan;
    }

    // A region's id is wrapped in an optional so that both kinds of target go through the same
    // lookup.
    const std::optional<std::uint32_t> displayID =
        std::holds_alternative<RecordingTarget::Display>(target.value)
            ? std::get<RecordingTarget::Display>(target.value).displayID
            : std::optional<std::uint32_t>(std::get<RecordingTarget::Region>(target.value).displayID);
    const auto display = glimra::capture::selectDisplay(displays, displayID);
    if (!display) throw GlimraError::noDisplayAvailable();
    const QRectF displayPoints = display->pointFrame();

    if (const auto* region = std::get_if<RecordingTarget::Region>(&target.value)) {
        const GlimraRect& local = region->localRect;
        const auto clip =
            glimra::capture::clipRegion(QRectF(local.x, local.y, local.width, local.height), displayPoints.size());
        // The limit is this struct's 32 points, stricter than the 4 that clipRegion applies. It is
        // tested after clipping, so a 100 point wide region with only 20 points on the display is
        // refused.
        if (!clip || clip->width() < kMinimumRegionPoints || clip->height() < kMinimumRegionPoints)
            throw GlimraError::captureFailed(kRegionTooSmall);
        // The display's own scale is the clamp's upper bound here, so the list must hold scales of
        // at least 1.
        const double s = densityOn(display->scale, r);
        plan.source.pixelRect = glimra::capture::regionPixelRect(*display, *clip);
        plan.pixelSize = evenSize(clip->size(), s);
        plan.recordedArea = plan.source.pixelRect;
        return plan;
    }

    // A whole display is written at its point size times the resolution
    // scale, whatever its own density.
    plan.source.pixelRect = display->pixelFrame;
    // A 3840×2160 display at scale 2 is 1920×1080 points and is written at that size for a
    // resolution scale of 1. densityOn is not used, so a smaller resolution scale can go below one
    // pixel per point.
    plan.pixelSize = evenSize(displayPoints.size(), r);
    plan.recordedArea = display->pixelFrame;
    return plan;
}
