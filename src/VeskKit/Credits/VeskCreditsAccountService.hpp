#pragma once
// What the credits account store needs of the gateway account client. Every
// call blocks while it talks to the gateway or the token file and may run on
// any thread; the store calls them from a worker. VeskCreditsAccountManager
// is the real one; tests fake it.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QUrl>

#include "VeskKit/Credits/VeskCreditAccountProfile.hpp"
#include "VeskKit/Credits/VeskDeviceSignIn.hpp"
#include "VeskKit/Credits/VeskGatewayAIModelsResponse.hpp"

class VeskLoopbackCancelSignal;

class VeskCreditsAccountService {
public:
    using ConnectURLReady = std::function<void(const QUrl&)>;

    virtual ~VeskCreditsAccountService() = default;

    virtual std::optional<std::string> savedToken() = 0;
    // True when the token was stored.
    virtual bool saveToken(const std::string& token) = 0;

    virtual VeskCreditAccountProfile fetchProfile(const std::optional<std::string>& tokenOverride) = 0;
    virtual VeskGatewayAIModelsResponse fetchAvailableAIProviders(const std::optional<std::string>& tokenOverride) = 0;
    virtual std::optional<VeskAppBudgetStatus> saveAppBudget(const std::string& app,
                                                             std::optional<double> dailyLimitCredits,
                                                             std::optional<double> monthlyLimitCredits,
                                                             std::optional<double> lowBalanceThresholdCredits,
                                                             const std::optional<std::string>& tokenOverride) = 0;
    virtual void deleteAppBudget(const std::string& app, const std::optional<std::string>& tokenOverride) = 0;
    // Never throws.
    virtual void signOut() = 0;

    // Browser sign-in; `cancel` ends the wait from another thread.
    virtual std::string startOneClickSignIn(const std::string& portalBase, double timeoutSeconds, bool openBrowser,
                                            const ConnectURLReady& onConnectURLReady,
                                            std::shared_ptr<VeskLoopbackCancelSignal> cancel) = 0;
    virtual VeskDeviceSignInStart startDeviceSignIn(const std::string& clientName) = 0;
    virtual VeskDevicePollResult pollDeviceSignIn(const std::string& deviceCode) = 0;
};
