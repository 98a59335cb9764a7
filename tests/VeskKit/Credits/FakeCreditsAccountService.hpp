/*
 * Answers account calls from scripts that a test sets beforehand, and notes calls in counters and
 * lists that it reads afterwards. Profile and budget calls are recorded first, then pass their
 * gate, then run their script, so a test can close a gate, wait until a caller is held, change the
 * state and let it go on. One mutex guards the token, the browser outcome, the queued polls and
 * the records, while scripts run outside it. A test should read the records through calls() or
 * read() while workers may still be writing.
 */
#pragma once
// A scripted stand-in for the gateway account client, for store tests. Its
// calls arrive on worker threads; each can be held at a gate until the test
// releases it.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "Platform/Async/Clock.hpp"
#include "VeskKit/Credits/VeskCreditsAccountService.hpp"
#include "VeskKit/Credits/VeskCreditsError.hpp"
#include "VeskKit/Credits/VeskLoopbackHTTP.hpp"

namespace testsupport {

// Holds callers until opened.
class Gate {
public:
    // Holds only callers that arrive from now on; one that is already through goes on.
    void close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    // Waiters check open_ again after waking, so a close() straight after this can catch them
    // before they leave.
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    // The predicate is tested before sleeping, so an open gate lets the caller through at once.
    // The lock is then held from the increment to the decrement, and hasWaiter() does not see the
    // caller.
    void pass() {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
        --waiting_;
    }
    bool hasWaiter() const {
        std::lock_guard lock(mutex_);
        return waiting_ > 0;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    // Open from the start, so only a test that closes the gate has its callers held.
    bool open_ = true;
    int waiting_ = 0;
};

class FakeCreditsAccountService final : public VeskCreditsAccountService {
public:
    // Keeps a reference, so the clock must outlive this object.
    explicit FakeCreditsAccountService(const platform::Clock& clock) : clock_(clock) {}

    // Scripts; set before the call they answer.
    std::function<VeskCreditAccountProfile(const std::string& token)> profile = [](const std::string& token) {
        // The token comes back as the email, which lets a test tell from a profile which token it
        // was fetched with.
        VeskCreditAccountProfile profile;
        profile.email = token;
        profile.availableMicros = 5'000'000'000;
        return profile;
    };
    std::function<VeskGatewayAIModelsResponse()> providers = [] {
        return VeskGatewayAIModelsResponse{1000, {{"p", "P", "d", "up", 1, 0, {"m"}}}, {}};
    };
    std::function<void(const std::string& app)> budget = [](const std::string&) {};
    // Has no default: calling startDeviceSignIn() before this is set throws
    // std::bad_function_call.
    std::function<VeskDeviceSignInStart()> deviceStart;
    std::deque<VeskDevicePollResult> polls; // pending once they run out
    // Ends a waiting browser sign-in: returns a token or throws.
    void finishBrowser(std::function<std::string()> outcome) {
        std::lock_guard lock(mutex_);
        // The outcome stays set after use, so a later browser sign-in would end at its first check
        // unless it is replaced.
        browserOutcome_ = std::move(outcome);
    }
    QUrl connectURL{"https://portal.example/baglan?state=x"};

    Gate profileGate, budgetGate;

    std::optional<std::string> savedToken() override {
        std::lock_guard lock(mutex_);
        return token_;
    }
    bool saveToken(const std::string& token) override {
        std::lock_guard lock(mutex_);
        token_ = token;
        return true;
    }
    void setToken(std::optional<std::string> token) {
        std::lock_guard lock(mutex_);
        token_ = std::move(token);
    }

