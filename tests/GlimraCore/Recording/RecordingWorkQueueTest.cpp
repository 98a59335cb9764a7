#include "GlimraCore/Recording/RecordingWorkQueue.hpp"

#include <gtest/gtest.h>

using namespace glimra::recording;

namespace {

TEST(RecordingWorkQueue, BoundsFramesAndAudioButNeverControlSteps) {
    RecordingWorkQueue queue(2, 1);
    EXPECT_TRUE(queue.pushFrame({QImage(), 1.0}));
    EXPECT_TRUE(queue.pushAudio({}));
    EXPECT_FALSE(queue.pushAudio({}));
    EXPECT_TRUE(queue.hasRoomForFrame());
    EXPECT_TRUE(queue.pushFrame({QImage(), 2.0}));
    EXPECT_FALSE(queue.hasRoomForFrame());
    EXPECT_FALSE(queue.pushFrame({QImage(), 3.0})); // full: refused, never waits
    queue.pushControl(PauseItem{true, 4.0});        // control always goes in

    EXPECT_EQ(std::get<FrameItem>(queue.pop()).time, 1.0);
    EXPECT_TRUE(std::holds_alternative<AudioItem>(queue.pop()));
    EXPECT_TRUE(queue.pushFrame({QImage(), 5.0})); // room again once one is taken
    EXPECT_TRUE(queue.pushAudio({}));
    EXPECT_EQ(std::get<FrameItem>(queue.pop()).time, 2.0);
    EXPECT_TRUE(std::get<PauseItem>(queue.pop()).paused);
    EXPECT_EQ(std::get<FrameItem>(queue.pop()).time, 5.0);
}

TEST(RecordingFramePool, ReusesOnlyBuffersNobodyElseHolds) {
    RecordingFramePool pool(QSize(8, 8), 1);
    QImage first = pool.take();
    const uchar* firstBits = first.constBits();
    const QImage preview = first; // a receiver keeps a copy
    pool.giveBack(std::move(first));
    QImage second = pool.take();
    EXPECT_NE(second.constBits(), firstBits);
    EXPECT_EQ(preview.constBits(), firstBits);

    const uchar* secondBits = second.constBits();
    pool.giveBack(std::move(second));
    pool.giveBack(QImage(QSize(8, 8), QImage::Format_RGBA8888_Premultiplied)); // beyond what it keeps
    pool.giveBack(QImage(QSize(4, 4), QImage::Format_RGBA8888_Premultiplied)); // wrong size
    EXPECT_EQ(pool.take().constBits(), secondBits);
    EXPECT_EQ(pool.take().size(), QSize(8, 8));
}

} // namespace

// Released buffers go back to the system at once: those it keeps now, one
// still out with a frame when that frame lets go. Nothing is kept afterwards.
TEST(RecordingFramePool, ReleaseFreesKeptBuffersNowAndHeldOnesOnReturn) {
    const std::size_t before = RecordingFramePool::buffersAlive();
    {
        RecordingFramePool pool(QSize(64, 64), 4);
        pool.prefill(3);
        EXPECT_EQ(RecordingFramePool::buffersAlive(), before + 3);
        QImage held = pool.take();
        held.fill(Qt::red);
        pool.release();
        EXPECT_EQ(RecordingFramePool::buffersAlive(), before + 1);
        EXPECT_EQ(held.pixelColor(1, 1), QColor(Qt::red));
        pool.giveBack(std::move(held));
        EXPECT_EQ(RecordingFramePool::buffersAlive(), before);
        pool.giveBack(pool.take());
        pool.warmInBackground(4);
        EXPECT_EQ(RecordingFramePool::buffersAlive(), before);
    }
    EXPECT_EQ(RecordingFramePool::buffersAlive(), before);
}
