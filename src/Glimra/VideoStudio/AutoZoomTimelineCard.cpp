/*
 * Builds the timeline card once and then redraws it from State snapshots. User input leaves
 * through the Actions callbacks: a trim or speed edit copies the config of the last snapshot,
 * changes one field and hands over the whole copy. The card doesn't store that copy, so the owner
 * has to send the accepted config back through setState for the other controls to follow. Playback
 * ticks and user drags can overlap, which is why setState leaves a slider alone while it is being
 * dragged.
 */
#include "Glimra/VideoStudio/AutoZoomTimelineCard.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Glimra/VideoStudio/VideoCardParts.hpp"
#include "VeskKit/Foundation/VeskByteFormatter.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Feedback/VeskGlassSymbolButton.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassButtons.hpp"

using namespace glimra::videostudio;

namespace {

// The comparison in setState is strict, so a video of exactly 0.2 s still hides the trim row.
constexpr double kMinTrimRowDurationSeconds = 0.2;
constexpr int kTrimSliderWidth = 90;

// Constructing the layout with the owner installs it there, so the owner deletes it and callers
// need not keep the pointer.
QHBoxLayout* row(QWidget* owner, int spacing) {
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The button starts without a parent; adding it to an installed layout gives it one, and with that
// an owner.
VeskGlassSymbolButton* glassButton(const char* symbol, const QString& title) {
    auto* button =
        new VeskGlassSymbolButton(VeskSymbol(symbol), title, vesk::font(VeskTextStyle::caption, QFont::Medium));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QString duration(double seconds) { return QString::fromStdString(VeskByteFormatter::formatDuration(seconds)); }

} // namespace

// The actions move into the member before the body runs, and the handlers look them up there at
// call time. Every action may be left empty, so each handler tests it first; calling an empty
// std::function would throw.
AutoZoomTimelineCard::AutoZoomTimelineCard(VeskLanguage language, TimelineDragTracker& tracker, Actions actions,
                                           QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), language_(language) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);

    auto* transport = new QWidget;
    auto* transportLayout = row(transport, 8);
    play_ = glassButton("play.fill", {});
    play_->setObjectName(QStringLiteral("play"));
    connect(play_, &QAbstractButton::clicked, this, [this] {
        if (actions_.togglePlayback) actions_.togglePlayback();
    });
    time_ = makeLabel({}, digitsFont(VeskTextStyle::caption), VeskGlassTokens::textPrimary());
    time_->setObjectName(QStringLiteral("time"));
    // Zero stands in for the duration until setState supplies the real one.
    scrub_ = new VideoRangeSlider(scrubRange(0));
    scrub_->onChange = [this](double t) {
        if (actions_.seek) actions_.seek(t);
    };
    addZoom_ = glassButton("plus.magnifyingglass", text("+ Zoom", "+ Zoom", language));
    connect(addZoom_, &QAbstractButton::clicked, this, [this] {
        if (actions_.addZoom) actions_.addZoom();
    });
    autoClicks_ = glassButton("cursorarrow.click.2", text("Auto Clicks", "Tıklamalardan", language));
    connect(autoClicks_, &QAbstractButton::clicked, this, [this] {
        if (actions_.generateFromClicks) actions_.generateFromClicks();
    });
    transportLayout->addWidget(play_);
    transportLayout->addWidget(time_);
    transportLayout->addWidget(scrub_, 1);
    transportLayout->addWidget(addZoom_);
    transportLayout->addWidget(autoClicks_);
    column->addWidget(transport);

    trimRow_ = new QWidget;
    auto* trimLayout = row(trimRow_, 12);
    // Builds one caption, slider and value label, and stores the last two through references to
    // the member pointers. Those pointers are unset before this call, so it must run before
    // onChange is assigned below. The 0 to 1 range is temporary; setState replaces it.
    const auto trimGroup = [&](const QString& title, VideoRangeSlider*& slider, QLabel*& value) {
        auto* group = new QWidget;
        auto* layout = row(group, 5);
        layout->addWidget(makeCaption(title, true));
        slider = new VideoRangeSlider({0, 1});
        slider->setFixedWidth(kTrimSliderWidth);
        slider->setTint(VeskGlassTokens::warning());
        layout->addWidget(slider);
        value = makeLabel({}, digitsFont(VeskTextStyle::caption2), VeskGlassTokens::textPrimary());
        layout->addWidget(value);
        trimLayout->addWidget(group);
    };
    trimGroup(text("Trim In", "Başlangıç", language), trimStart_, trimStartText_);
    trimGroup(text("Trim Out", "Bitiş", language), trimEnd_, trimEndText_);
    // Starts from the last snapshot so the other edit settings survive. The label is written here
    // too, so it follows the drag without waiting for the owner's next setState.
    trimStart_->onChange = [this](double value) {
        VideoEditConfig config = state_.editConfig;
        config.trimStart = value;
        trimStartText_->setText(formatValue("%.1fs", value));
        if (actions_.setEditConfig) actions_.setEditConfig(config);
    };
    // Gives trimEnd a definite value even when it was unset, which until then meant the end of the
    // video.
    trimEnd_->onChange = [this](double value) {
        VideoEditConfig config = state_.editConfig;
        config.trimEnd = value;
        trimEndText_->setText(formatValue("%.1fs", value));
        if (actions_.setEditConfig) actions_.setEditConfig(config);
    };
    trimLayout->addStretch(1);
    auto* speed = new QWidget;
    auto* speedLayout = row(speed, 4);
    speedLayout->addWidget(makeCaption(text("Speed", "Hız", language), true));
    // Buttons are appended in the order of kPlaybackSpeeds; setState relies on equal indices to
    // mark the active one. The handler captures the speed by value because it outlives the loop.
    for (const double value : kPlaybackSpeeds) {
        auto* button = new VeskGlassButton(speedTitle(value));
        connect(button, &QAbstractButton::clicked, this, [this, value] {
            VideoEditConfig config = state_.editConfig;
            config.playbackSpeed = value;
            if (actions_.setEditConfig) actions_.setEditConfig(config);
        });
        speeds_.push_back(button);
        speedLayout->addWidget(button);
    }
    trimLayout->addWidget(speed);
    column->addWidget(trimRow_);

