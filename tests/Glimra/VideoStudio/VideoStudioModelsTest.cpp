// The plain values behind the video studio: track geometry, drag origins,
// focus mapping, slider ranges, value texts, segments and stage choice.

#include <clocale>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Glimra/VideoStudio/FocusPreviewMapping.hpp"
#include "Glimra/VideoStudio/TimelineDragTracker.hpp"
#include "Glimra/VideoStudio/TimelineTrackGeometry.hpp"
#include "Glimra/VideoStudio/VideoStudioValues.hpp"

using namespace glimra::videostudio;

namespace {

// Stands for a duration or size that isn't known. The tests with it check that ranges, texts and
// rectangles stay usable instead of passing the NaN on.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TimelineTrackInput track(double width, double duration) {
    TimelineTrackInput input;
    input.width = width;
    input.videoDuration = duration;
    return input;
}

// Each pill gets an id of its own. `easeIn` matters for the time a tap seeks to, not for the
// rectangle, so the layout tests leave it at its default.
TimelinePill pill(double start, double duration, double easeIn = 0.05) {
    return TimelinePill{QUuid::createUuid(), start, duration, easeIn, 2};
}

} // namespace

// A pill's left is start × 10, cut to the range from 0 to 600 - 56 = 544. Its width is the span
// left on the track, but at least 56. For a start of 55 that is 550 cut to 544, and the 50 points
// left to the end grow to 56.
TEST(TimelineTrackGeometry, PillsKeepTheirMinimumWidthAndStayOnTheTrack) {
    struct Case {
        double start, duration, left, width;
    };
    // 600 points over 60 s: 10 points a second.
    const Case cases[] = {
        {10, 0.5, 100, 56}, // short keyframe: minimum width
        {10, 12, 100, 120}, // long keyframe: its own span
        {58, 0.5, 544, 56}, // in the last 56 points: pinned at W - 56
        {59.9, 2, 544, 56}, // past the end: still fully visible
        {55, 10, 544, 56},  // a span past the end is cut to what is left, at least 56
        {-3, 1, 0, 56},     // before the start: at 0
    };
    for (const Case& c : cases) {
        TimelineTrackInput input = track(600, 60);
        input.pills = {pill(c.start, c.duration)};
        const QRectF r = TimelineTrackGeometry(input).pillRect(0);
        EXPECT_DOUBLE_EQ(r.left(), c.left) << c.start << " " << c.duration;
        EXPECT_DOUBLE_EQ(r.width(), c.width) << c.start << " " << c.duration;
        // The small tolerance allows for rounding when left and width are added.
        EXPECT_LE(r.right(), 600.0 + 1e-9) << c.start;
        // The pill's centre is at 6 + 12 = 18, so the track's middle lies at 20; the click markers
        // are measured from the same line.
        EXPECT_DOUBLE_EQ(r.top(), 6) << "24 high, 2 above the middle";
        EXPECT_DOUBLE_EQ(r.height(), 24);
    }
}

TEST(TimelineTrackGeometry, TrimShadesOnlyBeyondTheThreshold) {
    struct Case {
        double trimStart;
        std::optional<double> trimEnd;
        std::optional<double> startWidth, endX;
    };
    // The track has 100 points a second. A trim from 1 to 8 shades the first 100 points and all
    // from 800 on. With 6 and 4 the end is raised to 6, so both shades meet at 600. A start of 20
    // is cut to the duration of 10 and shades the whole 1000.
    const Case cases[] = {
        {0.001, 9.99, std::nullopt, std::nullopt}, // 0.0001 and 0.999: no shades
        {0, std::nullopt, std::nullopt, std::nullopt},
        {1, 8, 100.0, 800.0},
        {-2, 12, std::nullopt, std::nullopt}, // clamped to the video
        {6, 4, 600.0, 600.0},                 // an end before the start sits at the start
        {20, std::nullopt, 1000.0, std::nullopt},
    };
    for (const Case& c : cases) {
        TimelineTrackInput input = track(1000, 10);
        input.trimStart = c.trimStart;
        input.trimEnd = c.trimEnd;
        const TimelineTrackGeometry g(input);
        const auto start = g.startShade();
        // Stops the test when one side is absent and the other isn't, so the expected value can be
        // dereferenced below whenever a shade exists.
        ASSERT_EQ(start.has_value(), c.startWidth.has_value()) << c.trimStart;
        if (start) {
            EXPECT_DOUBLE_EQ(start->width(), *c.startWidth) << c.trimStart;
        }
        const auto end = g.endShade();
        ASSERT_EQ(end.has_value(), c.endX.has_value()) << c.trimStart;
        if (end) {
            EXPECT_DOUBLE_EQ(end->left(), *c.endX);
            EXPECT_DOUBLE_EQ(end->right(), 1000);
            // The bar is read without a check of its own: where there is an end shade, there must
            // be an end bar too.
            EXPECT_DOUBLE_EQ(g.endTrimBar()->left(), *c.endX) << "the bar lies along the shade's inner edge";
        }
    }
}

