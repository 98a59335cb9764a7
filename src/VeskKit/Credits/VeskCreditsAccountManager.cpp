/*
 * Signs the user in and out of the account, keeps the token on disk and makes the gateway calls
 * that need it. Requests go through one send function, which resolves the gateway address, checks
 * it and attaches the token; the callers then judge the status and decode the body. Tokens are
 * stored under a key containing the gateway address, in a primary file and sometimes a legacy one,
 * both guarded by one mutex. Sign-in runs either through a browser callback on a loopback port or
 * by polling with a device code, and both routes store the token before reporting success.
 */
#include "VeskKit/Credits/VeskCreditsAccountManager.hpp"

#include <chrono>
#include <cstdlib>

#include <unistd.h>

#include "Platform/Bundle.hpp"
#include "Platform/Text.hpp"
#include "Platform/UserDefaults.hpp"
#include "Platform/XdgPaths.hpp"
#include "VeskKit/Credits/VeskCreditsError.hpp"
#include "VeskKit/Credits/VeskLoopbackHTTP.hpp"
#include "VeskKit/Credits/VeskPKCECrypto.hpp"
#include "VeskKit/Feedback/VeskFeedbackService.hpp"
#include "VeskKit/Foundation/VeskAppVersion.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace fs = std::filesystem;
using platform::JSON;

