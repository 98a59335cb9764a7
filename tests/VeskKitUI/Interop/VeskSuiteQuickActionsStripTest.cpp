/*
 * Tests which chips the quick actions strip offers and what a click on them reports. fake()
 * replaces the strip's services, so no other application is started or called. Commands run
 * through execute away from the test's thread and report back through the event loop, while
 * commands passed to send report at once. A mutex holds the execute calls open so that the busy
 * state can be observed.
 */
#include <atomic>
#include <mutex>

#include <gtest/gtest.h>

#include "VeskKitUI/Interop/VeskSuiteQuickActionsStrip.hpp"
#include "support/EventLoopWait.hpp"

using Strip = VeskSuiteQuickActionsStrip;
using K = VeskSuiteCommandKind;
using A = VeskSuiteApp;

namespace {

WrenlockLiveStatus problems(std::int64_t count) {
    WrenlockLiveStatus status;
    status.problematicCount = count;
    return status;
}

// Adapts short callbacks to the three services and drops the two application arguments. A missing
// execute gives a default result and a missing send gives false, because calling an empty
// std::function would throw.
Strip::Services fake(std::function<bool(A)> available, std::function<VeskSuiteCommandResult(K)> execute = {},
                     std::function<bool(K)> send = {}) {
    return {[execute](K kind, A, A) { return execute ? execute(kind) : VeskSuiteCommandResult{}; },
            [send](K kind, A, A) { return send && send(kind); }, std::move(available)};
}

QStringList titles(const Strip& strip) {
    QStringList out;
    for (auto* chip : strip.chips()) out << chip->text();
    return out;
}

} // namespace

TEST(VeskSuiteQuickActionsStrip, ChipTable) {
    VeskVirtualMemorySummary frozen;
    frozen.frozenAppCount = 2;
    auto all = [](A) { return true; };
    Strip full(A::nettlow, frozen, problems(3), VeskLanguage::en, false, {}, fake(all));
    EXPECT_EQ(titles(full),
              (QStringList{"Smart RAM Offload", "Thaw Apps (2)", "Virtual Disk Lab", "Kill Frozen (3)", "Target Window",
                           "Quick Kill HUD", "24h Usage", "Varrindel HUD", "Thermals & Fan"}));
    // A count of 0 leaves the number off the kill chip. The Umbervale host also gets no offload
    // chip, although the compact strip in the next test, hosted by nettlow, has one.
    Strip compactHost(A::umbervale, std::nullopt, problems(0), VeskLanguage::tr, true, {}, fake(all));
    EXPECT_EQ(titles(compactHost),
              (QStringList{"Donmuşları Öldür", "Pencere Hedefle", "Hızlı Öldür HUD", "Varrindel HUD"}));
    Strip none(A::nettlow, frozen, problems(3), VeskLanguage::en, false, {}, fake([](A) { return false; }));
    EXPECT_TRUE(none.isEmpty());
    // Availability is asked per application, so a single available one leaves only its own chip.
    Strip onlyVarrindel(A::nettlow, frozen, problems(3), VeskLanguage::en, true, {},
                        fake([](A a) { return a == A::varrindel; }));
    EXPECT_EQ(titles(onlyVarrindel), QStringList{"Varrindel HUD"});
}

TEST(VeskSuiteQuickActionsStrip, FeedbackAndBusyChips) {
    std::vector<std::string> lines;
    std::mutex gate;
    // Locked before the first click so that execute blocks and the chip stays busy. If execute ran
    // on this thread, the click would deadlock.
    gate.lock();
    std::atomic<int> runs{0};
    Strip strip(
        A::nettlow, std::nullopt, std::nullopt, VeskLanguage::en, true,
        [&](const std::string& line) { lines.push_back(line); },
        fake([](A a) { return a != A::varrindel; },
             [&](K kind) {
                 // Counted before waiting on the gate, so a run that is still blocked is included.
                 ++runs;
                 std::lock_guard wait(gate);
                 return kind == K::wrenlockAllFrozen ? VeskSuiteCommandResult{false, 127, {}, {}, {}, {}}
                                                     : VeskSuiteCommandResult{true, 0, {}, {}, {}, {}};
             },
             [](K kind) { return kind == K::wrenlockOpenCrosshair; }));
    auto chips = strip.chips();
    ASSERT_EQ(chips.size(), 4u); // offload, kill frozen, target window, quick HUD
    chips[0]->click();
    EXPECT_FALSE(chips[0]->isEnabled());
    chips[0]->click();
    // A busy chip does not block the others: this one starts its own run while the first is held.
    chips[1]->click();
    // Must come before the wait, or neither run could finish and no feedback would arrive.
    gate.unlock();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return lines.size() == 2; }));
    EXPECT_EQ(runs.load(), 2) << "a busy chip starts no second run";
    // The two runs may finish in either order, so the lines are sorted to make the indexes below
    // fixed.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines[0], "Sent Smart RAM Offload to Umbervale");
    EXPECT_EQ(lines[1], "Wrenlock CLI is unavailable");
    EXPECT_TRUE(chips[0]->isEnabled());
    // These two chips use send, so their lines can be read without waiting. Send accepts only the
    // crosshair command, hence one success and one refusal.
    chips[2]->click();
    chips[3]->click();
    EXPECT_EQ(lines[2], "Wrenlock window targeter activated");
    EXPECT_EQ(lines[3], "Wrenlock is not installed");
}
