#include "GlimraCore/Recording/RecordingEventLog.hpp"

#include <gtest/gtest.h>

namespace {

TEST(RecordingEventLog, TimesEventsFromTheFirstFrameWithoutPauses) {
    RecordingEventLog log;
    log.recordClick({0.5, 0.5}, 100.0); // before the first frame: the clock's zero
    log.markFirstFrame(101.0);
    log.markFirstFrame(150.0); // only the first counts
    log.recordClick({1.4, -0.2}, 103.0);
    log.setPaused(true, 104.0);
    log.recordClick({0.1, 0.1}, 105.0); // during the pause: dropped
    log.recordKeystroke("Ctrl+K", 105.5);
    EXPECT_DOUBLE_EQ(log.elapsed(106.0), 3.0);
    log.setPaused(false, 110.0);
    log.setPaused(false, 111.0); // the same state again changes nothing
    log.recordKeystroke("  Ctrl+K \n", 112.0);
    log.recordKeystroke("   ", 112.5);

    const auto clicks = log.clicks();
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_DOUBLE_EQ(clicks[0].timestamp, 0.0);
    EXPECT_DOUBLE_EQ(clicks[1].timestamp, 2.0);
    EXPECT_EQ(clicks[1].normalizedPoint, (GlimraPoint{1, 0}));
    const auto keys = log.keystrokes();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].displayLabel, "Ctrl+K");
    EXPECT_DOUBLE_EQ(keys[0].timestamp, 5.0); // 11 s since the first frame, 6 s of them paused
    EXPECT_DOUBLE_EQ(keys[0].duration, RecordingEventLog::kKeystrokeDisplaySeconds);
}

TEST(RecordingEventLog, APauseBeforeTheFirstFrameIsNotSubtracted) {
    RecordingEventLog log;
    log.setPaused(true, 10.0);
    log.markFirstFrame(20.0);
    log.setPaused(false, 21.0);
    log.recordClick({0, 0}, 23.0);
    ASSERT_EQ(log.clicks().size(), 1u);
    EXPECT_DOUBLE_EQ(log.clicks()[0].timestamp, 2.0);
}

} // namespace