namespace {

constexpr int kProfileTimeoutSeconds = 12;
constexpr int kBudgetTimeoutSeconds = 15;
constexpr int kSignInTimeoutSeconds = 15;
// Bounds how long signOut can wait on the gateway before it clears the local token.
constexpr int kLogoutTimeoutSeconds = 8;
// The trailing space is part of the stored key; changing this prefix would leave tokens already
// saved under it unfound.
constexpr std::string_view kTokenKeyPrefix = "account-token ";
constexpr std::string_view kAccountFileName = "account.json";
constexpr std::string_view kSuiteFolder = "Tavrel";
constexpr std::string_view kLegacyFolder = "com.corvindale.corvindale";
constexpr std::string_view kSuccessAccent = "#3ee6a8";
constexpr std::string_view kErrorAccent = "#ff647c";
constexpr std::size_t kVerifierBytes = 32;
constexpr std::size_t kStateBytes = 16;

// Strips slashes from both ends but keeps inner ones, so "/a/b//" becomes "a/b" and a path
// starting with "/" can be appended without doubling it. Text made only of slashes becomes empty.
std::string trimSlashes(std::string text) {
    const auto first = text.find_first_not_of('/');
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of('/');
    return text.substr(first, last - first + 1);
}

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

std::optional<fs::path> environmentAccountDirectory() {
    std::optional<std::string> value = environment("TAVREL_ACCOUNT_DIR");
    // The second name is read only when the first is unset. A first variable that is set but blank
    // ends the search, and the caller falls back to the default folders.
    if (!value) value = environment("CORVINDALE_ACCOUNT_DIR");
    if (!value || platform::text::trimmed(*value).empty()) return std::nullopt;
    return fs::path(*value);
}

// The body as an error message: UTF-8 text only, cut to its first characters.
std::string bodyText(const std::string& body) {
    // Text that sanitizing would change is not valid UTF-8, so a binary body gives an empty
    // message.
    if (platform::text::sanitizeUtf8(body) != body) return {};
    return platform::text::prefix(body, VeskCreditsAccountManager::errorBodyCharacters);
}

std::optional<QUrl> portalPage(const std::string& portalBase, VeskLanguage language, const char* turkish,
                               const char* other) {
    const QUrl url(QString::fromStdString(trimSlashes(portalBase) + (language == VeskLanguage::tr ? turkish : other)),
                   QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

QByteArray queryValue(const std::string& value) { return QUrl::toPercentEncoding(QString::fromStdString(value)); }

// Returns an empty string for any shape without a string token, so callers need a single emptiness
// test and no exception handling.
std::string accessToken(const JSON& object) {
    if (!object.is_object()) return {};
    const auto it = object.find("access_token");
    if (it == object.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

} // namespace

// Picks the token files once, in order: the given directory, then the environment, then the
// application data folder. The empty path given to primary_ is a placeholder that each branch
// replaces. A legacyDirectory counts only together with an accountDirectory.
VeskCreditsAccountManager::VeskCreditsAccountManager(std::optional<fs::path> accountDirectory,
                                                     std::optional<fs::path> legacyDirectory,
                                                     std::optional<std::string> gatewayURLOverride,
                                                     platform::CurlHTTPClient session, VeskUrlOpener openURL)
    : primary_(fs::path(), true), gatewayURLOverride_(std::move(gatewayURLOverride)), session_(session),
      openURL_(std::move(openURL)) {
    const fs::path name(kAccountFileName);
    if (accountDirectory) {
        primary_ = VeskAccountTokenFile(*accountDirectory / name, true);
        if (legacyDirectory) legacy_.emplace(*legacyDirectory / name, false);
    } else if (const auto fromEnvironment = environmentAccountDirectory()) {
        // No legacy file is set here, so a directory taken from the environment keeps token reads
        // and writes within itself.
        primary_ = VeskAccountTokenFile(*fromEnvironment / name, true);
    } else {
        const fs::path data = platform::XdgPaths::applicationSupport();
        primary_ = VeskAccountTokenFile(data / kSuiteFolder / name, true);
        legacy_.emplace(data / kLegacyFolder / name, false);
    }
}

VeskCreditsAccountManager& VeskCreditsAccountManager::shared() {
    // A function-local static is built on first use, and the language makes that initialization
    // thread-safe.
    static VeskCreditsAccountManager manager;
    return manager;
}

std::optional<fs::path> VeskCreditsAccountManager::legacyCorvindaleAccountFile() const {
    if (!legacy_) return std::nullopt;
    return legacy_->path();
}

// The first candidate that is not blank wins: the override, then the environment, then the stored
// preference, then the default. It is resolved on each call, so a changed setting applies to the
// next request and also changes which saved token is looked up.
std::string VeskCreditsAccountManager::resolvedGatewayURL(const std::optional<std::string>& override) {
    const std::optional<std::string> candidates[] = {
        override,
        environment(gatewayURLEnvironmentVariable.data()),
        platform::UserDefaults::standard().string(std::string(gatewayURLDefaultsKey)),
    };
    for (const auto& candidate : candidates) {
        if (!candidate) continue;
        const std::string trimmed = platform::text::trimmed(*candidate);
        if (!trimmed.empty()) return trimSlashes(trimmed);
    }
    return std::string(defaultGatewayURL);
}

// Gives a value such as "Tavrel/1.0.0 Linux", sent both as a request header and as the client
// field of the connect address.
std::string VeskCreditsAccountManager::currentAppHeader() {
    const platform::Bundle& bundle = platform::Bundle::main();
    return VeskFeedbackService::resolvedCurrentAppName(bundle, "Tavrel") + "/" +
           VeskAppVersion::current(bundle, "1.0.0", "100").shortVersion + " Linux";
}

std::optional<QUrl> VeskCreditsAccountManager::topUpURL(const std::string& portalBase, VeskLanguage language) {
    return portalPage(portalBase, language, "/kredi", "/en/credits");
}

std::optional<QUrl> VeskCreditsAccountManager::budgetsURL(const std::string& portalBase, VeskLanguage language) {
    return portalPage(portalBase, language, "/kullanim", "/en/usage");
}

// Only the challenge goes into the address. The verifier stays in this process until
// redeemConnectCode sends it, so seeing the address is not enough to redeem the code.
std::optional<QUrl> VeskCreditsAccountManager::connectURL(const std::string& portalBase, std::uint16_t port,
                                                          const std::string& codeChallenge, const std::string& state) {
    const std::string redirect = "http://127.0.0.1:" + std::to_string(port);
    const QByteArray query = "redirect_uri=" + queryValue(redirect) + "&code_challenge=" + queryValue(codeChallenge) +
                             "&code_challenge_method=S256&state=" + queryValue(state) +
                             "&client=" + queryValue(currentAppHeader());
    const QUrl url(QString::fromStdString(trimSlashes(portalBase) + "/baglan?") + QString::fromLatin1(query),
                   QUrl::StrictMode);
    // The check runs on the fully encoded form, the one that would be transmitted.
    if (!url.isValid() || !platform::CurlHTTPClient::isAllowedURL(url.toString(QUrl::FullyEncoded).toStdString()))
        return std::nullopt;
    return url;
}

// Including the gateway address lets one file hold tokens for several gateways, and a token issued
// by one is not looked up for another.
std::string VeskCreditsAccountManager::tokenKey() const {
    return std::string(kTokenKeyPrefix) + resolvedGatewayURL(gatewayURLOverride_);
}

// The primary file wins, and the legacy file answers only when the primary has no token for this
// key. A legacy hit is returned without being copied across.
std::optional<std::string> VeskCreditsAccountManager::savedToken() {
    const std::string key = tokenKey();
    std::lock_guard lock(fileMutex_);
    if (auto token = primary_.token(key)) return token;
    if (legacy_) return legacy_->token(key);
    return std::nullopt;
}

bool VeskCreditsAccountManager::saveToken(const std::string& token) {
    const std::string trimmed = platform::text::trimmed(token);
    if (trimmed.empty()) return false;
    const std::string key = tokenKey();
    // One lock covers both files, so another thread using this manager cannot read between the two
    // writes.
    std::lock_guard lock(fileMutex_);
    // Only the primary write decides the result; a failed legacy write is ignored.
    const bool stored = primary_.store(key, trimmed);
    if (legacy_) legacy_->store(key, trimmed);
    return stored;
}

void VeskCreditsAccountManager::clearLocalToken() {
    const std::string key = tokenKey();
    std::lock_guard lock(fileMutex_);
    // Both copies must go. A token left in the legacy file would be found by savedToken's
    // fallback, and the user would still appear signed in.
    primary_.remove(key);
    if (legacy_) legacy_->remove(key);
}

std::string VeskCreditsAccountManager::requireToken(const std::optional<std::string>& tokenOverride) {
    // An override is used exactly as given, even when empty, and is not saved.
    if (tokenOverride) return *tokenOverride;
    if (auto token = savedToken()) return *token;
    throw VeskCreditsError::notSignedIn();
}

// Credentials go only to https, or to http on a loopback host.
VeskCreditsAccountManager::Reply VeskCreditsAccountManager::send(const char* method, const std::string& path,
                                                                 int timeoutSeconds, const std::optional<JSON>& body,
                                                                 const std::optional<std::string>& token) const {
    const std::string url = resolvedGatewayURL(gatewayURLOverride_) + path;
    // Refused before the request is built, so the token is never attached for an address that
    // fails the check.
    if (!QUrl(QString::fromStdString(url), QUrl::StrictMode).isValid() || !platform::CurlHTTPClient::isAllowedURL(url))
        throw VeskCreditsError::invalidGatewayURL();
    platform::HTTPRequest request;
    request.method = method;
    request.url = url;
    request.timeout = std::chrono::seconds(timeoutSeconds);
    if (body) {
        request.headers.emplace_back("Content-Type", "application/json");
        request.body = platform::json::write(*body);
    }
    // Calls without a token, which are the sign-in steps, carry neither the authorization nor the
    // app header.
    if (token) {
        request.headers.emplace_back("Authorization", "Bearer " + *token);
        request.headers.emplace_back(std::string(appHeaderName), currentAppHeader());
    }
    const platform::HTTPResponse response = session_.send(request);
    // Only a missing response throws here. Replies such as 401 or 500 go back to the caller, which
    // lets pollDeviceSignIn read the error code in the body.
    if (response.status <= 0) throw VeskCreditsError::serverError(0, "No HTTP response");
    return {response.status, response.body};
}

namespace {

// Calls made with a token pass true, so a 401 surfaces as "unauthorized". startDeviceSignIn passes
// false because no token was involved, and a 401 there is an ordinary server error with its body
// text.
void throwUnlessSuccess(long status, const std::string& body, bool unauthorizedCounts) {
    if (status >= 200 && status <= 299) return;
    if (unauthorizedCounts && status == 401) throw VeskCreditsError::unauthorized();
    throw VeskCreditsError::serverError(static_cast<int>(status), bodyText(body));
}

} // namespace

VeskCreditAccountProfile VeskCreditsAccountManager::fetchProfile(const std::optional<std::string>& tokenOverride) {
    const std::string token = requireToken(tokenOverride);
    const Reply reply = send("GET", "/v1/me", kProfileTimeoutSeconds, std::nullopt, token);
    throwUnlessSuccess(reply.status, reply.body, true);
    return VeskCreditAccountProfile::fromJSON(platform::json::parse(reply.body));
}

VeskGatewayAIModelsResponse
VeskCreditsAccountManager::fetchAvailableAIProviders(const std::optional<std::string>& tokenOverride) {
    const std::string token = requireToken(tokenOverride);
    const Reply reply = send("GET", "/v1/ai/models", kProfileTimeoutSeconds, std::nullopt, token);
    throwUnlessSuccess(reply.status, reply.body, true);
    return VeskGatewayAIModelsResponse::fromJSON(platform::json::parse(reply.body));
}

// Sends both caps each time, so a cap the caller leaves out goes as null and is not skipped. An
// empty result means the save succeeded but the reply held no readable budget; failures throw.
std::optional<VeskAppBudgetStatus>
VeskCreditsAccountManager::saveAppBudget(const std::string& app, std::optional<double> daily,
                                         std::optional<double> monthly, std::optional<double> threshold,
                                         const std::optional<std::string>& tokenOverride) {
    const std::string token = requireToken(tokenOverride);
    const std::string name = platform::text::trimmed(app);
    if (name.empty()) throw VeskCreditsError::serverError(400, "Missing app identifier.");
    // Values of 0 or below, and NaN, become null: daily 500 with monthly 0 sends 500 and null.
    const auto positiveOrNull = [](std::optional<double> value) {
        return value && *value > 0 ? JSON(*value) : JSON(nullptr);
    };
    JSON body = {{"app", name},
                 {"daily_limit_credits", positiveOrNull(daily)},
                 {"monthly_limit_credits", positiveOrNull(monthly)}};
    // An absent threshold omits the key, while a threshold of 0 sends an explicit null.
    if (threshold) body["low_balance_threshold_credits"] = positiveOrNull(threshold);
    const Reply reply = send("PUT", "/v1/app-budgets", kBudgetTimeoutSeconds, body, token);
    throwUnlessSuccess(reply.status, reply.body, true);

    const auto parsed = platform::json::tryParse(reply.body);
    if (!parsed) return std::nullopt;
    // The reply may be the budget itself or an object wrapping it. Decoding the bare form fails
    // when "app" is missing, and that failure leads on to the wrapper keys.
    try {
        return VeskAppBudgetStatus::fromJSON(*parsed);
    } catch (const platform::JSONError&) {
    }
    if (!parsed->is_object()) return std::nullopt;
    for (const char* key : {"budget", "app_budget"}) {
        // The first wrapper key present decides; if its content does not decode, the other key is
        // not tried.
        if (!parsed->contains(key)) continue;
        try {
            return VeskAppBudgetStatus::fromJSON(parsed->at(key));
        } catch (const platform::JSONError&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The trimmed name is encoded as a single path segment, so "a/b" goes out as "a%2Fb" and cannot
// address a different route. An empty name is rejected first, since it would leave the path
// without an app.
void VeskCreditsAccountManager::deleteAppBudget(const std::string& app,
                                                const std::optional<std::string>& tokenOverride) {
    const std::string token = requireToken(tokenOverride);
    const std::string name = platform::text::trimmed(app);
    if (name.empty()) throw VeskCreditsError::serverError(400, "Missing app identifier.");
    // Path characters stay, except "/", "?" and "#".
    const QByteArray encoded = QUrl::toPercentEncoding(QString::fromStdString(name), "!$&'()*+,;=:@");
    const Reply reply =
        send("DELETE", "/v1/app-budgets/" + encoded.toStdString(), kBudgetTimeoutSeconds, std::nullopt, token);
    throwUnlessSuccess(reply.status, reply.body, true);
}

// The gateway call comes first because it needs the token that clearLocalToken removes. Its status
// is not examined, and exceptions are swallowed, so signing out also works offline.
void VeskCreditsAccountManager::signOut() {
    if (const auto token = savedToken()) {
        try {
            send("POST", "/v1/logout", kLogoutTimeoutSeconds, std::nullopt, *token);
        } catch (const std::exception&) {
            // The local token goes whatever the gateway says.
        }
    }
    clearLocalToken();
}

// Both sign-in routes pass through here, so a token that cannot be stored fails the sign-in
// instead of vanishing at the next start.
void VeskCreditsAccountManager::keepIssuedToken(const std::string& token) {
    if (platform::text::trimmed(token).empty())
        throw VeskCreditsError::signInFailed(
            vesk::veskText("The gateway returned an empty token.", "Geçit boş bir jeton döndürdü."));
    if (!saveToken(token))
        throw VeskCreditsError::signInFailed(vesk::veskText("Could not save the Tavrel sign-in on this computer.",
                                                            "Tavrel oturumu bu bilgisayara kaydedilemedi."));
}

std::string VeskCreditsAccountManager::redeemConnectCode(const std::string& code, const std::string& codeVerifier) {
    const Reply reply = send("POST", "/v1/connect/token", kSignInTimeoutSeconds,
                             JSON{{"code", code}, {"code_verifier", codeVerifier}}, std::nullopt);
    // An unparsable body becomes a null value and then an empty token, so an HTML error page ends
    // in the status error below and not in a parse exception.
    const std::string token = accessToken(platform::json::tryParse(reply.body).value_or(JSON()));
    // A success status without a token is a failure too, reported with that status.
    if (reply.status < 200 || reply.status > 299 || token.empty())
        throw VeskCreditsError::serverError(static_cast<int>(reply.status), bodyText(reply.body));
    keepIssuedToken(token);
    return token;
}

VeskDeviceSignInStart VeskCreditsAccountManager::startDeviceSignIn(const std::string& clientName) {
    const Reply reply =
        send("POST", "/v1/device/code", kSignInTimeoutSeconds, JSON{{"client", clientName + " Linux"}}, std::nullopt);
    throwUnlessSuccess(reply.status, reply.body, false);
    return VeskDeviceSignInStart::fromJSON(platform::json::parse(reply.body));
}

// Performs one poll and does not wait; spacing out repeats is up to the caller. Pending, slow
// down, denied and expired are results, while unknown replies and storage failures throw.
VeskDevicePollResult VeskCreditsAccountManager::pollDeviceSignIn(const std::string& deviceCode) {
    using Kind = VeskDevicePollResult::Kind;
    const Reply reply =
        send("POST", "/v1/device/token", kSignInTimeoutSeconds, JSON{{"device_code", deviceCode}}, std::nullopt);
    JSON object = platform::json::tryParse(reply.body).value_or(JSON::object());
    // Replaces any other JSON type with an empty object, so the lookup of "error" below always
    // works on an object.
    if (!object.is_object()) object = JSON::object();
    const std::string token = accessToken(object);
    if (reply.status >= 200 && reply.status <= 299 && !token.empty()) {
        // Stored before approval is reported, so a caller that sees "approved" can use savedToken
        // at once.
        keepIssuedToken(token);
        return VeskDevicePollResult::approved(token);
    }
    // The error code is read whatever the status, as the device flow reports "still waiting"
    // through an error reply.
    const auto error = object.find("error");
    if (error != object.end() && error->is_string()) {
        const std::string code = error->get<std::string>();
        if (code == "authorization_pending") return VeskDevicePollResult::of(Kind::pending);
        if (code == "slow_down") return VeskDevicePollResult::of(Kind::slowDown);
        if (code == "access_denied") return VeskDevicePollResult::of(Kind::denied);
        if (code == "expired_token" || code == "invalid_grant") return VeskDevicePollResult::of(Kind::expired);
    }
    throw VeskCreditsError::serverError(static_cast<int>(reply.status), bodyText(reply.body));
}

// Blocks until the browser calls back, the wait fails or it is cancelled, then redeems the code
// and answers the browser. Verifier and state are new for each attempt: the state ties the
// callback to this attempt, and the verifier proves to the gateway that the same process started
// it.
std::string VeskCreditsAccountManager::startOneClickSignIn(const std::string& portalBase, double timeoutSeconds,
                                                           bool openBrowser, const ConnectURLReady& onConnectURLReady,
                                                           std::shared_ptr<VeskLoopbackCancelSignal> cancel) {
    const std::string verifier = vesk::pkce::randomBase64URL(kVerifierBytes);
    const std::string challenge = vesk::pkce::sha256Base64URL(verifier);
    const std::string state = vesk::pkce::randomBase64URL(kStateBytes);

    // The listener is bound before the address is built, because the address must contain the port
    // it received.
    const vesk::loopback::Listener listener = vesk::loopback::bindEphemeralLoopback();
    // awaitCallback and closeListener both need a signal object, so one is created when the caller
    // gave none.
    if (!cancel) cancel = std::make_shared<VeskLoopbackCancelSignal>();
    // Each way out below must call this exactly once; a second close could hit a descriptor number
    // that has since been reused.
    const auto closeListener = [&] {
        ::close(listener.fd);
        cancel->closeDescriptors();
    };

    const std::optional<QUrl> url = connectURL(portalBase, listener.port, challenge, state);
    if (!url) {
        closeListener();
        throw VeskCreditsError::invalidGatewayURL();
    }
    VeskLoopbackCallbackHit hit;
    // The hook and the browser opener run inside the try as well, so an exception from either
    // still closes the listener.
    try {
        // The hook receives the address before the browser opens, so a caller can show it even
        // with openBrowser off.
        if (onConnectURLReady) onConnectURLReady(*url);
        if (openBrowser && openURL_) openURL_(*url);
        hit = vesk::loopback::awaitCallback(listener.fd, state, timeoutSeconds, *cancel);
    } catch (...) {
        closeListener();
        throw;
    }
    const VeskLanguage language = VeskLanguage::current();
    const auto text = [language](std::string_view en, std::string_view tr) { return vesk::veskText(en, tr, language); };
    std::string token;
    // The browser is kept waiting until the code is redeemed and the token stored, so the page it
    // gets shows the real outcome.
    try {
        token = redeemConnectCode(hit.code, verifier);
    } catch (...) {
        vesk::loopback::writeRawResponse(
            hit.clientFD, vesk::loopback::htmlResponse(
                              400, "Bad Request",
                              text("Connection code expired or invalid", "Bağlantı kodu geçersiz veya süresi doldu"),
                              text("Please return to your Tavrel app and click Connect again.",
                                   "Lütfen Tavrel uygulamanıza dönüp yeniden Bağlan düğmesine tıklayın."),
                              kErrorAccent));
        ::close(hit.clientFD);
        // Descriptors are closed only after the page is written, and the original exception then
        // continues to the caller.
        closeListener();
        throw;
    }
    vesk::loopback::writeRawResponse(
        hit.clientFD, vesk::loopback::htmlResponse(
                          200, "OK", text("✓ Tavrel Account Connected", "✓ Tavrel Hesabı Bağlandı"),
                          text("Your shared credits are ready across all Tavrel apps. You can close this browser tab.",
                               "Ortak kredileriniz tüm Tavrel uygulamalarında kullanıma hazır. Bu tarayıcı sekmesini "
                               "kapatabilirsiniz."),
                          kSuccessAccent));
    ::close(hit.clientFD);
    closeListener();
    return token;
}
