/*
 * Tests the virtual memory card: the texts and colours it derives from a summary, the buttons it
 * offers, the commands they run and the way its header folds. card() builds each one with a fixed
 * host and language. The two availability flags decide which buttons exist, so tests that click or
 * measure a button must set them. Command runs are held open with a mutex and their feedback is
 * collected by running the event loop.
 */
#include <atomic>
#include <mutex>

#include <QAbstractButton>
#include <QApplication>
#include <gtest/gtest.h>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Glass/VeskGlassButtons.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"
#include "VeskKitUI/Interop/VeskVirtualMemoryGaugeCard.hpp"
#include "support/EventLoopWait.hpp"

using Card = VeskVirtualMemoryGaugeCard;

namespace {

// Leaving out the runner installs one that returns a default result, so the layout and text tests
// need not supply it.
std::unique_ptr<Card> card(const VeskVirtualMemorySummary& summary, Card::Availability availability,
                           std::function<void(const std::string&)> feedback = {}, Card::CommandRunner runner = {}) {
    if (!runner) runner = [](VeskSuiteCommandKind, VeskSuiteApp) { return VeskSuiteCommandResult{}; };
    return std::make_unique<Card>(summary, VeskLanguage::en, QColor(Qt::white), VeskSuiteApp::nettlow,
                                  std::move(feedback), std::move(runner), availability);
}

} // namespace

TEST(VeskVirtualMemoryGaugeCard, StatusTextsAndChips) {
    VeskVirtualMemorySummary nothing;
    nothing.pressureLevel = "warning";
    EXPECT_EQ(Card::statusColor(nothing), VeskGlassTokens::success()) << "warning alone leaves the card's colour";
    auto idle = card(nothing, {});
    EXPECT_EQ(idle->stateBadgeText(), "STANDBY");
    EXPECT_EQ(idle->virtualValueText(), "0 B (Standby)");
    EXPECT_FALSE(idle->showsEffectiveBadge());
    EXPECT_FALSE(idle->offloadButton());

    // 1000 of 4000 bytes gives the 25% in the pill below. The file count appears in that pill's
    // title and the frozen count in the last group.
    VeskVirtualMemorySummary swap;
    swap.swapUsedBytes = 1000;
    swap.swapTotalBytes = 4000;
    swap.swapFileCount = 2;
    swap.swapEncrypted = true;
    swap.frozenAppCount = 3;
    EXPECT_EQ(Card::statusColor(swap), QColor(0x38, 0xE8, 0xFF));
    auto active = card(swap, {true, false});
    EXPECT_EQ(active->stateBadgeText(), "ACTIVE");
    EXPECT_TRUE(active->showsEffectiveBadge());
    EXPECT_EQ(active->pillTexts(0)[0], "Swap (2)");
    EXPECT_EQ(active->pillTexts(0)[2], "25% \u2022 Encrypted");
    EXPECT_EQ(active->pillTexts(3)[1], "3 frozen");
    EXPECT_EQ(active->pillTexts(2)[0], "Virtual disk");
    ASSERT_TRUE(active->offloadButton());
    ASSERT_TRUE(active->thawButton());
    EXPECT_FALSE(active->diskLabButton()) << "no Disk Lab without an installed application";
    // With the flags swapped Disk Lab appears. The temporary card lives until the end of the
    // statement, so the pointer is still valid when tested.
    EXPECT_TRUE(card(swap, {false, true})->diskLabButton());

    // 0.001 of 300 is 0.3, which is raised to a visible 4. 1.7 would be 510 and is cut to 300,
    // while 0 draws nothing.
    EXPECT_EQ(Card::gaugeFill(0.001, 300), 4);
    EXPECT_EQ(Card::gaugeFill(1.7, 300), 300);
    EXPECT_EQ(Card::gaugeFill(0, 300), 0);
}

