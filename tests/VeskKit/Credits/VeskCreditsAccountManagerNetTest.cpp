// The gateway account client against a scripted loopback gateway: what each
// call sends, how replies map onto results and errors, and the browser
// sign-in end to end with the test as the browser.

#include "VeskKit/Credits/VeskCreditsAccountManager.hpp"

#include <future>
#include <thread>

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "Platform/JSON.hpp"
#include "VeskKit/Credits/LoopbackBrowserFixture.hpp"
#include "VeskKit/Credits/VeskCreditsError.hpp"
#include "VeskKit/Credits/VeskLoopbackHTTP.hpp"
#include "support/LoopbackHTTPServer.hpp"
#include "support/ScopedEnvironment.hpp"

namespace {

using testsupport::LoopbackHTTPServer;
using testsupport::RecordedRequest;
using testsupport::ScriptedReply;
using Names = std::vector<std::string>;
using Kind = VeskDevicePollResult::Kind;

// These lists are compared whole with the recorded names, so a header too many fails a test just
// as a missing one does. The names are lower case and in alphabetical order, and a new entry has
// to keep to that.
const Names kAuthorisedNames = {"authorization", "host", "x-sorvik-app"};
const Names kAuthorisedJSONNames = {"authorization", "content-length", "content-type", "host", "x-sorvik-app"};
const Names kJSONNames = {"content-length", "content-type", "host"};

// Returns the caught error by value so that tests can compare it with an expected one. Other
// exception types pass straight through to the test. If nothing is thrown, the failure is already
// recorded before the placeholder is returned, so a test expecting signInCancelled cannot pass by
// accident.
template <typename Fn> VeskCreditsError creditsError(Fn&& fn) {
    try {
        fn();
    } catch (const VeskCreditsError& error) {
        return error;
    }
    ADD_FAILURE() << "no VeskCreditsError";
    return VeskCreditsError::signInCancelled();
}

// Holds what the managers of one test share: the directory with the saved token, the scripted
// gateway and the list of opened pages. The opener captures the fixture, so a manager must not be
// used after the fixture is gone.
class AccountManager : public ::testing::Test {
protected:
    // Each call builds a new manager over the same directory. A token saved through one is
    // therefore visible through the next, which the browser test uses to look at what has reached
    // the disk.
    VeskCreditsAccountManager manager(std::optional<std::string> gateway = std::nullopt) {
        return VeskCreditsAccountManager(std::filesystem::path(dir_.path().toStdString()), std::nullopt,
                                         gateway.value_or(server_.base()), platform::CurlHTTPClient(),
                                         [this](const QUrl& url) {
                                             opened_.push_back(url);
                                             return true;
                                         });
    }
    // Fits only while exactly one request has been recorded; later steps read requests().back()
    // instead. The count check does not stop the test, so an empty list yields a blank record
    // rather than a call to back() on an empty vector.
    RecordedRequest only() {
        const auto requests = server_.requests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? RecordedRequest{} : requests.back();
    }

