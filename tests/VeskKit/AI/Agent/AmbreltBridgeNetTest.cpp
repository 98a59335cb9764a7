// The agent-browser bridge against a fake Ambrelt on a loopback server, with
// its token in a temporary folder.

#include "VeskKit/AI/Agent/AmbreltBridge.hpp"

#include <fstream>
#include <map>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/LoopbackHTTPServer.hpp"
#include "support/TestEnvironment.hpp"

namespace {

using platform::JSON;
using testsupport::ScriptedReply;

const std::string kToken = "0123456789abcdef";
const std::string kTokenMissing = "Ambrelt API token not found (~/.ambrelt/token).";

// Names the tests use, resolved without a network; any other name does not resolve.
std::vector<std::string> resolveForTest(const std::string& host) {
    static const std::map<std::string, std::vector<std::string>> kNames = {
        {"x.example", {"93.184.216.34"}},
        {"x", {"93.184.216.34"}},
        {"dual.example", {"93.184.216.34", "2606:2800:220:1:248:1893:25c8:1946"}},
        {"intranet.example", {"192.168.1.10"}},
        {"metadata.example", {"169.254.169.254"}},
        {"ula.example", {"fd12:3456::1"}},
        {"rebind.example", {"93.184.216.34", "127.0.0.1"}},
    };
    const auto found = kNames.find(host);
    return found == kNames.end() ? std::vector<std::string>{} : found->second;
}

class Ambrelt : public ::testing::Test {
protected:
    Ambrelt() : bridge_(server_.port(), dir_.path(), {}, resolveForTest) { writeToken("  " + kToken + "\n"); }

    void writeToken(const std::string& text) {
        std::filesystem::remove(dir_ / "token");
        std::ofstream(dir_ / "token") << text;
    }
    std::optional<AmbreltBridgeError> bridgeError(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const AmbreltBridgeError& error) {
            return error;
        }
        return std::nullopt;
    }
    JSON body(std::size_t index) { return JSON::parse(server_.requests().at(index).body); }

    testsupport::LoopbackHTTPServer server_;
    testsupport::TempDir dir_;
    AmbreltBridge bridge_;
};

