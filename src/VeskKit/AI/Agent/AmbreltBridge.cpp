#include "VeskKit/AI/Agent/AmbreltBridge.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QUrl>

#include "Platform/Numbers.hpp"
#include "Platform/Text.hpp"
#include "VeskKit/AI/Agent/PublicWebHost.hpp"

using platform::JSON;

namespace {

constexpr std::string_view kLoopbackBase = "http://127.0.0.1:";
constexpr std::string_view kTokenMissing = "Ambrelt API token not found (~/.ambrelt/token).";
constexpr std::string_view kInvalidPath = "Invalid Ambrelt endpoint path.";
constexpr std::string_view kNoResponse = "No HTTP response from Ambrelt.";
constexpr std::string_view kForeignListener = "Ambrelt API listener belongs to another user.";
constexpr std::string_view kNotAWebPage = "Only http and https pages can be opened in Ambrelt.";
constexpr std::string_view kNotPublic = "Only pages on public hosts can be opened in Ambrelt.";
constexpr std::string_view kAIClient = "yarrowel";
constexpr std::size_t kMaxTokenFileBytes = 64 * 1024;
constexpr std::string_view kTCPListenState = "0A";

std::string hexWord(const unsigned char* bytes) {
    std::uint32_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    std::array<char, 9> text{};
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int i = 7; i >= 0; --i, word >>= 4) text[static_cast<std::size_t>(i)] = kHex[word & 0xF];
    return std::string(text.data(), 8);
}

// Addresses as /proc/net/tcp{,6} print them: each 32-bit word of the network
// bytes, read in host order, in upper-case hex.
std::string procAddress(const unsigned char* bytes, std::size_t length) {
    std::string text;
    // The length must be a multiple of four: 4 bytes give 8 digits, 16 bytes give 32.
    for (std::size_t i = 0; i < length; i += 4) text += hexWord(bytes + i);
    return text;
}

// The addresses whose listener answers a connection to 127.0.0.1.
std::vector<std::string> loopbackListenAddresses() {
    std::vector<std::string> addresses;
    in_addr v4{};
    inet_pton(AF_INET, "127.0.0.1", &v4);
    addresses.push_back(procAddress(reinterpret_cast<const unsigned char*>(&v4), sizeof v4));
    addresses.push_back(std::string(8, '0'));
    in6_addr v6{};
    inet_pton(AF_INET6, "::ffff:127.0.0.1", &v6);
    addresses.push_back(procAddress(v6.s6_addr, sizeof v6.s6_addr));
    addresses.push_back(std::string(32, '0'));
    return addresses;
}

// Shared by the scans of both tables. One foreign listener is enough to set `foreign`, and nothing
// resets it.
struct ListenerScan {
    bool found = false;
    bool foreign = false;
};

void scanListeners(const char* table, int port, ListenerScan& scan) {
    std::ifstream in(table);
    // A table that cannot be opened adds nothing; if neither opens, `found` stays false and the
    // port counts as not ours.
    if (!in) return;
    static const std::vector<std::string> addresses = loopbackListenAddresses();
    const uid_t me = geteuid();
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid;
        // The uid is the eighth column; the two queue sizes are joined by a colon and read as one
        // field, as are the timer's two values. Shorter lines are skipped.
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid)) continue;
        if (state != kTCPListenState) continue;
        const auto colon = local.find(':');
        if (colon == std::string::npos) continue;
        // Ports are printed in hex.
        unsigned listenPort = 0;
        const std::string portText = local.substr(colon + 1);
        const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), listenPort, 16);
        // The whole text must be hex digits: "BB13" is 47891, while a partly read port does not
        // match.
        if (ec != std::errc{} || end != portText.data() + portText.size() || static_cast<int>(listenPort) != port)
            continue;
        std::string address = platform::text::toUpper(local.substr(0, colon));
        if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) continue;
        // The scan goes on after a match, because several sockets can listen on one port through
        // different addresses.
        scan.found = true;
        const auto owner = platform::numbers::parseInt(uid);
        // An owner that cannot be read counts as foreign.
        if (!owner || *owner != static_cast<std::int64_t>(me)) scan.foreign = true;
    }
}

AmbreltBridgeError bridgeError(int code, std::string_view message) {
    return AmbreltBridgeError(code, std::string(message));
}

