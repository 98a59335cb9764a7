// Toasts and action banners.

#include <chrono>

#include "../StudioFixture.hpp"

using namespace std::chrono_literals;
using testsupport::StudioFixture;

namespace {

class NoticesTest : public StudioFixture {
protected:
    // Filters the 50 newest entries and keeps their order, so an entry older than those is missed.
    std::vector<VeskLogEntry> logged(const std::string& category) {
        std::vector<VeskLogEntry> result;
        for (const auto& entry : engines.logger.recentEntries(50))
            if (entry.category == category) result.push_back(entry);
        return result; // newest first
    }
};

// A toast lives 3.6 s. A, shown at 0 s, would end at 3.6 s, and B, shown at 2 s, ends at 5.6 s.
// The expiry meant for A must not take B away.
TEST_F(NoticesTest, ANewerToastStaysItsFullLifetime) {
    auto& vm = makeViewModel();
    vm.showToast("A", false);
    ui.scheduler.advance(2s);
    vm.showToast("B", false);
    ui.scheduler.advance(1600ms); // A's lifetime is over
    EXPECT_EQ(vm.toastMessage(), QString("B"));
    ui.scheduler.advance(1999ms);
    EXPECT_EQ(vm.toastMessage(), QString("B"));
    ui.scheduler.advance(1ms); // 5.6 s
    EXPECT_FALSE(vm.toastMessage());
}

TEST_F(NoticesTest, ToastsCarryTheirOwnErrorFlagAndAreLogged) {
    auto& vm = makeViewModel();
    vm.showToast("Disk full", true);
    EXPECT_TRUE(vm.toastIsError());
    vm.showToast("Saved", false);
    EXPECT_FALSE(vm.toastIsError());
    ui.scheduler.advance(3600ms);
    EXPECT_FALSE(vm.toastMessage());
    EXPECT_FALSE(vm.toastIsError());

    const auto entries = logged("studio");
    // The entries come newest first, so index 1 is the toast shown first.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].message, "Disk full");
    EXPECT_EQ(entries[1].level, VeskLogLevel::error);
    EXPECT_EQ(entries[0].message, "Saved");
    EXPECT_EQ(entries[0].level, VeskLogLevel::info);
}

TEST_F(NoticesTest, OnlyFinishedBannersAreLogged) {
    auto& vm = makeViewModel();
    const auto now = std::chrono::system_clock::now();
    // The second argument marks this banner as still running: it is shown but leaves no log entry.
    vm.setActionBanner(ActionFeedbackBanner("export-image", true, false, "Exporting…", {}, 0.3, {}, now));
    EXPECT_TRUE(vm.actionBanner());
    EXPECT_TRUE(logged("action").empty());
    vm.setActionBanner(ActionFeedbackBanner("export-image", false, false, "Export failed", {}, {}, {}, now));
    EXPECT_EQ(vm.actionBanner()->headline(), "Export failed");
    const auto entries = logged("action");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "[export-image] Export failed");
    // A failed action is logged at info level, unlike an error toast, which is logged as an error.
    EXPECT_EQ(entries[0].level, VeskLogLevel::info);
}

TEST_F(NoticesTest, NothingFiresAfterTheViewModelIsGone) {
    auto& vm = makeViewModel();
    vm.setSourceImage(picture());
    vm.showToast("Bye", false);
    vm.addAnnotation({0.1, 0.1}, {0.5, 0.5}, {}); // arms the automatic copy
    // Two callbacks are known to wait here, the end of the toast and the automatic copy; the check
    // allows for more.
    ASSERT_GE(ui.scheduler.pendingCount(), 2u);
    viewModel.reset();
    EXPECT_EQ(ui.scheduler.pendingCount(), 0u);
    // Ten seconds reach past the toast's 3.6 s, so a callback left behind would run here on a
    // destroyed view model. From the reset on, vm refers to nothing and must not be used.
    ui.scheduler.advance(10s);
    EXPECT_EQ(engines.clipboard.writes, 0);
}

} // namespace
