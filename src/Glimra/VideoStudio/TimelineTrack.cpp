/*
 * Turns mouse input on the track into seek, select and move requests, and paints the latest state.
 * The mouse handlers step gesture_ from press to scrub, tap or drag and report through actions_,
 * each of which may be left empty. They never edit state_: a moved pill shows in its new place
 * once the owner passes a fresh state to setState. Hit testing, dragging and painting all build
 * their geometry from that same state_, so what is drawn and what can be pressed agree.
 */
#include "Glimra/VideoStudio/TimelineTrack.hpp"

#include <algorithm>

#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "Glimra/VideoStudio/VideoCardParts.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

namespace {

constexpr double kCornerRadius = 8;
constexpr double kPillCornerRadius = 7;
// Straight-line distance from the press, so a purely vertical wobble of 2 pixels also starts a
// drag, with no change in time.
constexpr double kDragThresholdPixels = 2;
constexpr double kBackgroundOpacity = 0.28;
constexpr double kShadeOpacity = 0.55;
constexpr double kMarkerOpacity = 0.85;
constexpr double kUnselectedPillOpacity = 0.48;
constexpr double kSelectedBorderOpacity = 0.92;
constexpr double kUnselectedBorderOpacity = 0.35;
constexpr int kPillSymbolPixels = 10;
constexpr qreal kPillTextPoints = 11;
// Equals the width of the playhead rectangle in the geometry. The knob is drawn from that
// rectangle's left and the line from its centre, so the two would drift apart if one width changed
// alone.
constexpr double kPlayheadKnob = 7;
constexpr double kPlayheadLineWidth = 2;

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(alpha);
    return colour;
}

} // namespace

// The tracker is held by reference and must outlive this widget.
TimelineTrack::TimelineTrack(TimelineDragTracker& tracker, Actions actions, QWidget* parent)
    : QWidget(parent), tracker_(tracker), actions_(std::move(actions)) {
    setFixedHeight(static_cast<int>(TimelineTrackGeometry::kHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(false);
}

// Replaces the whole snapshot but leaves gesture_, pressedPill_ and pressPosition_ alone, so a
// drag carries on while its own moves come back as new states.
void TimelineTrack::setState(State state) {
    state_ = std::move(state);
    update();
}

// Built anew on each call from the current width and state, so a resize or a new state needs no
// cache to be cleared.
TimelineTrackGeometry TimelineTrack::geometry() const {
    return TimelineTrackGeometry({double(width()), state_.videoDuration, state_.trimStart, state_.trimEnd,
                                  state_.playheadTime, state_.clickTimes, state_.pills});
}

bool TimelineTrack::event(QEvent* event) {
    if (event->type() == QEvent::UngrabMouse) {
        // After an ordinary release gesture_ is already none, so the drag is not ended a second
        // time here.
        if (gesture_ == Gesture::pillDrag) endPillDrag();
        gesture_ = Gesture::none;
    }
    return QWidget::event(event);
}

void TimelineTrack::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const TimelineTrackGeometry g = geometry();
    pressPosition_ = event->position();
    // Pills are tested before the background, so a press on one does not seek. Nothing is reported
    // yet, because the press may still turn out to be a tap or a drag.
    if (const auto index = g.pillAt(pressPosition_)) {
        gesture_ = Gesture::pillPress;
        // The id is kept rather than the index, since setState may reorder or remove pills before
        // the release.
        pressedPill_ = state_.pills[*index].id;
        return;
    }
    gesture_ = Gesture::scrub;
    if (actions_.seek) actions_.seek(g.scrubTime(pressPosition_.x()));
}

void TimelineTrack::mouseMoveEvent(QMouseEvent* event) {
    switch (gesture_) {
    case Gesture::none: return;
    case Gesture::scrub:
        if (actions_.seek) actions_.seek(geometry().scrubTime(event->position().x()));
        return;
    case Gesture::pillPress:
        // Checked only until the drag begins; after that, moving back to the press point still
        // moves the pill.
        if (QLineF(pressPosition_, event->position()).length() < kDragThresholdPixels) return;
        gesture_ = Gesture::pillDrag;
        movePill(event->position());
        return;
    case Gesture::pillDrag: movePill(event->position()); return;
    }
}

void TimelineTrack::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The gesture is cleared before any callback runs, so code called from here sees
    // isDraggingPill() as false.
    const Gesture ended = gesture_;
    gesture_ = Gesture::none;
    switch (ended) {
    case Gesture::none:
    case Gesture::scrub: return;
    case Gesture::pillDrag: endPillDrag(); return;
    case Gesture::pillPress: break;
    }
    const auto& pills = state_.pills;
    const auto found =
        std::find_if(pills.begin(), pills.end(), [&](const TimelinePill& p) { return p.id == pressedPill_; });
    // The pill may have been removed between press and release; the tap is then dropped.
    if (found == pills.end()) return;
    if (actions_.select) actions_.select(pressedPill_);
    if (actions_.seek) actions_.seek(geometry().tapSeekTime(static_cast<std::size_t>(found - pills.begin())));
}

