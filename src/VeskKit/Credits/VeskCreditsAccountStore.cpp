/*
 * Holds the account state the interface shows and publishes each change through a Qt signal. Work
 * that blocks in the account service goes to a pool with co_await, and the coroutine then writes
 * the result through the setters at the end. Because state can change during such a wait, results
 * are checked on return: refresh() compares a generation number that signOut() raises, and the
 * sign-in flows check that their Flow is still the active one. Browser and device sign-in both end
 * in refreshAfterSave(), which loads the profile for the new token. Live balances can update the
 * profile between refreshes, except after a sign-out.
 */
#include "VeskKit/Credits/VeskCreditsAccountStore.hpp"

#include <cmath>
#include <utility>

#include <QMetaObject>

#include "Platform/Async/DetachedTask.hpp"
#include "Platform/Async/QtScheduler.hpp"
#include "Platform/Async/RunOnPool.hpp"
#include "Platform/Bundle.hpp"
#include "Platform/Text.hpp"
#include "VeskKit/Credits/VeskCreditsAccountManager.hpp"
#include "VeskKit/Credits/VeskCreditsError.hpp"
#include "VeskKit/Credits/VeskLoopbackHTTP.hpp"
#include "VeskKit/Feedback/VeskFeedbackService.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

// Amounts are whole micros of a US dollar. At the default unit of 1000 micros, one dollar
// (1,000,000 micros) is 1000 credits.
constexpr std::int64_t kMicrosPerUSD = 1'000'000;
constexpr std::int64_t kDefaultCreditUnitMicros = 1000;
constexpr const char* kFallbackAppName = "Tavrel";

// Turns NaN and infinity into "no value", so that callers need only one test for a usable number.
std::optional<double> finite(std::optional<double> value) {
    if (value && std::isfinite(*value)) return value;
    return std::nullopt;
}

std::string appName() {
    return VeskFeedbackService::resolvedCurrentAppName(platform::Bundle::main(), kFallbackAppName);
}

std::string expiredText() { return vesk::veskText("Device approval code expired.", "Onay kodunun süresi doldu."); }

} // namespace

// One sign-in attempt. It is shared by the store, the flow's coroutine and queued callbacks, so
// each can still read `cancelled` after the store has moved on to another attempt. `signal` is set
// for the browser flow only; `wake` is set only while the device flow sleeps.
struct VeskCreditsAccountStore::Flow {
    bool cancelled = false;
    std::shared_ptr<VeskLoopbackCancelSignal> signal;
    // Ends the device flow's current wait at once.
    std::function<void()> wake;
};

// Waits on the scheduler; cancelling the flow ends the wait early.
class VeskCreditsAccountStore::FlowSleep {
public:
    FlowSleep(VeskCreditsAccountStore& store, std::shared_ptr<Flow> flow, std::chrono::seconds delay)
        : store_(store), flow_(std::move(flow)), delay_(delay) {}
    ~FlowSleep() { handle_.cancel(); }

    // A flow that is already cancelled does not suspend at all, as nobody would be left to wake
    // it.
    bool await_ready() const noexcept { return flow_->cancelled; }
    void await_suspend(std::coroutine_handle<> waiting) {
        // Both the timer and `wake` can try to resume the coroutine, and resuming it twice is
        // undefined behaviour. The flag is shared by every copy of the lambda, so the first caller
        // wins and the other does nothing.
        auto resumed = std::make_shared<bool>(false);
        auto resume = [waiting, resumed] {
            if (std::exchange(*resumed, true)) return;
            waiting.resume();
        };
        handle_ = store_.scheduler_.after(delay_, &store_, resume);
        // The closure owns a copy of the timer handle, because this awaiter may be gone by the
        // time a queued wake runs.
        flow_->wake = [resume, handle = handle_]() mutable {
            handle.cancel();
            resume();
        };
    }
    void await_resume() {
        // The wait is over, so a later cancel must find no `wake` that points to this suspension.
        flow_->wake = nullptr;
        handle_.cancel();
    }

private:
    VeskCreditsAccountStore& store_;
    std::shared_ptr<Flow> flow_;
    std::chrono::seconds delay_;
    platform::TimerHandle handle_;
};

