#include "VeskKit/AI/Agent/PublicWebHost.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "Platform/Text.hpp"

namespace vesk::agent {
namespace {

struct IPv4Block {
    std::uint32_t network;
    int prefixBits;
};

// Every IPv4 block that is not reachable from the internet at large.
constexpr std::array<IPv4Block, 15> kNonPublicIPv4 = {{
    {0x00000000, 8},  // "this network", unspecified
    {0x0A000000, 8},  // private
    {0x64400000, 10}, // shared address space (carrier-grade NAT)
    {0x7F000000, 8},  // loopback
    {0xA9FE0000, 16}, // link-local (cloud metadata services live here)
    {0xAC100000, 12}, // private
    {0xC0000000, 24}, // protocol assignments
    {0xC0000200, 24}, // documentation
    {0xC0586300, 24}, // 6to4 relay anycast
    {0xC0A80000, 16}, // private
    {0xC6120000, 15}, // benchmarking
    {0xC6336400, 24}, // documentation
    {0xCB007100, 24}, // documentation
    {0xE0000000, 4},  // multicast
    {0xF0000000, 4},  // reserved, broadcast
}};

bool isPublicIPv4(std::uint32_t address) {
    return std::none_of(kNonPublicIPv4.begin(), kNonPublicIPv4.end(), [&](const IPv4Block& block) {
        const std::uint32_t mask = ~std::uint32_t{0} << (32 - block.prefixBits);
        return (address & mask) == block.network;
    });
}

std::uint32_t wordAt(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

bool startsWith(const unsigned char* bytes, std::initializer_list<unsigned char> lead) {
    return std::equal(lead.begin(), lead.end(), bytes);
}

bool isPublicIPv6(const in6_addr& address) {
    const unsigned char* b = address.s6_addr;
    static constexpr unsigned char kZero[12] = {};
    // IPv4-mapped (::ffff:a.b.c.d) reaches the IPv4 address itself.
    if (startsWith(b, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff})) return isPublicIPv4(wordAt(b + 12));
    // Unspecified, loopback and the deprecated IPv4-compatible form.
    if (std::memcmp(b, kZero, sizeof kZero) == 0) return false;
    // NAT64 (64:ff9b::/96) translates to the embedded IPv4 address.
    if (startsWith(b, {0, 0x64, 0xff, 0x9b, 0, 0, 0, 0, 0, 0, 0, 0})) return isPublicIPv4(wordAt(b + 12));
    // 6to4 (2002::/16) tunnels to the IPv4 address after the prefix.
    if (startsWith(b, {0x20, 0x02})) return isPublicIPv4(wordAt(b + 2));
    // Teredo (2001::/32) and documentation (2001:db8::/32).
    if (startsWith(b, {0x20, 0x01, 0x00, 0x00}) || startsWith(b, {0x20, 0x01, 0x0d, 0xb8})) return false;
    // Only global unicast (2000::/3) is public: this leaves out unique local
    // (fc00::/7), link- and site-local (fe80::/10, fec0::/10), multicast and
    // the unassigned rest.
    return (b[0] & 0xe0) == 0x20;
}

// A host a browser reads as an IPv4 address: the forms inet_aton takes
// (dotted with one to four parts, each decimal, octal or hex), with one
// trailing dot allowed.
std::optional<std::uint32_t> numericIPv4(std::string host) {
    if (!host.empty() && host.back() == '.') host.pop_back();
    if (host.empty() || !std::all_of(host.begin(), host.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == 'x' || c == 'X' ||
                   c == '.';
        }))
        return std::nullopt;
    in_addr address{};
    if (::inet_aton(host.c_str(), &address) == 0) return std::nullopt;
    return ntohl(address.s_addr);
}

bool isLocalhostName(const std::string& host) {
    std::string name = platform::text::toLower(host);
    while (!name.empty() && name.back() == '.') name.pop_back();
    constexpr std::string_view kLocalhost = "localhost";
    return name == kLocalhost || (name.size() > kLocalhost.size() && name.ends_with(kLocalhost) &&
                                  name[name.size() - kLocalhost.size() - 1] == '.');
}

} // namespace

bool isPublicAddress(std::string_view text) {
    const std::string address(text);
    in_addr v4{};
    if (::inet_pton(AF_INET, address.c_str(), &v4) == 1) return isPublicIPv4(ntohl(v4.s_addr));
    in6_addr v6{};
    if (::inet_pton(AF_INET6, address.c_str(), &v6) == 1) return isPublicIPv6(v6);
    return false;
}

std::vector<std::string> resolveHost(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return {};
    std::vector<std::string> addresses;
    for (const addrinfo* it = found; it; it = it->ai_next) {
        std::array<char, INET6_ADDRSTRLEN> text{};
        const void* raw = nullptr;
        if (it->ai_family == AF_INET)
            raw = &reinterpret_cast<const sockaddr_in*>(it->ai_addr)->sin_addr;
        else if (it->ai_family == AF_INET6)
            raw = &reinterpret_cast<const sockaddr_in6*>(it->ai_addr)->sin6_addr;
        if (raw && ::inet_ntop(it->ai_family, raw, text.data(), text.size())) addresses.emplace_back(text.data());
    }
    ::freeaddrinfo(found);
    return addresses;
}

bool isPublicHost(std::string host, const HostResolver& resolve) {
    if (host.empty()) return false;
    if (const auto v4 = numericIPv4(host)) return isPublicIPv4(*v4);
    in6_addr v6{};
    if (::inet_pton(AF_INET6, host.c_str(), &v6) == 1) return isPublicIPv6(v6);
    // An IPv6 literal with a zone, or anything else with a colon, is no name.
    if (host.find(':') != std::string::npos || host.find('%') != std::string::npos) return false;
    if (isLocalhostName(host)) return false;
    const std::vector<std::string> addresses = resolve ? resolve(host) : resolveHost(host);
    return !addresses.empty() && std::all_of(addresses.begin(), addresses.end(),
                                             [](const std::string& address) { return isPublicAddress(address); });
}

} // namespace vesk::agent