    QTemporaryDir dir_;
    LoopbackHTTPServer server_;
    std::vector<QUrl> opened_;
};

TEST_F(AccountManager, ProfileAndProvidersSendOnlyTheirHeaders) {
    auto accounts = manager();
    ASSERT_TRUE(accounts.saveToken("tok-A"));
    server_.enqueue(ScriptedReply::json(200, R"({"email":"a@b.c","available_micros":12})"));
    EXPECT_EQ(accounts.fetchProfile().availableMicros, 12);
    const auto profile = only();
    EXPECT_EQ(profile.method, "GET");
    EXPECT_EQ(profile.target, "/v1/me");
    EXPECT_EQ(profile.headerNames(), kAuthorisedNames);
    EXPECT_EQ(profile.header("authorization"), "Bearer tok-A");
    const std::string app = VeskCreditsAccountManager::currentAppHeader();
    EXPECT_EQ(profile.header("x-sorvik-app"), app);
    EXPECT_TRUE(app.ends_with(" Linux")) << app;

    server_.enqueue(ScriptedReply::json(200, R"({"credit_unit_micros":1000,"providers":[],"aliases":[]})"));
    // The token passed in takes the place of the saved tok-A for this call, as the authorization
    // header below shows.
    EXPECT_EQ(accounts.fetchAvailableAIProviders("override").creditUnitMicros, 1000);
    EXPECT_EQ(server_.requests().back().target, "/v1/ai/models");
    EXPECT_EQ(server_.requests().back().header("authorization"), "Bearer override");
}

TEST_F(AccountManager, StatusesMapOntoErrors) {
    auto accounts = manager();
    accounts.saveToken("t");
    server_.enqueue(ScriptedReply::json(401, R"({"error":"expired"})"));
    // A 401 becomes the plain unauthorized error and its body is dropped, whereas the 403 that
    // follows keeps both status and text.
    EXPECT_EQ(creditsError([&] { accounts.fetchProfile(); }), VeskCreditsError::unauthorized());
    server_.enqueue(ScriptedReply::json(403, "forbidden here"));
    EXPECT_EQ(creditsError([&] { accounts.fetchProfile(); }), VeskCreditsError::serverError(403, "forbidden here"));
    // These two bytes are not valid UTF-8. The error keeps its status but carries an empty text.
    server_.enqueue(ScriptedReply::json(500, std::string("\xff\xfe", 2)));
    EXPECT_EQ(creditsError([&] { accounts.fetchAvailableAIProviders(); }), VeskCreditsError::serverError(500, ""));
    // A successful status with an unreadable body raises JSONError and not VeskCreditsError, so
    // callers of fetchProfile have two kinds of exception to expect.
    server_.enqueue(ScriptedReply::json(200, "not json"));
    EXPECT_THROW(accounts.fetchProfile(), platform::JSONError);
    // The token stays after a rejection.
    EXPECT_EQ(accounts.savedToken(), "t");
}

TEST_F(AccountManager, ALongErrorBodyIsCutToItsFirstCharacters) {
    auto accounts = manager();
    accounts.saveToken("t");
    // Taking the limit from the class keeps both halves of the test right when the constant
    // changes.
    const std::size_t cut = VeskCreditsAccountManager::errorBodyCharacters;
    server_.enqueue(ScriptedReply::json(502, std::string(16 * 1024 * 1024, 'x')));
    EXPECT_EQ(creditsError([&] { accounts.fetchProfile(); }),
              VeskCreditsError::serverError(502, std::string(cut, 'x')));

    // Each of these letters takes two bytes in UTF-8, so the body has 2 x cut + 100 bytes. Keeping
    // exactly cut letters shows that the limit counts characters; a limit in bytes would keep half
    // as many and could split a letter.
    std::string umlauts;
    for (std::size_t i = 0; i < cut + 50; ++i) umlauts += "\u00fc";
    std::string expected;
    for (std::size_t i = 0; i < cut; ++i) expected += "\u00fc";
    server_.enqueue(ScriptedReply::json(500, umlauts));
    EXPECT_EQ(creditsError([&] { accounts.pollDeviceSignIn("d"); }), VeskCreditsError::serverError(500, expected));
}

TEST_F(AccountManager, NothingIsSentWithoutATokenOrAnApp) {
    auto accounts = manager();
    const auto notSignedIn = VeskCreditsError::notSignedIn();
    EXPECT_EQ(creditsError([&] { accounts.fetchProfile(); }), notSignedIn);
    EXPECT_EQ(creditsError([&] { accounts.fetchAvailableAIProviders(); }), notSignedIn);
    // The token is checked before the app name, so a blank name still reports the missing sign-in.
    // Once a token is saved, the same blank name gives the 400 below.
    EXPECT_EQ(creditsError([&] { accounts.saveAppBudget("  ", 1, 1, 1); }), notSignedIn);
    EXPECT_EQ(creditsError([&] { accounts.deleteAppBudget(" "); }), notSignedIn);
    accounts.saveToken("t");
    // This 400 is produced by the client itself. The empty request list at the end proves that no
    // gateway was asked.
    const auto missingApp = VeskCreditsError::serverError(400, "Missing app identifier.");
    EXPECT_EQ(creditsError([&] { accounts.saveAppBudget(" \n", 1, 1, 1); }), missingApp);
    EXPECT_EQ(creditsError([&] { accounts.deleteAppBudget("  "); }), missingApp);
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(AccountManager, BudgetBodiesAndReplies) {
    auto accounts = manager();
    accounts.saveToken("t");
    struct Row {
        std::optional<double> daily, monthly, threshold;
        const char* body;
        const char* reply;
        std::optional<std::string> returnedApp;
    };
    // A daily or monthly limit that is absent, zero or negative goes out as an explicit null, so
    // both keys are in every body. The threshold differs: absent leaves the key out, 0 sends null
    // and 10 sends 10. In the reply the budget may sit under budget, under app_budget or at the
    // top level. An empty object or an array gives no budget but still counts as a successful
    // save.
    const Row rows[] = {
        {0, std::nullopt, std::nullopt, R"({"app":"Glimra","daily_limit_credits":null,"monthly_limit_credits":null})",
         R"({"budget":{"app":"nested"}})", "nested"},
        {-1, 50, 0,
         R"({"app":"Glimra","daily_limit_credits":null,"low_balance_threshold_credits":null,"monthly_limit_credits":50})",
         "{}", std::nullopt},
        {2.5, std::nullopt, 10,
         R"({"app":"Glimra","daily_limit_credits":2.5,"low_balance_threshold_credits":10,"monthly_limit_credits":null})",
         R"({"app":"top"})", "top"},
        {1, 1, std::nullopt, R"({"app":"Glimra","daily_limit_credits":1,"monthly_limit_credits":1})",
         R"({"app_budget":{"app":"under app_budget"}})", "under app_budget"},
        {1, 1, std::nullopt, R"({"app":"Glimra","daily_limit_credits":1,"monthly_limit_credits":1})", "[1]",
         std::nullopt},
    };
    for (const auto& row : rows) {
        server_.enqueue(ScriptedReply::json(200, row.reply));
        // The name is passed with a space and a newline around it, while every expected body holds
        // the trimmed form.
        const auto returned = accounts.saveAppBudget(" Glimra\n", row.daily, row.monthly, row.threshold);
        EXPECT_EQ(returned ? std::optional(returned->app) : std::nullopt, row.returnedApp) << row.reply;
        const auto request = server_.requests().back();
        EXPECT_EQ(request.method, "PUT");
        EXPECT_EQ(request.target, "/v1/app-budgets");
        EXPECT_EQ(request.headerNames(), kAuthorisedJSONNames);
        EXPECT_EQ(request.header("content-type"), "application/json");
        // Both sides are parsed first, so key order and spacing do not matter, but a null key and
        // a missing key still differ.
        EXPECT_EQ(platform::json::parse(request.body), platform::json::parse(row.body)) << request.body;
    }
}

TEST_F(AccountManager, DeletingEncodesTheAppNameIntoOnePathSegment) {
    auto accounts = manager();
    accounts.saveToken("t");
    server_.enqueue(ScriptedReply::json(204, ""));
    // The outer spaces are trimmed and the inner one is encoded. Left as they are, the slash would
    // start another path segment, the question mark a query and the hash a fragment, and the
    // request would name a different resource. The umlaut becomes its two UTF-8 bytes, C3 and BC.
    accounts.deleteAppBudget(" My/App?x#1 ü ");
    const auto request = only();
    EXPECT_EQ(request.method, "DELETE");
    EXPECT_EQ(request.target, "/v1/app-budgets/My%2FApp%3Fx%231%20%C3%BC");
    EXPECT_EQ(request.headerNames(), (Names{"authorization", "content-length", "host", "x-sorvik-app"}));
    EXPECT_EQ(request.body, "");
}

TEST_F(AccountManager, SignOutRemovesTheTokenWhateverTheGatewayDoes) {
    auto accounts = manager();
    // With no token saved there is nothing to revoke, so no request goes out. That also lets
    // only() hold for the logout further down.
    accounts.signOut();
    EXPECT_TRUE(server_.requests().empty());

    accounts.saveToken("t");
    // The gateway refuses the logout, yet signOut returns normally and the token is removed.
    server_.enqueue(ScriptedReply::json(500, "down"));
    accounts.signOut();
    EXPECT_EQ(only().target, "/v1/logout");
    EXPECT_EQ(only().method, "POST");
    EXPECT_EQ(only().headerNames(), (Names{"authorization", "content-length", "host", "x-sorvik-app"}));
    EXPECT_EQ(accounts.savedToken(), std::nullopt);

    accounts.saveToken("t");
    // Now the connection itself fails. Signing out must neither throw nor leave the token behind
    // when the gateway cannot be reached.
    server_.stop();
    accounts.signOut();
    EXPECT_EQ(accounts.savedToken(), std::nullopt);
}

TEST_F(AccountManager, CredentialsGoOnlyToHTTPSOrLoopback) {
    // The cases are plain HTTP to a host that is not loopback, another scheme even on loopback,
    // HTTPS without a host, and text that is no address. The token is passed in directly, so the
    // refusal comes from the address check and not from a missing sign-in.
    for (const char* gateway : {"http://example.com", "ftp://127.0.0.1", "https://", "not a url"}) {
        auto accounts = manager(std::string(gateway));
        EXPECT_EQ(creditsError([&] { accounts.fetchProfile("t"); }), VeskCreditsError::invalidGatewayURL()) << gateway;
    }
}

TEST_F(AccountManager, ResolvesTheGatewayAddress) {
    testsupport::ScopedEnvironment env("TAVREL_API_URL", "https://env.example/");
    // A blank argument counts as none, so the environment variable decides, and its trailing slash
    // is dropped.
    EXPECT_EQ(VeskCreditsAccountManager::resolvedGatewayURL(std::string("   ")), "https://env.example");
    // A real argument wins over the environment. Surrounding spaces and all three trailing slashes
    // go, while the path stays.
    EXPECT_EQ(VeskCreditsAccountManager::resolvedGatewayURL(std::string("  https://x.example/api///  ")),
              "https://x.example/api");
    // With the variable taken away the built-in address remains. Locals are destroyed in reverse
    // order, so this guard ends before the one above it.
    testsupport::ScopedEnvironment unset("TAVREL_API_URL", nullptr);
    EXPECT_EQ(VeskCreditsAccountManager::resolvedGatewayURL(std::nullopt), "https://api.tavrel.com");
}

TEST_F(AccountManager, PortalPages) {
    // Turkish has its own page without a language prefix, and German is sent to the English one.
    // One or two trailing slashes on the portal address do not end up doubled in the result.
    EXPECT_EQ(VeskCreditsAccountManager::topUpURL("https://p.example/", VeskLanguage::tr)->toString(),
              "https://p.example/kredi");
    EXPECT_EQ(VeskCreditsAccountManager::topUpURL("https://p.example", VeskLanguage::de)->toString(),
              "https://p.example/en/credits");
    EXPECT_EQ(VeskCreditsAccountManager::budgetsURL("https://p.example//", VeskLanguage::en)->toString(),
              "https://p.example/en/usage");
}

TEST_F(AccountManager, DeviceCodeStartAndPolls) {
    auto accounts = manager();
    server_.enqueue(ScriptedReply::json(200, R"({"device_code":"D","user_code":"U","verification_uri":"https://v",
        "verification_uri_complete":"https://v?u=U","expires_in":600,"interval":5})"));
    EXPECT_EQ(accounts.startDeviceSignIn("Glimra").deviceCode, "D");
    EXPECT_EQ(only().target, "/v1/device/code");
    // Starting a device sign-in sends neither a token nor the app header; the app is named in the
    // body, with the platform appended.
    EXPECT_EQ(only().headerNames(), kJSONNames);
    EXPECT_EQ(platform::json::parse(only().body), (platform::JSON{{"client", "Glimra Linux"}}));
    server_.enqueue(ScriptedReply::json(401, "no"));
    // On this call a 401 keeps its status and text, unlike fetchProfile, which turns it into
    // unauthorized.
    EXPECT_EQ(creditsError([&] { accounts.startDeviceSignIn("Glimra"); }), VeskCreditsError::serverError(401, "no"));

    struct Row {
        int status;
        const char* body;
        std::optional<Kind> kind;
        std::optional<VeskCreditsError> error;
    };
    // For the recognised 400 and 403 replies the error code in the body decides the outcome, and
    // two codes both end as expired. Unknown codes, a 500 and a 200 with an empty token throw with
    // the body as text.
    const Row rows[] = {
        {400, R"({"error":"authorization_pending"})", Kind::pending, std::nullopt},
        {400, R"({"error":"slow_down"})", Kind::slowDown, std::nullopt},
        {403, R"({"error":"access_denied"})", Kind::denied, std::nullopt},
        {400, R"({"error":"expired_token"})", Kind::expired, std::nullopt},
        {400, R"({"error":"invalid_grant"})", Kind::expired, std::nullopt},
        {200, R"({"access_token":""})", std::nullopt, VeskCreditsError::serverError(200, R"({"access_token":""})")},
        {500, "oops", std::nullopt, VeskCreditsError::serverError(500, "oops")},
        {400, R"({"error":"other"})", std::nullopt, VeskCreditsError::serverError(400, R"({"error":"other"})")},
    };
    for (const auto& row : rows) {
        server_.enqueue(ScriptedReply::json(row.status, row.body));
        // A row has either a kind or an error set, never both or neither, which is what makes
        // reading *row.error valid in the other branch.
        if (row.kind) {
            EXPECT_EQ(accounts.pollDeviceSignIn("D").kind, *row.kind) << row.body;
        } else {
            EXPECT_EQ(creditsError([&] { accounts.pollDeviceSignIn("D"); }), *row.error) << row.body;
        }
        EXPECT_EQ(platform::json::parse(server_.requests().back().body), (platform::JSON{{"device_code", "D"}}));
    }
    // None of the replies so far may have stored anything, not even the 200 with its empty token.
    EXPECT_EQ(accounts.savedToken(), std::nullopt);
    server_.enqueue(ScriptedReply::json(200, R"({"access_token":" tok-D "})"));
    // The result carries the token as received, spaces included, while the stored copy is trimmed.
    // The two need not be equal, so neither should be used to check the other.
    EXPECT_EQ(accounts.pollDeviceSignIn("D"), VeskDevicePollResult::approved(" tok-D "));
    EXPECT_EQ(accounts.savedToken(), "tok-D");
}

TEST_F(AccountManager, CodeExchangeNeedsAUsableToken) {
    auto accounts = manager();
    server_.enqueue(ScriptedReply::json(200, R"({"token_type":"bearer"})"));
    // A missing access_token is reported as a server error with the body, a blank one as
    // signInFailed. Neither may save a token.
    EXPECT_EQ(creditsError([&] { accounts.redeemConnectCode("c", "v"); }),
              VeskCreditsError::serverError(200, R"({"token_type":"bearer"})"));
    EXPECT_EQ(only().headerNames(), kJSONNames);
    EXPECT_EQ(platform::json::parse(only().body), (platform::JSON{{"code", "c"}, {"code_verifier", "v"}}));
    server_.enqueue(ScriptedReply::json(200, R"({"access_token":"  "})"));
    EXPECT_EQ(creditsError([&] { accounts.redeemConnectCode("c", "v"); }).errorCase(),
              VeskCreditsError::Case::signInFailed);
    EXPECT_EQ(accounts.savedToken(), std::nullopt);
}

// The browser sign-in with openBrowser off: the test reads the connect URL
// and plays the browser over raw sockets.
class BrowserSignIn : public AccountManager {
protected:
    struct Started {
        std::future<std::string> token;
        QUrl connectURL;
        std::uint16_t port = 0;
        std::string state;
        std::string challenge;
    };

    // The sign-in blocks until the browser calls back, so it runs on a thread of its own. It holds
    // accounts by reference, so the manager must outlive the future; the destructor of a
    // std::async future waits for its thread. The promise is shared because start can give up
    // after ten seconds while the worker may still fulfil it.
    Started start(VeskCreditsAccountManager& accounts, std::shared_ptr<VeskLoopbackCancelSignal> cancel = nullptr) {
        auto ready = std::make_shared<std::promise<QUrl>>();
        Started started;
        started.token = std::async(std::launch::async, [&accounts, ready, cancel] {
            return accounts.startOneClickSignIn(
                "https://portal.example//", 20, false, [ready](const QUrl& url) { ready->set_value(url); }, cancel);
        });
        auto url = ready->get_future();
        if (url.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "no connect URL";
            return started;
        }
        started.connectURL = url.get();
        const QUrlQuery query(started.connectURL);
        // The listening port is learned from the redirect address inside the connect URL. That
        // address is percent-encoded as a query value and has to be decoded fully before it is
        // parsed.
        started.port =
            static_cast<std::uint16_t>(QUrl(query.queryItemValue("redirect_uri", QUrl::FullyDecoded)).port());
        started.state = query.queryItemValue("state", QUrl::FullyDecoded).toStdString();
        started.challenge = query.queryItemValue("code_challenge").toStdString();
        return started;
    }
};

TEST_F(BrowserSignIn, CallbackStoresTheTokenBeforeAnsweringTheBrowser) {
    // Counted before the manager and the sign-in exist, so the comparison at the end shows a
    // socket or file left open by either.
    const int descriptorsBefore = testsupport::openDescriptorCount();
    auto accounts = manager();
    server_.enqueue(ScriptedReply::json(200, R"({"access_token":"tok-B"})"));
    auto started = start(accounts);

    const QUrlQuery query(started.connectURL);
    EXPECT_EQ(started.connectURL.toString(QUrl::RemoveQuery), "https://portal.example/baglan");
    QStringList names;
    for (const auto& item : query.queryItems()) names << item.first;
    EXPECT_EQ(names, (QStringList{"redirect_uri", "code_challenge", "code_challenge_method", "state", "client"}));
    EXPECT_EQ(query.queryItemValue("redirect_uri", QUrl::FullyDecoded),
              QString("http://127.0.0.1:%1").arg(started.port));
    EXPECT_EQ(query.queryItemValue("code_challenge_method"), "S256");
    EXPECT_EQ(query.queryItemValue("client", QUrl::FullyDecoded).toStdString(),
              VeskCreditsAccountManager::currentAppHeader());
    EXPECT_EQ(started.state.size(), 22u);
    // A SHA-256 digest has 256 bits, and at 6 bits a character that makes 43 characters once the
    // padding is left out.
    EXPECT_EQ(started.challenge.size(), 43u);
    EXPECT_TRUE(opened_.empty());

    // Neither the icon request nor the forged state ends the wait or uses up the one queued token
    // reply. The genuine callback below could not succeed otherwise.
    EXPECT_EQ(testsupport::browserGet(started.port, "/favicon.ico").substr(0, 23), "HTTP/1.1 204 No Content");
    EXPECT_NE(testsupport::browserGet(started.port, "/?code=evil&state=forged").find("verification failed"),
              std::string::npos);
    const std::string page = testsupport::browserGet(started.port, "/?code=C1&state=" + started.state);
    // By the time the page arrived the token was on disk.
    EXPECT_EQ(manager().savedToken(), "tok-B");
    EXPECT_EQ(page,
              vesk::loopback::htmlResponse(
                  200, "OK", "✓ Tavrel Account Connected",
                  "Your shared credits are ready across all Tavrel apps. You can close this browser tab.", "#3ee6a8"));
    EXPECT_EQ(started.token.get(), "tok-B");

    const auto exchange = server_.requests().back();
    EXPECT_EQ(exchange.target, "/v1/connect/token");
    const auto body = platform::json::parse(exchange.body);
    EXPECT_EQ(body["code"], "C1");
    // The verifier sent matches the challenge shown to the portal.
    EXPECT_EQ(QCryptographicHash::hash(QByteArray::fromStdString(body["code_verifier"].get<std::string>()),
                                       QCryptographicHash::Sha256)
                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
                  .toStdString(),
              started.challenge);
    // The get() above returned only after the worker had its result, so the listener is expected
    // to be closed by now.
    EXPECT_EQ(testsupport::openDescriptorCount(), descriptorsBefore);
}

TEST_F(BrowserSignIn, FailedExchangeAnswersTheBrowserWith400) {
    auto accounts = manager();
    server_.enqueue(ScriptedReply::json(400, R"({"error":"invalid_grant"})"));
    auto started = start(accounts);
    // The browser gets its answer only after the exchange, so a code refused by the gateway shows
    // up as a 400 page and not as a success page.
    const std::string page = testsupport::browserGet(started.port, "/?code=C2&state=" + started.state);
    EXPECT_EQ(page.substr(0, page.find("\r\n")), "HTTP/1.1 400 Bad Request");
    EXPECT_NE(page.find("Connection code expired or invalid"), std::string::npos);
    try {
        // The future rethrows the worker's exception on this thread, so the line after it is
        // reached only if the sign-in went through.
        started.token.get();
        ADD_FAILURE() << "signed in";
    } catch (const VeskCreditsError& error) {
        EXPECT_EQ(error, VeskCreditsError::serverError(400, R"({"error":"invalid_grant"})"));
    }
    EXPECT_EQ(accounts.savedToken(), std::nullopt);
}

TEST_F(BrowserSignIn, CancelFromAnotherThreadEndsTheWait) {
    const int descriptorsBefore = testsupport::openDescriptorCount();
    auto accounts = manager();
    auto cancel = std::make_shared<VeskLoopbackCancelSignal>();
    auto started = start(accounts, cancel);
    // The thread is joined at once, so the cancel call has returned before the result is read. It
    // comes from neither the waiting worker nor the test's own thread.
    std::thread([cancel] { cancel->cancel(); }).join();
    try {
        started.token.get();
        ADD_FAILURE() << "signed in";
    } catch (const VeskCreditsError& error) {
        EXPECT_EQ(error.errorCase(), VeskCreditsError::Case::signInCancelled);
    }
    // A refused connection shows that the listener is closed, and the empty request list that no
    // code was exchanged.
    EXPECT_EQ(testsupport::browserGet(started.port, "/"), "<connect failed>");
    EXPECT_TRUE(server_.requests().empty());
    // The test lets go of its own reference before counting, so that descriptors held by the
    // signal are not taken for a leak.
    cancel.reset();
    EXPECT_EQ(testsupport::openDescriptorCount(), descriptorsBefore);
}

} // namespace
