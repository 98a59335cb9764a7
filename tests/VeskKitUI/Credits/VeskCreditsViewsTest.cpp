// The credits views over the real account store and a scripted account
// service, offscreen: the ratio bar's pixels, the budget summary, the caps
// editor's save decisions, the sign-in block in each situation, and the pill
// with its wallet popover.

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Controls/VeskSpinner.hpp"
#include "VeskKitUI/Credits/CreditsViewFixture.hpp"
#include "VeskKitUI/Credits/VeskAppBudgetEditorBlock.hpp"
#include "VeskKitUI/Credits/VeskAppBudgetSummaryBlock.hpp"
#include "VeskKitUI/Credits/VeskCompactProgressBar.hpp"
#include "VeskKitUI/Credits/VeskCreditsAuthBlock.hpp"
#include "VeskKitUI/Credits/VeskCreditsHeaderPill.hpp"
#include "VeskKitUI/Credits/VeskCreditsWalletPopover.hpp"
#include "VeskKitUI/Credits/VeskSettingsWidgets.hpp"
#include "support/EventLoopWait.hpp"

namespace {

using testsupport::processEventsUntil;
using Caps = std::pair<std::optional<double>, std::optional<double>>;
using namespace std::chrono_literals;

// Three passes, because handling one event may post another. It does not wait for work that is
// still to come; use processEventsUntil for that.
void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Triggers the button in code after checking that a user could press it. QAbstractButton::click()
// silently does nothing on a disabled button, so without the enabled check a test would go on as
// if the click had happened.
void click(QAbstractButton* button) {
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isVisibleTo(button->window())) << button->text().toStdString();
    ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
    button->click();
}

// Asks whether the widget would be visible if its window were shown, so it works on blocks the
// tests never show. A null pointer counts as not shown.
bool shows(const QWidget* widget) { return widget && widget->isVisibleTo(widget->window()); }

// Columns of the bar's middle row painted in the tint.
int filledColumns(double ratio, int width) {
    VeskCompactProgressBar bar(ratio, QColor(255, 0, 0));
    bar.resize(width, 5);
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    bar.render(&image);
    int count = 0;
    for (int x = 0; x < width; ++x) {
        // Row 2 is the middle of rows 0 to 4, away from the top and bottom edges.
        const QColor pixel = image.pixelColor(x, 2);
        // The thresholds leave some slack around pure red (255, 0, 0), so a column counts when it
        // is clearly tint and not background.
        if (pixel.red() > 200 && pixel.green() < 60) ++count;
    }
    return count;
}

TEST(VeskCompactProgressBar, FillMeasuredInPixels) {
    // 0.1% of 200 pixels is only 0.2 of a pixel, yet 4 columns are expected: any ratio above zero
    // must stay visible. Zero, negative and NaN ratios fill nothing, and 1.7 stops at the full
    // width.
    EXPECT_EQ(filledColumns(0.001, 200), 4);
    EXPECT_EQ(filledColumns(0, 200), 0);
    EXPECT_EQ(filledColumns(-1, 200), 0);
    EXPECT_EQ(filledColumns(std::nan(""), 200), 0);
    EXPECT_EQ(filledColumns(0.5, 200), 100);
    EXPECT_EQ(filledColumns(1.7, 200), 200);
}

// Gathers plain labels first and capsule badges second, so the list does not follow the layout and
// callers should test for contents, not positions. Hidden labels are left out, which lets a test
// prove that a text is not on show.
QStringList labelTexts(const QWidget& root) {
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (label->isVisibleTo(&root)) texts << label->text();
    for (const VeskCapsuleLabel* capsule : root.findChildren<VeskCapsuleLabel*>())
        if (capsule->isVisibleTo(&root)) texts << capsule->text();
    return texts;
}

