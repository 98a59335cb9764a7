#pragma once
// Outgoing HTTP(S) through libcurl: one request, the whole reply. TLS
// certificates and host names are always verified, redirects are not
// followed, only http and https are spoken, and control characters never
// reach a header line. Loopback addresses bypass proxies. Any thread; each
// call uses its own handle.

#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace platform {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::string body;
    std::chrono::milliseconds timeout{60'000};
    // A longer reply fails the request instead of filling memory.
    std::size_t maxResponseBytes = 16 * 1024 * 1024;
};

struct HttpResponse {
    long status = 0;
    HttpHeaders headers;  // names in lower case
    std::string body;
};

// No HTTP reply came: connection, TLS, timeout or an oversized reply.
class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CurlHttpClient {
public:
    HttpResponse send(const HttpRequest& request) const;

    // True for localhost and loopback addresses (127.0.0.0/8, ::1); never for
    // a name with a trailing dot, which the resolver looks up in DNS.
    static bool isLoopbackHost(const std::string& host);
    // Removes C0 controls and DEL: what may go into a header line.
    static std::string headerSafe(std::string_view text);
};

} // namespace platform
