/*
 * Runs the receiving end of a browser sign-in on a local socket, ending with a code, a decline, a
 * timeout, a cancellation or a socket error. One thread polls the listener, the cancel pipe and
 * the held connections together. A connection goes from accept to the held list, and on to the
 * handler once its first line is in or its time is up. A hit passes its open descriptor to the
 * caller; the other connections are closed here. The listening descriptor and the cancel signal
 * belong to the caller and must outlive the wait.
 */
#include "VeskKit/Credits/VeskLoopbackHTTP.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <deque>
#include <map>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Platform/Text.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

constexpr int kListenBacklog = 8;
constexpr double kMinTimeoutSeconds = 1.0;
constexpr int kMinPollMilliseconds = 100;
constexpr int kMaxPollMilliseconds = 60'000;
constexpr int kConnectionTimeoutSeconds = 5;
// Connections read side by side; a new one beyond this closes the oldest.
constexpr std::size_t kMaxHeldConnections = 16;
// Bounds both the read buffers and the collected head. A head that reaches it without a line end
// counts as complete and is parsed as it stands.
constexpr std::size_t kMaxRequestHeadBytes = 8192;
constexpr std::string_view kErrorAccent = "#ff647c";
constexpr std::string_view kWarningAccent = "#ffb84d";

using Clock = std::chrono::steady_clock;
using vesk::veskText;

// Works byte by byte, which keeps UTF-8 text whole because these ASCII characters never occur
// inside a multi-byte sequence. Single quotes pass through, so use the result in element text or
// double-quoted attributes.
std::string escapeHTML(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped.push_back(c);
        }
    }
    return escaped;
}

void closeQuietly(int fd) {
    if (fd >= 0) ::close(fd);
}

// Query items written with "=", percent-decoded ("+" stays "+"); later wins.
std::map<std::string, std::string> queryItems(const QUrl& url) {
    std::map<std::string, std::string> items;
    // The query is split while still encoded, so an encoded separator stays inside its value:
    // a=1%262 gives a the value 1&2. Only the first equals sign divides an item, so a=b=c gives a
    // the value b=c.
    const QByteArray query = url.query(QUrl::FullyEncoded).toUtf8();
    for (const QByteArray& item : query.split('&')) {
        const qsizetype equals = item.indexOf('=');
        if (equals < 0) continue;
        items[QByteArray::fromPercentEncoding(item.left(equals)).toStdString()] =
            QByteArray::fromPercentEncoding(item.mid(equals + 1)).toStdString();
    }
    return items;
}

// Takes over the descriptor and closes it even when the response could not be sent whole.
void answer(int fd, std::string_view response) {
    vesk::loopback::writeRawResponse(fd, response);
    ::close(fd);
}

// The first line is enough because only the request target is used; the headers after it are not
// waited for.
bool headIsComplete(const std::string& head) {
    return head.size() >= kMaxRequestHeadBytes || head.find("\r\n") != std::string::npos;
}

// The second word of the first line of a request head, when it is UTF-8.
std::optional<std::string> targetOf(const std::string& head) {
    if (head.empty() || platform::text::sanitizeUtf8(head) != head) return std::nullopt;
    // Without a line end, find returns npos and substr takes the whole head, so a line cut short
    // by a closed connection or the size limit is still split.
    const std::string line = head.substr(0, head.find("\r\n"));
    std::vector<std::string> pieces;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t space = line.find(' ', at);
        const std::size_t end = space == std::string::npos ? line.size() : space;
        // Runs of spaces produce no empty pieces, so two spaces after GET still leave the target
        // as the second word.
        if (end > at) pieces.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    if (pieces.size() < 2) return std::nullopt;
    return pieces[1];
}

// An accepted connection whose request line has not come in whole yet.
struct HeldConnection {
    int fd = -1;
    std::string head;
    // From this moment on the connection is handled with whatever has arrived, even half a line.
    Clock::time_point end;
};

