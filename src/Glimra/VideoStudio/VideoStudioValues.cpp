/*
 * Holds the studio's rules as plain functions without widgets: slider limits, value texts, segment
 * lookups, the choice of the preview page and edits to the selected keyframe. Results depend only
 * on the arguments. Lookups that find nothing return nullopt.
 */
#include "Glimra/VideoStudio/VideoStudioValues.hpp"

#include <algorithm>
#include <cmath>

namespace glimra::videostudio {

namespace {

constexpr double kMinTrimGapSeconds = 0.1;
constexpr double kSpeedTolerance = 0.05;

// Raises the upper limit to the lower one if needed, so a range is never reversed.
SliderRange ordered(double minimum, double maximum) { return {minimum, std::fmax(maximum, minimum)}; }

} // namespace

SliderRange keyframeZoomRange() { return {1.2, 3.5}; }
// A 10 s video allows starts up to 9.8; one of 0.3 s still gets 0 to 0.2.
SliderRange keyframeStartRange(double duration) { return {0, std::fmax(duration - 0.2, 0.2)}; }
// The upper limit follows the video between 1 and 12: 30 s gives 12, 5 s gives 5, 0.5 s gives 1.
SliderRange keyframeDurationRange(double duration) { return {0.4, std::fmax(std::fmin(duration, 12), 1)}; }
SliderRange keyframeStiffnessRange() { return {60, 380}; }

SliderRange scrubRange(double duration) { return {0, std::fmax(duration, 0.1)}; }

SliderRange trimStartRange(const VideoEditConfig& config, double duration) {
    // Without a set end the trim runs to the end of the video. An end of 10 lets the start reach
    // 9.9.
    const double end = config.trimEnd.value_or(duration);
    return ordered(0, std::fmax(end - kMinTrimGapSeconds, 0.05));
}

SliderRange trimEndRange(const VideoEditConfig& config, double duration) {
    // With a start of 9.95 in a 10 s video the lower limit is held at 10, so the range shrinks to
    // a single point.
    return ordered(std::fmin(config.trimStart + kMinTrimGapSeconds, duration), std::fmax(duration, 0.2));
}

// The format must contain exactly one conversion for a double, as nothing checks it against the
// argument.
QString formatValue(const char* format, double value) { return QString::asprintf(format, value); }

QString speedTitle(double speed) { return formatValue("%g×", speed); }

// Compares with a tolerance, so 1.04 still counts as 1.
bool isSpeedActive(double current, double speed) { return std::fabs(current - speed) < kSpeedTolerance; }

QString exportPercentText(double progress) {
    const double fraction = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    // The cast cuts decimals off, so 0.999 reads 99% and 100% appears only at full progress.
    return QString::asprintf("%lld%%", static_cast<long long>(fraction * 100));
}

std::optional<int> segmentIndex(const std::int64_t* first, std::size_t count, std::int64_t value) {
    for (std::size_t i = 0; i < count; ++i)
        if (first[i] == value) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<int> codecSegmentIndex(VideoExportCodec codec) {
    const auto found = std::find(kCodecSegments.begin(), kCodecSegments.end(), codec);
    if (found == kCodecSegments.end()) return std::nullopt;
    return static_cast<int>(found - kCodecSegments.begin());
}

// The order of the tests is the priority. A recording without a live frame is treated like no
// recording, so a loaded video stays visible.
StageContent stageContent(const StageInput& input) {
    if (input.isRecording && input.hasLiveFrame) return StageContent::liveFrame;
    if (!input.hasVideo) return StageContent::placeholder;
    if (input.isPlaying && input.hasPlayer) return StageContent::player;
    if (input.hasStillFrame) return StageContent::stillFrame;
    return StageContent::spinner;
}

bool canRecordFullScreen(bool isRecording, bool isRecordingStarting) { return !isRecording && !isRecordingStarting; }
bool canRecordArea(bool isRecordingStarting) { return !isRecordingStarting; }

std::optional<std::size_t> selectedKeyframeIndex(const std::vector<ZoomKeyframe>& keyframes,
                                                 const std::optional<QUuid>& selectedID) {
    if (!selectedID) return std::nullopt;
    const auto found =
        std::find_if(keyframes.begin(), keyframes.end(), [&](const ZoomKeyframe& k) { return k.id == *selectedID; });
    if (found == keyframes.end()) return std::nullopt;
    return static_cast<std::size_t>(found - keyframes.begin());
}

// Works on its own copy of the list and returns it for the caller to store. If the selected
// keyframe is gone, edit is not called.
std::optional<std::vector<ZoomKeyframe>> editSelectedKeyframe(std::vector<ZoomKeyframe> keyframes,
                                                              const std::optional<QUuid>& selectedID,
                                                              const std::function<void(ZoomKeyframe&)>& edit) {
    const auto index = selectedKeyframeIndex(keyframes, selectedID);
    if (!index) return std::nullopt;
    edit(keyframes[*index]);
    return keyframes;
}

} // namespace glimra::videostudio
