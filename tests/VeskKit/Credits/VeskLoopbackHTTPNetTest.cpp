// The loopback callback listener, with the test as the browser.

#include "VeskKit/Credits/VeskLoopbackHTTP.hpp"

#include <cerrno>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "VeskKit/Credits/LoopbackBrowserFixture.hpp"

namespace {

using Result = std::variant<VeskLoopbackCallbackHit, VeskCreditsError>;
using testsupport::browserGet;
using testsupport::rawExchange;

// Each wait in this group is started with this state. A code or an error in a request can end the
// wait only if the request carries the same value.
constexpr const char* kState = "S-state";

// A listener with a wait running on its own thread.
class Listening {
public:
    // std::launch::async gives the wait a thread of its own. A deferred call would run only inside
    // get(), and stillWaiting() would then see "deferred" instead of "timeout". The lambda keeps
    // this, so the object must stay where it is while the wait runs.
    explicit Listening(double timeoutSeconds = 20)
        : listener_(vesk::loopback::bindEphemeralLoopback()),
          result_(std::async(std::launch::async, [this, timeoutSeconds] {
              return vesk::loopback::blockingAcceptLoop(listener_.fd, kState, timeoutSeconds, cancel_);
          })) {}
    // The order matters: cancelling first lets get() return now instead of after the full time
    // limit, and the listening descriptor is closed only when the wait no longer uses it. After a
    // test has called finish() itself the future is invalid, so the second call is skipped.
    ~Listening() {
        cancel_.cancel();
        if (result_.valid()) finish();
        ::close(listener_.fd);
    }