TEST(VeskVirtualMemoryGaugeCard, ButtonsRunTheirCommandOnceAtATime) {
    VeskVirtualMemorySummary s;
    s.frozenAppCount = 1;
    std::vector<std::string> feedback;
    std::mutex gate;
    // Held before the click so that the runner blocks on its worker thread and the button stays
    // disabled long enough to test.
    gate.lock();
    std::atomic<int> runs{0};
    auto c = card(
        s, {true, false}, [&](const std::string& text) { feedback.push_back(text); },
        [&](VeskSuiteCommandKind kind, VeskSuiteApp from) {
            // Increments before the lock, so a second run would be counted even if it were still
            // waiting.
            ++runs;
            std::lock_guard wait(gate);
            EXPECT_EQ(from, VeskSuiteApp::nettlow);
            // Thaw fails with a message and offload succeeds without one, which covers both
            // feedback paths: the runner's own text, and a sentence built from the command's name.
            return kind == VeskSuiteCommandKind::umbervaleThawAll
                       ? VeskSuiteCommandResult{false, 1, {}, {}, VeskSuiteCommandTransport::unavailable(), "busy"}
                       : VeskSuiteCommandResult{true, 0, {}, {}, VeskSuiteCommandTransport::cli("umbervale-cli"), {}};
        });
    c->offloadButton()->click();
    EXPECT_FALSE(c->offloadButton()->isEnabled());
    c->offloadButton()->click(); // disabled: no second run
    gate.unlock();
    // Feedback arrives through the event loop, so the test has to run it here. The gate is open
    // from now on, and the thaw run below doesn't block.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return feedback.size() == 1; }));
    EXPECT_EQ(feedback[0], "Completed Umbervale Smart RAM Offload");
    EXPECT_TRUE(c->offloadButton()->isEnabled());
    c->thawButton()->click();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return feedback.size() == 2; }));
    EXPECT_EQ(feedback[1], "busy");
    // One offload and one thaw. The click on the disabled button would have made it 3.
    EXPECT_EQ(runs.load(), 2);
}

TEST(VeskVirtualMemoryGaugeCard, HeaderStacksTheButtonsBelowTheTitleWhenNarrow) {
    VeskVirtualMemorySummary s;
    s.frozenAppCount = 2;
    s.isUmbervaleRunning = true;
    auto c = card(s, {true, true});
    c->resize(1100, c->sizeHint().height());
    c->show();
    EXPECT_TRUE(c->usesWideHeader());
    // mapTo gives the button's origin in card coordinates, so positions stay comparable even if
    // the button sits in a nested container.
    const int wideOffloadY = c->offloadButton()->mapTo(c.get(), QPoint()).y();

    c->resize(420, c->sizeHint().height());
    EXPECT_FALSE(c->usesWideHeader());
    // The header mode has already changed, but the buttons' new positions depend on layout events,
    // which have to be processed before they are read.
    QApplication::processEvents();
    // The margin of 10 rules out a small shift within the same row.
    EXPECT_GT(c->offloadButton()->mapTo(c.get(), QPoint()).y(), wideOffloadY + 10) << "buttons move below the title";
    // Checks the right edge, not the origin: a button starting inside the card could still run
    // past 420.
    const auto* lab = c->diskLabButton();
    EXPECT_LE(lab->mapTo(c.get(), QPoint(lab->width(), 0)).x(), 420) << "no button is cut off";

    c->resize(1100, c->sizeHint().height());
    EXPECT_TRUE(c->usesWideHeader()) << "widening returns to one line";

    // Frozen apps and a running Umbervale are not enough: with both flags off there is no offload
    // button, even in the narrow layout.
    auto bare = card(s, {false, false});
    bare->resize(420, bare->sizeHint().height());
    bare->show();
    EXPECT_FALSE(bare->offloadButton());
}

TEST(VeskVirtualMemoryGaugeCard, ActionButtonsLeadWithTheirSymbols) {
    VeskVirtualMemorySummary frozen;
    frozen.frozenAppCount = 2;
    auto c = card(frozen, {true, true});
    const std::pair<QAbstractButton*, const char*> buttons[] = {
        {c->offloadButton(), "bolt.fill"},
        {c->thawButton(), "sun.max.fill"},
        {c->diskLabButton(), "externaldrive.badge.timemachine"}};
    // A button that doesn't exist gives null from qobject_cast and stops at the first assertion.
    // The trace adds the symbol name to each failure, since the assertions don't say which button
    // they concern.
    for (const auto& [button, name] : buttons) {
        SCOPED_TRACE(name);
        auto* glass = qobject_cast<VeskGlassButton*>(button);
        ASSERT_TRUE(glass);
        ASSERT_TRUE(glass->symbol());
        EXPECT_STREQ(glass->symbol()->name, name);
        // A matching name alone could still draw nothing, so the symbol is also looked up in the
        // shared icon set.
        EXPECT_FALSE(VeskIconRegistry::shared().pixmap(*glass->symbol(), 12, 1.0, Qt::white).isNull());
    }
}