// Gives an empty string for a value that is no object, a missing key or a non-string, so callers
// need only test for empty.
std::string nonEmptyText(const JSON& object, std::string_view key) {
    if (!object.is_object()) return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// 1.5 seconds become 1500 ms; a value the rounding cannot turn into an integer becomes 0.
std::chrono::milliseconds timeout(double seconds) {
    return std::chrono::milliseconds(platform::numbers::roundToInt64(seconds * 1000.0).value_or(0));
}

// Why `url` may not go to Ambrelt, or nothing when it may: an http(s) URL
// with a public host and no user name or password, without blanks or control
// characters (which a browser would strip, turning "java\tscript:" into a
// script).
std::optional<std::string_view> refusalOf(const std::string& url, const vesk::agent::HostResolver& resolve) {
    // Runs on the raw bytes, before QUrl sees them. The cast keeps UTF-8 bytes above 0x7f from
    // being negative where char is signed, which would make them pass for control characters.
    if (std::any_of(url.begin(), url.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u <= 0x20 || u == 0x7f;
        }))
        return kNotAWebPage;
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        parsed.host().isEmpty())
        return kNotAWebPage;
    // Credentials in a URL are a way to hide the real host from a reader.
    if (parsed.authority(QUrl::FullyEncoded).contains(QLatin1Char('@'))) return kNotPublic;
    // Comes last because it may resolve the name and block; the cheaper checks on the text have
    // run by then.
    if (!vesk::agent::isPublicHost(parsed.host(QUrl::FullyEncoded).toStdString(), resolve)) return kNotPublic;
    return std::nullopt;
}

std::filesystem::path homeAmbreltFolder() { return std::filesystem::path(QDir::homePath().toStdString()) / ".ambrelt"; }

} // namespace

AmbreltBridge::AmbreltBridge(int port, std::optional<std::filesystem::path> baseDirectory,
                             platform::CurlHTTPClient session, HostResolver resolver)
    : port_(port), baseDirectory_(baseDirectory ? std::move(*baseDirectory) : homeAmbreltFolder()), session_(session),
      resolver_(std::move(resolver)), releases_("AmbreltBridge.release") {}

AmbreltBridge::~AmbreltBridge() = default;

AmbreltBridge& AmbreltBridge::shared() {
    static AmbreltBridge bridge(defaultPort);
    return bridge;
}

std::optional<std::string> AmbreltBridge::readToken() const {
    // O_NOFOLLOW refuses a symbolic link as the last path component, and O_NONBLOCK keeps the open
    // from hanging on a FIFO.
    const int fd = ::open(tokenFileURL().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::string bytes;
    // Asked of the open descriptor, not of the path, so the file checked is the file read even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid()) {
        std::array<char, 4096> buffer{};
        for (;;) {
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n <= 0) break;
            bytes.append(buffer.data(), static_cast<std::size_t>(n));
            if (bytes.size() > kMaxTokenFileBytes) {
                // A file over 64 KiB is dropped, not cut: the emptied buffer makes the test below
                // return nothing.
                bytes.clear();
                break;
            }
        }
    }
    ::close(fd);
    // Bytes that are not valid UTF-8 differ from their sanitised copy and are refused, not
    // repaired into another token.
    if (bytes.empty() || platform::text::sanitizeUtf8(bytes) != bytes) return std::nullopt;
    std::string token = platform::text::trimmed(bytes);
    if (platform::text::characterCount(token) < minimumTokenCharacters) return std::nullopt;
    return token;
}

bool AmbreltBridge::listenerBelongsToCurrentUser(int port) {
    ListenerScan scan;
    scanListeners("/proc/net/tcp", port, scan);
    // Needed as well because an IPv6 socket can answer IPv4 connections, through "::" or the
    // mapped loopback address.
    scanListeners("/proc/net/tcp6", port, scan);
    return scan.found && !scan.foreign;
}

AmbreltBridge::Health AmbreltBridge::checkHealth() const {
    if (!listenerBelongsToCurrentUser(port_)) return {};
    platform::HTTPRequest request;
    request.method = "GET";
    request.url = std::string(kLoopbackBase) + platform::numbers::integer(port_) + "/api/health";
    request.timeout = timeout(healthTimeoutSeconds);
    platform::HTTPResponse response;
    try {
        response = session_.send(request);
    } catch (const std::exception&) {
        return {};
    }
    if (response.status != 200) return {};
    const auto object = platform::json::tryParse(response.body);
    if (!object || !object->is_object()) return {};
    const auto ok = object->find("ok");
    // Only a boolean true counts; "ok": 1 or "ok": "true" reads as not running. A missing version,
    // in contrast, is accepted.
    if (ok == object->end() || !ok->is_boolean() || !ok->get<bool>()) return {};
    Health health{true, std::nullopt};
    if (const auto version = object->find("version"); version != object->end() && version->is_string())
        health.version = version->get<std::string>();
    return health;
}