    std::uint16_t port() const { return listener_.port; }
    VeskLoopbackCancelSignal& cancel() { return cancel_; }
    // Gives the wait 150 ms to end by itself. It takes nothing out of the future, so finish() can
    // still follow.
    bool stillWaiting() { return result_.wait_for(std::chrono::milliseconds(150)) == std::future_status::timeout; }
    // Works once per object, because get() leaves the future invalid. A hit arrives with its
    // client connection still open and unanswered, so the reply is written and the descriptor
    // closed here; without that the browser side would get no answer. The returned hit then holds
    // the number of a closed descriptor, and only its code is of further use.
    Result finish() {
        Result result = result_.get();
        if (auto* hit = std::get_if<VeskLoopbackCallbackHit>(&result)) {
            vesk::loopback::writeRawResponse(hit->clientFD, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
            ::close(hit->clientFD);
        }
        return result;
    }

private:
    vesk::loopback::Listener listener_;
    VeskLoopbackCancelSignal cancel_;
    // Must stay the last member. Members are built in the order of declaration, so the listener is
    // bound and the signal exists before the thread started by this one uses them.
    std::future<Result> result_;
};

// An answer without a line break comes back whole, because substr() takes npos as "to the end". An
// empty answer stays empty.
std::string statusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

// Turns an error into text instead of throwing, so a comparison with the expected code fails with
// the error's message in the output.
std::string codeOf(const Result& result) {
    if (const auto* hit = std::get_if<VeskLoopbackCallbackHit>(&result)) return hit->code;
    return "<error: " + std::string(std::get<VeskCreditsError>(result).what()) + ">";
}

TEST(VeskLoopbackHTTP, StrayRequestsAreAnsweredAndTheWaitGoesOn) {
    Listening listening;
    // Neither target has a code or an error parameter, with or without a query string, so both get
    // an empty 204 instead of an error page.
    EXPECT_EQ(browserGet(listening.port(), "/favicon.ico"), "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(browserGet(listening.port(), "/robots.txt?x=1"), "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");

    // One request and the heading its error page must show. The rows treat an empty state like a
    // missing or foreign one, and "code" without an equals sign like an empty code. Our state
    // alone is not enough: the rows with no usable code are refused and the wait goes on.
    struct Stray {
        const char* target;
        const char* title;
    };
    // Only a request carrying our state may end the wait.
    const Stray strays[] = {
        {"/?code=stolen&state=T", "Connection verification failed"},
        {"/?code=stolen", "Connection verification failed"},
        {"/?code=stolen&state=", "Connection verification failed"},
        {"/?error=access_denied&state=T", "Connection declined"},
        {"/?error=access_denied", "Connection declined"},
        {"/?code=&state=S-state", "Missing authorization code"},
        {"/?code&state=S-state", "Missing authorization code"},
        {"/%zz?<>", "Invalid request"},
    };
    // One listener serves the whole table, so each row that is answered also proves that the row
    // before it did not end the wait.
    for (const auto& stray : strays) {
        const std::string answer = browserGet(listening.port(), stray.target);
        EXPECT_EQ(statusLine(answer), "HTTP/1.1 400 Bad Request") << stray.target;
        // The tag is matched only up to the space because it carries a style attribute; the next
        // check covers the text and the closing tag.
        EXPECT_NE(answer.find(std::string("<h2 ")), std::string::npos) << stray.target;
        EXPECT_NE(answer.find(std::string(">") + stray.title + "</h2>"), std::string::npos) << stray.target << answer;
    }
    // A bare line break holds no request line, so the connection ends without a single byte of
    // answer.
    EXPECT_EQ(rawExchange(listening.port(), "\r\n"), "");
    EXPECT_TRUE(listening.stillWaiting());

    // The last of two code parameters wins. In it %2B decodes to a plus and the literal plus stays
    // one instead of becoming a space, which gives xyz+1+2. The request needs its own thread
    // because the reply to a hit is written only by finish() below.
    std::thread browser([&] { browserGet(listening.port(), "/callback?state=S-state&code=%20abc%20&code=xyz%2B1+2"); });
    EXPECT_EQ(codeOf(listening.finish()), "xyz+1+2");
    browser.join();
}

TEST(VeskLoopbackHTTP, ErrorWithOurStateDeclinesWithTheEscapedDescription) {
    Listening listening;
    // The error outranks the code in the same request. No browser thread is needed, since the
    // listener answers a declined sign-in itself, before finish() is called.
    const std::string answer =
        browserGet(listening.port(),
                   "/?state=S-state&error=access_denied&code=abc&error_description=%3Cb%3E%20%26lt%3B%20%22x%22");
    // The description decodes to <b> &lt; "x" and is then escaped for the page. Its ampersand is
    // escaped too, so the text &lt; becomes &amp;lt; and a browser shows it as it was sent.
    const std::string page =
        "<!doctype html>\n"
        "<html lang=\"en\">\n"
        "<head><meta charset=\"utf-8\"><title>Connection declined</title></head>\n"
        "<body style=\"font-family:-apple-system,BlinkMacSystemFont,system-ui,sans-serif;background:#0d0e1a;"
        "color:#f8fafc;padding:48px;text-align:center;line-height:1.5\">\n"
        "<div style=\"max-width:460px;margin:0 auto;padding:28px;border-radius:16px;"
        "background:rgba(255,255,255,0.06);border:1px solid rgba(255,255,255,0.14)\">\n"
        "<h2 style=\"color:#ff647c;margin:0 0 12px 0\">Connection declined</h2>\n"
        "<p style=\"color:rgba(255,255,255,0.78);margin:0\">&lt;b&gt; &amp;lt; &quot;x&quot;</p>\n"
        "</div>\n"
        "</body>\n"
        "</html>";
    EXPECT_EQ(answer, "HTTP/1.1 400 Bad Request\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                          std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n" + page);
    const Result result = listening.finish();
    ASSERT_TRUE(std::holds_alternative<VeskCreditsError>(result));
    // The error carries the decoded text without the HTML escapes, which belong to the page alone.
    EXPECT_EQ(std::get<VeskCreditsError>(result), VeskCreditsError::signInFailed("<b> &lt; \"x\""));
}

TEST(VeskLoopbackHTTP, ContentLengthCountsUTF8Bytes) {
    const std::string response = vesk::loopback::htmlResponse(200, "OK", "✓ A", "✓", "#000");
    // Skips the four bytes of the blank line, so the rest of the response is the body. The check
    // mark takes three bytes in UTF-8, and a length counted in characters would come out too
    // small.
    const std::size_t bodyStart = response.find("\r\n\r\n") + 4;
    EXPECT_NE(response.find("Content-Length: " + std::to_string(response.size() - bodyStart) + "\r\n"),
              std::string::npos);
}

TEST(VeskLoopbackHTTP, CancellingFromAnotherThreadEndsTheWaitAtOnce) {
    // With a limit of 180 s, an end within two seconds can only come from the cancellation.
    Listening listening(180);
    EXPECT_TRUE(listening.stillWaiting());
    const auto start = std::chrono::steady_clock::now();
    std::thread([&] { listening.cancel().cancel(); }).join();
    const Result result = listening.finish();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    ASSERT_TRUE(std::holds_alternative<VeskCreditsError>(result));
    EXPECT_EQ(std::get<VeskCreditsError>(result).errorCase(), VeskCreditsError::Case::signInCancelled);

    // A connection that sends nothing does not hold the cancellation up.
    Listening busy(180);
    const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(busy.port());
    ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Besides checking the wait, this leaves the listener 150 ms to pick up the silent connection
    // before the cancellation comes.
    EXPECT_TRUE(busy.stillWaiting());
    const auto cancelledAt = std::chrono::steady_clock::now();
    busy.cancel().cancel();
    EXPECT_EQ(std::get<VeskCreditsError>(busy.finish()).errorCase(), VeskCreditsError::Case::signInCancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - cancelledAt, std::chrono::seconds(2));
    ::close(silent);

    // Cancelled before the wait starts: no poll at all.
    const auto listener = vesk::loopback::bindEphemeralLoopback();
    VeskLoopbackCancelSignal early;
    early.cancel();
    // With its descriptors closed as well, the signal can wake nothing, so the loop has to notice
    // the earlier cancel() from what the signal remembers. A miss would show as a wait of three
    // minutes on this thread.
    early.closeDescriptors();
    const Result ended = vesk::loopback::blockingAcceptLoop(listener.fd, kState, 180, early);
    ::close(listener.fd);
    EXPECT_EQ(std::get<VeskCreditsError>(ended).errorCase(), VeskCreditsError::Case::signInCancelled);
}

// A local process's connection that sends nothing; -1 when connecting failed.
int connectSilently(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // On Linux the send timeout also limits connect(). If the listener's queue is full, the call
    // fails after 30 s and gives -1 instead of blocking the test for good. On success the caller
    // owns the descriptor and closes it.
    timeval timeout{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// True while the listener has not closed the connection.
bool stillOpen(int fd) {
    // Peeks without blocking: a closed connection gives 0 or another error, an open and quiet one
    // gives -1 with EAGAIN. Unread bytes would also make this false, so it suits only connections
    // that have been sent nothing.
    char byte;
    return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) < 0 && errno == EAGAIN;
}

TEST(VeskLoopbackHTTP, SilentLocalConnectionsDoNotHoldTheCallbackBack) {
    Listening listening(120);
    constexpr int kSilent = 20;
    // Taken after the listener is up, so that its own descriptors cancel out in the difference
    // below.
    const int before = testsupport::openDescriptorCount();
    std::vector<int> silent;
    for (int i = 0; i < kSilent; ++i) {
        silent.push_back(connectSilently(listening.port()));
        ASSERT_GE(silent.back(), 0) << i;
    }
    // A request after them is answered while they are still connected...
    EXPECT_EQ(statusLine(browserGet(listening.port(), "/?code=&state=S-state")), "HTTP/1.1 400 Bad Request");
    // This is the newest of the silent connections; older ones may already have been dropped.
    EXPECT_TRUE(stillOpen(silent.back()));
    // ...and the listener has let some of them go rather than hold them all.
    EXPECT_LT(testsupport::openDescriptorCount() - before - kSilent, kSilent);

    std::thread browser([&] { browserGet(listening.port(), "/callback?state=S-state&code=abc"); });
    EXPECT_EQ(codeOf(listening.finish()), "abc");
    browser.join();
    for (const int fd : silent) ::close(fd);
}

TEST(VeskLoopbackHTTP, ReadsTheTargetOfALongHeadWithoutLineBreak) {
    Listening listening;
    // The 9000 filler bytes come without a line break, so the listener has to take the target from
    // a request line that never ends.
    std::thread browser(
        [&] { rawExchange(listening.port(), "GET /?code=long&state=S-state HTTP/1.1 " + std::string(9000, 'x')); });
    EXPECT_EQ(codeOf(listening.finish()), "long");
    browser.join();
}

} // namespace