TEST(TimelineTrackGeometry, PlayheadMarkersAndTimeScale) {
    struct Case {
        double duration, playhead;
        std::optional<double> left;
    };
    // The bar starts 3.5 points before its time's position and is held between 0 and 600 - 4. 15
    // of 30 s is 300 - 3.5 = 296.5; 30 s would be 596.5 and is cut to 596. A time of 99 counts as
    // the end, and a video without duration has no playhead.
    const Case cases[] = {{30, 30, 596.0}, {30, 0, 0.0}, {30, 15, 296.5}, {30, 99, 596.0}, {0, 0, std::nullopt}};
    for (const Case& c : cases) {
        TimelineTrackInput input = track(600, c.duration);
        input.playheadTime = c.playhead;
        const auto playhead = TimelineTrackGeometry(input).playheadRect();
        ASSERT_EQ(playhead.has_value(), c.left.has_value()) << c.duration;
        if (playhead) {
            EXPECT_DOUBLE_EQ(playhead->left(), *c.left) << c.playhead;
        }
    }

    // A video of 0.1 s still spreads over a 0.2 s scale; no width is below 1.
    const TimelineTrackGeometry tiny(track(0, 0.1));
    EXPECT_DOUBLE_EQ(tiny.timeScale(), 0.2);
    EXPECT_DOUBLE_EQ(tiny.width(), 1);
    // An unknown duration falls back to the smallest scale, so dividing by it can't turn positions
    // into NaN.
    EXPECT_DOUBLE_EQ(TimelineTrackGeometry(track(600, kNaN)).timeScale(), 0.2);

    TimelineTrackInput clicks = track(600, 60);
    // A marker starts 2 points before its click and is held between 2 and 594. The click at 30 s
    // gives 300 - 2 = 298; the one at 0 would start at -2 and moves to 2, and the one at 60 would
    // start at 598 and moves to 594.
    clicks.clickTimes = {0, 30, 60};
    const auto markers = TimelineTrackGeometry(clicks).clickMarkers();
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_DOUBLE_EQ(markers[0].left(), 2);
    EXPECT_DOUBLE_EQ(markers[1].left(), 298);
    EXPECT_DOUBLE_EQ(markers[2].left(), 594);
    EXPECT_DOUBLE_EQ(markers[1].center().y(), 35) << "15 below the middle";
}