TEST_F(Ambrelt, TokenMustBeThisUsersRegularFileOfSixteenCharacters) {
    EXPECT_EQ(bridge_.readToken(), kToken);
    EXPECT_EQ(bridge_.tokenFileURL(), dir_ / "token");

    const auto refused = [&](const char* why) {
        EXPECT_EQ(bridge_.readToken(), std::nullopt) << why;
        const auto error = bridgeError([&] { bridge_.call("/api/x", "POST", std::nullopt, 5); });
        ASSERT_TRUE(error) << why;
        EXPECT_EQ(error->code(), 401) << why;
        EXPECT_EQ(error->message(), kTokenMissing) << why;
    };
    writeToken(" " + kToken.substr(1) + " \n");
    refused("15 characters");
    std::filesystem::remove(dir_ / "token");
    refused("missing");
    std::ofstream(dir_ / "real") << kToken;
    std::filesystem::create_symlink(dir_ / "real", dir_ / "token");
    refused("symbolic link");
    std::filesystem::remove(dir_ / "token");
    ASSERT_EQ(mkfifo((dir_ / "token").c_str(), 0600), 0);
    refused("FIFO");
    std::filesystem::remove(dir_ / "token");
    if (geteuid() == 0) {
        writeToken(kToken);
        ASSERT_EQ(chown((dir_ / "token").c_str(), 65534, 65534), 0);
        refused("another user's file");
    }
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(Ambrelt, WithoutAFolderTheTokenComesFromTheHomeFolder) {
    const std::filesystem::path home = std::getenv("HOME");
    std::filesystem::create_directories(home / ".ambrelt");
    std::ofstream(home / ".ambrelt" / "token") << "home-token-0123456789\n";
    AmbreltBridge bridge(server_.port());
    EXPECT_EQ(bridge.tokenFileURL(), home / ".ambrelt" / "token");
    server_.enqueue(ScriptedReply::json(200, "{}"));
    bridge.call("/api/agent/snapshot", "POST", JSON::object(), 5);
    EXPECT_EQ(server_.requests().at(0).header("authorization"), "Bearer home-token-0123456789");
    EXPECT_EQ(AmbreltBridge::shared().port(), 47891);
    EXPECT_EQ(AmbreltBridge::shared().tokenFileURL(), home / ".ambrelt" / "token");
}

TEST_F(Ambrelt, CallSendsTheTokenAndReadsAnswers) {
    server_.enqueue(ScriptedReply::json(200, R"({"ok":true})"));
    server_.enqueue(ScriptedReply::json(200, R"({"a":1})"));
    server_.enqueue(ScriptedReply::json(404, R"({"error":"No such agent"})"));
    server_.enqueue(ScriptedReply::json(500, "<html>oops</html>"));
    ScriptedReply empty;
    empty.status = 204;
    empty.reason = "No Content";
    server_.enqueue(empty);
    server_.enqueue(ScriptedReply::json(200, "[1,2]"));

    EXPECT_EQ(bridge_.call("api/health", "GET", JSON{{"dropped", true}}, 5), JSON::parse(R"({"ok":true})"));
    EXPECT_EQ(bridge_.call("/api/agent/open", "POST", JSON{{"url", "https://a/b"}}, 5), JSON::parse(R"({"a":1})"));
    const auto notFound = bridgeError([&] { bridge_.call("/api/agent/x", "POST", std::nullopt, 5); });
    ASSERT_TRUE(notFound);
    EXPECT_EQ(notFound->code(), 404);
    EXPECT_EQ(notFound->message(), "No such agent");
    EXPECT_EQ(std::string(AmbreltBridgeError::domain), "AmbreltBridge");
    const auto serverError = bridgeError([&] { bridge_.call("/x", "POST", std::nullopt, 5); });
    ASSERT_TRUE(serverError);
    EXPECT_EQ(serverError->code(), 500);
    EXPECT_EQ(serverError->message(), "HTTP 500");
    EXPECT_EQ(bridge_.call("/x", "DELETE", std::nullopt, 5), JSON::object());
    EXPECT_EQ(bridge_.call("/x", "POST", std::nullopt, 5), JSON::object());

    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/api/health");
    EXPECT_EQ(requests[0].body, "");
    EXPECT_EQ(requests[0].header("content-type"), "application/json");
    EXPECT_EQ(requests[0].header("authorization"), "Bearer " + kToken);
    EXPECT_EQ(requests[1].body, R"({"url":"https:\/\/a\/b"})");
    EXPECT_EQ(requests[4].method, "DELETE");

    for (const char* path : {"/a b", "/a\r\nX-Evil: 1", "/a\\b"}) {
        const auto invalid = bridgeError([&] { bridge_.call(path, "GET", std::nullopt, 5); });
        ASSERT_TRUE(invalid) << path;
        EXPECT_EQ(invalid->code(), 400) << path;
        EXPECT_EQ(invalid->message(), "Invalid Ambrelt endpoint path.");
    }
    EXPECT_EQ(server_.requests().size(), 6u);
}

// A server's "error" text becomes the message cut to 300 characters, never
// inside a character (a skin-toned thumb is one character of 8 bytes).
TEST_F(Ambrelt, AnErrorTextIsCutToThreeHundredCharacters) {
    const std::string thumb = "\U0001F44D\U0001F3FD";
    const std::string cut = std::string(299, 'a') + thumb;
    std::string huge = cut;
    while (huge.size() < 10'000'000) huge += "\u011F" + thumb;
    struct Case {
        const char* name;
        std::string error, message;
    };
    const Case cases[] = {
        {"10 MB", huge, cut},
        {"300 characters", cut, cut},
        {"short", "Agent " + thumb + " busy", "Agent " + thumb + " busy"},
    };
    for (const Case& c : cases) {
        server_.enqueue(ScriptedReply::json(500, platform::json::write(JSON{{"error", c.error}})));
        const auto error = bridgeError([&] { bridge_.call("/api/agent/open", "POST", std::nullopt, 20); });
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->code(), 500) << c.name;
        // Sizes first: a failure should not print 10 MB.
        EXPECT_EQ(error->message().size(), c.message.size()) << c.name;
        EXPECT_TRUE(error->message() == c.message) << c.name;
    }
}