    // Ignores the token passed in and goes by the saved one.
    VeskCreditAccountProfile fetchProfile(const std::optional<std::string>&) override {
        count(profileCalls);
        profileGate.pass();
        // Read after the gate, not before: a sign-out while the call is held makes it throw
        // notSignedIn, and a new token gives the new account's profile.
        const auto token = savedToken();
        if (!token) throw VeskCreditsError::notSignedIn();
        return profile(*token);
    }
    VeskGatewayAIModelsResponse fetchAvailableAIProviders(const std::optional<std::string>&) override {
        count(providerCalls);
        return providers();
    }
    std::optional<VeskAppBudgetStatus> saveAppBudget(const std::string& app, std::optional<double> daily,
                                                     std::optional<double> monthly, std::optional<double>,
                                                     const std::optional<std::string>&) override {
        record(budgetApps, app);
        {
            // The lock ends with this block. Kept during the gate's wait, it would block every
            // other call and the test's own reads.
            std::lock_guard lock(mutex_);
            budgetCaps.emplace_back(daily, monthly);
        }
        budgetGate.pass();
        budget(app);
        return std::nullopt;
    }
    void deleteAppBudget(const std::string& app, const std::optional<std::string>&) override {
        // Goes in the same list as the saves, so their order shows. budgetCaps gets no entry, so
        // after a delete the two lists no longer match by index.
        record(budgetApps, "delete " + app);
        budgetGate.pass();
        budget(app);
    }
    void signOut() override {
        count(signOutCalls);
        setToken(std::nullopt);
    }
    std::string startOneClickSignIn(const std::string& portalBase, double timeoutSeconds, bool openBrowser,
                                    const ConnectURLReady& onConnectURLReady,
                                    std::shared_ptr<VeskLoopbackCancelSignal> cancel) override {
        // The timeout is cut to whole seconds: 300.9 with an opened browser is noted as "<portal>
        // 300 open". It is only recorded and does not end the loop below.
        record(browserCalls, portalBase + " " + std::to_string(static_cast<int>(timeoutSeconds)) +
                                 (openBrowser ? " open" : " closed"));
        onConnectURLReady(connectURL);
        for (;;) {
            // Checked before the outcome, so a cancel wins when both are there. With the 5 ms
            // sleep it is noticed soon after it is set.
            if (cancel->isCancelled()) throw VeskCreditsError::signInCancelled();
            // Copied under the lock but called outside it, because the outcome may take its time
            // or throw, and saveToken() locks the same mutex.
            std::function<std::string()> outcome;
            {
                std::lock_guard lock(mutex_);
                outcome = browserOutcome_;
            }
            if (outcome) {
                const std::string token = outcome();
                saveToken(token);
                return token;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    VeskDeviceSignInStart startDeviceSignIn(const std::string& clientName) override {
        record(deviceClients, clientName);
        return deviceStart();
    }
    VeskDevicePollResult pollDeviceSignIn(const std::string& deviceCode) override {
        VeskDevicePollResult result = VeskDevicePollResult::of(VeskDevicePollResult::Kind::pending);
        {
            std::lock_guard lock(mutex_);
            // Times and codes are added together under one lock, so equal indexes belong to the
            // same poll.
            pollTimes.push_back(clock_.steadyNow());
            pollCodes.push_back(deviceCode);
            if (!polls.empty()) {
                result = polls.front();
                polls.pop_front();
            }
        }
        // Saved only after the block above has released the mutex, which saveToken() takes again.
        if (result.kind == VeskDevicePollResult::Kind::approved) saveToken(result.token);
        return result;
    }

    // Takes a reference so that the value is read under the lock; by value, the caller would read
    // it before the lock is taken.
    int calls(const int& counter) const {
        std::lock_guard lock(mutex_);
        return counter;
    }
    template <typename T> T read(const T& field) const {
        std::lock_guard lock(mutex_);
        return field;
    }

    int profileCalls = 0, providerCalls = 0, signOutCalls = 0;
    std::vector<std::string> budgetApps, browserCalls, deviceClients, pollCodes;
    // Daily and monthly caps of each saveAppBudget call.
    std::vector<std::pair<std::optional<double>, std::optional<double>>> budgetCaps;
    std::vector<platform::Clock::SteadyTime> pollTimes;

private:
    void count(int& counter) {
        std::lock_guard lock(mutex_);
        ++counter;
    }
    void record(std::vector<std::string>& list, std::string value) {
        std::lock_guard lock(mutex_);
        list.push_back(std::move(value));
    }

    const platform::Clock& clock_;
    mutable std::mutex mutex_;
    std::optional<std::string> token_;
    std::function<std::string()> browserOutcome_;
};

} // namespace testsupport