TEST(TimelineTrackGeometry, PressesFindTheTopmostPillAndTimes) {
    TimelineTrackInput input = track(600, 60);
    // On the track these cover x from 100 to 156, 110 to 166 and 400 to 500; the first two are
    // widened to the minimum of 56 and overlap. x = 115 hits both and gives the later one, while
    // 105 hits the first alone.
    input.pills = {pill(10, 4, 0.3), pill(11, 4), pill(40, 10, 2)};
    const TimelineTrackGeometry g(input);
    EXPECT_EQ(g.pillAt({115, 20}), 1u) << "the later pill lies above";
    EXPECT_EQ(g.pillAt({105, 20}), 0u);
    EXPECT_EQ(g.pillAt({105, 2}), std::nullopt) << "above the pills";
    EXPECT_EQ(g.pillAt({300, 20}), std::nullopt);
    EXPECT_DOUBLE_EQ(g.scrubTime(300), 30);
    // Positions outside the track clamp to the video's start and end, so a scrub dragged past the
    // edge stays at a valid time.
    EXPECT_DOUBLE_EQ(g.scrubTime(-20), 0);
    EXPECT_DOUBLE_EQ(g.scrubTime(900), 60);
    // 10 + 0.3 + 0.1: a tap seeks to just after the zoom has eased in, where its full effect can
    // be seen.
    EXPECT_DOUBLE_EQ(g.tapSeekTime(0), 10.4) << "start + ease-in + 0.1";
    EXPECT_DOUBLE_EQ(g.tapSeekTime(2), 42.1);
    TimelineTrackInput shortOne = track(600, 60);
    // Start + ease-in + 0.1 would be 6.1, past this keyframe's end at 5.4. The offset is capped at
    // 0.45 × 0.4 = 0.18, which keeps the time inside the keyframe.
    shortOne.pills = {pill(5, 0.4, 1)};
    EXPECT_DOUBLE_EQ(TimelineTrackGeometry(shortOne).tapSeekTime(0), 5.18) << "at most 45% of the duration";
}

// The tracker stores the start time at the first movement and adds the whole distance to it on
// each event. The result then depends on where the pointer is and not on how many events brought
// it there.
TEST(TimelineDragTracker, MovesFromTheOriginWhateverTheEventCount) {
    const QUuid id = QUuid::createUuid();
    for (const int events : {1, 3, 60}) {
        TimelineDragTracker tracker;
        double start = 5; // the view model republishes each move
        bool firstSeen = false;
        for (int i = 1; i <= events; ++i) {
            // The distance passed is the total since the press. 60 of 600 points over 30 s is 3 s,
            // so the pill goes from 5 to 8. Adding to the republished start instead would give 5 +
            // 1 + 2 + 3 = 11 with three events.
            const auto move = tracker.dragChanged(id, start, 60.0 * i / events, 600, 30);
            EXPECT_EQ(move.isFirstMovement, i == 1) << events;
            firstSeen = firstSeen || move.isFirstMovement;
            start = move.startTime;
        }
        EXPECT_TRUE(firstSeen);
        EXPECT_DOUBLE_EQ(start, 8) << events << " events";
        // Ending the drag forgets the origin. If it stayed, the next drag of this keyframe would
        // jump back to the old start.
        tracker.dragEnded(id);
        EXPECT_FALSE(tracker.origin(id));
        EXPECT_FALSE(tracker.isDragging());
    }
}

TEST(TimelineDragTracker, OriginsAreKeptPerKeyframeUntilTheirDragEnds) {
    TimelineDragTracker tracker;
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    // Fixes a's origin at 2. The track has 10 points a second, so b's move of -10 takes it from 7
    // to 6, and a's later move of 20 gives 2 + 2 = 4 although its start is passed as 0.
    tracker.dragChanged(a, 2, 10, 100, 10);
    EXPECT_DOUBLE_EQ(tracker.dragChanged(b, 7, -10, 100, 10).startTime, 6);
    // The view model clamped a's move: the origin still rules.
    EXPECT_DOUBLE_EQ(tracker.dragChanged(a, 0, 20, 100, 10).startTime, 4);
    // Only a is released: b's origin stays 7. When a moves again, it begins a new drag with the
    // start passed then, 1, and the width of 0 taken as 1 gives 1 + 10 = 11.
    tracker.dragEnded(a);
    EXPECT_FALSE(tracker.origin(a));
    EXPECT_EQ(tracker.origin(b), 7);
    // A zero-width track counts as 1 point.
    EXPECT_DOUBLE_EQ(tracker.dragChanged(a, 1, 1, 0, 10).startTime, 11);
}