// Resumes when the running refresh has ended.
class VeskCreditsAccountStore::RefreshDone {
public:
    explicit RefreshDone(VeskCreditsAccountStore& store) : store_(store) {}
    bool await_ready() const noexcept { return !store_.isRefreshing_; }
    // refresh() resumes the listed coroutines when it ends. Being resumed does not prove that no
    // refresh is running, since a waiter resumed earlier may have started one; callers test again
    // in a loop.
    void await_suspend(std::coroutine_handle<> waiting) { store_.refreshWaiters_.push_back(waiting); }
    void await_resume() const noexcept {}

private:
    VeskCreditsAccountStore& store_;
};

// The service, which is abstract, is used by reference here and in the pool lambdas, so it must
// outlive the store and any call still running on a worker.
VeskCreditsAccountStore::VeskCreditsAccountStore(VeskCreditsAccountService& manager, platform::Scheduler& scheduler,
                                                 const platform::Clock& clock, VeskUrlOpener openURL, QObject* parent)
    : QObject(parent), manager_(manager), scheduler_(scheduler), clock_(clock), openURL_(std::move(openURL)) {}

// Cancelling the signal ends a browser wait that would otherwise hold its worker until the
// timeout.
VeskCreditsAccountStore::~VeskCreditsAccountStore() {
    if (activeFlow_) {
        activeFlow_->cancelled = true;
        if (activeFlow_->signal) activeFlow_->signal->cancel();
    }
}

VeskCreditsAccountStore& VeskCreditsAccountStore::shared() {
    // Kept for the life of the process, past the application object.
    static auto* scheduler = new platform::QtScheduler();
    static auto* store =
        new VeskCreditsAccountStore(VeskCreditsAccountManager::shared(), *scheduler, platform::Clock::system());
    return *store;
}