TEST_F(Ambrelt, HealthReadsOkAndVersionOnly) {
    struct Case {
        int status;
        std::string body;
        AmbreltBridge::Health expected;
    };
    const Case cases[] = {
        {200, R"({"ok":true,"version":"2.1.0"})", {true, "2.1.0"}},
        {200, R"({"ok":true,"version":3})", {true, std::nullopt}},
        {200, R"({"ok":false,"version":"2"})", {}},
        {200, R"({"ok":"true"})", {}},
        {200, "not json", {}},
        {201, R"({"ok":true})", {}},
        {503, R"({"ok":true})", {}},
    };
    for (const auto& c : cases) {
        server_.enqueue(ScriptedReply::json(c.status, c.body));
        EXPECT_EQ(bridge_.checkHealth(), c.expected) << c.status << " " << c.body;
    }
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), std::size(cases));
    EXPECT_EQ(requests[0].target, "/api/health");
    EXPECT_EQ(requests[0].header("authorization"), std::nullopt);

    server_.stop();
    EXPECT_EQ(bridge_.checkHealth(), AmbreltBridge::Health{});
}

TEST_F(Ambrelt, EphemeralLookupAlwaysReleasesOnceOpen) {
    struct Case {
        std::vector<ScriptedReply> replies;
        std::optional<std::string> text; // nothing: the lookup fails
        std::vector<std::string> paths;
    };
    const auto json = ScriptedReply::json;
    const Case cases[] = {
        {{json(200, R"({"snapshot":{"compactText":"PAGE: A | u"}})")},
         "PAGE: A | u",
         {"/api/agent/open", "/api/agent/release"}},
        {{json(200, R"({"snapshot":{"compactText":""}})"), json(200, R"({"compactText":"","text":"plain"})")},
         "plain",
         {"/api/agent/open", "/api/agent/snapshot", "/api/agent/release"}},
        {{json(200, R"({})"), json(200, R"({"text":""})")},
         "Loaded https://x.example/ via Ambrelt.",
         {"/api/agent/open", "/api/agent/snapshot", "/api/agent/release"}},
        {{json(200, R"({})"), json(500, R"({"error":"snapshot failed"})")},
         std::nullopt,
         {"/api/agent/open", "/api/agent/snapshot", "/api/agent/release"}},
        {{json(409, R"({"error":"busy"})")}, std::nullopt, {"/api/agent/open"}},
    };
    std::size_t seen = 0;
    for (const auto& c : cases) {
        for (const auto& reply : c.replies) server_.enqueue(reply);
        if (c.paths.back() == "/api/agent/release") server_.enqueue(json(200, "{}"));
        std::optional<std::string> text;
        const auto error = bridgeError([&] { text = bridge_.ephemeralWebLookup("https://x.example/", "agent-7"); });
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(error.has_value(), !c.text.has_value());
        bridge_.waitForPendingReleases();
        const auto requests = server_.requests();
        std::vector<std::string> paths;
        for (std::size_t i = seen; i < requests.size(); ++i) paths.push_back(requests[i].target);
        EXPECT_EQ(paths, c.paths);
        EXPECT_EQ(body(seen), JSON::parse(R"({"agentId":"agent-7","url":"https://x.example/","ephemeral":true,)"
                                          R"("snapshot":true,"tokenMode":"max","focus":false,"aiClient":"yarrowel"})"));
        if (paths.size() > 2) {
            EXPECT_EQ(body(seen + 1), JSON::parse(R"({"agentId":"agent-7","format":"compact"})"));
        }
        if (paths.back() == "/api/agent/release") {
            EXPECT_EQ(body(requests.size() - 1), JSON::parse(R"({"agentId":"agent-7","deleteProfile":true})"));
        }
        seen = requests.size();
    }
}

TEST_F(Ambrelt, DestroyingTheBridgeWaitsForItsRelease) {
    auto bridge =
        std::make_unique<AmbreltBridge>(server_.port(), dir_.path(), platform::CurlHTTPClient{}, resolveForTest);
    server_.enqueue(ScriptedReply::json(200, R"({"snapshot":{"compactText":"text"}})"));
    ScriptedReply slowRelease = ScriptedReply::json(200, "{}");
    slowRelease.delay = std::chrono::milliseconds(300);
    server_.enqueue(slowRelease);
    EXPECT_EQ(bridge->ephemeralWebLookup("https://x/", "a"), "text");
    bridge.reset();
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].target, "/api/agent/release");
}