TEST(FocusPreviewMapping, LetterboxedClicksClampToTheFrame) {
    // A 16:9 frame in a square: 100-point bands above and below.
    const QRectF image = fittedImageRect({1600, 900}, {400, 400});
    // The height is 400 × 900 / 1600 = 225, which leaves 87.5 points above and below the frame.
    EXPECT_EQ(image, QRectF(0, 87.5, 400, 225));
    struct Case {
        QPointF click;
        GlimraPoint focus;
    };
    // Each axis is clamped by itself: (100, 10) keeps x = 0.25 and gets y = 0, and (500, 390) is
    // outside on both and becomes the bottom right corner.
    const Case cases[] = {
        {{200, 200}, {0.5, 0.5}}, {{400, 312.5}, {1, 1}}, {{0, 87.5}, {0, 0}},
        {{100, 10}, {0.25, 0}},   {{500, 390}, {1, 1}},   {{-5, 200}, {0, 0.5}},
    };
    for (const Case& c : cases) {
        const auto focus = focusPointForClick(image, c.click);
        ASSERT_TRUE(focus) << c.click.x() << "," << c.click.y();
        EXPECT_DOUBLE_EQ(focus->x, c.focus.x) << c.click.x() << "," << c.click.y();
        EXPECT_DOUBLE_EQ(focus->y, c.focus.y) << c.click.x() << "," << c.click.y();
    }
    // The way back from a focus point to the view: y = 87.5 + 1 × 225 = 312.5, so the marker lies
    // where a click would give the same point.
    EXPECT_EQ(focusMarkerCentre(image, {0.5, 1}), QPointF(200, 312.5));
    // Pillarbox: a portrait frame in a wide space.
    EXPECT_EQ(fittedImageRect({100, 200}, {400, 100}), QRectF(175, 0, 50, 100));
}

// A zero, negative or NaN side gives a null rectangle, and a null rectangle gives no focus point.
// Callers can chain the two functions without checking sizes first, and no division by zero
// results.
TEST(FocusPreviewMapping, EmptySizesGiveNoFocus) {
    using Sizes = std::pair<QSizeF, QSizeF>;
    for (const auto& [image, space] : {Sizes{{0, 100}, {400, 300}}, Sizes{{100, 100}, {0, 300}},
                                       Sizes{{100, -1}, {400, 300}}, Sizes{{kNaN, 5}, {400, 300}}}) {
        const QRectF r = fittedImageRect(image, space);
        EXPECT_TRUE(r.isNull()) << image.width() << "x" << image.height();
        EXPECT_FALSE(focusPointForClick(r, {10, 10}));
    }
    EXPECT_FALSE(focusPointForClick(QRectF(0, 0, 1, 50), {0, 0})) << "a rectangle of one point takes no clicks";
}

// The start range ends at the duration - 0.2, but not below 0.2. The length range ends at the
// duration held between 1 and 12: 0.5 gives 1, 5 gives 5 and 30 gives 12. With NaN the start takes
// its lower limit and the length its upper one.
TEST(KeyframeSliderRanges, FollowTheDurationIgnoringNaN) {
    struct Case {
        double duration;
        SliderRange start, length;
    };
    const Case cases[] = {
        {0, {0, 0.2}, {0.4, 1}},     {0.5, {0, 0.3}, {0.4, 1}}, {30, {0, 29.8}, {0.4, 12}},
        {kNaN, {0, 0.2}, {0.4, 12}}, {5, {0, 4.8}, {0.4, 5}},
    };
    for (const Case& c : cases) {
        const SliderRange start = keyframeStartRange(c.duration), length = keyframeDurationRange(c.duration);
        EXPECT_DOUBLE_EQ(start.minimum, c.start.minimum) << c.duration;
        EXPECT_DOUBLE_EQ(start.maximum, c.start.maximum) << c.duration;
        EXPECT_DOUBLE_EQ(length.minimum, c.length.minimum) << c.duration;
        EXPECT_DOUBLE_EQ(length.maximum, c.length.maximum) << c.duration;
    }
}

