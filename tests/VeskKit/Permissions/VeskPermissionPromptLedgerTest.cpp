/*
 * Checks a record of prompts already shown, kept as a map from prompt name to time under one key
 * of the user defaults. A claim tests and records in one step, so the first caller gets true and
 * later ones false until a reset. Every test has its own temporary defaults file and so starts
 * with no prompts.
 */
#include "VeskKit/Permissions/VeskPermissionPromptLedger.hpp"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.hpp"

namespace {

constexpr const char* kKey = "com.tavrel.permissionPrompts";
using Clock = VeskPermissionPromptLedger::Clock;

class PromptLedgerTest : public testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the folder is there before the
    // defaults and goes after them.
    testsupport::TempDir dir;
    platform::UserDefaults defaults{dir / "defaults.json"};
    VeskPermissionPromptLedger ledger{kKey, defaults};
};

TEST_F(PromptLedgerTest, AClaimSucceedsOnceUntilReset) {
    const Clock::time_point shown{std::chrono::seconds(1700000000)};
    EXPECT_TRUE(ledger.claimOneTimePrompt("screen", shown));
    EXPECT_FALSE(ledger.claimOneTimePrompt("screen"));
    EXPECT_TRUE(ledger.hasPrompted("screen"));
    EXPECT_EQ(defaults.value(kKey), (platform::JSON{{"screen", 1700000000.0}}));

    ledger.reset("screen");
    EXPECT_FALSE(ledger.hasPrompted("screen"));
    EXPECT_TRUE(ledger.claimOneTimePrompt("screen"));
}

TEST_F(PromptLedgerTest, MarkingBeforeAnyClaimBlocksTheClaim) {
    ledger.markPrompted("accessibility");
    EXPECT_FALSE(ledger.claimOneTimePrompt("accessibility"));
    EXPECT_TRUE(ledger.claimOneTimePrompt("camera"));
    ledger.resetAll();
    // Resetting all removes the key itself and leaves no empty map behind.
    EXPECT_FALSE(defaults.value(kKey).has_value());
    EXPECT_FALSE(ledger.hasPrompted("camera"));
}

TEST_F(PromptLedgerTest, UnreadableValueReadsAsEmptyAndIsReplaced) {
    for (const platform::JSON& value :
         {platform::JSON("x"), platform::JSON{{"screen", "yesterday"}}, platform::JSON{{"screen", true}}}) {
        defaults.set(kKey, value);
        EXPECT_FALSE(ledger.hasPrompted("screen")) << value.dump();
    }
    EXPECT_TRUE(ledger.claimOneTimePrompt("screen"));
    EXPECT_EQ(defaults.value(kKey)->size(), 1u);
}

TEST_F(PromptLedgerTest, SimultaneousClaimsHaveOneWinner) {
    std::atomic<int> winners = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            // With separate check and write steps, two threads could both find no record and both
            // win.
            if (ledger.claimOneTimePrompt("welcome")) ++winners;
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(winners, 1);
}

} // namespace
