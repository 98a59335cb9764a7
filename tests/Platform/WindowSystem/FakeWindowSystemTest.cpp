// The fake keeps the contracts the X11 backend is tested for, so view-model
// tests that use it see the same rules.

#include "support/fakes/FakeWindowSystem.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace {

// Each initialiser lists window, pid, instance and class. Pid 100 equals ownPid, so window 9 is
// neither reported nor remembered as the last application, and the repeat of window 1 after it is
// no change.
TEST(FakeWindowSystem, ReportsOtherApplicationsOnceAndIgnoresOurs) {
    testsupport::FakeWindowSystem system;
    system.ownPid = 100;
    std::vector<WId> reports;
    auto observer = system.observeFrontmostApplication([&](const auto& app) { reports.push_back(app.window); });
    system.bringToFront({1, 200, "a", "A"});
    system.bringToFront({9, 100, "glimra", "Glimra"});
    system.bringToFront({1, 200, "a", "A"});
    system.bringToFront({2, 300, "b", "B"});
    // Destroying the handle ends the observation. The next bringToFront still moves
    // frontmostApplication() to window 1, but adds no third report.
    observer.reset();
    system.bringToFront({1, 200, "a", "A"});
    EXPECT_EQ(reports, (std::vector<WId>{1, 2}));
    EXPECT_EQ(system.frontmostApplication()->window, 1u);
}

TEST(FakeWindowSystem, GrabsPairWithReleasesAndRefusalsHoldNothing) {
    testsupport::FakeWindowSystem system;
    QWindow first, second;
    system.showOverlay(first, system.monitors().front());
    system.showOverlay(second, system.monitors().front());
    auto older = system.grabInput(first);
    auto newer = system.grabInput(second);
    older.reset();
    EXPECT_EQ(system.grabbedWindow(), &second) << "the older grab must not end the newer";
    second.hide();
    EXPECT_FALSE(newer->isHeld());
    EXPECT_EQ(system.grabbedWindow(), nullptr);

    // One refusal is used up by one call: the first grabInput throws and leaves nothing grabbed,
    // the next succeeds on the same window.
    system.refuseNextGrab =
        platform::GrabError(platform::GrabError::Device::keyboard, platform::GrabError::Reason::alreadyGrabbed);
    EXPECT_THROW(system.grabInput(first), platform::GrabError);
    EXPECT_EQ(system.grabbedWindow(), nullptr);
    // The temporary grab lives until the end of this statement, so isHeld() is asked before its
    // destructor runs.
    EXPECT_TRUE(system.grabInput(first)->isHeld());
}

} // namespace