TEST_F(Ambrelt, OpenExternalLink) {
    server_.enqueue(ScriptedReply::json(200, R"({"ok":false})"));
    EXPECT_FALSE(bridge_.openExternalLink("https://x/", "a1", true));
    EXPECT_EQ(server_.requests().size(), 1u);

    server_.enqueue(ScriptedReply::json(200, R"({"ok":true})"));
    server_.enqueue(ScriptedReply::json(200, R"({})"));
    server_.enqueue(ScriptedReply::json(500, R"({})"));
    EXPECT_TRUE(bridge_.openExternalLink("https://x/", "a1", true));
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[2].target, "/api/agent/open");
    EXPECT_EQ(body(2), JSON::parse(R"({"agentId":"a1","url":"https://x/","focus":true,"aiClient":"yarrowel"})"));
    EXPECT_EQ(requests[3].target, "/api/agent/release");
    EXPECT_EQ(body(3), JSON::parse(R"({"agentId":"a1"})"));

    server_.enqueue(ScriptedReply::json(200, R"({"ok":true})"));
    server_.enqueue(ScriptedReply::json(403, R"({"error":"no"})"));
    EXPECT_FALSE(bridge_.openExternalLink("https://x/", "a1", false));
    EXPECT_EQ(server_.requests().size(), 6u);

    // Ambrelt not running at all: nothing is sent anywhere.
    server_.stop();
    EXPECT_FALSE(bridge_.openExternalLink("https://x/", "a1", false));
}

TEST_F(Ambrelt, OnlyWebPagesReachAmbrelt) {
    struct Case {
        const char* url;
        bool web;
    };
    const Case cases[] = {
        {"https://x.example/a?b=c", true},
        {"HTTP://x.example/", true},
        {"file:///etc/passwd", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"javascript:alert(document.cookie)", false},
        {"JavaScript:alert(1)", false},
        {"java\tscript:alert(1)", false},
        {"https://x.example/\njavascript:alert(1)", false},
        {" https://x.example/", false},
        {"https://x.exa mple/", false},
        {"about:blank", false},
        {"chrome://settings", false},
        {"ftp://x.example/", false},
        {"http:///no-host", false},
        {"//x.example/", false},
        {"", false},
        // Only public hosts, after resolving: the agent must not read pages
        // this machine or its network alone can reach.
        {"https://dual.example/", true},
        {"https://[2606:2800:220:1:248:1893:25c8:1946]/", true},
        {"http://93.184.216.34:8080/", true},
        {"http://127.0.0.1:8080/admin", false},
        {"http://localhost/", false},
        {"http://LOCALHOST./", false},
        {"http://app.localhost/", false},
        {"http://[::1]/", false},
        {"http://[::ffff:127.0.0.1]/", false},
        {"http://[::ffff:7f00:1]/", false},
        {"http://0x7f000001/", false},
        {"http://2130706433/", false},
        {"http://0177.0.0.1/", false},
        {"http://127.1/", false},
        {"http://127.0.0.1./", false},
        {"http://0.0.0.0/", false},
        {"http://[::]/", false},
        {"http://169.254.169.254/latest/meta-data/", false},
        {"http://metadata.example/", false},
        {"http://10.1.2.3/", false},
        {"http://172.16.0.1/", false},
        {"http://192.168.0.1/", false},
        {"http://100.64.0.1/", false},
        {"http://[fd00::1]/", false},
        {"http://[fe80::1]/", false},
        {"http://intranet.example/", false},
        {"http://ula.example/", false},
        {"http://rebind.example/", false},
        {"http://unresolvable.example/", false},
        {"https://user:pass@x.example/", false},
        {"https://user@x.example/", false},
        {"https://x.example@127.0.0.1/", false},
    };
    for (const auto& c : cases) {
        const std::string url = c.url;
        const std::size_t before = server_.requests().size();
        if (c.web) {
            server_.enqueue(ScriptedReply::json(200, R"({"snapshot":{"compactText":"page"}})"));
            server_.enqueue(ScriptedReply::json(200, "{}"));
            EXPECT_EQ(bridge_.ephemeralWebLookup(url, "a"), "page") << url;
            bridge_.waitForPendingReleases();
            EXPECT_EQ(body(before)["url"], url);
            continue;
        }
        const auto error = bridgeError([&] { bridge_.ephemeralWebLookup(url, "a"); });
        ASSERT_TRUE(error) << url;
        EXPECT_EQ(error->code(), 400) << url;
        server_.setFallback(ScriptedReply::json(200, R"({"ok":true})"));
        EXPECT_FALSE(bridge_.openExternalLink(url, "a", true)) << url;
        EXPECT_EQ(server_.requests().size(), before) << url;
    }
}

// A listener on 127.0.0.1 run by uid 65534 in a child process; whatever
// reaches it is copied into a pipe the test reads.
class ForeignListener {
public:
    ForeignListener() {
        int portPipe[2], dataPipe[2];
        if (pipe(portPipe) != 0 || pipe(dataPipe) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(portPipe[0]);
            close(dataPipe[0]);
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
            const int s = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof address;
            if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 8) != 0 ||
                getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0)
                _exit(3);
            const int port = ntohs(address.sin_port);
            if (write(portPipe[1], &port, sizeof port) != sizeof port) _exit(4);
            static const char reply[] =
                "HTTP/1.1 200 OK\r\nContent-Length: 11\r\nConnection: close\r\n\r\n{\"ok\":true}";
            for (;;) {
                const int c = accept(s, nullptr, nullptr);
                if (c < 0) continue;
                char buffer[4096];
                const ssize_t n = read(c, buffer, sizeof buffer);
                if (n > 0 && write(dataPipe[1], buffer, static_cast<size_t>(n)) < 0) _exit(5);
                if (write(c, reply, sizeof reply - 1) < 0) _exit(6);
                close(c);
            }
        }
        close(portPipe[1]);
        close(dataPipe[1]);
        data_ = dataPipe[0];
        if (read(portPipe[0], &port_, sizeof port_) != sizeof port_) port_ = 0;
        close(portPipe[0]);
    }
    ~ForeignListener() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (data_ >= 0) close(data_);
    }
    int port() const { return port_; }
    // What arrived, read until `until` shows up or nothing comes for `limit`.
    std::string received(std::chrono::milliseconds limit, const std::string& until = {}) {
        std::string bytes;
        pollfd fd{data_, POLLIN, 0};
        while ((until.empty() || bytes.find(until) == std::string::npos) &&
               poll(&fd, 1, static_cast<int>(limit.count())) > 0) {
            char buffer[4096];
            const ssize_t n = read(data_, buffer, sizeof buffer);
            if (n <= 0) break;
            bytes.append(buffer, static_cast<size_t>(n));
        }
        return bytes;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    int data_ = -1;
};

