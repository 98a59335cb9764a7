#pragma once
// Outgoing HTTP(S) through libcurl: one request, the whole reply or a stream
// of it. TLS certificates and host names are always verified, redirects are
// not followed, only http and https are spoken, and control characters never
// reach a header line. Loopback addresses bypass proxies. Curl's own
// "Accept" and form "Content-Type" are never sent: a request carries only the
// headers its caller set. Any thread; each call uses its own handle.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

using HTTPHeaders = std::vector<std::pair<std::string, std::string>>;

struct HTTPRequest {
    std::string method = "GET";
    std::string url;
    HTTPHeaders headers;
    std::string body;
    // The idle limit, in milliseconds: connecting, and any stretch without a
    // byte moving, may take this long.
    std::chrono::milliseconds timeout{60'000};
    // The most the whole request may take, reply included. Zero means
    // `timeout` for a reply read whole, and kDefaultStreamTotal for one
    // handed to onData, so a stream that keeps flowing outlasts its idle
    // limit while a trickle still ends.
    std::chrono::milliseconds totalTimeout{0};
    static constexpr std::chrono::milliseconds kDefaultStreamTotal{10 * 60'000};
    // A longer reply fails the request instead of filling memory.
    std::size_t maxResponseBytes = 16 * 1024 * 1024;
    // When set, the reply's body goes here piece by piece as it arrives (and
    // not into HTTPResponse::body); returning false ends the transfer with
    // HTTPCancelled. Called on the sending thread.
    std::function<bool(std::string_view chunk)> onData;
    // When set, called once with the status and the headers before the first
    // piece reaches onData (not at all for a reply without a body). Called on
    // the sending thread.
    std::function<void(long status, const HTTPHeaders& headers)> onHead;
    // When set and true, the transfer ends with HTTPCancelled within a tenth
    // of a second. Set from any thread.
    const std::atomic<bool>* cancelled = nullptr;
};

struct HTTPResponse {
    long status = 0;
    HTTPHeaders headers; // names in lower case
    std::string body;
};

// No whole HTTP reply came: connection, TLS, a time limit or an oversized reply.
class HTTPError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The caller ended the transfer (HTTPRequest::cancelled or onData).
class HTTPCancelled : public HTTPError {
public:
    HTTPCancelled() : HTTPError("The request was cancelled") {}
};

class CurlHTTPClient {
public:
    HTTPResponse send(const HTTPRequest& request) const;

    // True for localhost and loopback addresses (127.0.0.0/8, ::1); never for
    // a name with a trailing dot, which the resolver looks up in DNS.
    static bool isLoopbackHost(const std::string& host);
    // Removes C0 controls and DEL: what may go into a header line.
    static std::string headerSafe(std::string_view text);
    // https with a host, or http to a loopback host: where a request may
    // carry credentials.
    static bool isAllowedURL(const std::string& url);
};

} // namespace platform
