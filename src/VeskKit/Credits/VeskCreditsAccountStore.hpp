#pragma once
// The observable face of the shared credits account for the settings views:
// signed in or not, the profile with balance and budgets, the gateway's AI
// providers, the progress flags, the pending sign-in and the last error text.
// Holds no network or file code: each operation awaits the account service on
// a worker and publishes the outcome on the GUI thread, one NOTIFY signal per
// changed property in the order of the change. Nothing here throws. Runs the
// browser and device-code sign-in flows, at most one at a time; the device
// flow waits through the injected scheduler and clock. GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

// moc does not need (and cannot parse) the coroutine headers.
#ifndef Q_MOC_RUN
#include <coroutine>

#include <QCoro/QCoroTask>

#include "Platform/Async/Scheduler.hpp"
#endif

#include "Platform/Async/Clock.hpp"
#include "VeskKit/Credits/VeskCreditsAccountService.hpp"
#include "VeskKit/Credits/VeskCreditsHealthStatus.hpp"
#include "VeskKit/Credits/VeskUrlOpener.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class VeskCreditsAccountStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY isSignedInChanged)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)
    Q_PROPERTY(bool isSigningIn READ isSigningIn NOTIFY isSigningInChanged)
    Q_PROPERTY(bool isSavingBudget READ isSavingBudget NOTIFY isSavingBudgetChanged)
    Q_PROPERTY(QUrl pendingConnectURL READ pendingConnectURL NOTIFY pendingConnectURLChanged)
    Q_PROPERTY(QDateTime lastSyncedAt READ lastSyncedAtDate NOTIFY lastSyncedAtChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)

public:
    static constexpr double browserSignInTimeoutSeconds = 180;
    static constexpr std::int64_t minDeviceWindowSeconds = 60;
    static constexpr std::int64_t maxDeviceWindowSeconds = 3600;
    static constexpr std::int64_t minPollIntervalSeconds = 3;
    static constexpr std::int64_t slowDownStepSeconds = 3;
    static constexpr std::int64_t maxSlowDownIntervalSeconds = 20;
    static constexpr std::int64_t maxPollIntervalSeconds = 60;
    // The last error is kept to this many characters.
    static constexpr std::size_t lastErrorCharacters = 400;

    VeskCreditsAccountStore(VeskCreditsAccountService& manager, platform::Scheduler& scheduler,
                            const platform::Clock& clock, VeskUrlOpener openURL = vesk::desktopUrlOpener(),
                            QObject* parent = nullptr);
    ~VeskCreditsAccountStore() override;

    // Over VeskCreditsAccountManager::shared(); created on first use.
    static VeskCreditsAccountStore& shared();

    bool isSignedIn() const { return isSignedIn_; }
    const std::optional<VeskCreditAccountProfile>& profile() const { return profile_; }
    const std::vector<VeskGatewayAIProvider>& activeAIProviders() const { return providers_; }
    bool isRefreshing() const { return isRefreshing_; }
    bool isSigningIn() const { return isSigningIn_; }
    bool isSavingBudget() const { return isSavingBudget_; }
    QUrl pendingConnectURL() const { return pendingConnectURL_; }
    const std::optional<VeskDeviceSignInStart>& pendingDeviceSignIn() const { return pendingDeviceSignIn_; }
    std::optional<platform::Clock::WallTime> lastSyncedAt() const { return lastSyncedAt_; }
    QDateTime lastSyncedAtDate() const;
    const std::optional<std::string>& lastError() const { return lastError_; }
    QString lastErrorText() const { return lastError_ ? QString::fromStdString(*lastError_) : QString(); }

    std::string currentAppName() const;
    std::optional<VeskAppBudgetStatus> currentAppBudget() const;
    std::vector<VeskBudgetWarning> budgetWarnings() const;
    VeskCreditsHealthStatus healthStatus() const;
    bool hasWarningOrAlert() const;

    QCoro::Task<> refresh();
    QCoro::Task<> refreshIfStale(double maxAgeSeconds);
    // True when signed in afterwards.
    QCoro::Task<bool> saveManualToken(std::string token);
    QCoro::Task<bool> saveAppBudget(std::optional<std::string> app, std::optional<double> dailyLimitCredits,
                                    std::optional<double> monthlyLimitCredits,
                                    std::optional<double> lowBalanceThresholdCredits);
    QCoro::Task<bool> deleteAppBudget(std::optional<std::string> app);
    QCoro::Task<> signOut();
    void cancelPendingSignIn();
    void openTopUpPage(VeskLanguage language);
    void openBudgetsPage(VeskLanguage language);
    void applyLiveBillingBalance(std::optional<double> availableUSD, std::optional<double> creditsAvailable);

    void startOneClickSignIn();
    void startDeviceSignIn();

signals:
    void isSignedInChanged();
    void profileChanged();
    void activeAIProvidersChanged();
    void isRefreshingChanged();
    void isSigningInChanged();
    void isSavingBudgetChanged();
    void pendingConnectURLChanged();
    void pendingDeviceSignInChanged();
    void lastSyncedAtChanged();
    void lastErrorChanged();

private:
    struct Flow;
    class FlowSleep;
    class RefreshDone;

    // After a token was saved: a refresh already running read the old one.
    QCoro::Task<> refreshAfterSave();
    // Runs one budget change for `app` (this application when empty) on the
    // pool, then refreshes; false when another is running or it failed.
    QCoro::Task<bool> changeAppBudget(std::optional<std::string> app,
                                      std::function<void(VeskCreditsAccountService&, const std::string&)> change);
    QCoro::Task<> runBrowserFlow(std::shared_ptr<Flow> flow, std::string portalBase);
    QCoro::Task<> runDeviceFlow(std::shared_ptr<Flow> flow);
    std::shared_ptr<Flow> beginFlow();
    void finishFlow(const std::shared_ptr<Flow>& flow);
    bool isActive(const std::shared_ptr<Flow>& flow) const { return activeFlow_ == flow; }
    // The profile's portal when it is https, else the default.
    std::string portalBase() const;
    void openPage(const std::optional<QUrl>& url);

    void setSignedIn(bool value);
    void setProfile(std::optional<VeskCreditAccountProfile> value);
    void setProviders(std::vector<VeskGatewayAIProvider> value);
    void setRefreshing(bool value);
    void setSigningIn(bool value);
    void setSavingBudget(bool value);
    void setPendingConnectURL(const QUrl& value);
    void setPendingDeviceSignIn(std::optional<VeskDeviceSignInStart> value);
    void setLastSyncedNow();
    void setLastError(std::optional<std::string> value);

    VeskCreditsAccountService& manager_;
    platform::Scheduler& scheduler_;
    const platform::Clock& clock_;
    VeskUrlOpener openURL_;

    bool isSignedIn_ = false;
    std::optional<VeskCreditAccountProfile> profile_;
    std::vector<VeskGatewayAIProvider> providers_;
    bool isRefreshing_ = false;
    bool isSigningIn_ = false;
    bool isSavingBudget_ = false;
    QUrl pendingConnectURL_;
    std::optional<VeskDeviceSignInStart> pendingDeviceSignIn_;
    std::optional<platform::Clock::WallTime> lastSyncedAt_;
    std::optional<std::string> lastError_;

    std::shared_ptr<Flow> activeFlow_;
    // Bumped by signOut: a refresh that started earlier publishes nothing.
    std::uint64_t generation_ = 0;
    // After signOut, live balances wait for a token to be saved again.
    bool liveBalancesPaused_ = false;
    std::vector<std::coroutine_handle<>> refreshWaiters_;
};
