#pragma once
// The plain values the video studio's controls show: slider ranges, value
// texts, picker segments, which content the preview stage shows, which
// record buttons may be pressed, and the selected keyframe. Value texts are
// formatted with "." as the decimal point whatever the locale. Pure values;
// any thread.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QUuid>

#include "GlimraCore/Model/VideoEditConfig.hpp"
#include "GlimraCore/Model/ZoomKeyframe.hpp"

namespace glimra::videostudio {

struct SliderRange {
    double minimum = 0;
    double maximum = 0;
    bool operator==(const SliderRange&) const = default;
};

// Ranges of the keyframe card for a video of `duration` seconds; a duration
// that is not a number counts as absent in the bounds.
SliderRange keyframeZoomRange();
SliderRange keyframeStartRange(double duration);
SliderRange keyframeDurationRange(double duration);
SliderRange keyframeStiffnessRange();
// Ranges of the timeline's scrub and trim sliders.
SliderRange scrubRange(double duration);
SliderRange trimStartRange(const VideoEditConfig& config, double duration);
SliderRange trimEndRange(const VideoEditConfig& config, double duration);

// `format` is a printf format taking one double ("%.2f×", "%.1fs").
QString formatValue(const char* format, double value);
inline constexpr std::array<double, 5> kPlaybackSpeeds{0.75, 1, 1.25, 1.5, 2};
QString speedTitle(double speed);
bool isSpeedActive(double current, double speed);
// "42%"; a progress that is not a finite number reads "0%".
QString exportPercentText(double progress);

// The segment a value selects; none when it matches no segment.
inline constexpr std::array<std::int64_t, 2> kFPSSegments{30, 60};
inline constexpr std::array<std::int64_t, 3> kCountdownSegments{0, 3, 5};
inline constexpr std::array<std::int64_t, 3> kMaxDimensionSegments{1280, 1920, 3840};
inline constexpr std::array<VideoExportCodec, 2> kCodecSegments{VideoExportCodec::h264, VideoExportCodec::hevc};
std::optional<int> segmentIndex(const std::int64_t* first, std::size_t count, std::int64_t value);
template <std::size_t N> std::optional<int> segmentIndex(const std::array<std::int64_t, N>& values, std::int64_t v) {
    return segmentIndex(values.data(), N, v);
}
std::optional<int> codecSegmentIndex(VideoExportCodec codec);

// What the preview card shows, in the order the states are tested.
enum class StageContent { liveFrame, placeholder, player, stillFrame, spinner };
struct StageInput {
    bool isRecording = false;
    bool hasLiveFrame = false;
    bool hasVideo = false;
    bool isPlaying = false;
    bool hasPlayer = false;
    bool hasStillFrame = false;
};
StageContent stageContent(const StageInput& input);

// A second start is refused while one starts or runs; the area button stays
// pressable during a recording, where it stops it.
bool canRecordFullScreen(bool isRecording, bool isRecordingStarting);
bool canRecordArea(bool isRecordingStarting);

// The position of the first keyframe with the selected id.
std::optional<std::size_t> selectedKeyframeIndex(const std::vector<ZoomKeyframe>& keyframes,
                                                 const std::optional<QUuid>& selectedID);
// The list with `edit` applied to the first keyframe with the selected id;
// none when there is no such keyframe (any more).
std::optional<std::vector<ZoomKeyframe>> editSelectedKeyframe(std::vector<ZoomKeyframe> keyframes,
                                                              const std::optional<QUuid>& selectedID,
                                                              const std::function<void(ZoomKeyframe&)>& edit);

} // namespace glimra::videostudio