// Gives an invalid QDateTime when nothing has been synced yet; otherwise UTC, cut to whole
// milliseconds.
QDateTime VeskCreditsAccountStore::lastSyncedAtDate() const {
    if (!lastSyncedAt_) return {};
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(lastSyncedAt_->time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(ms.count(), Qt::UTC);
}

// Derived state

std::string VeskCreditsAccountStore::currentAppName() const {
    // The app name the gateway reports wins over the local one, unless it is empty.
    if (profile_ && profile_->currentAppBudget && !profile_->currentAppBudget->app.empty())
        return profile_->currentAppBudget->app;
    return appName();
}

std::optional<VeskAppBudgetStatus> VeskCreditsAccountStore::currentAppBudget() const {
    if (!profile_) return std::nullopt;
    if (profile_->currentAppBudget) return profile_->currentAppBudget;
    if (!profile_->appBudgets) return std::nullopt;
    // The profile has no current budget at this point, so this is the local app name. The first
    // entry that matches without regard to case is taken: "tavrel" finds "Tavrel".
    const std::string name = currentAppName();
    for (const auto& budget : *profile_->appBudgets)
        if (platform::text::equalsIgnoringCase(budget.app, name)) return budget;
    return std::nullopt;
}

std::vector<VeskBudgetWarning> VeskCreditsAccountStore::budgetWarnings() const {
    if (profile_ && profile_->budgetWarnings) return *profile_->budgetWarnings;
    return {};
}

VeskCreditsHealthStatus VeskCreditsAccountStore::healthStatus() const {
    // Worked out anew on each call from the present state, so there is no cached status to keep in
    // step with the profile.
    return vesk::creditsHealthStatus(isSignedIn_, profile_, currentAppBudget(), budgetWarnings());
}

bool VeskCreditsAccountStore::hasWarningOrAlert() const {
    const auto status = healthStatus();
    return status == VeskCreditsHealthStatus::warning || status == VeskCreditsHealthStatus::critical;
}

// Account operations

QCoro::Task<> VeskCreditsAccountStore::refresh() {
    // A second caller returns at once and does not wait for the running refresh. Code that needs a
    // refresh begun after its own change must go through refreshAfterSave().
    if (isRefreshing_) co_return;
    setRefreshing(true);
    // Remembers which session this load belongs to. If signOut() raises the number from 4 to 5
    // during a wait, 4 no longer matches and the loaded data is dropped instead of signing the
    // user back in.
    const std::uint64_t generation = generation_;
    // The lambdas capture the service rather than `this`, so worker threads do not touch the
    // store's members.
    auto& manager = manager_;
    bool noToken = false;
    bool unauthorized = false;
    std::optional<VeskCreditAccountProfile> loaded;
    std::optional<std::string> failure;
    try {
        auto readToken = [&manager] { return manager.savedToken(); };
        const std::optional<std::string> token = co_await platform::runOnPool(this, readToken);
        if (!token) {
            // Having no token is a normal signed-out state, not a failure, and it clears any
            // earlier error below.
            noToken = true;
        } else {
            auto fetchProfile = [&manager] { return manager.fetchProfile(std::nullopt); };
            loaded = co_await platform::runOnPool(this, fetchProfile);
        }
    } catch (const VeskCreditsError& error) {
        unauthorized = error.errorCase() == VeskCreditsError::Case::unauthorized;
        failure = error.errorDescription();
    } catch (const std::exception& error) {
        failure = error.what();
    }

    if (generation == generation_) {
        if (noToken) {
            setSignedIn(false);
            setProfile(std::nullopt);
            setProviders({});
            setLastSyncedNow();
            setLastError(std::nullopt);
        } else if (loaded) {
            setProfile(std::move(loaded));
            setSignedIn(true);
            setLastSyncedNow();
            setLastError(std::nullopt);
            // A loaded profile proves that there is a session again, so live balances may be
            // applied once more after a sign-out.
            liveBalancesPaused_ = false;
            // The provider list is optional: the profile is already published, and a failure here
            // neither signs the user out nor shows an error.
            std::optional<VeskGatewayAIModelsResponse> models;
            try {
                auto fetchProviders = [&manager] { return manager.fetchAvailableAIProviders(std::nullopt); };
                models = co_await platform::runOnPool(this, fetchProviders);
            } catch (const std::exception&) {
                // The earlier providers stay.
            }
            // The fetch was another suspension, so the generation is tested a second time; a
            // sign-out meanwhile has emptied the list and it must stay empty.
            if (models && generation == generation_) setProviders(std::move(models->providers));
        } else {
            // Only an unauthorized reply ends the session. After other failures, such as a lost
            // connection, the last profile and the signed-in state stay, with the error beside
            // them.
            if (unauthorized) {
                setSignedIn(false);
                setProfile(std::nullopt);
            }
            setLastError(failure);
        }
    }
    // Lowered before the waiters run, or they would see a running refresh and queue themselves
    // again. This also happens when the generation no longer matches.
    setRefreshing(false);
    // The list is swapped out first because a resumed waiter can start a new refresh, and the
    // waiters after it then add themselves to the member list while this loop is still running.
    for (auto waiting : std::exchange(refreshWaiters_, {})) waiting.resume();
}

QCoro::Task<> VeskCreditsAccountStore::refreshIfStale(double maxAgeSeconds) {
    if (isRefreshing_) co_return;
    if (!lastSyncedAt_) {
        co_await refresh();
        co_return;
    }
    const double age = std::chrono::duration<double>(clock_.wallNow() - *lastSyncedAt_).count();
    // Written as a negation so that a NaN limit also leads to a refresh. With a limit of 60, an
    // age of 59 seconds goes on to the token check below and an age of 60 refreshes.
    if (!(age < maxAgeSeconds)) {
        co_await refresh();
        co_return;
    }
    auto& manager = manager_;
    auto readToken = [&manager] { return manager.savedToken(); };
    const bool hasToken = (co_await platform::runOnPool(this, readToken)).has_value();
    // The token file is shared with other programs, so a token can appear or vanish without this
    // store's doing. A mismatch with the shown state forces a refresh even when the data is still
    // fresh.
    if (hasToken != isSignedIn_) co_await refresh();
}

QCoro::Task<bool> VeskCreditsAccountStore::saveManualToken(std::string token) {
    const std::string trimmed = platform::text::trimmed(token);
    if (trimmed.empty()) {
        setLastError(
            vesk::veskText("Please paste a valid Tavrel token.", "Lütfen geçerli bir Tavrel jetonu yapıştırın."));
        co_return false;
    }
    // Comes after the check for blank input, so pasting nothing leaves a running sign-in alone.
    cancelPendingSignIn();
    auto& manager = manager_;
    auto save = [&manager, trimmed] { return manager.saveToken(trimmed); };
    if (!co_await platform::runOnPool(this, save)) {
        setLastError(vesk::veskText("Could not save the Tavrel sign-in on this computer.",
                                    "Tavrel oturumu bu bilgisayara kaydedilemedi."));
        co_return false;
    }
    co_await refreshAfterSave();
    // Saving is not enough for success: the answer is the signed-in state after the refresh. A
    // token the gateway refuses as unauthorized gives false although it was stored.
    co_return isSignedIn_;
}

// A refresh already under way may have read the old token, and refresh() would return at once
// beside it. So this waits until none is running and then starts its own.
QCoro::Task<> VeskCreditsAccountStore::refreshAfterSave() {
    liveBalancesPaused_ = false;
    while (isRefreshing_) co_await RefreshDone(*this);
    co_await refresh();
}

QCoro::Task<bool> VeskCreditsAccountStore::saveAppBudget(std::optional<std::string> app, std::optional<double> daily,
                                                         std::optional<double> monthly,
                                                         std::optional<double> threshold) {
    return changeAppBudget(std::move(app),
                           [daily, monthly, threshold](VeskCreditsAccountService& manager, const std::string& name) {
                               // The returned budget status is not used; changeAppBudget() reloads
                               // the whole profile afterwards.
                               manager.saveAppBudget(name, daily, monthly, threshold, std::nullopt);
                           });
}

QCoro::Task<bool> VeskCreditsAccountStore::deleteAppBudget(std::optional<std::string> app) {
    return changeAppBudget(std::move(app), [](VeskCreditsAccountService& manager, const std::string& name) {
        manager.deleteAppBudget(name, std::nullopt);
    });
}

QCoro::Task<bool>
VeskCreditsAccountStore::changeAppBudget(std::optional<std::string> app,
                                         std::function<void(VeskCreditsAccountService&, const std::string&)> change) {
    // One change at a time: an overlapping call gets false and leaves the last error as it was.
    if (isSavingBudget_) co_return false;
    setSavingBudget(true);
    std::string name = app ? platform::text::trimmed(*app) : std::string();
    // A missing or blank name means the current app: "  " is trimmed to "" and replaced here.
    if (name.empty()) name = currentAppName();
    auto& manager = manager_;
    std::optional<std::string> failure;
    try {
        // `change` may be captured by reference because it is a by-value parameter, kept in the
        // coroutine frame until the pool call has finished.
        auto run = [&manager, &change, name] { change(manager, name); };
        co_await platform::runOnPool(this, run);
    } catch (const std::exception& error) {
        failure = vesk::creditsErrorText(error);
    }
    if (failure) {
        setLastError(failure);
        setSavingBudget(false);
        co_return false;
    }
    setLastError(std::nullopt);
    co_await refresh();
    setSavingBudget(false);
    // True means that the change itself went through. If the refresh after it failed, that shows
    // only in the last error.
    co_return true;
}

QCoro::Task<> VeskCreditsAccountStore::signOut() {
    cancelPendingSignIn();
    // Raised before the first suspension, so a refresh in flight is already outdated while the
    // service signs out.
    ++generation_;
    // applyLiveBillingBalance() marks the user as signed in, so a late balance would undo the
    // sign-out. Updates stay off until a refresh loads a profile or a new token is saved.
    liveBalancesPaused_ = true;
    auto& manager = manager_;
    auto signOutRemotely = [&manager] { manager.signOut(); };
    co_await platform::runOnPool(this, signOutRemotely);
    setSignedIn(false);
    setProfile(std::nullopt);
    setProviders({});
    setLastSyncedNow();
    setLastError(std::nullopt);
}

// Takes a balance that arrived outside refresh(), in dollars, credits or both; dollars win when
// both are given. Values that are not finite count as missing, and an update that cannot be
// expressed in micros changes nothing.
void VeskCreditsAccountStore::applyLiveBillingBalance(std::optional<double> availableUSD,
                                                      std::optional<double> creditsAvailable) {
    if (liveBalancesPaused_) return;
    availableUSD = finite(availableUSD);
    creditsAvailable = finite(creditsAvailable);
    if (!availableUSD && !creditsAvailable) return;

    VeskCreditAccountProfile next;
    if (profile_) {
        // Keeps the unit at 1 or more, so a zero or negative unit in the profile cannot wipe out
        // or flip the amount.
        const std::int64_t unit = std::max<std::int64_t>(profile_->creditUnitMicros, 1);
        const auto micros = availableUSD ? vesk::creditsMicros(*availableUSD, kMicrosPerUSD)
                                         : vesk::creditsMicros(*creditsAvailable, unit);
        std::int64_t balance = 0;
        // The available amount plus the held amount must fit in 64 bits. The sum serves only as
        // this check; updatingBalance() is given the original values.
        if (!micros || __builtin_add_overflow(*micros, profile_->heldMicros, &balance)) return;
        next = profile_->updatingBalance(availableUSD, creditsAvailable);
    } else {
        const auto micros = availableUSD ? vesk::creditsMicros(*availableUSD, kMicrosPerUSD)
                                         : vesk::creditsMicros(*creditsAvailable, kDefaultCreditUnitMicros);
        if (!micros) return;
        // With no profile yet, a minimal one is built. Nothing is known of held credits, so the
        // balance and the available amount are the same.
        next.balanceMicros = *micros;
        next.availableMicros = *micros;
        next.creditUnitMicros = kDefaultCreditUnitMicros;
        // The threshold is in credits, so it is multiplied by the micros per credit before the
        // comparison. A balance exactly at the threshold is not low.
        next.lowBalance = static_cast<double>(*micros) <
                          VeskCreditAccountProfile::defaultLowBalanceCredits * kDefaultCreditUnitMicros;
    }
    setProfile(std::move(next));
    setSignedIn(true);
    setLastSyncedNow();
}

std::string VeskCreditsAccountStore::portalBase() const {
    // The portal address comes from the gateway, so it is used only if it parses strictly and
    // passes the secure web check; otherwise the built-in portal is used.
    if (profile_ && vesk::isSecureWebURL(QUrl(QString::fromStdString(profile_->portalUrl), QUrl::StrictMode)))
        return profile_->portalUrl;
    return std::string(VeskCreditAccountProfile::defaultPortalURL);
}

void VeskCreditsAccountStore::openPage(const std::optional<QUrl>& url) {
    if (url && vesk::isSecureWebURL(*url) && openURL_) openURL_(*url);
}

void VeskCreditsAccountStore::openTopUpPage(VeskLanguage language) {
    openPage(VeskCreditsAccountManager::topUpURL(portalBase(), language));
}

void VeskCreditsAccountStore::openBudgetsPage(VeskLanguage language) {
    openPage(VeskCreditsAccountManager::budgetsURL(portalBase(), language));
}

// Sign-in flows

void VeskCreditsAccountStore::cancelPendingSignIn() {
    // Detached from the store first, so the flow no longer counts as active when its coroutine
    // runs again.
    if (auto flow = std::exchange(activeFlow_, nullptr)) {
        flow->cancelled = true;
        if (flow->signal) flow->signal->cancel();
        // Taken out of the flow before use, because await_resume() clears `wake` and would
        // otherwise destroy the function while it runs. It is queued, so the coroutine continues
        // from the event loop and not inside this call.
        if (auto wake = std::exchange(flow->wake, nullptr))
            QMetaObject::invokeMethod(this, std::move(wake), Qt::QueuedConnection);
    }
    setSigningIn(false);
    setPendingConnectURL({});
    setPendingDeviceSignIn(std::nullopt);
}

// Ends any earlier attempt before making the new one, so at most one flow is active.
std::shared_ptr<VeskCreditsAccountStore::Flow> VeskCreditsAccountStore::beginFlow() {
    cancelPendingSignIn();
    setSigningIn(true);
    setLastError(std::nullopt);
    activeFlow_ = std::make_shared<Flow>();
    return activeFlow_;
}

// Only the flow that is still the active one may close the shared state.
void VeskCreditsAccountStore::finishFlow(const std::shared_ptr<Flow>& flow) {
    if (!isActive(flow)) return;
    setSigningIn(false);
    setPendingConnectURL({});
    setPendingDeviceSignIn(std::nullopt);
    activeFlow_.reset();
}

void VeskCreditsAccountStore::startOneClickSignIn() {
    auto flow = beginFlow();
    // Must be set before the coroutine starts, since runBrowserFlow() copies it for the worker.
    flow->signal = std::make_shared<VeskLoopbackCancelSignal>();
    platform::startDetached(runBrowserFlow(flow, portalBase()), "credits browser sign-in");
}

void VeskCreditsAccountStore::startDeviceSignIn() {
    platform::startDetached(runDeviceFlow(beginFlow()), "credits device sign-in");
}

QCoro::Task<> VeskCreditsAccountStore::runBrowserFlow(std::shared_ptr<Flow> flow, std::string portal) {
    // The callback below can be called from a worker and delivered late, so it needs a pointer
    // that turns null when the store is destroyed.
    const QPointer<VeskCreditsAccountStore> self(this);
    // The connect page is published and opened here on the GUI thread, not
    // by the manager on its worker: the desktop is only touched from here.
    const VeskCreditsAccountService::ConnectURLReady onURL = [self, flow](const QUrl& url) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, flow, url] {
                // Tested when the queued call is delivered, not when it is posted: the flow may
                // have been cancelled in between, and its page must not open then.
                if (!self || !self->isActive(flow)) return;
                self->setPendingConnectURL(url);
                if (self->openURL_) self->openURL_(url);
            },
            Qt::QueuedConnection);
    };
    auto& manager = manager_;
    const auto signal = flow->signal;
    // Passes false for opening the browser because the callback above does that. Everything but
    // the service is captured by value, as the lambda runs on another thread.
    auto signIn = [&manager, portal, onURL, signal] {
        return manager.startOneClickSignIn(portal, browserSignInTimeoutSeconds, false, onURL, signal);
    };
    bool signedIn = false;
    std::optional<std::string> failure;
    try {
        co_await platform::runOnPool(this, signIn);
        signedIn = true;
    } catch (const VeskCreditsError& error) {
        // A cancelled sign-in is the user's choice, so it leaves no error text; an HTTPCancelled
        // is passed over for the same reason.
        if (error.errorCase() != VeskCreditsError::Case::signInCancelled) failure = error.errorDescription();
    } catch (const platform::HTTPCancelled&) {
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // If another flow has begun, the error line and the signing-in flag belong to that one.
    if (!isActive(flow)) co_return;
    if (signedIn) {
        co_await refreshAfterSave();
    } else if (failure) {
        setLastError(failure);
    }
    finishFlow(flow);
}