JSON AmbreltBridge::call(std::string path, const std::string& method, const std::optional<JSON>& body,
                         double timeoutSeconds) const {
    const auto token = readToken();
    if (!token) throw bridgeError(401, kTokenMissing);
    // Without the slash the path would run into the port: "1/x" after 47891 would read as port
    // 478911.
    if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
    const std::string url = std::string(kLoopbackBase) + platform::numbers::integer(port_) + path;
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    const bool plain = std::none_of(path.begin(), path.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x21 || u == 0x7f || c == '\\';
    });
    // Parsing the joined URL again confirms that the path has not changed the host or port the
    // request goes to.
    if (!plain || !parsed.isValid() || parsed.host() != QLatin1String("127.0.0.1") || parsed.port() != port_)
        throw bridgeError(400, kInvalidPath);
    // Stays ahead of the headers, so a foreign or absent listener ends the call before a request
    // with the token exists.
    if (!listenerBelongsToCurrentUser(port_)) throw bridgeError(403, kForeignListener);

    platform::HTTPRequest request;
    request.method = method;
    request.url = url;
    request.timeout = timeout(timeoutSeconds);
    request.headers = {{"Authorization", "Bearer " + *token}, {"Content-Type", "application/json"}};
    // A body given with GET is dropped without an error.
    if (body && method != "GET") request.body = platform::json::write(*body);

    const platform::HTTPResponse response = session_.send(request);
    if (response.status <= 0) throw bridgeError(502, kNoResponse);
    auto object = platform::json::tryParse(response.body);
    // A body that is not a JSON object becomes an empty one, so a success with no content returns
    // {} and a failure falls through to the "HTTP 404" style of message.
    JSON result = object && object->is_object() ? std::move(*object) : JSON::object();
    if (response.status >= 200 && response.status <= 299) return result;
    if (const auto it = result.find("error"); it != result.end() && it->is_string())
        throw AmbreltBridgeError(static_cast<int>(response.status),
                                 platform::text::prefix(it->get<std::string>(), errorMessageCharacters));
    throw AmbreltBridgeError(static_cast<int>(response.status), "HTTP " + platform::numbers::integer(response.status));
}

std::string AmbreltBridge::ephemeralWebLookup(const std::string& url, const std::string& agentId) {
    // Refused before the agent is opened, so there is nothing to release yet; the same holds when
    // the open call throws.
    if (const auto refusal = refusalOf(url, resolver_)) throw bridgeError(400, *refusal);
    const JSON opened = call("/api/agent/open", "POST",
                             JSON{{"agentId", agentId},
                                  {"url", url},
                                  {"ephemeral", true},
                                  {"snapshot", true},
                                  {"tokenMode", "max"},
                                  {"focus", false},
                                  {"aiClient", kAIClient}},
                             lookupTimeoutSeconds);
    // From here every exit releases the agent and deletes its profile.
    struct Release {
        AmbreltBridge& bridge;
        std::string agentId;
        ~Release() {
            // The job outlives this object, so it takes its own copy of agentId and a reference to
            // the bridge itself. Its failures are swallowed on the worker, as the lookup may have
            // returned by then.
            bridge.releases_.async([&bridge = bridge, agentId = agentId] {
                try {
                    bridge.call("/api/agent/release", "POST", JSON{{"agentId", agentId}, {"deleteProfile", true}},
                                lookupTimeoutSeconds);
                } catch (...) {
                }
            });
        }
    } release{*this, agentId};

    // The open call asked for a snapshot, so its answer may already hold the text and spare the
    // second request.
    if (const auto snapshot = opened.find("snapshot"); snapshot != opened.end() && snapshot->is_object())
        if (std::string text = nonEmptyText(*snapshot, "compactText"); !text.empty()) return text;
    // `release` is still in scope here, so the agent stays open during this call and is released
    // even if it throws.
    const JSON snapshot =
        call("/api/agent/snapshot", "POST", JSON{{"agentId", agentId}, {"format", "compact"}}, lookupTimeoutSeconds);
    if (std::string text = nonEmptyText(snapshot, "compactText"); !text.empty()) return text;
    if (std::string text = nonEmptyText(snapshot, "text"); !text.empty()) return text;
    return "Loaded " + url + " via Ambrelt.";
}

bool AmbreltBridge::openExternalLink(const std::string& url, const std::string& agentId, bool bringToFront) const {
    if (refusalOf(url, resolver_)) return false;
    // Ends the attempt within the short health timeout instead of the longer one for opening.
    if (!checkHealth().running) return false;
    try {
        call("/api/agent/open", "POST",
             JSON{{"agentId", agentId}, {"url", url}, {"focus", bringToFront}, {"aiClient", kAIClient}},
             linkOpenTimeoutSeconds);
    } catch (...) {
        return false;
    }
    try {
        // The link is already open, so a failed release does not change the result. No
        // deleteProfile is sent here, unlike after a lookup.
        call("/api/agent/release", "POST", JSON{{"agentId", agentId}}, linkReleaseTimeoutSeconds);
    } catch (...) {
    }
    return true;
}

void AmbreltBridge::waitForPendingReleases() {
    // The empty job is queued behind the pending releases, so its end means they have run.
    releases_.sync([] {});
}
