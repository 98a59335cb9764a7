#pragma once
// Whether a web host can be reached by anyone on the internet, as opposed to
// this machine (loopback), its networks (private, shared, link-local) or
// nothing at all (unspecified, documentation, multicast, reserved). Pure but
// for the resolver it is given; any thread.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::agent {

using HostResolver = std::function<std::vector<std::string>(const std::string& host)>;

// A numeric IPv4 ("203.0.113.9") or IPv6 ("2001:4860::8888") address.
// Anything else is not public.
bool isPublicAddress(std::string_view address);

// The addresses the system's resolver gives for `host` (getaddrinfo, IPv4
// and IPv6); none when it does not resolve.
std::vector<std::string> resolveHost(const std::string& host);

// A URL's host as QUrl gives it (an IPv6 literal without brackets): public
// when it is a numeric address that is public, in any spelling a browser
// reads as one ("0x7f000001", "2130706433", "0177.0.0.1", "127.1",
// "::ffff:127.0.0.1"), or a name that is not "localhost" (or below it) and
// resolves only to public addresses. A name that resolves to nothing is not.
bool isPublicHost(std::string host, const HostResolver& resolve);

} // namespace vesk::agent