    // The track reports to the card, which passes the call on, so the track needs the same empty
    // checks as the buttons but no knowledge of the owner.
    TimelineTrack::Actions trackActions;
    trackActions.seek = [this](double t) {
        if (actions_.seek) actions_.seek(t);
    };
    trackActions.select = [this](const QUuid& id) {
        if (actions_.select) actions_.select(id);
    };
    trackActions.moveKeyframe = [this](const QUuid& id, double t) {
        if (actions_.moveKeyframe) actions_.moveKeyframe(id, t);
    };
    trackActions.dragEnded = [this] {
        if (actions_.dragEnded) actions_.dragEnded();
    };
    track_ = new TimelineTrack(tracker, std::move(trackActions));
    column->addWidget(track_);
    // Must stay last: setState dereferences every widget created above. Run on the default state,
    // it shows the card as having no video.
    setState(state_);
}

void AutoZoomTimelineCard::setState(const State& state) {
    state_ = state;
    const double d = state.videoDuration;
    play_->setSymbol(VeskSymbol(state.isPlaying ? "pause.fill" : "play.fill"));
    play_->setEnabled(state.hasVideo);
    time_->setText(duration(state.playheadTime) + QStringLiteral(" / ") + duration(d));
    // A playhead update during a drag would pull the handle from under the pointer. Otherwise the
    // range goes in first, so the value is set against the current duration.
    if (!scrub_->isDragging()) {
        scrub_->setRange(scrubRange(d));
        scrub_->setValue(state.playheadTime);
    }
    scrub_->setEnabled(state.hasVideo);
    addZoom_->setEnabled(state.hasVideo);
    // Depends on recorded clicks rather than hasVideo, since keyframes can't be generated from an
    // empty click list.
    autoClicks_->setEnabled(!state.clickTimes.empty());

    trimRow_->setVisible(d > kMinTrimRowDurationSeconds);
    const VideoEditConfig& config = state.editConfig;
    // An unset trimEnd means the video's end: for a 10 s video without one, the slider gets 10 and
    // the label reads 10.0s.
    const double end = config.trimEnd.value_or(d);
    if (!trimStart_->isDragging()) {
        trimStart_->setRange(trimStartRange(config, d));
        trimStart_->setValue(config.trimStart);
    }
    if (!trimEnd_->isDragging()) {
        trimEnd_->setRange(trimEndRange(config, d));
        trimEnd_->setValue(end);
    }
    // The labels are written even during a drag, so they show the config the owner sent while the
    // handle stays where the user holds it.
    trimStartText_->setText(formatValue("%.1fs", config.trimStart));
    trimEndText_->setText(formatValue("%.1fs", end));
    for (std::size_t i = 0; i < speeds_.size(); ++i)
        speeds_[i]->setActive(isSpeedActive(config.playbackSpeed, kPlaybackSpeeds[i]));

    TimelineTrack::State track;
    track.videoDuration = d;
    track.trimStart = config.trimStart;
    // Passes on the configured trimEnd itself, not the fallback computed above for the slider.
    track.trimEnd = config.trimEnd;
    track.playheadTime = state.playheadTime;
    track.clickTimes = state.clickTimes;
    track.pills.reserve(state.keyframes.size());
    // The values fill the pill by position, so their order must match the pill's field order.
    for (const ZoomKeyframe& k : state.keyframes)
        track.pills.push_back({k.id, k.startTime, k.duration, k.easeInDuration, k.zoomFactor});
    track.selectedID = state.selectedID;
    // Sent on every update, with or without keyframes. This text is why the card keeps its
    // language after construction.
    track.emptyHint = text("Click preview or '+ Zoom' to add spring zoom • Drag pills to reposition",
                           "Önizlemeye veya '+ Zoom'a tıklayın • Kutu sürükleyerek zamanı ayarlayın", language_);
    track_->setState(std::move(track));
}