QCoro::Task<> VeskCreditsAccountStore::runDeviceFlow(std::shared_ptr<Flow> flow) {
    using Kind = VeskDevicePollResult::Kind;
    auto& manager = manager_;
    const std::string client = appName();
    std::optional<std::string> failure;
    try {
        auto requestCode = [&manager, client] { return manager.startDeviceSignIn(client); };
        const VeskDeviceSignInStart start = co_await platform::runOnPool(this, requestCode);
        if (!isActive(flow)) co_return;
        // Published before the browser opens, so the user code can already be shown when the page
        // asks for it.
        setPendingDeviceSignIn(start);

        // Only https pages from the gateway reach the browser.
        for (const std::string& candidate : {start.verificationURIComplete, start.verificationURI}) {
            const QUrl page(QString::fromStdString(candidate), QUrl::StrictMode);
            if (!vesk::isSecureWebURL(page)) continue;
            if (openURL_) openURL_(page);
            break;
        }

        // The gateway's figures are clamped, so that a zero, negative or huge value can neither
        // end the flow at once nor keep it polling without limit.
        const std::int64_t window = std::clamp(start.expiresIn, minDeviceWindowSeconds, maxDeviceWindowSeconds);
        // Measured on the steady clock, so setting the computer's time does not move the deadline.
        const platform::Clock::SteadyTime deadline = clock_.steadyNow() + std::chrono::seconds(window);
        std::int64_t interval = std::clamp(start.interval, minPollIntervalSeconds, maxPollIntervalSeconds);
        const std::string deviceCode = start.deviceCode;
        for (;;) {
            // Tested before each wait, not after it. With 1 second left and a 5-second interval,
            // one last poll still goes out about 4 seconds past the deadline.
            if (clock_.steadyNow() >= deadline) {
                failure = expiredText();
                break;
            }
            if (flow->cancelled) co_return;
            co_await FlowSleep(*this, flow, std::chrono::seconds(interval));
            // The sleep returns both when its time is up and when it is woken by a cancel; this
            // tells the two apart before another request is sent.
            if (flow->cancelled) co_return;
            auto poll = [&manager, deviceCode] { return manager.pollDeviceSignIn(deviceCode); };
            const VeskDevicePollResult result = co_await platform::runOnPool(this, poll);
            if (!isActive(flow)) co_return;
            if (result.kind == Kind::pending) continue;
            if (result.kind == Kind::slowDown) {
                // The longer interval stays for the rest of the flow, and each further slow-down
                // reply adds another step up to the cap.
                interval = std::min(interval + slowDownStepSeconds, maxSlowDownIntervalSeconds);
                continue;
            }
            if (result.kind == Kind::denied)
                failure = vesk::veskText("Device connection was denied.", "Cihaz bağlantısı reddedildi.");
            if (result.kind == Kind::expired) failure = expiredText();
            if (result.kind == Kind::approved) {
                // The code has served its purpose, so it is taken down before the profile load,
                // which can take a while.
                setPendingDeviceSignIn(std::nullopt);
                co_await refreshAfterSave();
            }
            break;
        }
    } catch (const std::exception& error) {
        failure = vesk::creditsErrorText(error);
    }
    // Tested once more because refreshAfterSave() suspends, and the flow may have been cancelled
    // or replaced meanwhile.
    if (!isActive(flow)) co_return;
    // Set before finishFlow() lowers the signing-in flag, so a slot that reacts to the flag can
    // already read the error.
    if (failure) setLastError(failure);
    finishFlow(flow);
}

