// Editing the auto-zoom keyframes: generating them from the recorded clicks,
// adding one at the playhead, aiming by a click on the preview, moving and
// deleting.

#include <algorithm>
#include <cmath>

#include "GlimraCore/Video/SpringEasingEngine.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "VeskKit/Localization/VeskCount.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

// Used for generated and hand-placed keyframes alike; for the latter the duration is an upper
// limit that addZoomKeyframe shortens near the end of the video.
constexpr double kDefaultZoom = 2.0;
constexpr double kDefaultDurationSeconds = 2.4;
constexpr double kMinimumSpacingSeconds = 1.8;
constexpr double kShortestAddedSeconds = 0.8;
constexpr double kLatestStartBeforeEndSeconds = 0.5;
constexpr double kSpringStiffness = 180;
constexpr double kDampingRatio = 0.88;
constexpr double kEaseInSeconds = 0.45;
constexpr double kEaseOutSeconds = 0.5;

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The coordinate as a whole percentage, truncated toward zero.
std::string percent(double coordinate) { return std::to_string(static_cast<long long>(std::trunc(coordinate * 100))); }

} // namespace

// An empty result leaves the existing keyframes and the selection as they are; otherwise the
// generated list replaces all of them, hand-placed ones included, and its first entry becomes the
// selection.
void GlimraStudioViewModel::generateKeyframesFromRecordedClicks() {
    const auto generated = glimra::video::generateKeyframes(recordedClicks_, kDefaultZoom, kDefaultDurationSeconds,
                                                            kMinimumSpacingSeconds);
    if (generated.empty()) {
        showToast(qs(vesk::veskText("No recorded clicks available — click the preview to place zoom targets",
                                    "Kayıtlı tıklama yok — odak eklemek için önizlemeye tıklayın", language_)),
                  true);
        return;
    }
    setZoomKeyframes(generated);
    setSelectedKeyframeID(generated.front().id);
    scheduleVideoPreviewRefresh();
    const std::string count = std::to_string(generated.size());
    showToast(qs(vesk::veskText("Generated " +
                                    vesk::englishCount(generated.size(), "Auto-Zoom keyframe", "Auto-Zoom keyframes"),
                                count + " Oto-Yakınlaştırma anahtar karesi oluşturuldu", language_)),
              false);
}

void GlimraStudioViewModel::addZoomKeyframe(GlimraPoint focusPoint) {
    const double duration = videoDuration_;
    // The start lies between 0 and half a second before the end, or at 0 for a video shorter than
    // that. In a 10 s video a playhead at 8.5 gives start 8.5 and length 1.5; at 9.9 it gives
    // start 9.5, where the 0.5 left is raised to the 0.8 minimum.
    const double start = std::min(std::max(playheadTime_, 0.0), std::max(duration - kLatestStartBeforeEndSeconds, 0.0));
    const double length = std::min(std::max(duration - start, kShortestAddedSeconds), kDefaultDurationSeconds);
    const ZoomKeyframe keyframe(QUuid::createUuid(), start, length, focusPoint, kDefaultZoom, kSpringStiffness,
                                kDampingRatio, kEaseInSeconds, kEaseOutSeconds);
    KeyframeList keyframes = zoomKeyframes_;
    keyframes.push_back(keyframe);
    // The new keyframe was appended last, so the stable sort places it after others with the same
    // start. Its position may change here, which is why it is selected by id.
    std::stable_sort(keyframes.begin(), keyframes.end(),
                     [](const ZoomKeyframe& a, const ZoomKeyframe& b) { return a.startTime < b.startTime; });
    setZoomKeyframes(keyframes);
    setSelectedKeyframeID(keyframe.id);
    scheduleVideoPreviewRefresh();
}

// With a selected keyframe the click changes only that one's focus; with none, or an id that is
// not in the list, it adds one at the playhead. addZoomKeyframe selects what it adds, so the next
// click aims the same keyframe again instead of adding another.
void GlimraStudioViewModel::setFocusPointFromPreviewClick(GlimraPoint point) {
    // A preview of no size gives no point to aim at.
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return;
    if (selectedKeyframeID_) {
        KeyframeList keyframes = zoomKeyframes_;
        const auto selected = std::find_if(keyframes.begin(), keyframes.end(),
                                           [&](const ZoomKeyframe& k) { return k.id == *selectedKeyframeID_; });
        if (selected != keyframes.end()) {
            selected->focusPoint = point;
            setZoomKeyframes(keyframes);
            scheduleVideoPreviewRefresh();
            // Truncated for display: 0.456 reads as 45%.
            const std::string x = percent(point.x), y = percent(point.y);
            showToast(qs(vesk::veskText("Updated zoom focus (" + x + "%, " + y + "%)",
                                        "Yakınlaştırma odağı güncellendi (%" + x + ", %" + y + ")", language_)),
                      false);
            return;
        }
    }
    addZoomKeyframe(point);
    showToast(qs(vesk::veskText("Added zoom keyframe at clicked focus",
                                "Tıklanan odak noktasında yakınlaştırma eklendi", language_)),
              false);
}

void GlimraStudioViewModel::moveZoomKeyframe(QUuid id, double startTime) {
    KeyframeList keyframes = zoomKeyframes_;
    const auto moved =
        std::find_if(keyframes.begin(), keyframes.end(), [&](const ZoomKeyframe& k) { return k.id == id; });
    if (moved == keyframes.end() || !std::isfinite(startTime)) return;
    // Keeps the whole keyframe inside the video: in 10 s, one of 2.4 s dropped at 9 starts at 7.6.
    // One longer than the video starts at 0.
    moved->startTime = std::min(std::max(videoDuration_ - moved->duration, 0.0), std::max(startTime, 0.0));
    setZoomKeyframes(keyframes);
}

void GlimraStudioViewModel::deleteSelectedKeyframe() {
    if (!selectedKeyframeID_) return;
    KeyframeList keyframes = zoomKeyframes_;
    std::erase_if(keyframes, [&](const ZoomKeyframe& k) { return k.id == *selectedKeyframeID_; });
    // The erase compares against the selected id, so the selection changes only afterwards: to the
    // first keyframe left, or to none when the list is empty.
    setZoomKeyframes(keyframes);
    setSelectedKeyframeID(keyframes.empty() ? std::nullopt : OptionalUUID(keyframes.front().id));
    scheduleVideoPreviewRefresh();
}
