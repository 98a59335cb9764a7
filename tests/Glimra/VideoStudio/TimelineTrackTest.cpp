// The timeline track driven by mouse events: taps, pill drags, a lost grab
// mid-drag and background scrubs, with the calls it makes recorded.

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "Glimra/VideoStudio/TimelineTrack.hpp"

namespace {

// Sends mouse events straight to the track and records the calls it makes back through its
// actions. SetUp plays the part of the view model: a move is written into the track's state, so
// later events meet the pill at its new place. The tracker is shared with the track, which lets
// the tests see when a drag origin is held and when it is dropped. On this track 20 points are one
// second.
class TimelineTrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        TimelineTrack::Actions actions;
        actions.seek = [this](double t) { seeks.push_back(t); };
        actions.select = [this](const QUuid& id) { selections.push_back(id); };
        actions.moveKeyframe = [this](const QUuid& id, double t) {
            moves.emplace_back(id, t);
            // The view model republishes the moved keyframe.
            auto state = track->state();
            for (TimelinePill& p : state.pills)
                if (p.id == id) p.startTime = t;
            // Without this the pill would stay at 10 s. The lost-grab test needs it to stand at 12
            // s when the second drag begins.
            track->setState(state);
        };
        actions.dragEnded = [this] { ++refreshes; };
        track = std::make_unique<TimelineTrack>(tracker, std::move(actions));
        track->resize(600, 40);
        TimelineTrack::State state;
        state.videoDuration = 30;
        // The second field is the start in seconds: 10 s is x 200 and 20 s is x 400.
        state.pills = {{first, 10, 2, 0.3, 2}, {second, 20, 2, 0.3, 1.5}};
        track->setState(state);
    }

    void send(QEvent::Type type, QPointF at) {
        const bool move = type == QEvent::MouseMove;
        // Follows Qt's convention: a move names no button but lists the left one as held, and a
        // release names the left button but no longer lists it as held.
        QMouseEvent event(type, at, track->mapToGlobal(at), move ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // sendEvent runs the handler before it returns, so the recorded calls can be checked at
        // once.
        QCoreApplication::sendEvent(track.get(), &event);
    }

    // Pill "first" spans x 200…256 on the 600-point, 30 s track.
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    // Declared before the track, so it is destroyed after it and outlives the widget that uses it.
    TimelineDragTracker tracker;
    std::unique_ptr<TimelineTrack> track;
    std::vector<double> seeks;
    std::vector<QUuid> selections;
    std::vector<std::pair<QUuid, double>> moves;
    int refreshes = 0;
};

TEST_F(TimelineTrackTest, ATapSelectsAndSeeksPastTheEaseIn) {
    send(QEvent::MouseButtonPress, {220, 20});
    send(QEvent::MouseMove, {221, 20.5}); // under the 2-point threshold
    send(QEvent::MouseButtonRelease, {221, 20.5});
    EXPECT_EQ(selections, std::vector<QUuid>{first});
    ASSERT_EQ(seeks.size(), 1u);
    // The target comes from the pill's start at 10 s plus 0.4, not from the pointer, which at x
    // 220 would mean 11 s.
    EXPECT_DOUBLE_EQ(seeks[0], 10.4);
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(refreshes, 0);
}

TEST_F(TimelineTrackTest, APillDragMovesFromItsOriginAndRefreshesOnce) {
    send(QEvent::MouseButtonPress, {220, 20});
    // Each move must count from the origin at 10 s. Adding the offsets of 10, 20 up to 60 points
    // to the republished start would sum to 210 points and end at 20.5 s instead of 13.
    for (int x = 230; x <= 280; x += 10) send(QEvent::MouseMove, {double(x), 20});
    EXPECT_EQ(refreshes, 0) << "no refresh while the pill moves";
    EXPECT_TRUE(tracker.origin(first));
    send(QEvent::MouseButtonRelease, {280, 20});
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().first, first);
    EXPECT_DOUBLE_EQ(moves.back().second, 13) << "60 points of 600 over 30 s: +3 s";
    EXPECT_EQ(selections, std::vector<QUuid>{first}) << "selected once, at the first movement";
    EXPECT_TRUE(seeks.empty()) << "a drag is no tap";
    EXPECT_EQ(refreshes, 1);
    // The release drops the origin, so the next drag has to take a new one.
    EXPECT_FALSE(tracker.origin(first));
}

TEST_F(TimelineTrackTest, ALostGrabEndsTheDragAndTheNextStartsFresh) {
    send(QEvent::MouseButtonPress, {220, 20});
    send(QEvent::MouseMove, {260, 20});
    ASSERT_TRUE(tracker.origin(first));
    // Stands for the grab being taken away in mid-drag, when no release event follows. The drag
    // still has to end and refresh once.
    QEvent ungrab(QEvent::UngrabMouse);
    QCoreApplication::sendEvent(track.get(), &ungrab);
    EXPECT_FALSE(tracker.origin(first)) << "no stale origin";
    EXPECT_EQ(refreshes, 1);
    // A move after the lost grab does nothing; the next drag starts from where the pill is now (12 s).
    send(QEvent::MouseMove, {300, 20});
    EXPECT_DOUBLE_EQ(moves.back().second, 12);
    // The pill now starts at 12 s, which is x 240, so x 250 hits it. Moving 20 points adds 1 s and
    // gives 13; a leftover origin of 10 s would give 11.
    send(QEvent::MouseButtonPress, {250, 20});
    send(QEvent::MouseMove, {270, 20});
    send(QEvent::MouseButtonRelease, {270, 20});
    EXPECT_DOUBLE_EQ(moves.back().second, 13);
    EXPECT_EQ(refreshes, 2);
}

TEST_F(TimelineTrackTest, TheBackgroundScrubs) {
    send(QEvent::MouseButtonPress, {100, 5});
    send(QEvent::MouseMove, {300, 5});
    send(QEvent::MouseMove, {700, 5});
    send(QEvent::MouseButtonRelease, {700, 5});
    // x 100 is 5 s and x 300 is 15 s, both clear of the pills. x 700 would be 35 s and is held at
    // the duration of 30. The release adds no further seek.
    EXPECT_EQ(seeks, (std::vector<double>{5, 15, 30}));
    EXPECT_TRUE(selections.empty());
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(refreshes, 0);
}

TEST_F(TimelineTrackTest, PaintsTheSelectedPillInTheAccent) {
    auto state = track->state();
    state.selectedID = second;
    track->setState(state);
    QImage image(track->size(), QImage::Format_ARGB32_Premultiplied);
    // The black backdrop makes the blend predictable: 48% of a red value of 255 is about 122,
    // inside the range of 90 to 160 checked below.
    image.fill(Qt::black);
    // DrawChildren alone leaves out the window background, which would otherwise cover the black
    // fill.
    track->render(&image, {}, {}, QWidget::DrawChildren);
    // Inside the selected pill, away from its text: opaque accent (#FF6B9D); the other at 48%.
    const QColor selected = image.pixelColor(403, 10);
    const QColor unselected = image.pixelColor(203, 10);
    EXPECT_GT(selected.red(), 230);
    EXPECT_NEAR(selected.green(), 0x6B, 12);
    EXPECT_LT(unselected.red(), 160);
    EXPECT_GT(unselected.red(), 90);
}

} // namespace