// Published state

void VeskCreditsAccountStore::setSignedIn(bool value) {
    // Like the other setters that compare first, this emits nothing for an unchanged value. The
    // member is written before the signal, so slots read the new state.
    if (isSignedIn_ == value) return;
    isSignedIn_ = value;
    emit isSignedInChanged();
}

void VeskCreditsAccountStore::setProfile(std::optional<VeskCreditAccountProfile> value) {
    if (profile_ == value) return;
    profile_ = std::move(value);
    emit profileChanged();
}

void VeskCreditsAccountStore::setProviders(std::vector<VeskGatewayAIProvider> value) {
    if (providers_ == value) return;
    providers_ = std::move(value);
    emit activeAIProvidersChanged();
}

void VeskCreditsAccountStore::setRefreshing(bool value) {
    if (isRefreshing_ == value) return;
    isRefreshing_ = value;
    emit isRefreshingChanged();
}

void VeskCreditsAccountStore::setSigningIn(bool value) {
    if (isSigningIn_ == value) return;
    isSigningIn_ = value;
    emit isSigningInChanged();
}

void VeskCreditsAccountStore::setSavingBudget(bool value) {
    if (isSavingBudget_ == value) return;
    isSavingBudget_ = value;
    emit isSavingBudgetChanged();
}

void VeskCreditsAccountStore::setPendingConnectURL(const QUrl& value) {
    if (pendingConnectURL_ == value) return;
    pendingConnectURL_ = value;
    emit pendingConnectURLChanged();
}

void VeskCreditsAccountStore::setPendingDeviceSignIn(std::optional<VeskDeviceSignInStart> value) {
    if (pendingDeviceSignIn_ == value) return;
    pendingDeviceSignIn_ = std::move(value);
    emit pendingDeviceSignInChanged();
}

void VeskCreditsAccountStore::setLastSyncedNow() {
    // Emits on every call without comparing. It is also called after a sign-out, when having no
    // account is itself the synced state.
    lastSyncedAt_ = clock_.wallNow();
    emit lastSyncedAtChanged();
}

void VeskCreditsAccountStore::setLastError(std::optional<std::string> value) {
    // Whatever failed (a parser quoting a huge reply included), the error line stays short.
    if (value) value = platform::text::prefix(*value, lastErrorCharacters);
    // Compares the shortened text, so two long messages that differ only after the cut count as
    // the same error and emit no second signal.
    if (lastError_ == value) return;
    lastError_ = std::move(value);
    emit lastErrorChanged();
}