// Reads what has arrived without waiting; true once the head is complete or
// the client has stopped sending (closed, failed).
bool readArrived(HeldConnection& connection) {
    char buffer[kMaxRequestHeadBytes];
    while (!headIsComplete(connection.head)) {
        // The loop condition keeps the head below the limit, so at least 1 byte is asked for; a
        // zero-length read would return 0 and look like a closed client. MSG_DONTWAIT keeps one
        // slow client from stopping the whole poll loop.
        const ssize_t n = ::recv(connection.fd, buffer, kMaxRequestHeadBytes - connection.head.size(), MSG_DONTWAIT);
        if (n > 0) {
            connection.head.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Only an empty socket means that more may come later. End of stream or another error
        // makes the head final, and the handler gets what has come so far.
        return !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
    }
    return true;
}

// Closes whatever connections are still held when the wait ends.
struct HeldConnections {
    // Kept in order of arrival: new connections go to the back, and the oldest gives way at the
    // front.
    std::deque<HeldConnection> list;
    HeldConnections() = default;
    // A copy would close the same descriptors a second time.
    HeldConnections(const HeldConnections&) = delete;
    HeldConnections& operator=(const HeldConnections&) = delete;
    ~HeldConnections() {
        for (const auto& connection : list) closeQuietly(connection.fd);
    }
};

} // namespace

VeskLoopbackCancelSignal::VeskLoopbackCancelSignal() {
    int fds[2];
    // Non-blocking, so repeated cancel() calls cannot stall on a full pipe while they hold the
    // mutex. Close-on-exec keeps both ends out of programs started meanwhile.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        readFD_ = fds[0];
        writeFD_ = fds[1];
    }
}

VeskLoopbackCancelSignal::~VeskLoopbackCancelSignal() { closeDescriptors(); }

// Sets the flag before writing, so a thread woken by the pipe finds isCancelled() true. Neither
// the flag nor the byte is ever taken back, so later waits on the same signal end at once too: use
// a new signal for each sign-in.
void VeskLoopbackCancelSignal::cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    if (writeFD_ >= 0) {
        const char byte = 1;
        // The result can be ignored: if the pipe is full, its read end is already readable and
        // poll wakes anyway.
        [[maybe_unused]] const ssize_t ignored = ::write(writeFD_, &byte, 1);
    }
}

bool VeskLoopbackCancelSignal::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

int VeskLoopbackCancelSignal::readFD() const {
    std::lock_guard lock(mutex_);
    return readFD_;
}

// Setting both to -1 makes a second call harmless, such as the destructor's after an explicit one;
// closing an old number again could hit a descriptor opened since. Call it only after the wait has
// returned, because poll uses the number from readFD() without holding the mutex. The flag
// survives.
void VeskLoopbackCancelSignal::closeDescriptors() {
    std::lock_guard lock(mutex_);
    closeQuietly(readFD_);
    closeQuietly(writeFD_);
    readFD_ = writeFD_ = -1;
}

// Every failure after socket() closes the descriptor before throwing, so the caller owns one only
// on a normal return.
vesk::loopback::Listener vesk::loopback::bindEphemeralLoopback() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw VeskCreditsError::signInFailed(
            veskText("Could not open local loopback socket.", "Yerel bağlantı soketi açılamadı."));
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the kernel to choose, so the real number is known only after getsockname below
    // has overwritten this structure.
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        throw VeskCreditsError::signInFailed(
            veskText("Could not bind loopback callback port.", "Yerel geri çağrı portu bağlanamadı."));
    }
    if (::listen(fd, kListenBacklog) != 0) {
        ::close(fd);
        throw VeskCreditsError::signInFailed(
            veskText("Could not listen on loopback callback port.", "Yerel geri çağrı portu dinlenemedi."));
    }
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || ntohs(address.sin_port) == 0) {
        ::close(fd);
        throw VeskCreditsError::signInFailed(
            veskText("Could not determine assigned loopback port.", "Atanan yerel port okunamadı."));
    }
    return {fd, ntohs(address.sin_port)};
}

