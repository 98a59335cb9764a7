#pragma once
// The client of the metered AI gateway's account service and of the shared
// token map file: sign-in (browser with PKCE, device code), profile, budgets,
// the provider list and sign-out. Thread-safe: the token files are read and
// written under one mutex (and an flock between processes); requests run
// outside it, so calls from several threads overlap while one waits on the
// network. Every call resolves the gateway address and reads the token afresh.
// Tokens are never logged.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/CurlHTTPClient.hpp"
#include "Platform/JSON.hpp"
#include "VeskKit/Credits/VeskAccountTokenFile.hpp"
#include "VeskKit/Credits/VeskCreditsAccountService.hpp"
#include "VeskKit/Credits/VeskUrlOpener.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class VeskCreditsAccountManager final : public VeskCreditsAccountService {
public:
    static constexpr std::string_view defaultGatewayURL = "https://api.tavrel.com";
    static constexpr std::string_view defaultPortalURL = VeskCreditAccountProfile::defaultPortalURL;
    // How the account web site's connection codes begin; shown as a hint only.
    static constexpr std::string_view connectionCodePrefix = "tvk_";
    static constexpr std::string_view gatewayURLDefaultsKey = "com.tavrel.creditsGatewayURL";
    static constexpr std::string_view gatewayURLEnvironmentVariable = "TAVREL_API_URL";
    static constexpr std::string_view appHeaderName = "X-Sorvik-App";
    // A gateway error body is kept to this many characters in the error's
    // message (and so in the store's last error), as the AI client does.
    static constexpr std::size_t errorBodyCharacters = 300;

    // Token files: `accountDirectory`/account.json (mirror in
    // `legacyDirectory` when given); else the folder in TAVREL_ACCOUNT_DIR
    // (when set at all) or CORVINDALE_ACCOUNT_DIR, no mirror; else
    // $XDG_DATA_HOME/Tavrel with the mirror in
    // $XDG_DATA_HOME/com.corvindale.corvindale. A mirror is written only when
    // its folder exists.
    explicit VeskCreditsAccountManager(std::optional<std::filesystem::path> accountDirectory = std::nullopt,
                                       std::optional<std::filesystem::path> legacyDirectory = std::nullopt,
                                       std::optional<std::string> gatewayURLOverride = std::nullopt,
                                       platform::CurlHTTPClient session = {},
                                       VeskUrlOpener openURL = vesk::desktopUrlOpener());

    static VeskCreditsAccountManager& shared();

    // First non-blank of the override, TAVREL_API_URL and the user default,
    // trimmed and with "/" trimmed from both ends; else the default.
    static std::string resolvedGatewayURL(const std::optional<std::string>& override);
    // "<app name>/<version> Linux".
    static std::string currentAppHeader();
    static std::optional<QUrl> topUpURL(const std::string& portalBase, VeskLanguage language);
    static std::optional<QUrl> budgetsURL(const std::string& portalBase, VeskLanguage language);
    // "<portal>/baglan" with the PKCE query items, in order.
    static std::optional<QUrl> connectURL(const std::string& portalBase, std::uint16_t port,
                                          const std::string& codeChallenge, const std::string& state);

    const std::filesystem::path& primaryAccountFile() const { return primary_.path(); }
    std::optional<std::filesystem::path> legacyCorvindaleAccountFile() const;

    std::optional<std::string> savedToken() override;
    bool saveToken(const std::string& token) override;
    void clearLocalToken();

    VeskCreditAccountProfile fetchProfile(const std::optional<std::string>& tokenOverride = std::nullopt) override;
    VeskGatewayAIModelsResponse
    fetchAvailableAIProviders(const std::optional<std::string>& tokenOverride = std::nullopt) override;
    std::optional<VeskAppBudgetStatus>
    saveAppBudget(const std::string& app, std::optional<double> dailyLimitCredits,
                  std::optional<double> monthlyLimitCredits, std::optional<double> lowBalanceThresholdCredits,
                  const std::optional<std::string>& tokenOverride = std::nullopt) override;
    void deleteAppBudget(const std::string& app,
                         const std::optional<std::string>& tokenOverride = std::nullopt) override;
    void signOut() override;

    std::string startOneClickSignIn(const std::string& portalBase, double timeoutSeconds, bool openBrowser,
                                    const ConnectURLReady& onConnectURLReady,
                                    std::shared_ptr<VeskLoopbackCancelSignal> cancel = nullptr) override;
    // Exchanges the code, stores the token and returns it.
    std::string redeemConnectCode(const std::string& code, const std::string& codeVerifier);
    VeskDeviceSignInStart startDeviceSignIn(const std::string& clientName) override;
    VeskDevicePollResult pollDeviceSignIn(const std::string& deviceCode) override;

private:
    struct Reply {
        long status = 0;
        std::string body;
    };

    std::string tokenKey() const;
    std::string requireToken(const std::optional<std::string>& tokenOverride);
    Reply send(const char* method, const std::string& path, int timeoutSeconds,
               const std::optional<platform::JSON>& body, const std::optional<std::string>& token) const;
    // Stores an issued token; throws signInFailed when it is blank or can't be stored.
    void keepIssuedToken(const std::string& token);

    VeskAccountTokenFile primary_;
    std::optional<VeskAccountTokenFile> legacy_;
    std::optional<std::string> gatewayURLOverride_;
    platform::CurlHTTPClient session_;
    VeskUrlOpener openURL_;
    std::mutex fileMutex_;
};