TEST(TimelineSliderRanges, TrimAndScrubRanges) {
    VideoEditConfig config;
    // An empty video still gets a range of 0.1, so the slider has some width to divide by.
    EXPECT_EQ(scrubRange(0), (SliderRange{0, 0.1}));
    EXPECT_EQ(scrubRange(12), (SliderRange{0, 12}));
    EXPECT_DOUBLE_EQ(trimStartRange(config, 10).maximum, 9.9) << "trim end absent: the duration";
    config.trimEnd = 4;
    // The start must stay 0.1 before the end: 4 - 0.1 = 3.9.
    EXPECT_DOUBLE_EQ(trimStartRange(config, 10).maximum, 3.9);
    config.trimEnd = 0.1;
    // Here 0.1 - 0.1 would leave an empty range, so the maximum is held at 0.05.
    EXPECT_DOUBLE_EQ(trimStartRange(config, 10).maximum, 0.05);
    config.trimStart = 2;
    EXPECT_EQ(trimEndRange(config, 10), (SliderRange{2.1, 10}));
    // A start past the video would put the minimum at 20.1. It is cut to the duration, 10, and the
    // maximum may not fall below it.
    config.trimStart = 20;
    const SliderRange pastEnd = trimEndRange(config, 10);
    EXPECT_DOUBLE_EQ(pastEnd.minimum, 10);
    EXPECT_GE(pastEnd.maximum, pastEnd.minimum);
    const SliderRange unknown = trimEndRange(config, kNaN);
    EXPECT_GE(unknown.maximum, unknown.minimum) << "never an inverted range";
}

// The C library's number formatting uses the locale's decimal sign, which is a comma in Turkish.
// The texts must show a point in either case.
TEST(VideoValueTexts, FormatWithAPointInEveryLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied into a string, because later `setlocale` calls may overwrite the buffer that the
    // pointer refers to.
    const std::string saved = previous ? previous : "C";
    for (const char* locale : {"C", "tr_TR.UTF-8"}) {
        std::setlocale(LC_ALL, locale);
        EXPECT_EQ(speedTitle(1.5), QStringLiteral("1.5×")) << locale;
        EXPECT_EQ(speedTitle(0.75), QStringLiteral("0.75×")) << locale;
        EXPECT_EQ(speedTitle(1), QStringLiteral("1×")) << locale;
        EXPECT_EQ(formatValue("%.2f×", 4), QStringLiteral("4.00×")) << locale;
        EXPECT_EQ(formatValue("%.2fs", 1.25), QStringLiteral("1.25s")) << locale;
        EXPECT_EQ(formatValue("%.0f", 180.4), QStringLiteral("180")) << locale;
        // The value is rounded, not cut: 9.96 becomes 10.0, unlike the export percentage, which
        // truncates.
        EXPECT_EQ(formatValue("%.1fs", 9.96), QStringLiteral("10.0s")) << locale;
    }
    // The locale belongs to the whole process, so it is put back for the tests that run
    // afterwards.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(VideoValueTexts, ExportPercentTruncatesAndSurvivesNonNumbers) {
    struct Case {
        double progress;
        const char* text;
    };
    // Truncating keeps 100% for an export that has reached 1.0, as 0.999 still reads 99%. Infinity
    // counts as no number and gives 0%, whereas a finite 7 is clamped to 100%.
    const Case cases[] = {{0.424, "42%"},   {0.999, "99%"},    {1.0, "100%"}, {0, "0%"},  {kNaN, "0%"},
                          {INFINITY, "0%"}, {-INFINITY, "0%"}, {-0.3, "0%"},  {7, "100%"}};
    for (const Case& c : cases) EXPECT_EQ(exportPercentText(c.progress), QString::fromUtf8(c.text)) << c.progress;
}

// An exact match is required. A value between two segments, such as 2560, gives an empty optional,
// so the picker doesn't claim a setting that isn't in force.
TEST(VideoSegments, ValuesOutsideTheSegmentsSelectNothing) {
    EXPECT_EQ(segmentIndex(kFPSSegments, 30), 0);
    EXPECT_EQ(segmentIndex(kFPSSegments, 60), 1);
    EXPECT_EQ(segmentIndex(kFPSSegments, 15), std::nullopt);
    EXPECT_EQ(segmentIndex(kCountdownSegments, 0), 0);
    EXPECT_EQ(segmentIndex(kCountdownSegments, 10), std::nullopt);
    EXPECT_EQ(segmentIndex(kMaxDimensionSegments, 1920), 1);
    EXPECT_EQ(segmentIndex(kMaxDimensionSegments, 2560), std::nullopt);
    EXPECT_EQ(codecSegmentIndex(VideoExportCodec::hevc), 1);
}

