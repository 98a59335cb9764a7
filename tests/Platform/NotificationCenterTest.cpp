/*
 * Checks that a post reaches the observers of its name before it returns, and that removal takes
 * effect at once, whether it happens inside a callback or through a scoped observer's destructor.
 */
#include <gtest/gtest.h>

#include "Platform/NotificationCenter.hpp"

using platform::Notification;
using platform::NotificationCenter;

TEST(NotificationCenter, PostsSynchronouslyToObserversOfTheName) {
    NotificationCenter center;
    std::vector<int> seen;
    center.addObserver("a", [&](const Notification& n) { seen.push_back(std::any_cast<int>(n.object)); });
    center.addObserver("b", [&](const Notification&) { seen.push_back(-1); });
    center.post("a", 5);
    EXPECT_EQ(seen, std::vector<int>{5});
}

TEST(NotificationCenter, ObserversMayRemoveEachOtherDuringAPost) {
    NotificationCenter center;
    int calls = 0;
    // Captured by reference, so the first observer sees the token assigned further down, once the
    // post runs.
    NotificationCenter::Token second = 0;
    center.addObserver("n", [&](const Notification&) {
        ++calls;
        center.removeObserver(second);
    });
    second = center.addObserver("n", [&](const Notification&) { ++calls; });
    center.post("n");
    // Removes the same token a second time, which must do no harm. The first observer alone
    // counts, once per post.
    center.post("n");
    EXPECT_EQ(calls, 2) << "the removed observer is never called";
}

TEST(NotificationCenter, ScopedObserverUnregistersOnDestruction) {
    NotificationCenter center;
    int calls = 0;
    {
        platform::ScopedObserver scoped(center, "n", [&](const Notification&) { ++calls; });
        center.post("n");
    }
    center.post("n");
    EXPECT_EQ(calls, 1);
}
