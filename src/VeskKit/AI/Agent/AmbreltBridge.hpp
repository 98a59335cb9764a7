#pragma once
// The client of the loopback API of Ambrelt, the suite's agent browser:
// whether it runs, the text of a page read through a throw-away agent
// profile, and opening a link in it. Ambrelt authorises calls with a bearer
// token from "token" in its folder (~/.ambrelt); the bridge only reads it.
//
// Calls block and may run on any thread at once (no state changes after
// construction). The release that ends an ephemeral lookup runs on the
// bridge's own worker; the destructor waits for it.
//
// The token goes out only when the socket listening on 127.0.0.1:port belongs
// to this user (from /proc/net/tcp), so another user's process that took the
// port never sees it; the token file must be this user's regular file.
//
// Pages go to Ambrelt only on public hosts: a URL with a user name or
// password, a host that does not resolve, or one with any address that is
// loopback, private, shared (100.64/10), link-local, unspecified, multicast
// or otherwise reserved (in any numeric spelling) is refused before anything
// is sent, so a model's reply cannot make the agent read a page only this
// machine or its network can reach.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Platform/CurlHTTPClient.hpp"
#include "Platform/JSON.hpp"
#include "Platform/SerialQueue.hpp"
#include "VeskKit/AI/Agent/PublicWebHost.hpp"

// A failed call: the domain "AmbreltBridge", a code (401, 400, 403, 502 or the
// HTTP status) and the message (also `what()`).
class AmbreltBridgeError : public std::runtime_error {
public:
    static constexpr std::string_view domain = "AmbreltBridge";

    AmbreltBridgeError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }
    std::string message() const { return what(); }

private:
    int code_;
};

class AmbreltBridge {
public:
    static constexpr int defaultPort = 47891;
    static constexpr double healthTimeoutSeconds = 1.5;
    static constexpr double lookupTimeoutSeconds = 30;
    static constexpr double linkOpenTimeoutSeconds = 8;
    static constexpr double linkReleaseTimeoutSeconds = 4;
    static constexpr std::size_t minimumTokenCharacters = 16;
    // An answer's "error" text is cut to this many characters for the message.
    static constexpr std::size_t errorMessageCharacters = 300;

    struct Health {
        bool running = false;
        std::optional<std::string> version;
        bool operator==(const Health&) const = default;
    };

    // The numeric addresses (IPv4 or IPv6 text) a host name stands for; none
    // when it does not resolve. May block.
    using HostResolver = vesk::agent::HostResolver;

    // `baseDirectory` absent: ".ambrelt" in the home folder. `resolver`
    // absent: the system's (getaddrinfo).
    explicit AmbreltBridge(int port, std::optional<std::filesystem::path> baseDirectory = std::nullopt,
                           platform::CurlHTTPClient session = {}, HostResolver resolver = {});
    ~AmbreltBridge();
    AmbreltBridge(const AmbreltBridge&) = delete;
    AmbreltBridge& operator=(const AmbreltBridge&) = delete;

    // Port 47891, ~/.ambrelt; lives until the process ends.
    static AmbreltBridge& shared();

    int port() const { return port_; }
    const std::filesystem::path& baseDirectoryURL() const { return baseDirectory_; }
    std::filesystem::path tokenFileURL() const { return baseDirectory_ / "token"; }

    // The trimmed token; nothing when the file is missing, not this user's
    // regular file, or shorter than 16 characters.
    std::optional<std::string> readToken() const;
    // Never fails; every failure reads as not running.
    Health checkHealth() const;
    // The answer's JSON object (empty when the body is not one). Throws
    // AmbreltBridgeError, platform::HTTPError (transport, unchanged) and
    // platform::JSONError (a body that cannot be written).
    platform::JSON call(std::string path, const std::string& method, const std::optional<platform::JSON>& body,
                        double timeoutSeconds) const;
    // The page's compact snapshot text, its plain text, or "Loaded <url> via
    // Ambrelt.". Once the agent is open it is always released (profile
    // deleted) on the worker, without waiting. Throws as `call`; a URL that is
    // not http(s) with a public host fails with 400 before anything is sent.
    std::string ephemeralWebLookup(const std::string& url, const std::string& agentId);
    // Whether the link was handed to Ambrelt. Never fails; only http(s)
    // links with a public host are sent.
    bool openExternalLink(const std::string& url, const std::string& agentId, bool bringToFront) const;

    // Waits until the releases queued so far have run.
    void waitForPendingReleases();

    // Whether the socket listening on 127.0.0.1:port belongs to this user.
    static bool listenerBelongsToCurrentUser(int port);

private:
    int port_;
    std::filesystem::path baseDirectory_;
    platform::CurlHTTPClient session_;
    HostResolver resolver_;
    // Last: destroyed (and drained) first, while the members above still live.
    platform::SerialQueue releases_;
};
