/*
 * Performs one HTTP request on the calling thread and returns the reply or throws. send sets up a
 * curl easy handle and drives it through a multi handle. While curl_multi_perform runs, curl calls
 * onHeader, onBody and onProgress on that same thread; they record data, activity and reasons to
 * stop in a Transfer on send's stack, so it needs no lock. Between steps send reads that record,
 * applies the idle and total limits, and turns the outcome into a response or an exception.
 */
#include "Platform/CurlHTTPClient.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

#include <QString>
#include <QUrl>

#include <arpa/inet.h>

#include <curl/curl.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// The longest single wait for the socket: how late a cancel flag is seen.
constexpr auto kPollStep = std::chrono::milliseconds(100);

// State of one send call, shared by the curl callbacks and the loop. It borrows the handle and the
// request, so both must outlive the transfer.
struct Transfer {
    // Moved on by every byte in either direction.
    Clock::time_point lastActivity = Clock::now();
    // The last upload count curl reported; onProgress compares against it to notice that bytes
    // went out.
    curl_off_t uploaded = 0;
    std::string body;
    HTTPHeaders headers;
    std::size_t limit = 0;
    // Counts streamed pieces as well as stored ones, so the limit also holds when onData takes the
    // body and `body` stays empty.
    std::size_t received = 0;
    bool overflow = false;
    bool stopped = false;
    bool headReported = false;
    CURL* handle = nullptr;
    const HTTPRequest* request = nullptr;
};

// Returning a count other than the one offered makes curl abort the transfer. The flag set before
// each return of 0 tells send which exception to throw.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    transfer->lastActivity = Clock::now();
    // Checked before the piece is stored or passed on. With a limit of 10 and 8 bytes received, a
    // piece of 2 is accepted, while a piece of 3 makes 11 and is refused whole.
    if (transfer->received + bytes > transfer->limit) {
        transfer->overflow = true;
        return 0;
    }
    transfer->received += bytes;
    if (transfer->request->onHead && !transfer->headReported) {
        transfer->headReported = true;
        long status = 0;
        curl_easy_getinfo(transfer->handle, CURLINFO_RESPONSE_CODE, &status);
        transfer->request->onHead(status, transfer->headers);
    }
    if (transfer->request->onData) {
        if (!transfer->request->onData(std::string_view(data, bytes))) {
            transfer->stopped = true;
            return 0;
        }
        // Time the receiver spent on the piece is not the server's silence.
        transfer->lastActivity = Clock::now();
        return bytes;
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// Only uploads are tracked here, because onBody and onHeader already stamp incoming bytes. Curl
// also calls this while nothing moves, so the time is stamped only when the count has changed. A
// nonzero return aborts the transfer.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
    auto* transfer = static_cast<Transfer*>(user);
    if (uploaded != transfer->uploaded) {
        transfer->uploaded = uploaded;
        transfer->lastActivity = Clock::now();
    }
    const auto* cancelled = transfer->request->cancelled;
    if (cancelled && cancelled->load()) {
        transfer->stopped = true;
        return 1;
    }
    return 0;
}

// Compares names without regard to case, so a caller's "Accept" matches "accept". The casts keep
// bytes above 0x7F valid arguments for tolower.
bool hasHeader(const HTTPHeaders& headers, std::string_view name) {
    for (const auto& header : headers) {
        if (header.first.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(header.first[i])) ==
                   std::tolower(static_cast<unsigned char>(name[i]));
        if (same) return true;
    }
    return false;
}

// Curl passes one complete header line per call, line ending included. "Content-Type:
// text/html\r\n" is stored as "content-type" and "text/html"; the blank line that ends the block
// has no colon and adds nothing. Repeated headers stay separate entries, in order of arrival.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    transfer->lastActivity = Clock::now();
    const std::string_view line(data, bytes);
    // A new status line (after 100 Continue) starts a new header block.
    if (line.rfind("HTTP/", 0) == 0) transfer->headers.clear();
    const auto colon = line.find(':');
    if (colon != std::string_view::npos) {
        std::string name(line.substr(0, colon));
        for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        std::string value(line.substr(colon + 1));
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
            value.pop_back();
        while (!value.empty() && value.front() == ' ') value.erase(value.begin());
        transfer->headers.emplace_back(std::move(name), std::move(value));
    }
    return bytes;
}

std::string millisecondsText(std::chrono::milliseconds value) { return std::to_string(value.count()) + " ms"; }

// Threads that arrive during the first call wait in call_once until the global setup is done, so
// no handle is created before it.
void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

bool CurlHTTPClient::isLoopbackHost(const std::string& host) {
    std::string name;
    for (char c : host) name.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    // "localhost." and "127.0.0.1." are names that go to DNS, not loopback.
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    if (name == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, name.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, name.c_str(), &v6) == 1) {
        static const in6_addr loopback = IN6ADDR_LOOPBACK_INIT;
        if (std::memcmp(&v6, &loopback, sizeof v6) == 0) return true;
        // ::ffff:127.x.y.z
        static constexpr unsigned char mappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
        return std::memcmp(v6.s6_addr, mappedPrefix, 12) == 0 && v6.s6_addr[12] == 127;
    }
    return false;
}

// Strict parsing makes a malformed URL invalid instead of repairing it. send does not call this,
// so the check is up to the caller.
bool CurlHTTPClient::isAllowedURL(const std::string& text) {
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    return scheme == QLatin1String("http") && isLoopbackHost(url.host().toStdString());
}