TEST(VeskAppBudgetSummaryBlock, ShowsCapsBadgesAndWarnings) {
    VeskAppBudgetStatus budget;
    budget.app = "Glimra";
    budget.dailyLimitCredits = 100;
    budget.spentTodayCredits = 90;
    // Disagrees with 90 of 100 on purpose. The row must print the given ratio, (50%), and colour
    // its bar by it, rather than work out 90% from the two amounts.
    budget.dailyRatio = 0.5;
    budget.monthlyLimitCredits = 0;
    budget.spentMonthCredits = 12.5;
    // Both flags are set to show which one wins: only the Cap Reached badge may appear.
    budget.nearLimit = true;
    budget.exceeded = true;
    // The mixed case checks that severity is matched without regard to case: "CriTical" must still
    // give the octagon. The empty severity in the second warning falls back to the triangle.
    const std::vector<VeskBudgetWarning> warnings = {{"k", "CriTical", std::nullopt, "Stop now"},
                                                     {"k", "", "Glimra", "Careful"}};
    VeskAppBudgetSummaryBlock block("Glimra", budget, warnings, VeskLanguage::en);
    const QStringList texts = labelTexts(block);
    EXPECT_TRUE(texts.contains("Glimra Spending"));
    EXPECT_TRUE(texts.contains("Cap Reached"));
    EXPECT_FALSE(texts.contains("Near Cap"));
    EXPECT_TRUE(texts.contains("90 / 100 cr (50%)")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("12.5 cr · No cap"));
    const auto bars = block.findChildren<VeskCompactProgressBar*>();
    ASSERT_EQ(bars.size(), 1) << "a cap of 0 draws no bar";
    EXPECT_EQ(bars[0]->tint(), VeskGlassTokens::success()) << "exceeded, but this row's ratio is below 1";
    const auto boxes = block.findChildren<VeskNoticeBox*>();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_STREQ(boxes[0]->symbolName(), "exclamationmark.octagon.fill");
    EXPECT_STREQ(boxes[1]->symbolName(), "exclamationmark.triangle.fill");

    // Reuses the same block with no budget and no warnings. No events run before the checks below,
    // so the old notice boxes have to leave the widget tree inside setContent; boxes merely queued
    // with deleteLater would still be found.
    block.setContent("Glimra", std::nullopt, {}, VeskLanguage::tr);
    const QStringList turkish = labelTexts(block);
    EXPECT_TRUE(turkish.contains("Glimra için henüz harcama limiti tanımlanmadı."));
    EXPECT_FALSE(turkish.contains("Limit Doldu"));
    EXPECT_TRUE(block.findChildren<VeskNoticeBox*>().isEmpty());
}

// Googletest builds a new object for each test, so the store, the scripted service and the profile
// start afresh. Tests change the profile before signing in, so that the sign-in loads the changed
// values.
class CreditsViews : public ::testing::Test, protected testsupport::CreditsViewFixture {
protected:
    // The current language is shared by the whole process, so it is set here in case an earlier
    // test left another one behind.
    CreditsViews() { VeskLanguage::setCurrent(VeskLanguage::en); }
    // Ends a sign-in that a test left running while the store and service still exist, since base
    // class members are destroyed after this body. Cancelling comes first, then the browser step
    // is finished with a cancelled error so nothing keeps waiting for it. The event loop then runs
    // for at most two seconds until the store reports that it has stopped.
    ~CreditsViews() override {
        store.cancelPendingSignIn();
        service.finishBrowser([]() -> std::string { throw VeskCreditsError::signInCancelled(); });
        processEventsUntil([&] { return !store.isSigningIn(); }, 2s);
    }

    // Sets the caps that the next sign-in will load; an empty optional means that period has no
    // cap.
    void withBudget(std::optional<double> daily, std::optional<double> monthly) {
        VeskAppBudgetStatus budget;
        budget.app = "Glimra";
        budget.dailyLimitCredits = daily;
        budget.monthlyLimitCredits = monthly;
        profile.currentAppBudget = budget;
    }
};

TEST_F(CreditsViews, BudgetEditorFillsFieldsOnOpening) {
    withBudget(250, 1234.5);
    signIn();
    VeskAppBudgetEditorBlock editor(store, VeskLanguage::en);
    EXPECT_FALSE(shows(editor.dailyField()));
    EXPECT_EQ(editor.header()->chevronName(), std::string("chevron.right"));
    click(editor.header());
    EXPECT_TRUE(shows(editor.dailyField()));
    // A whole cap is filled in without decimals, while 1234.5 gets two decimals and no thousands
    // separator.
    EXPECT_EQ(editor.dailyField()->text(), "250");
    EXPECT_EQ(editor.monthlyField()->text(), "1234.50");
    EXPECT_TRUE(shows(editor.clearButton()));
}