// Looks the pressed pill up by id and does nothing if it has gone. The distance is measured from
// the press and not from the last event: pressed at x 100 and now at 140, a 400-pixel track of 20
// s gives 2 s after the origin.
void TimelineTrack::movePill(QPointF position) {
    const auto& pills = state_.pills;
    const auto found =
        std::find_if(pills.begin(), pills.end(), [&](const TimelinePill& p) { return p.id == pressedPill_; });
    if (found == pills.end()) return;
    const TimelineTrackGeometry g = geometry();
    const auto move = tracker_.dragChanged(pressedPill_, found->startTime, position.x() - pressPosition_.x(), g.width(),
                                           g.timeScale());
    // Selection is reported ahead of the first move, so the owner knows the keyframe as selected
    // when its time changes.
    if (move.isFirstMovement && actions_.select) actions_.select(pressedPill_);
    if (actions_.moveKeyframe) actions_.moveKeyframe(pressedPill_, move.startTime);
}

// Shared by the release and the lost grab. The origin is dropped before the callback, so the next
// drag of this pill starts from wherever it now stands.
void TimelineTrack::endPillDrag() {
    gesture_ = Gesture::none;
    tracker_.dragEnded(pressedPill_);
    if (actions_.dragEnded) actions_.dragEnded();
}

// Paints from back to front: background, shades, markers, hint, pills, playhead. The rounded clip
// stays set throughout, so whatever reaches past the track's edge is cut off.
void TimelineTrack::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TimelineTrackGeometry g = geometry();
    const QRectF bounds(0, 0, g.width(), TimelineTrackGeometry::kHeight);
    QPainterPath clip;
    clip.addRoundedRect(bounds, kCornerRadius, kCornerRadius);
    p.setClipPath(clip);

    p.fillPath(clip, QColor(0, 0, 0, int(255 * kBackgroundOpacity)));
    p.setPen(QPen(VeskGlassTokens::borderSubtle(), 1));
    // Half a pixel inwards keeps the whole 1-pixel stroke inside the bounds, where the clip would
    // otherwise cut its outer half.
    p.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5, kCornerRadius - 0.5);

    const QColor shade(0, 0, 0, int(255 * kShadeOpacity));
    if (const auto r = g.startShade()) p.fillRect(*r, shade);
    if (const auto r = g.startTrimBar()) p.fillRect(*r, VeskGlassTokens::warning());
    if (const auto r = g.endShade()) p.fillRect(*r, shade);
    if (const auto r = g.endTrimBar()) p.fillRect(*r, VeskGlassTokens::warning());

    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(VeskGlassTokens::warning(), kMarkerOpacity));
    for (const QRectF& marker : g.clickMarkers()) p.drawEllipse(marker);

    if (state_.pills.empty() && !state_.emptyHint.isEmpty()) {
        p.setFont(vesk::font(VeskTextStyle::caption2));
        p.setPen(VeskGlassTokens::textMuted());
        p.drawText(bounds, Qt::AlignCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(state_.emptyHint, Qt::ElideRight, int(bounds.width()) - 8));
    }

    const QColor accent = glimra::videostudio::accentColor();
    QFont pillFont = glimra::videostudio::digitsFont(VeskTextStyle::caption, QFont::DemiBold);
    // Setting a pixel size replaces the point size that came with the text style.
    pillFont.setPixelSize(int(kPillTextPoints));
    const QPixmap glass = VeskIconRegistry::shared().pixmap(VeskSymbol("magnifyingglass"), kPillSymbolPixels,
                                                            devicePixelRatioF(), Qt::white);
    // Index order puts later pills on top, which is the order pillAt relies on when it searches
    // from the end.
    for (std::size_t i = 0; i < state_.pills.size(); ++i) {
        const TimelinePill& pill = state_.pills[i];
        const bool selected = state_.selectedID && *state_.selectedID == pill.id;
        const QRectF r = g.pillRect(i);
        QPainterPath shape;
        shape.addRoundedRect(r, kPillCornerRadius, kPillCornerRadius);
        p.fillPath(shape, selected ? accent : withAlpha(accent, kUnselectedPillOpacity));
        p.setPen(QPen(withAlpha(Qt::white, selected ? kSelectedBorderOpacity : kUnselectedBorderOpacity), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kPillCornerRadius - 0.5, kPillCornerRadius - 0.5);
        const QString zoom = glimra::videostudio::formatValue("%.1f×", pill.zoomFactor);
        p.setFont(pillFont);
        const double textWidth = p.fontMetrics().horizontalAdvance(zoom);
        // Symbol, a 4-pixel gap and text are centred as one block: with text 24 pixels wide the
        // block is 38, so it starts 19 left of the pill's centre.
        const double contentWidth = kPillSymbolPixels + 4 + textWidth;
        const double left = r.center().x() - contentWidth / 2;
        p.drawPixmap(QPointF(left, r.center().y() - kPillSymbolPixels / 2.0), glass);
        p.setPen(Qt::white);
        p.drawText(QRectF(left + kPillSymbolPixels + 4, r.top(), textWidth + 2, r.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, zoom);
    }

    // Drawn last to stay visible over pills. Of the rectangle's 39 pixels the knob takes the top 7
    // and the line the other 32.
    if (const auto r = g.playheadRect()) {
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(QRectF(r->left(), r->top(), kPlayheadKnob, kPlayheadKnob));
        p.fillRect(QRectF(r->center().x() - kPlayheadLineWidth / 2, r->top() + kPlayheadKnob, kPlayheadLineWidth,
                          r->height() - kPlayheadKnob),
                   Qt::white);
    }
}
