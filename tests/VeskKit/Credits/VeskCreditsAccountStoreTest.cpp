// The credits account store over a scripted account service: what each
// operation publishes, in which order, and the two sign-in flows driven
// through a fake scheduler.

#include "VeskKit/Credits/VeskCreditsAccountStore.hpp"

#include <cmath>
#include <limits>
#include <thread>

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include "Platform/Desktop.hpp"
#include "Platform/Text.hpp"
#include "VeskKit/Credits/FakeCreditsAccountService.hpp"
#include "support/EventLoopWait.hpp"
#include "support/fakes/FakeScheduler.hpp"

namespace {

using testsupport::FakeCreditsAccountService;
using testsupport::processEventsUntil;
using Names = std::vector<std::string>;
using Kind = VeskDevicePollResult::Kind;
using namespace std::chrono_literals;

// The event loop keeps running while the task is awaited, so timers and queued calls the store
// depends on are still handled. A plain blocking wait on this thread would stop them. The overload
// below exists because a task without a result has nothing to return.
template <typename T> T await(QCoro::Task<T> task) { return QCoro::waitFor(task); }
void await(QCoro::Task<> task) { QCoro::waitFor(task); }

// Every NOTIFY signal of the store, by name, in the order emitted.
class SignalLog {
public:
    explicit SignalLog(VeskCreditsAccountStore& store) {
        watch(store, &VeskCreditsAccountStore::isSignedInChanged, "isSignedIn");
        watch(store, &VeskCreditsAccountStore::profileChanged, "profile");
        watch(store, &VeskCreditsAccountStore::activeAIProvidersChanged, "activeAIProviders");
        watch(store, &VeskCreditsAccountStore::isRefreshingChanged, "isRefreshing");
        watch(store, &VeskCreditsAccountStore::isSigningInChanged, "isSigningIn");
        watch(store, &VeskCreditsAccountStore::isSavingBudgetChanged, "isSavingBudget");
        watch(store, &VeskCreditsAccountStore::pendingConnectURLChanged, "pendingConnectURL");
        watch(store, &VeskCreditsAccountStore::pendingDeviceSignInChanged, "pendingDeviceSignIn");
        watch(store, &VeskCreditsAccountStore::lastSyncedAtChanged, "lastSyncedAt");
        watch(store, &VeskCreditsAccountStore::lastErrorChanged, "lastError");
    }
    // Hands over the names and leaves the list empty, so the next call covers only what was
    // emitted in between.
    Names take() { return std::exchange(names_, {}); }

private:
    template <typename Signal> void watch(VeskCreditsAccountStore& store, Signal signal, const char* name) {
        QObject::connect(&store, signal, &store, [this, name] { names_.push_back(name); });
    }
    Names names_;
};

// The store runs against a fake service and a fake scheduler, so time moves only when a test
// advances it. Work that has been handed off still needs the event loop, which is why tests wait
// for a condition with processEventsUntil before they advance time or check results.
class AccountStore : public ::testing::Test {
protected:
    // The language is shared by the whole process and the tests compare English error texts, so it
    // is set again for each of them.
    AccountStore() { VeskLanguage::setCurrent(VeskLanguage::en); }
    // The store is destroyed first, while the service, scheduler and clock it was built on still
    // exist.
    ~AccountStore() override { store_.reset(); }

    VeskCreditsAccountStore& store() { return *store_; }
    const platform::Clock& clock() { return scheduler_.clock(); }

    // The parameters put the interval before the lifetime and the complete address before the
    // plain one; the struct takes both pairs the other way round. Swapping two of them would still
    // compile.
    VeskDeviceSignInStart deviceStart(std::int64_t interval, std::int64_t expiresIn,
                                      std::string complete = "https://portal.example/cihaz?k=U-1",
                                      std::string plain = "https://portal.example/cihaz") {
        return {"D-1", "U-1", std::move(plain), std::move(complete), expiresIn, interval};
    }

