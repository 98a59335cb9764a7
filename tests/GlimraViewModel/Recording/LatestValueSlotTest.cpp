/*
 * Checks a slot that hands the newest stored value to a callback through the event loop. Storing
 * does not run the callback; processing events does, once for a whole burst, even one from another
 * thread. Closing or destroying the slot drops a value still waiting.
 */
#include <memory>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

#include "GlimraViewModel/Recording/LatestValueSlot.hpp"

namespace {

TEST(LatestValueSlot, ABurstFromAnotherThreadIsAppliedOnceWithTheNewest) {
    std::vector<int> applied;
    auto slot = std::make_shared<LatestValueSlot<QImage>>([&](QImage frame) { applied.push_back(frame.width()); });
    // The GUI thread is busy (not running its loop) while the frames arrive.
    std::thread engine([&] {
        for (int i = 1; i <= 1000; ++i) {
            QImage frame(i, 2, QImage::Format_RGBA8888_Premultiplied);
            frame.fill(Qt::black);
            slot->store(frame);
        }
    });
    // Joined first, so all 1000 frames are stored before the event loop runs. The width numbers
    // the frames, so 1000 means the last one.
    engine.join();
    EXPECT_TRUE(applied.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(applied, std::vector<int>{1000});

    slot->store(QImage(7, 7, QImage::Format_RGBA8888_Premultiplied));
    QCoreApplication::processEvents();
    EXPECT_EQ(applied, (std::vector<int>{1000, 7}));
}

TEST(LatestValueSlot, NothingIsAppliedAfterCloseOrOnceTheSlotIsGone) {
    int applied = 0;
    auto slot = std::make_shared<LatestValueSlot<float>>([&](float) { ++applied; });
    slot->store(0.5f);
    slot->close();
    slot->store(0.7f);
    QCoreApplication::processEvents();
    EXPECT_EQ(applied, 0);

    auto dropped = std::make_shared<LatestValueSlot<float>>([&](float) { ++applied; });
    dropped->store(0.5f);
    dropped.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(applied, 0);
}

} // namespace
