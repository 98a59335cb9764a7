/*
 * Separates what the card shows from what it asks for: a State snapshot goes in through setState,
 * and requests come out through the Actions given at construction. The owner holds the real values
 * and answers a request with a new snapshot. The accessors expose the child widgets without
 * handing over ownership.
 */
#pragma once
// The timeline card under the preview: play/pause, the time, a scrub slider,
// "+ Zoom" and "Auto Clicks"; trim in/out and the playback speed for videos
// longer than 0.2 s; and the keyframe track. Shows the values it is given
// and reports every change through its actions. GUI thread only.

#include <functional>
#include <optional>
#include <vector>

#include <QWidget>

#include "Glimra/VideoStudio/TimelineTrack.hpp"
#include "GlimraCore/Model/VideoEditConfig.hpp"
#include "GlimraCore/Model/ZoomKeyframe.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class QLabel;
class VeskGlassButton;
class VeskGlassSymbolButton;
class VideoRangeSlider;

class AutoZoomTimelineCard : public QWidget {
    Q_OBJECT
public:
    // A complete snapshot, not a change set: a field left at its default is shown as that default.
    // The defaults describe a card without a video.
    struct State {
        bool hasVideo = false;
        bool isPlaying = false;
        double playheadTime = 0;
        double videoDuration = 0;
        VideoEditConfig editConfig;
        // Also decides whether Auto Clicks is enabled; an empty list disables it.
        std::vector<double> clickTimes;
        std::vector<ZoomKeyframe> keyframes;
        std::optional<QUuid> selectedID;
    };
    // Any of these may be empty, in which case the matching control does nothing.
    struct Actions {
        std::function<void()> togglePlayback;
        std::function<void(double)> seek;
        std::function<void()> addZoom;
        std::function<void()> generateFromClicks;
        // Receives the whole config with one field changed from the last snapshot, so it can
        // replace the old one.
        std::function<void(const VideoEditConfig&)> setEditConfig;
        std::function<void(const QUuid&)> select;
        std::function<void(const QUuid&, double)> moveKeyframe;
        std::function<void()> dragEnded;
    };

    AutoZoomTimelineCard(VeskLanguage language, TimelineDragTracker& tracker, Actions actions,
                         QWidget* parent = nullptr);

    void setState(const State& state);

    VeskGlassSymbolButton* playButton() const { return play_; }
    VeskGlassSymbolButton* addZoomButton() const { return addZoom_; }
    VeskGlassSymbolButton* autoClicksButton() const { return autoClicks_; }
    QLabel* timeLabel() const { return time_; }
    VideoRangeSlider* scrubSlider() const { return scrub_; }
    QWidget* trimRow() const { return trimRow_; }
    VideoRangeSlider* trimStartSlider() const { return trimStart_; }
    VideoRangeSlider* trimEndSlider() const { return trimEnd_; }
    QLabel* trimStartText() const { return trimStartText_; }
    QLabel* trimEndText() const { return trimEndText_; }
    const std::vector<VeskGlassButton*>& speedButtons() const { return speeds_; }
    TimelineTrack* track() const { return track_; }

private:
    Actions actions_;
    VeskLanguage language_;
    // The last snapshot received. The card's own edits start from a copy of its config and leave
    // it unchanged.
    State state_;
    // The widget pointers have no initial value; the constructor sets them all before its first
    // setState. Qt's parent tree deletes the widgets.
    VeskGlassSymbolButton* play_;
    QLabel* time_;
    VideoRangeSlider* scrub_;
    VeskGlassSymbolButton* addZoom_;
    VeskGlassSymbolButton* autoClicks_;
    QWidget* trimRow_;
    VideoRangeSlider* trimStart_;
    VideoRangeSlider* trimEnd_;
    QLabel* trimStartText_;
    QLabel* trimEndText_;
    // Index i belongs to kPlaybackSpeeds[i].
    std::vector<VeskGlassButton*> speeds_;
    TimelineTrack* track_;
};