// Serves a single connection, where readArrived serves many from one poll loop; both leave the
// parsing to targetOf. Timeout, cancellation and end of stream just stop the reading, and what has
// come by then is still parsed. The descriptor stays open and remains the caller's.
std::optional<std::string> vesk::loopback::readRequestTarget(int fd, const VeskLoopbackCancelSignal* cancel,
                                                             std::optional<Clock::time_point> deadline) {
    const Clock::time_point connectionEnd = Clock::now() + std::chrono::seconds(kConnectionTimeoutSeconds);
    const Clock::time_point end = deadline ? std::min(*deadline, connectionEnd) : connectionEnd;
    std::string data;
    char buffer[kMaxRequestHeadBytes];
    while (data.size() < kMaxRequestHeadBytes) {
        // Rounded up: 0.4 ms left polls for 1 ms, while cutting it to 0 would end the read early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0) break;
        const int cancelFD = cancel ? cancel->readFD() : -1;
        pollfd fds[2] = {{fd, POLLIN, 0}, {cancelFD, POLLIN, 0}};
        const int ready = ::poll(fds, cancelFD >= 0 ? 2 : 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        // Any event on the pipe counts, so a hang-up or error there ends the read as well as a
        // written byte.
        if (ready <= 0 || (cancelFD >= 0 && fds[1].revents != 0)) break;
        const ssize_t n = ::recv(fd, buffer, kMaxRequestHeadBytes - data.size(), MSG_DONTWAIT);
        // Poll can report data that recv then does not find. That case and a signal go round
        // again, with the time left worked out anew.
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (n <= 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
        if (data.find("\r\n") != std::string::npos) break;
    }
    return targetOf(data);
}

void vesk::loopback::writeRawResponse(int fd, std::string_view response) {
    std::size_t written = 0;
    while (written < response.size()) {
        // A send may take only part of the response, and the next round goes on from there.
        // MSG_NOSIGNAL turns writing to a closed connection into an error, where SIGPIPE would by
        // default end the process.
        const ssize_t n = ::send(fd, response.data() + written, response.size() - written, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        written += static_cast<std::size_t>(n);
    }
}

// The reason goes into the status line and the accent into a style attribute just as given, so
// pass fixed text for both.
std::string vesk::loopback::htmlResponse(int status, std::string_view reason, std::string_view title,
                                         std::string_view message, std::string_view accent) {
    const std::string safeTitle = escapeHTML(title);
    const std::string page =
        "<!doctype html>\n"
        "<html lang=\"en\">\n"
        "<head><meta charset=\"utf-8\"><title>" +
        safeTitle +
        "</title></head>\n"
        "<body style=\"font-family:-apple-system,BlinkMacSystemFont,system-ui,sans-serif;background:#0d0e1a;"
        "color:#f8fafc;padding:48px;text-align:center;line-height:1.5\">\n"
        "<div style=\"max-width:460px;margin:0 auto;padding:28px;border-radius:16px;"
        "background:rgba(255,255,255,0.06);border:1px solid rgba(255,255,255,0.14)\">\n"
        "<h2 style=\"color:" +
        std::string(accent) + ";margin:0 0 12px 0\">" + safeTitle +
        "</h2>\n"
        "<p style=\"color:rgba(255,255,255,0.78);margin:0\">" +
        escapeHTML(message) +
        "</p>\n"
        "</div>\n"
        "</body>\n"
        "</html>";
    // Content-Length must count bytes, and size() does: a Turkish ş in the page counts as 2.
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
           "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + std::to_string(page.size()) +
           "\r\nConnection: close\r\n\r\n" + page;
}

// A request counts only when its state is the expected one: any other is
// answered with its page and the wait goes on, so a page elsewhere cannot end
// or decline the sign-in by calling the port.
std::variant<VeskLoopbackCallbackHit, VeskCreditsError>
vesk::loopback::blockingAcceptLoop(int listenFD, const std::string& expectedState, double timeoutSeconds,
                                   const VeskLoopbackCancelSignal& cancel) {
    // NaN needs its own test because comparisons with it are false, so std::max would hand the NaN
    // back.
    const double seconds =
        std::isnan(timeoutSeconds) ? kMinTimeoutSeconds : std::max(timeoutSeconds, kMinTimeoutSeconds);
    // The cap of 1e9 s, about 31 years, keeps the conversion to integer ticks in range even for an
    // infinite limit: in nanoseconds it is 1e18, and 64 bits hold about 9.2e18.
    const auto limit =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::min(seconds, 1e9)));
    const Clock::time_point deadline = Clock::now() + limit;
    // Read once, so the pages of one wait share a language even if the user switches it meanwhile.
    const VeskLanguage language = VeskLanguage::current();
    const auto text = [language](std::string_view en, std::string_view tr) { return veskText(en, tr, language); };

    const std::string invalidPage = htmlResponse(
        400, "Bad Request", text("Invalid request", "Geçersiz istek"),
        text("You can close this tab and try again.", "Bu sekmeyi kapatıp yeniden deneyebilirsiniz."), kErrorAccent);
    const std::string missingCodePage =
        htmlResponse(400, "Bad Request", text("Missing authorization code", "Yetkilendirme kodu eksik"),
                     text("You can close this tab and try connecting again.",
                          "Bu sekmeyi kapatıp yeniden bağlanmayı deneyebilirsiniz."),
                     kWarningAccent);
    const std::string mismatchPage =
        htmlResponse(400, "Bad Request", text("Connection verification failed", "Bağlantı doğrulanamadı"),
                     text("Security state mismatch. Please close this tab and try again.",
                          "Güvenlik durumu uyuşmadı. Bu sekmeyi kapatıp yeniden deneyebilirsiniz."),
                     kErrorAccent);
    const auto declinedPage = [&](const std::string& description) {
        return htmlResponse(400, "Bad Request", text("Connection declined", "Bağlantı reddedildi"), description,
                            kErrorAccent);
    };

    using Outcome = std::optional<std::variant<VeskLoopbackCallbackHit, VeskCreditsError>>;
    // Answers one request head; an outcome ends the wait.
    const auto handle = [&](int client, const std::string& head) -> Outcome {
        const std::optional<std::string> target = targetOf(head);
        // Also the end of a connection that stayed silent until its time ran out. With no target
        // there is nothing to answer, so it is only closed.
        if (!target) {
            ::close(client);
            return std::nullopt;
        }
        // The target normally starts at the path, so a scheme and host go in front to make a full
        // URL. Strict mode rejects malformed input, where the tolerant mode would try to repair
        // it.
        const QUrl url(QString::fromStdString("http://127.0.0.1" + *target), QUrl::StrictMode);
        if (!url.isValid()) {
            answer(client, invalidPage);
            return std::nullopt;
        }
        // Browsers ask for an icon on their own. These paths get an empty 204, so such a request
        // neither shows an error page nor ends the wait.
        if (url.path() == QLatin1String("/favicon.ico") || url.path() == QLatin1String("/robots.txt")) {
            answer(client, "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
            return std::nullopt;
        }
        const auto items = queryItems(url);
        const auto value = [&](const char* name) -> std::optional<std::string> {
            const auto it = items.find(name);
            if (it == items.end()) return std::nullopt;
            return it->second;
        };
        const std::string code = platform::text::trimmed(value("code").value_or(""));
        const std::string state = platform::text::trimmed(value("state").value_or(""));
        const std::optional<std::string> error = value("error");
        // An empty expected state matches nothing, so a request without a state cannot pass by
        // comparing empty with empty. The received state is trimmed and the expected one is not,
        // so it must not begin or end with white space.
        const bool ours = !expectedState.empty() && state == expectedState;
        // An error is looked at before a code in the same request. With error=access_denied and
        // the expected state the wait ends in signInFailed, carrying error_description or, if that
        // is absent, access_denied itself. With another state the browser sees the same page but
        // the wait goes on.
        if (error && !error->empty()) {
            const std::string description = value("error_description").value_or(*error);
            answer(client, declinedPage(description));
            if (ours) return VeskCreditsError::signInFailed(description);
        } else if (code.empty()) {
            answer(client, missingCodePage);
        } else if (!ours) {
            answer(client, mismatchPage);
        } else {
            // The one path that leaves the client open; its descriptor now belongs to whoever
            // receives the hit.
            return VeskLoopbackCallbackHit{code, client};
        }
        return std::nullopt;
    };

    // Connections are read side by side, each for at most 5 s, so a client
    // that connects and stays silent delays no other.
    HeldConnections held;
    std::vector<pollfd> fds;
    // Checked before the first poll, because a signal without a pipe cannot wake it.
    if (cancel.isCancelled()) return VeskCreditsError::signInCancelled();
    for (;;) {
        const Clock::time_point now = Clock::now();
        const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        if (remaining.count() <= 0) return VeskCreditsError::signInTimedOut();

        // With 5 minutes left this polls for 60 s, with 40 ms left for 100 ms, so the limit can be
        // overrun slightly. The upper bound is also how long a cancellation without a pipe may go
        // unnoticed.
        long long wait = std::clamp<long long>(remaining.count(), kMinPollMilliseconds, kMaxPollMilliseconds);
        // The earliest end among the held connections shortens the poll. Rounding up avoids waking
        // just before that moment and spinning on zero waits; an overdue connection gives 0 and is
        // handled at once.
        for (const auto& connection : held.list)
            wait = std::min<long long>(
                wait,
                std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(connection.end - now).count()));
        const int cancelFD = cancel.readFD();
        // Slots 0 and 1 are fixed and the held connections follow in list order, which the index
        // starting at 2 relies on. Poll skips a negative descriptor, so the second slot can stay
        // when there is no pipe.
        fds.assign({pollfd{listenFD, POLLIN, 0}, pollfd{cancelFD, POLLIN, 0}});
        for (const auto& connection : held.list) fds.push_back({connection.fd, POLLIN, 0});
        const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(wait));
        if (ready < 0 && errno != EINTR)
            return VeskCreditsError::signInFailed("Loopback poll error (" + std::to_string(errno) + ").");
        // A timeout, where ready is 0, goes through here too, since a held connection may have
        // reached its end. After an interrupted poll the results are not used.
        if (ready >= 0) {
            if (cancel.isCancelled() || (cancelFD >= 0 && fds[1].revents != 0))
                return VeskCreditsError::signInCancelled();
            // Requests that came in whole, or whose time is up, are answered
            // in the order their connections came.
            const Clock::time_point checked = Clock::now();
            std::size_t index = 2;
            // The index advances on an erase as well, because the poll slots keep their places
            // while the list shrinks: with A, B and C in slots 2 to 4, erasing A makes B the first
            // in the list, but its events are still in slot 3. Accepting comes after this loop, so
            // each connection visited here has a slot.
            for (auto it = held.list.begin(); it != held.list.end(); ++index) {
                const bool polled = ready > 0 && fds[index].revents != 0;
                if (!(polled && readArrived(*it)) && checked < it->end) {
                    ++it;
                    continue;
                }
                // Taken off the list before handling, since the handler closes the descriptor or
                // passes it on; left in the list, it would be closed again by the destructor.
                const HeldConnection connection = *it;
                it = held.list.erase(it);
                if (Outcome outcome = handle(connection.fd, connection.head)) return std::move(*outcome);
            }
            if (ready > 0 && (fds[0].revents & POLLIN)) {
                const int client = ::accept4(listenFD, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0) {
                    // An interrupted call or a client that has already gone is no reason to stop;
                    // other errors end the wait.
                    if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK && errno != ECONNABORTED)
                        return VeskCreditsError::signInFailed("Loopback accept error (" + std::to_string(errno) + ").");
                } else {
                    // Reads in this loop do not block, so these limits serve the sending of pages
                    // and whatever the receiver of a hit does with the descriptor.
                    timeval timeout{kConnectionTimeoutSeconds, 0};
                    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
                    ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
                    if (held.list.size() >= kMaxHeldConnections) {
                        ::close(held.list.front().fd);
                        held.list.pop_front();
                    }
                    const Clock::time_point end =
                        std::min(Clock::now() + std::chrono::seconds(kConnectionTimeoutSeconds), deadline);
                    held.list.push_back({client, {}, end});
                }
            }
        }
        if (cancel.isCancelled()) return VeskCreditsError::signInCancelled();
    }
}

// After a throw there is no client descriptor to close; after a normal return the caller owns the
// one in the hit.
VeskLoopbackCallbackHit vesk::loopback::awaitCallback(int listenFD, const std::string& expectedState,
                                                      double timeoutSeconds, const VeskLoopbackCancelSignal& cancel) {
    auto result = blockingAcceptLoop(listenFD, expectedState, timeoutSeconds, cancel);
    if (auto* error = std::get_if<VeskCreditsError>(&result)) throw *error;
    return std::get<VeskLoopbackCallbackHit>(result);
}