    // Moves time a second at a time until the flow ends; each poll's answer is
    // awaited before time moves on.
    void runDeviceFlow(std::chrono::seconds limit = 4000s) {
        // A failed ASSERT leaves only this helper, and the calling test carries on. The second
        // half of the condition covers a flow that ends before it has published a code.
        ASSERT_TRUE(processEventsUntil([&] { return store().pendingDeviceSignIn() || !store().isSigningIn(); }));
        for (auto passed = 0s; store().isSigningIn() && passed < limit; passed += 1s) {
            scheduler_.advance(1s);
            // One pending timer means that the last answer has been handled and the next poll is
            // scheduled. Advancing sooner would let time pass with no timer set and stretch the
            // measured gap.
            ASSERT_TRUE(processEventsUntil([&] { return scheduler_.pendingCount() == 1 || !store().isSigningIn(); }));
        }
    }
    std::vector<long> pollGaps(platform::Clock::SteadyTime from) {
        std::vector<long> gaps;
        for (const auto at : service_.read(service_.pollTimes)) {
            gaps.push_back(std::chrono::duration_cast<std::chrono::seconds>(at - from).count());
            from = at;
        }
        return gaps;
    }

    testsupport::FakeScheduler scheduler_;
    FakeCreditsAccountService service_{scheduler_.clock()};
    std::vector<QUrl> opened_;
    bool openedOffTheGUIThread_ = false;
    // This initialiser uses the scheduler and the service, so both have to be declared above it.
    std::unique_ptr<VeskCreditsAccountStore> store_ =
        std::make_unique<VeskCreditsAccountStore>(service_, scheduler_, scheduler_.clock(), [this](const QUrl& url) {
            // The flag is only ever set, so a single call from another thread stays visible
            // however many pages are opened later.
            if (QThread::currentThread() != QCoreApplication::instance()->thread()) openedOffTheGUIThread_ = true;
            opened_.push_back(url);
            return true;
        });
};

TEST_F(AccountStore, StartsSignedOutAndRefreshWithoutTokenSendsNothing) {
    EXPECT_FALSE(store().isSignedIn());
    EXPECT_FALSE(store().isRefreshing() || store().isSigningIn() || store().isSavingBudget());
    EXPECT_EQ(store().lastSyncedAt(), std::nullopt);
    EXPECT_EQ(store().healthStatus(), VeskCreditsHealthStatus::disconnected);

    SignalLog log(store());
    await(store().refresh());
    // With no token the refresh still counts as a sync and stamps the time. Profile and sign-in
    // state are not announced because they did not change.
    EXPECT_EQ(log.take(), (Names{"isRefreshing", "lastSyncedAt", "isRefreshing"}));
    EXPECT_EQ(store().lastSyncedAt(), clock().wallNow());
    EXPECT_EQ(service_.calls(service_.profileCalls), 0);
}

TEST_F(AccountStore, RefreshPublishesProfileThenProviders) {
    service_.setToken("tok");
    SignalLog log(store());
    await(store().refresh());
    // The sync time is stamped before the providers arrive, so a failure to load them cannot take
    // it back. The profile is announced before isSignedIn, and the two isRefreshing signals
    // enclose everything else.
    EXPECT_EQ(log.take(),
              (Names{"isRefreshing", "profile", "isSignedIn", "lastSyncedAt", "activeAIProviders", "isRefreshing"}));
    EXPECT_TRUE(store().isSignedIn());
    // The fake's default profile carries the token in its email field. Later tests rely on this to
    // tell which token a profile was loaded with.
    EXPECT_EQ(store().profile()->email, "tok");
    EXPECT_EQ(store().activeAIProviders().size(), 1u);
    EXPECT_EQ(store().healthStatus(), VeskCreditsHealthStatus::healthy);
    EXPECT_FALSE(store().hasWarningOrAlert());
}

TEST_F(AccountStore, RefreshFailures) {
    service_.setToken("tok");
    await(store().refresh());
    const auto syncedAt = store().lastSyncedAt();
    // Without this step a second sync would get the same time as the first, and the comparison of
    // the two at the end would show nothing.
    scheduler_.advance(5s);

    // Providers failing after a good profile: the earlier ones stay, no error.
    service_.providers = []() -> VeskGatewayAIModelsResponse { throw VeskCreditsError::serverError(502, "x"); };
    await(store().refresh());
    EXPECT_EQ(store().activeAIProviders().size(), 1u);
    EXPECT_EQ(store().lastError(), std::nullopt);

    // A transport failure keeps the account as it was.
    const auto before = store().profile();
    service_.profile = [](const std::string&) -> VeskCreditAccountProfile { throw std::runtime_error("timed out"); };
    await(store().refresh());
    EXPECT_TRUE(store().isSignedIn());
    EXPECT_EQ(store().profile(), before);
    EXPECT_EQ(store().lastError(), "timed out");

    // However long the failure's text, the error line stays short.
    service_.profile = [](const std::string&) -> VeskCreditAccountProfile {
        // The text is more than a million characters long and plain ASCII, so size() in the check
        // below counts characters as well as bytes.
        throw std::runtime_error("Malformed JSON: last read: '\"" + std::string(1 << 20, 'x') + "'");
    };
    await(store().refresh());
    ASSERT_TRUE(store().lastError());
    EXPECT_EQ(store().lastError()->size(), VeskCreditsAccountStore::lastErrorCharacters);

    // Unauthorized signs out but keeps the token, providers and sync time.
    const auto syncedLater = store().lastSyncedAt();
    service_.profile = [](const std::string&) -> VeskCreditAccountProfile { throw VeskCreditsError::unauthorized(); };
    await(store().refresh());
    EXPECT_FALSE(store().isSignedIn());
    EXPECT_EQ(store().profile(), std::nullopt);
    EXPECT_EQ(store().activeAIProviders().size(), 1u);
    EXPECT_EQ(store().lastSyncedAt(), syncedLater);
    EXPECT_NE(syncedAt, syncedLater);
    EXPECT_EQ(store().lastError(), VeskCreditsError::unauthorized().description(VeskLanguage::en));
    EXPECT_EQ(service_.savedToken(), "tok");
}

TEST_F(AccountStore, ASecondRefreshWhileOneRunsReturnsAtOnce) {
    service_.setToken("tok");
    // The closed gate holds the first refresh inside its profile call. If the second one also
    // waited there, the await below would never finish.
    service_.profileGate.close();
    auto first = store().refresh();
    ASSERT_TRUE(processEventsUntil([&] { return service_.profileGate.hasWaiter(); }));
    await(store().refresh());
    // The second call must not clear the flag on its way out, since the first refresh still owns
    // it.
    EXPECT_TRUE(store().isRefreshing());
    service_.profileGate.open();
    QCoro::waitFor(first);
    EXPECT_EQ(service_.calls(service_.profileCalls), 1);
}

TEST_F(AccountStore, RefreshIfStale) {
    service_.setToken("tok");
    await(store().refreshIfStale(60)); // never synced
    EXPECT_EQ(service_.calls(service_.profileCalls), 1);
    scheduler_.advance(10s);
    await(store().refreshIfStale(60));
    EXPECT_EQ(service_.calls(service_.profileCalls), 1);

    // The last sync is only 10 seconds old, yet the missing token is noticed and the store signs
    // out. Freshness spares the profile request, not the look at the token.
    service_.setToken(std::nullopt); // another application signed out
    await(store().refreshIfStale(60));
    EXPECT_FALSE(store().isSignedIn());

    service_.setToken("tok");
    scheduler_.advance(61s);
    await(store().refreshIfStale(60));
    EXPECT_TRUE(store().isSignedIn());
    // The two calls are the first refresh and this one. Neither the fresh check nor the one
    // without a token reached the gateway.
    EXPECT_EQ(service_.calls(service_.profileCalls), 2);
}

TEST_F(AccountStore, ManualToken) {
    service_.deviceStart = [this] { return deviceStart(5, 600); };
    store().startDeviceSignIn();
    ASSERT_TRUE(processEventsUntil([&] { return store().pendingDeviceSignIn().has_value(); }));
    // A paste that is blank after trimming is refused before anything else happens, so the device
    // flow started above keeps running.
    EXPECT_FALSE(await(store().saveManualToken(" \n\t ")));
    EXPECT_EQ(store().lastError(), "Please paste a valid Tavrel token.");
    EXPECT_TRUE(store().isSigningIn());

    // A usable token is trimmed and saved, ends the device flow and clears the earlier error.
    EXPECT_TRUE(await(store().saveManualToken("  pasted\n")));
    EXPECT_EQ(service_.savedToken(), "pasted");
    EXPECT_FALSE(store().isSigningIn());
    EXPECT_EQ(store().pendingDeviceSignIn(), std::nullopt);
    EXPECT_EQ(store().lastError(), std::nullopt);

    // A refresh already loading the old account does not win over the pasted token.
    service_.profileGate.close();
    auto running = store().refresh();
    ASSERT_TRUE(processEventsUntil([&] { return service_.profileGate.hasWaiter(); }));
    auto pasting = store().saveManualToken("newer");
    service_.profileGate.open();
    EXPECT_TRUE(QCoro::waitFor(pasting));
    QCoro::waitFor(running);
    EXPECT_EQ(store().profile()->email, "newer");
}

TEST_F(AccountStore, BudgetOperations) {
    service_.setToken("tok");
    service_.profile = [](const std::string&) {
        VeskCreditAccountProfile profile;
        profile.availableMicros = 1;
        VeskAppBudgetStatus budget;
        budget.app = "Studio";
        profile.currentAppBudget = budget;
        return profile;
    };
    await(store().refresh());
    // The name comes from the profile's current budget as soon as there is one.
    EXPECT_EQ(store().currentAppName(), "Studio");

    service_.budgetGate.close();
    // A blank name falls back to the current app, which is why the service is asked for Studio.
    auto saving = store().saveAppBudget(std::string("   "), 10, std::nullopt, std::nullopt);
    ASSERT_TRUE(processEventsUntil([&] { return service_.budgetGate.hasWaiter(); }));
    EXPECT_TRUE(store().isSavingBudget());
    // Saving and deleting share one guard. While the save waits at the gate the delete returns
    // false at once, and the recorded names show that it never reached the service.
    EXPECT_FALSE(await(store().deleteAppBudget(std::nullopt)));
    service_.budgetGate.open();
    EXPECT_TRUE(QCoro::waitFor(saving));
    EXPECT_FALSE(store().isSavingBudget());
    EXPECT_EQ(service_.read(service_.budgetApps), (Names{"Studio"}));
    // The second profile call is the refresh that follows a successful save. The failing delete
    // below adds none, so the count stays at 2.
    EXPECT_EQ(service_.calls(service_.profileCalls), 2);

    service_.budget = [](const std::string&) { throw VeskCreditsError::serverError(422, "Too high"); };
    // The name is trimmed before it reaches the service, and the service's message becomes the
    // error line with its status in front.
    EXPECT_FALSE(await(store().deleteAppBudget(std::string(" Other "))));
    EXPECT_EQ(store().lastError(), "HTTP 422: Too high");
    EXPECT_EQ(service_.read(service_.budgetApps).back(), "delete Other");
    EXPECT_EQ(service_.calls(service_.profileCalls), 2);
}

TEST_F(AccountStore, DerivedBudgetAndWarnings) {
    // Read before a profile is loaded, so this is the name the store falls back on by itself. It
    // must not be empty, or the comparison with its upper-case form would prove nothing.
    const std::string running = store().currentAppName();
    ASSERT_FALSE(running.empty());
    service_.setToken("tok");
    service_.profile = [running](const std::string&) {
        VeskCreditAccountProfile profile;
        profile.availableMicros = 1;
        // The matching entry is second in the list, so simply taking the first one would give the
        // wrong budget.
        VeskAppBudgetStatus other, mine;
        other.app = "Other";
        mine.app = platform::text::toUpper(running);
        mine.exceeded = true;
        profile.appBudgets = std::vector{other, mine};
        profile.budgetWarnings = std::vector{VeskBudgetWarning{"k", "warning", std::nullopt, "m"}};
        return profile;
    };
    await(store().refresh());
    // Without a current-app budget the list entry is found ignoring case.
    ASSERT_TRUE(store().currentAppBudget());
    EXPECT_EQ(store().currentAppBudget()->app, platform::text::toUpper(running));
    EXPECT_EQ(store().budgetWarnings().size(), 1u);
    // The app's own budget is exceeded, and health is critical even though the only warning has
    // the milder severity.
    EXPECT_EQ(store().healthStatus(), VeskCreditsHealthStatus::critical);
    EXPECT_TRUE(store().hasWarningOrAlert());
}

TEST_F(AccountStore, LiveBalances) {
    struct Row {
        std::optional<double> usd, credits;
        std::int64_t micros;
        bool low;
    };
    const double nan = std::nan("");
    // Credits count 1000 micros each, so 2500 become 2,500,000. In the third row the negative
    // dollar amount still wins over the 9 credits and is clamped to 0. In the last row NaN is no
    // amount, so the credits are used.
    const Row rows[] = {
        {1.5, std::nullopt, 1'500'000, true},
        {std::nullopt, 2500, 2'500'000, false},
        {-3, 9, 0, true},
        {nan, 2500, 2'500'000, false},
    };
    for (const auto& row : rows) {
        // A new store for each row starts without a profile, so the balance alone has to create
        // one and sign in. Nothing is held in it, which is why balance and available are equal.
        VeskCreditsAccountStore fresh(service_, scheduler_, clock());
        fresh.applyLiveBillingBalance(row.usd, row.credits);
        ASSERT_TRUE(fresh.profile());
        EXPECT_TRUE(fresh.isSignedIn());
        EXPECT_EQ(fresh.profile()->availableMicros, row.micros);
        EXPECT_EQ(fresh.profile()->balanceMicros, row.micros);
        EXPECT_EQ(fresh.profile()->lowBalance, row.low);
        EXPECT_EQ(fresh.profile()->portalUrl, "https://tavrel.com");
    }
    SignalLog log(store());
    // Neither call yields a usable amount: the first has no finite value, and 1e300 dollars do not
    // fit into 64 bits as micros. No profile is created and no signal is sent.
    store().applyLiveBillingBalance(nan, std::numeric_limits<double>::infinity());
    store().applyLiveBillingBalance(1e300, std::nullopt);
    EXPECT_EQ(log.take(), Names{});
    EXPECT_FALSE(store().isSignedIn());
}

TEST_F(AccountStore, SignOutOutrunsAnEarlierRefreshAndPausesLiveBalances) {
    service_.setToken("tok");
    service_.profileGate.close();
    auto running = store().refresh();
    ASSERT_TRUE(processEventsUntil([&] { return service_.profileGate.hasWaiter(); }));
    auto signingOut = store().signOut();
    // Waiting for this call makes sure that sign-out is under way before the gate lets the old
    // profile through. That late answer must not sign the user back in.
    ASSERT_TRUE(processEventsUntil([&] { return service_.calls(service_.signOutCalls) == 1; }));
    service_.profileGate.open();
    QCoro::waitFor(signingOut);
    QCoro::waitFor(running);
    EXPECT_FALSE(store().isSignedIn());
    EXPECT_EQ(store().profile(), std::nullopt);
    EXPECT_FALSE(store().isRefreshing());

    // After a sign-out live balances are ignored, because one arriving late would otherwise create
    // a profile and sign in again. A new sign-in accepts them once more, and 3 dollars then give
    // 3,000,000 micros.
    store().applyLiveBillingBalance(3, std::nullopt);
    EXPECT_FALSE(store().isSignedIn());
    EXPECT_TRUE(await(store().saveManualToken("again")));
    store().applyLiveBillingBalance(3, std::nullopt);
    EXPECT_EQ(store().profile()->availableMicros, 3'000'000);
}

TEST_F(AccountStore, PagesOpenOnlyOverHTTPS) {
    // No profile is loaded yet, so the default portal is used. The profile with a plain HTTP
    // portal leads to that default too, and only the HTTPS one replaces it.
    store().openTopUpPage(VeskLanguage::tr);
    service_.setToken("tok");
    service_.profile = [](const std::string&) {
        VeskCreditAccountProfile profile;
        profile.portalUrl = "http://evil.example";
        return profile;
    };
    await(store().refresh());
    store().openBudgetsPage(VeskLanguage::en);
    service_.profile = [](const std::string&) {
        VeskCreditAccountProfile profile;
        profile.portalUrl = "https://own.example/";
        return profile;
    };
    await(store().refresh());
    store().openTopUpPage(VeskLanguage::en);
    EXPECT_EQ(opened_, (std::vector<QUrl>{QUrl("https://tavrel.com/kredi"), QUrl("https://tavrel.com/en/usage"),
                                          QUrl("https://own.example/en/credits")}));
}

TEST_F(AccountStore, DeviceSchedules) {
    struct Row {
        std::int64_t interval, expiresIn;
        int slowDowns;
        std::vector<long> gaps;
    };
    // Each slow-down adds 3 seconds up to 20, so 18 goes to 20 and 19 goes to 20 instead of 22.
    // The starting interval has a limit of its own, and 500 becomes 60. A row has one gap more
    // than slow-downs because the denial that ends the flow takes a poll as well.
    const Row rows[] = {
        {3, 3600, 8, {3, 6, 9, 12, 15, 18, 20, 20, 20}},
        {5, 3600, 3, {5, 8, 11, 14}},
        {19, 3600, 1, {19, 20}},
        {500, 3600, 0, {60}},
    };
    for (const auto& row : rows) {
        // Service and store are new for each row, but the scheduler is shared. The wait for one
        // pending timer therefore depends on the previous row having left none behind.
        FakeCreditsAccountService service(scheduler_.clock());
        VeskCreditsAccountStore store(service, scheduler_, clock());
        service.deviceStart = [&] { return deviceStart(row.interval, row.expiresIn); };
        for (int i = 0; i < row.slowDowns; ++i) service.polls.push_back(VeskDevicePollResult::of(Kind::slowDown));
        service.polls.push_back(VeskDevicePollResult::of(Kind::denied));
        store.startDeviceSignIn();
        ASSERT_TRUE(processEventsUntil([&] { return store.pendingDeviceSignIn().has_value(); }));
        // Taken when the code is known and before time moves, so the first gap is the starting
        // interval itself.
        const auto start = clock().steadyNow();
        // The longest row needs 123 seconds, so the limit of 400 matters only when a flow fails to
        // end.
        for (int second = 0; store.isSigningIn() && second < 400; ++second) {
            scheduler_.advance(1s);
            ASSERT_TRUE(processEventsUntil([&] { return scheduler_.pendingCount() == 1 || !store.isSigningIn(); }));
        }
        std::vector<long> gaps;
        auto from = start;
        for (const auto at : service.read(service.pollTimes)) {
            gaps.push_back(std::chrono::duration_cast<std::chrono::seconds>(at - from).count());
            from = at;
        }
        EXPECT_EQ(gaps, row.gaps) << row.interval;
        EXPECT_EQ(store.lastError(), "Device connection was denied.");
        EXPECT_EQ(store.pendingDeviceSignIn(), std::nullopt);
    }
}

TEST_F(AccountStore, DeviceCodeRunsOutAfterTheMinimumWindow) {
    // An interval of 0 and a lifetime of 10 are both raised, to 3 and 60 seconds. That gives 60 /
    // 3 = 20 polls, the last of them exactly at the 60-second mark.
    service_.deviceStart = [this] { return deviceStart(0, 10); };
    store().startDeviceSignIn();
    const auto start = clock().steadyNow();
    runDeviceFlow();
    const auto times = service_.read(service_.pollTimes);
    ASSERT_EQ(times.size(), 20u);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(times.back() - start).count(), 60'000);
    EXPECT_EQ(store().lastError(), "Device approval code expired.");
    EXPECT_FALSE(store().isSigningIn());
    EXPECT_EQ(service_.read(service_.pollCodes).front(), "D-1");
    EXPECT_EQ(opened_, std::vector<QUrl>{QUrl("https://portal.example/cihaz?k=U-1")});
}

TEST_F(AccountStore, VerificationPageFallsBackToThePlainHTTPSAddress) {
    // Each pair holds the complete address and then the plain one. In the first the complete
    // address is not HTTPS, so the plain one is opened; in the second neither will do and no page
    // opens.
    const std::pair<std::string, std::string> pages[] = {
        {"http://portal.example/c?k=1", "https://portal.example/c"},
        {"not a url ::", "javascript:alert(1)"},
    };
    service_.polls = {VeskDevicePollResult::of(Kind::expired)};
    service_.deviceStart = [&] { return deviceStart(3, 600, pages[0].first, pages[0].second); };
    store().startDeviceSignIn();
    runDeviceFlow();
    EXPECT_EQ(opened_, std::vector<QUrl>{QUrl("https://portal.example/c")});

    service_.polls = {VeskDevicePollResult::of(Kind::expired)};
    service_.deviceStart = [&] { return deviceStart(3, 600, pages[1].first, pages[1].second); };
    store().startDeviceSignIn();
    runDeviceFlow();
    EXPECT_EQ(opened_.size(), 1u);
    // Two polls in total, one for each flow: the second went on although the user was shown no
    // page.
    EXPECT_EQ(service_.read(service_.pollTimes).size(), 2u); // polling ran anyway
    EXPECT_EQ(store().lastError(), "Device approval code expired.");
}

TEST_F(AccountStore, DeviceApprovalRefreshesBeforeTheFlowEnds) {
    service_.deviceStart = [this] { return deviceStart(3, 600); };
    service_.polls = {VeskDevicePollResult::of(Kind::pending), VeskDevicePollResult::approved("tok-D")};
    // Holding back the profile lets the test look at the moment between approval and the end of
    // the flow.
    service_.profileGate.close();
    SignalLog log(store());
    store().startDeviceSignIn();
    ASSERT_TRUE(processEventsUntil([&] { return store().pendingDeviceSignIn().has_value(); }));
    scheduler_.advance(3s);
    ASSERT_TRUE(processEventsUntil([&] { return scheduler_.pendingCount() == 1; }));
    scheduler_.advance(3s);
    ASSERT_TRUE(processEventsUntil([&] { return service_.profileGate.hasWaiter(); }));
    // The code disappears as soon as it is approved, but isSigningIn stays true until the refresh
    // is done. Code that waits for isSigningIn to fall therefore finds the profile already loaded.
    EXPECT_EQ(store().pendingDeviceSignIn(), std::nullopt);
    EXPECT_TRUE(store().isSigningIn());
    service_.profileGate.open();
    ASSERT_TRUE(processEventsUntil([&] { return !store().isSigningIn(); }));
    EXPECT_TRUE(store().isSignedIn());
    EXPECT_EQ(store().lastError(), std::nullopt);
    // The first pendingDeviceSignIn announces the code and the second its removal. The whole
    // refresh lies between the two isSigningIn signals.
    EXPECT_EQ(log.take(), (Names{"isSigningIn", "pendingDeviceSignIn", "pendingDeviceSignIn", "isRefreshing", "profile",
                                 "isSignedIn", "lastSyncedAt", "activeAIProviders", "isRefreshing", "isSigningIn"}));
}

TEST_F(AccountStore, CancellingBetweenPollsStopsPolling) {
    service_.deviceStart = [this] { return deviceStart(3, 600); };
    store().startDeviceSignIn();
    ASSERT_TRUE(processEventsUntil([&] { return store().pendingDeviceSignIn().has_value(); }));
    scheduler_.advance(3s);
    // The first poll has been answered and the timer for the next one is set, so the cancel falls
    // between two polls.
    ASSERT_TRUE(processEventsUntil([&] { return scheduler_.pendingCount() == 1; }));
    store().cancelPendingSignIn();
    EXPECT_FALSE(store().isSigningIn());
    EXPECT_EQ(store().pendingDeviceSignIn(), std::nullopt);
    // The visible state is cleared within the cancel call, but the timer goes away only once the
    // event loop has run. The 60 seconds after that would be enough for many polls at an interval
    // of 3.
    ASSERT_TRUE(processEventsUntil([&] { return scheduler_.pendingCount() == 0; }));
    scheduler_.advance(60s);
    QCoreApplication::processEvents();
    EXPECT_EQ(service_.read(service_.pollTimes).size(), 1u);
    // Cancelling is the user's own choice and leaves no error line.
    EXPECT_EQ(store().lastError(), std::nullopt);
}

TEST_F(AccountStore, BrowserFlowPublishesTheAddressAndRefreshesOnSuccess) {
    store().startOneClickSignIn();
    EXPECT_TRUE(store().isSigningIn());
    ASSERT_TRUE(processEventsUntil([&] { return !store().pendingConnectURL().isEmpty(); }));
    EXPECT_EQ(store().pendingConnectURL(), service_.connectURL);
    // The store opens the page itself, on the GUI thread; the service's worker does not.
    EXPECT_EQ(service_.read(service_.browserCalls), (Names{"https://tavrel.com 180 closed"}));
    EXPECT_EQ(opened_, std::vector<QUrl>{service_.connectURL});
    EXPECT_FALSE(openedOffTheGUIThread_);
    // The supplied function stands for the end of the browser flow: what it returns is the token,
    // what it throws is the failure.
    service_.finishBrowser([] { return std::string("tok-B"); });
    ASSERT_TRUE(processEventsUntil([&] { return !store().isSigningIn(); }));
    EXPECT_TRUE(store().isSignedIn());
    EXPECT_TRUE(store().pendingConnectURL().isEmpty());

    // With a profile loaded the profile's portal is used.
    service_.profile = [](const std::string&) {
        VeskCreditAccountProfile profile;
        profile.portalUrl = "https://own.example";
        return profile;
    };
    await(store().refresh());
    // The outcome is set before the flow starts this time, so the sign-in can end without a step
    // in between.
    service_.finishBrowser([]() -> std::string { throw VeskCreditsError::signInTimedOut(); });
    store().startOneClickSignIn();
    ASSERT_TRUE(processEventsUntil([&] { return !store().isSigningIn(); }));
    EXPECT_EQ(service_.read(service_.browserCalls).back(), "https://own.example 180 closed");
    EXPECT_EQ(store().lastError(), "Browser sign-in timed out. Please try connecting again.");
    EXPECT_TRUE(store().pendingConnectURL().isEmpty());
}

TEST_F(AccountStore, ASignInDuringARefreshEndsWithTheNewAccount) {
    service_.setToken("old");
    service_.profileGate.close();
    auto running = store().refresh();
    ASSERT_TRUE(processEventsUntil([&] { return service_.profileGate.hasWaiter(); }));
    store().startOneClickSignIn();
    service_.finishBrowser([] { return std::string("new"); });
    // The gate stays closed until the new token is stored, so the old refresh is sure to finish
    // after the sign-in has changed the account.
    ASSERT_TRUE(processEventsUntil([&] { return service_.savedToken() == "new"; }));
    service_.profileGate.open();
    QCoro::waitFor(running);
    ASSERT_TRUE(processEventsUntil([&] { return !store().isSigningIn(); }));
    // The sign-in must end with a profile loaded for its own token. Leaving it to the refresh that
    // was already running would show the old account.
    EXPECT_EQ(store().profile()->email, "new");
}

TEST_F(AccountStore, ANewFlowIsNotClearedByTheOldOneWindingDown) {
    store().startOneClickSignIn();
    ASSERT_TRUE(processEventsUntil([&] { return !store().pendingConnectURL().isEmpty(); }));
    service_.deviceStart = [this] { return deviceStart(3, 600); };
    store().startDeviceSignIn();
    // Starting the second flow clears the first one's address within the same call and reports no
    // cancellation error.
    EXPECT_TRUE(store().pendingConnectURL().isEmpty());
    EXPECT_EQ(store().lastError(), std::nullopt);
    ASSERT_TRUE(processEventsUntil([&] { return store().pendingDeviceSignIn().has_value(); }));
    // Let the cancelled browser flow finish its wind-down.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(store().isSigningIn());
    EXPECT_TRUE(store().pendingDeviceSignIn().has_value());
    EXPECT_EQ(store().lastError(), std::nullopt);
    EXPECT_EQ(service_.read(service_.deviceClients).size(), 1u);
    // The device flow is still polling here and is ended before the store goes away.
    store().cancelPendingSignIn();
}

TEST(DesktopUrlOpener, AWorkerHandsTheLinkToTheGUIThread) {
    std::vector<std::pair<QUrl, bool>> opened;
    // The opener belongs to the whole process. The previous one is kept and put back at the end so
    // that later tests do not call a lambda whose captured variables are gone.
    auto previous = platform::Desktop::shared().setOpener([&](const QUrl& url) {
        opened.emplace_back(url, QThread::currentThread() == QCoreApplication::instance()->thread());
        return true;
    });
    const QUrl page("https://tavrel.com/baglan?state=s");
    bool answered = false;
    std::thread worker([&] { answered = vesk::desktopUrlOpener()(page); });
    // The join blocks the GUI thread, and no events are handled meanwhile. The worker must
    // therefore get its answer without waiting for the page to open, so true means only that the
    // link was handed over. The page opens in the event loop below.
    worker.join();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(processEventsUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, (std::vector<std::pair<QUrl, bool>>{{page, true}}));

    // On the GUI thread the answer is the desktop's own.
    EXPECT_FALSE(vesk::desktopUrlOpener()(QUrl("file:///etc/passwd")));
    platform::Desktop::shared().setOpener(std::move(previous));
}

} // namespace