TEST(AmbreltForeignListener, AnotherUsersListenerNeverGetsTheToken) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a listener as uid 65534";
    ForeignListener listener;
    ASSERT_GT(listener.port(), 0);
    testsupport::TempDir dir;
    std::ofstream(dir / "token") << kToken;
    AmbreltBridge bridge(listener.port(), dir.path(), platform::CurlHTTPClient{}, resolveForTest);

    EXPECT_FALSE(AmbreltBridge::listenerBelongsToCurrentUser(listener.port()));
    EXPECT_EQ(bridge.checkHealth(), AmbreltBridge::Health{});
    try {
        bridge.call("/api/agent/open", "POST", JSON::object(), 5);
        ADD_FAILURE() << "the call went through";
    } catch (const AmbreltBridgeError& error) {
        EXPECT_EQ(error.code(), 403);
        EXPECT_EQ(error.message(), "Ambrelt API listener belongs to another user.");
    }
    EXPECT_FALSE(bridge.openExternalLink("https://x/", "a", true));
    EXPECT_EQ(listener.received(std::chrono::milliseconds(200)), "");

    // The listener itself answers: only the ownership check kept the bridge away.
    platform::HTTPRequest probe;
    probe.url = "http://127.0.0.1:" + std::to_string(listener.port()) + "/probe";
    EXPECT_EQ(platform::CurlHTTPClient().send(probe).status, 200);
    EXPECT_NE(listener.received(std::chrono::seconds(5), "GET /probe").find("GET /probe"), std::string::npos);
}

} // namespace