TEST(PlaybackSpeeds, ActiveWithinFiveHundredths) {
    struct Case {
        double current;
        std::optional<double> active;
    };
    // 1.02 is 0.02 away from 1 and counts as 1; 1.06 is 0.06 away and matches nothing. A NaN speed
    // leaves no button active.
    for (const Case& c : {Case{1.02, 1.0}, Case{1.06, std::nullopt}, Case{0.75, 0.75}, Case{2.04, 2.0},
                          Case{1.375, std::nullopt}, Case{kNaN, std::nullopt}}) {
        std::optional<double> found;
        // Goes through all speeds instead of stopping at the first hit, which proves that the
        // tolerance never makes two of the offered speeds active for these values.
        for (const double speed : kPlaybackSpeeds)
            if (isSpeedActive(c.current, speed)) {
                EXPECT_FALSE(found) << "two active speeds for " << c.current;
                found = speed;
            }
        EXPECT_EQ(found, c.active) << c.current;
    }
}

TEST(PreviewStage, StatesAreTestedInOrder) {
    using C = StageContent;
    struct Case {
        StageInput input;
        C expected;
    };
    // The fields are, in order: recording, live frame, loaded video, playing, player, still frame.
    // The first row sets them all, and the live frame wins. A still is used when there is no
    // player to show, and a loaded video with neither gets the spinner.
    const Case cases[] = {
        {{true, true, true, true, true, true}, C::liveFrame},
        {{true, false, false, false, false, false}, C::placeholder}, // recording before its first frame
        {{true, false, true, false, false, true}, C::stillFrame},    // ...over a loaded video
        {{false, true, false, false, false, false}, C::placeholder}, // a stale live frame after the recording
        {{false, false, true, true, true, true}, C::player},
        {{false, false, true, true, false, true}, C::stillFrame}, // playing without a player
        {{false, false, true, true, false, false}, C::spinner},
        {{false, false, true, false, true, false}, C::spinner},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(stageContent(cases[i].input), cases[i].expected) << i;
}

TEST(PreviewStage, NoSecondRecordingStarts) {
    // The first argument tells whether a recording runs, the second whether a countdown does.
    // Either one blocks a full screen recording, while the area button is blocked by the countdown
    // alone.
    EXPECT_TRUE(canRecordFullScreen(false, false));
    EXPECT_FALSE(canRecordFullScreen(false, true)) << "during the countdown";
    EXPECT_FALSE(canRecordFullScreen(true, false));
    EXPECT_TRUE(canRecordArea(false)) << "also while recording: it stops the recording";
    EXPECT_FALSE(canRecordArea(true));
}

TEST(SelectedKeyframe, EditsTheFirstWithTheIdAndNothingOnceItIsGone) {
    const QUuid shared = QUuid::createUuid(), other = QUuid::createUuid();
    ZoomKeyframe a, b, c;
    a.id = other;
    b.id = shared;
    // Two keyframes share an id, so the lookup must settle on one: the first in the list, at index
    // 1. The edit below must hit the same one and leave the third as it was.
    c.id = shared;
    const std::vector<ZoomKeyframe> list{a, b, c};
    EXPECT_EQ(selectedKeyframeIndex(list, shared), 1u);
    EXPECT_EQ(selectedKeyframeIndex(list, std::nullopt), std::nullopt);
    EXPECT_EQ(selectedKeyframeIndex(list, QUuid::createUuid()), std::nullopt);
    // The list is const and the result is an edited copy, so the caller decides whether to store
    // it.
    const auto edited = editSelectedKeyframe(list, shared, [](ZoomKeyframe& k) { k.zoomFactor = 3; });
    ASSERT_TRUE(edited);
    EXPECT_EQ((*edited)[1].zoomFactor, 3);
    EXPECT_EQ((*edited)[2].zoomFactor, c.zoomFactor);
    EXPECT_EQ((*edited)[0], a);
    // The list holds no keyframe with this id any more. The empty result tells the caller that
    // there is nothing to write, so a late edit from the card can't land on another keyframe.
    EXPECT_FALSE(editSelectedKeyframe({a}, shared, [](ZoomKeyframe& k) { k.zoomFactor = 3; }));
}