// An empty sent value means that the editor must refuse the input and send nothing.
TEST_F(CreditsViews, BudgetEditorSavesOnlyValidCaps) {
    signIn();
    struct Case {
        const char* daily;
        const char* monthly;
        std::optional<Caps> sent;
    };
    // A comma works as the decimal sign, spaces are dropped, and both 0 and a blank field are sent
    // as no cap. One bad field refuses the pair: "5" with "abc" must not save the 5.
    const Case cases[] = {
        {"12,5", "", Caps{12.5, std::nullopt}},
        {" 1 000 ", "0", Caps{1000, std::nullopt}},
        {"", "", Caps{std::nullopt, std::nullopt}},
        {"-3", "20", std::nullopt},
        {"5", "abc", std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case gets a new editor, so neither typed text nor a notice carries over from the
        // case before.
        VeskAppBudgetEditorBlock editor(store, VeskLanguage::en);
        click(editor.header());
        EXPECT_FALSE(shows(editor.clearButton())) << "no caps yet";
        QTest::keyClicks(editor.dailyField(), c.daily);
        QTest::keyClicks(editor.monthlyField(), c.monthly);
        // The service keeps the requests of earlier cases, so each case compares with the count
        // just before its own save.
        const std::size_t before = service.read(service.budgetCaps).size();
        click(editor.saveButton());
        if (c.sent) {
            // Saving finishes asynchronously, and the notice is the sign that the service has
            // answered.
            ASSERT_TRUE(processEventsUntil([&] { return editor.uiState().savedNotice.has_value(); })) << c.daily;
            const auto sent = service.read(service.budgetCaps);
            ASSERT_EQ(sent.size(), before + 1);
            EXPECT_EQ(sent.back(), *c.sent) << c.daily << " / " << c.monthly;
            EXPECT_EQ(editor.feedbackLabel()->text(), "App limits updated.");
            EXPECT_EQ(editor.dailyField()->text(), c.daily) << "the typed text stays";
        } else {
            // A refused save has no completion to wait for. A few event passes give a wrongly sent
            // request the chance to show up before the count is compared.
            settle();
            EXPECT_EQ(service.read(service.budgetCaps).size(), before) << c.daily << " / " << c.monthly;
            EXPECT_EQ(editor.feedbackLabel()->text(),
                      "Enter valid non-negative numbers (or leave blank for unlimited).");
            EXPECT_TRUE(shows(editor.feedbackLabel()));
        }
    }
}

TEST_F(CreditsViews, BudgetEditorClearsCapsAndReopeningDropsTheNotice) {
    // One existing cap is enough for the clear button to be offered, and click() needs that button
    // to be visible.
    withBudget(0.5, std::nullopt);
    signIn();
    VeskAppBudgetEditorBlock editor(store, VeskLanguage::en);
    click(editor.header());
    click(editor.clearButton());
    ASSERT_TRUE(processEventsUntil([&] { return editor.uiState().savedNotice.has_value(); }));
    // rfind with position 0 can match only at the start, so this tests that the last recorded
    // entry begins with "delete ".
    EXPECT_EQ(service.read(service.budgetApps).back().rfind("delete ", 0), 0u);
    EXPECT_EQ(editor.dailyField()->text(), "");
    EXPECT_EQ(editor.feedbackLabel()->text(), "Caps removed.");
    // The first click folds the editor and the second opens it again.
    click(editor.header());
    click(editor.header());
    EXPECT_FALSE(shows(editor.feedbackLabel())) << "opening again clears the notice";
}

TEST_F(CreditsViews, SignInBlockSignedOutAndWithAConnectionCode) {
    VeskCreditsAuthBlock block(store, Qt::cyan, VeskLanguage::en, false, opener);
    EXPECT_FALSE(shows(block.switchAccountRow()));
    EXPECT_TRUE(shows(block.browserButton()));
    EXPECT_FALSE(block.browserButton()->isBusy());
    EXPECT_STREQ(block.browserButton()->symbol()->name, "safari");
    EXPECT_FALSE(shows(block.waitingLabel()));
    EXPECT_FALSE(shows(block.deviceCodeButton()));
    // The connection code button lies under the other options, so that row has to be opened first;
    // click() fails on a hidden button.
    click(block.otherOptionsRow());
    click(block.connectionCodeButton());
    EXPECT_TRUE(block.connectionCodeButton()->isActive());
    ASSERT_TRUE(shows(block.tokenField()));
    EXPECT_EQ(block.tokenField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(block.tokenField()->placeholderText(), "Paste tavrel.com connection code (tvk_…)…");
    // Spaces alone leave the save button disabled, so the check works on the trimmed text and not
    // on whether the field is empty.
    QTest::keyClicks(block.tokenField(), "   ");
    EXPECT_FALSE(block.saveButton()->isEnabled()) << "a blank code cannot be saved";
    block.tokenField()->clear();
    QTest::keyClicks(block.tokenField(), "  tok-2  ");
    click(block.saveButton());
    ASSERT_TRUE(processEventsUntil([&] { return store.isSignedIn(); }));
    // The spaces typed around the code are stripped before it is saved: "  tok-2  " becomes
    // "tok-2".
    EXPECT_EQ(service.savedToken(), "tok-2");
    // The store can report the sign-in before the block has folded its options and emptied the
    // field, so that reset gets its own wait.
    ASSERT_TRUE(processEventsUntil([&] { return !block.uiState().showOtherOptions; }));
    EXPECT_EQ(block.uiState().manualTokenInput, "");
    settle();
    EXPECT_TRUE(shows(block.switchAccountRow()));
    EXPECT_FALSE(shows(block.browserButton())) << "signed in, the controls fold away";
}

TEST_F(CreditsViews, SignInBlockFailedSaveKeepsEverything) {
    // The profile request fails, so the pasted code is not accepted. The text and both open
    // sections must then stay, letting the user correct the code instead of starting again.
    service.profile = [](const std::string&) -> VeskCreditAccountProfile { throw VeskCreditsError::notSignedIn(); };
    VeskCreditsAuthBlock block(store, Qt::cyan, VeskLanguage::en, false, opener);
    click(block.otherOptionsRow());
    click(block.connectionCodeButton());
    QTest::keyClicks(block.tokenField(), "bad");
    click(block.saveButton());
    ASSERT_TRUE(processEventsUntil([&] { return store.lastError().has_value(); }));
    settle();
    EXPECT_EQ(block.tokenField()->text(), "bad");
    EXPECT_TRUE(block.uiState().showOtherOptions && block.uiState().showManualToken);
}

TEST_F(CreditsViews, SignInBlockWhileTheBrowserSignInRuns) {
    // The opener still records each address but reports that no browser took it, which is what
    // brings up the address for copying further down.
    browserOpens = false;
    VeskCreditsAuthBlock block(store, Qt::cyan, VeskLanguage::en, false, opener);
    click(block.otherOptionsRow());
    click(block.browserButton());
    // The connect address is set once the flow has reached the browser step; before that there is
    // no page to open.
    ASSERT_TRUE(processEventsUntil([&] { return !store.pendingConnectURL().isEmpty(); }));
    settle();
    EXPECT_EQ(opened, std::vector<QUrl>{service.connectURL}) << "the flow opens the page itself";
    EXPECT_FALSE(block.browserButton()->isEnabled());
    EXPECT_TRUE(block.browserButton()->isBusy());
    EXPECT_EQ(block.waitingLabel()->text(), "Complete sign-in in your browser…");
    EXPECT_TRUE(shows(block.openBrowserButton()));
    // A running browser sign-in locks the device code button, while pasting a connection code
    // stays possible as a way out.
    EXPECT_FALSE(block.deviceCodeButton()->isEnabled());
    EXPECT_TRUE(block.connectionCodeButton()->isEnabled());

    click(block.openBrowserButton());
    // The flow opened the page once by itself, so the button's own request is the second entry.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], service.connectURL);
    EXPECT_TRUE(shows(block.unopenedURLLabel())) << "no browser took the page: it is shown for copying";
    EXPECT_EQ(block.unopenedURLLabel()->text(), service.connectURL.toString());

    // Cancelling is asynchronous too: the controls are checked only after the store has left its
    // signing-in state.
    click(block.cancelButton());
    ASSERT_TRUE(processEventsUntil([&] { return !store.isSigningIn(); }));
    settle();
    EXPECT_TRUE(block.browserButton()->isEnabled());
    EXPECT_FALSE(shows(block.waitingLabel()));
}

TEST_F(CreditsViews, SignInBlockWhileADeviceCodeWaits) {
    service.deviceStart = [] {
        // The empty fourth value is the complete address. It makes the device page button fall
        // back to the plain address before it.
        return VeskDeviceSignInStart{"D-1", "WXYZ-1234", "https://portal.example/device", "", 600, 5};
    };
    VeskCreditsAuthBlock block(store, Qt::cyan, VeskLanguage::en, false, opener);
    click(block.otherOptionsRow());
    click(block.deviceCodeButton());
    ASSERT_TRUE(processEventsUntil([&] { return store.pendingDeviceSignIn().has_value(); }));
    settle();
    EXPECT_EQ(block.waitingLabel()->text(), "Waiting for device approval in browser…");
    EXPECT_FALSE(shows(block.openBrowserButton()));
    EXPECT_FALSE(block.browserButton()->isBusy()) << "the browser button keeps its symbol";
    EXPECT_FALSE(block.browserButton()->isEnabled());
    EXPECT_EQ(block.deviceCodeLabel()->text(), "WXYZ-1234");
    EXPECT_EQ(block.copyButton()->text(), "Copy");
    click(block.copyButton());
    // The clipboard must hold the bare code, without any label text around it.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "WXYZ-1234");
    EXPECT_EQ(block.copyButton()->text(), "Copied");
    // Drops whatever was opened before, so the count below belongs to this click alone.
    opened.clear();
    click(block.openDevicePageButton());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl("https://portal.example/device")) << "the plain address when the complete one is empty";
    // Stops the wait while the block still exists; the fixture's destructor would cancel only
    // after the block is gone.
    store.cancelPendingSignIn();
}

TEST_F(CreditsViews, SignInBlockWhenSignedInFoldsUnderSwitchAccount) {
    signIn();
    // Turkish is passed in while the current language is English, so the texts below show that the
    // block uses the language it was given.
    VeskCreditsAuthBlock block(store, Qt::cyan, VeskLanguage::tr, true, opener);
    EXPECT_TRUE(shows(block.switchAccountRow()));
    EXPECT_EQ(block.switchAccountRow()->text(), "Hesap Değiştir");
    EXPECT_EQ(block.switchAccountRow()->chevronName(), std::string("chevron.right"));
    EXPECT_FALSE(shows(block.browserButton()));
    click(block.switchAccountRow());
    EXPECT_EQ(block.switchAccountRow()->chevronName(), std::string("chevron.down"));
    EXPECT_TRUE(shows(block.browserButton()));
    EXPECT_EQ(block.browserButton()->text(), "Tarayıcı Üzerinden Giriş Yap ↗");
}

TEST_F(CreditsViews, PillFollowsTheStoreAndTheLanguage) {
    // With no language given, the pill follows the current one, which the language switch further
    // down relies on.
    VeskCreditsHeaderPill pill(store, Qt::cyan, std::nullopt, opener);
    EXPECT_EQ(pill.text(), "Credits");
    EXPECT_EQ(pill.toolTip(), "Connect your tavrel.com shared credits wallet");
    EXPECT_FALSE(pill.showsAlert());
    EXPECT_EQ(pill.dotColor(), VeskGlassTokens::textMuted());

    // The low balance and its warning go into the profile before the sign-in, so one load must
    // update the text, tooltip, alert and dot together.
    profile.lowBalance = true;
    profile.budgetWarnings = std::vector<VeskBudgetWarning>{{"k", "warning", std::nullopt, "Low balance"}};
    signIn();
    settle();
    EXPECT_EQ(pill.text(), "12.5 cr");
    EXPECT_EQ(pill.toolTip(), "12.5 cr · ada@example.com — Low balance");
    EXPECT_TRUE(pill.showsAlert());
    EXPECT_EQ(pill.dotColor(), VeskGlassTokens::warning());

    VeskLanguage::setCurrent(VeskLanguage::tr);
    settle();
    // The language change alone must redraw the amount, with a decimal comma and the Turkish unit,
    // and without a new request to the service.
    EXPECT_EQ(pill.text(), "12,5 kr");
    // Puts the shared language back for tests outside this fixture, which do not reset it
    // themselves.
    VeskLanguage::setCurrent(VeskLanguage::en);
    settle();
}

TEST_F(CreditsViews, EachPopoverOpeningAsksForOneStaleRefresh) {
    signIn();
    VeskCreditsHeaderPill pill(store, Qt::cyan, VeskLanguage::en, opener);
    pill.show();
    settle();
    const int afterSignIn = service.calls(service.profileCalls);
    EXPECT_EQ(afterSignIn, 1) << "the pill's own check finds a fresh sync";
    for (int opening = 1; opening <= 2; ++opening) {
        // Moves the scripted clock on so that the last sync counts as stale. Each opening may then
        // add one request: the count goes from 1 to 2 and then to 3.
        scheduler.advance(301s);
        click(&pill);
        ASSERT_TRUE(pill.popoverWindow());
        EXPECT_TRUE(pill.isPopoverPresented());
        // Waits for the request count and for the refresh to end, since the request is counted
        // before its result reaches the popover.
        ASSERT_TRUE(processEventsUntil(
            [&] { return !store.isRefreshing() && service.calls(service.profileCalls) == afterSignIn + opening; }));
        EXPECT_EQ(pill.popover()->width(), VeskCreditsWalletPopover::kWidthPoints);
        EXPECT_EQ(pill.popover()->balanceLabel()->text(), "12.5 cr");
        pill.popoverWindow()->close();
        // popoverWindow() turns null after closing, so the next round has to build its popover
        // anew.
        ASSERT_TRUE(processEventsUntil([&] { return !pill.popoverWindow(); }));
        EXPECT_FALSE(pill.isPopoverPresented());
    }
    // Gives a late or doubled refresh the chance to run before the final count is taken.
    settle();
    EXPECT_EQ(service.calls(service.profileCalls), afterSignIn + 2);
}

TEST_F(CreditsViews, WalletPopoverShowsBalanceHeldAndError) {
    // A slightly negative balance must read as 0 cr and $0.00, without a minus sign.
    profile.availableMicros = -5;
    // Amounts are in millionths of a credit, so 2'000'000 held shows as 2.
    profile.heldMicros = 2'000'000;
    profile.email = "";
    signIn();
    VeskCreditsWalletPopover popover(store, Qt::cyan, VeskLanguage::en, opener);
    EXPECT_EQ(popover.balanceLabel()->text(), "0 cr");
    EXPECT_EQ(popover.dollarLabel()->text(), "≈ $0.00");
    EXPECT_FALSE(shows(popover.emailLabel()));
    EXPECT_TRUE(shows(popover.heldLabel()));
    EXPECT_EQ(popover.heldLabel()->text(), "· Held: 2");
    EXPECT_FALSE(shows(popover.errorBox()));
    EXPECT_TRUE(shows(popover.authBlock()->switchAccountRow()));

    // An ordinary exception, not one of the credits errors: its own message must reach the error
    // box unchanged.
    service.profile = [](const std::string&) -> VeskCreditAccountProfile { throw std::runtime_error("Gateway down"); };
    // waitFor runs an event loop until the refresh coroutine has finished; the passes after it let
    // the popover take up the store's new state.
    QCoro::waitFor(store.refresh());
    settle();
    EXPECT_TRUE(shows(popover.errorBox()));
    EXPECT_EQ(popover.errorBox()->text(), "Gateway down");
}

} // namespace