// Without CR and LF a value cannot start a second header line: "a\r\nb" becomes "ab". Tabs go too.
// The unsigned loop variable keeps UTF-8 bytes, which as signed chars would be negative and fail
// the first test.
std::string CurlHTTPClient::headerSafe(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    for (unsigned char c : text)
        if (c >= 0x20 && c != 0x7f) safe.push_back(static_cast<char>(c));
    return safe;
}

HTTPResponse CurlHTTPClient::send(const HTTPRequest& request) const {
    initialiseOnce();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) throw HTTPError("Could not start a network request");

    curl_slist* headerList = nullptr;
    for (const auto& [name, value] : request.headers)
        headerList = curl_slist_append(headerList, (headerSafe(name) + ": " + headerSafe(value)).c_str());
    // No "Expect: 100-continue" wait before large bodies, and none of curl's
    // implicit headers the caller did not ask for.
    headerList = curl_slist_append(headerList, "Expect:");
    // A name with nothing after the colon tells curl to leave out its own header, so it is added
    // only when the caller set none.
    if (!hasHeader(request.headers, "accept")) headerList = curl_slist_append(headerList, "Accept:");
    if (!hasHeader(request.headers, "content-type")) headerList = curl_slist_append(headerList, "Content-Type:");
    // Curl keeps a pointer to this list and does not copy it, so it must live until the transfer
    // is over.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(headerList, &curl_slist_free_all);

    Transfer transfer;
    transfer.limit = request.maxResponseBytes;
    transfer.request = &request;
    char errorText[CURL_ERROR_SIZE] = {};

    CURL* h = curl.get();
    transfer.handle = h;
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for timeouts, which would be unsafe with several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // At least 1 ms, because curl reads a zero connect timeout as its own default and a zero total
    // timeout as no limit.
    const auto idle = std::max(request.timeout, std::chrono::milliseconds(1));
    // With the default 60,000 ms timeout and no totalTimeout, a reply read whole gets 60,000 ms
    // and a streamed one 600,000 ms; a totalTimeout of 5,000 ms applies to both.
    const auto total = std::max(request.totalTimeout.count() > 0 ? request.totalTimeout
                                : request.onData                 ? HTTPRequest::kDefaultStreamTotal
                                                                 : idle,
                                std::chrono::milliseconds(1));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(idle.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(total.count()));
    // Progress reports are off by default; without this onProgress would not run.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    const QUrl url(QString::fromStdString(request.url));
    if (isLoopbackHost(url.host().toStdString())) curl_easy_setopt(h, CURLOPT_NOPROXY, "*");

    if (request.method == "POST") {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
    } else if (request.method != "GET") {
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    if (request.method != "GET" || !request.body.empty()) {
        // Curl does not copy the body, so the request must stay unchanged during the transfer. The
        // explicit size lets it contain zero bytes.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
    }

    // The multi interface, so the limits are checked to the millisecond
    // between waits no longer than kPollStep (curl's own low-speed limit
    // counts whole seconds).
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), &curl_multi_cleanup);
    if (!multi || curl_multi_add_handle(multi.get(), h) != CURLM_OK)
        throw HTTPError("Could not start a network request");
    // Declared after `multi` and `curl`, so on every exit, exceptions included, the handle is
    // detached before either is cleaned up.
    struct Detach {
        CURLM* multi;
        CURL* handle;
        ~Detach() { curl_multi_remove_handle(multi, handle); }
    } detach{multi.get(), h};

    const Clock::time_point deadline = Clock::now() + total;
    transfer.lastActivity = Clock::now();
    std::optional<std::string> limitHit;
    int running = 1;
    for (;;) {
        const CURLMcode step = curl_multi_perform(multi.get(), &running);
        if (step != CURLM_OK) throw HTTPError(curl_multi_strerror(step));
        // Tested before the limits, so a transfer that has just finished is not reported as timed
        // out.
        if (running == 0 || transfer.overflow || transfer.stopped) break;
        if (request.cancelled && request.cancelled->load()) {
            transfer.stopped = true;
            break;
        }
        const Clock::time_point now = Clock::now();
        if (now - transfer.lastActivity >= idle) {
            limitHit = "Nothing moved for " + millisecondsText(idle);
            break;
        }
        if (now >= deadline) {
            limitHit = "The request took longer than " + millisecondsText(total);
            break;
        }
        // Waits for the nearest limit: with 50 ms of idle time and 2,000 ms in total left, the
        // wait is 50 ms, not 100. Rounding up avoids waking just before a limit and spinning
        // through zero-length waits.
        const auto wait = std::min({std::chrono::ceil<std::chrono::milliseconds>(transfer.lastActivity + idle - now),
                                    std::chrono::ceil<std::chrono::milliseconds>(deadline - now),
                                    std::chrono::duration_cast<std::chrono::milliseconds>(kPollStep)});
        curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(std::max<long long>(1, wait.count())), nullptr);
    }
    // These checks come before curl's result. An abort from a callback would otherwise show up as
    // a general curl error, and a limit hit leaves no completion message, so `code` would stay
    // CURLE_OK and a partial reply would pass as whole.
    if (transfer.overflow) throw HTTPError("The server's reply is too large");
    if (transfer.stopped) throw HTTPCancelled();
    if (limitHit) throw HTTPError(*limitHit);
    CURLcode code = CURLE_OK;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == h) code = message->data.result;
    // Only transfer failures throw; a status such as 404 is returned as a normal response.
    if (code != CURLE_OK) throw HTTPError(errorText[0] ? errorText : curl_easy_strerror(code));

    HTTPResponse response;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    response.headers = std::move(transfer.headers);
    response.body = std::move(transfer.body);
    return response;
}

} // namespace platform
