/*
 * Checks which addresses and host names count as public, mostly with tables of an input and its
 * verdict. Literal addresses go straight to isPublicAddress, while isPublicHost gets a scripted
 * resolver that counts its calls, so those cases need no network. The last test asks the system's
 * resolver for localhost and judges the answers with isPublicAddress.
 */
#include "VeskKit/AI/Agent/PublicWebHost.hpp"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using vesk::agent::isPublicAddress;
using vesk::agent::isPublicHost;

// The borders of each block, and the IPv6 forms that carry an IPv4 address.
TEST(PublicWebHost, ClassifiesAddressesAtTheEdgesOfEachBlock) {
    struct AddressCase {
        const char* address;
        bool isPublic;
    };
    const AddressCase cases[] = {
        {"8.8.8.8", true},
        {"1.0.0.1", true},
        {"0.255.255.255", false},
        {"9.255.255.255", true},
        {"10.0.0.0", false},
        {"100.63.255.255", true},
        {"100.64.0.0", false},
        {"100.127.255.255", false},
        {"100.128.0.0", true},
        {"126.255.255.255", true},
        {"127.255.255.254", false},
        {"169.254.0.1", false},
        {"172.15.255.255", true},
        {"172.16.0.0", false},
        {"172.31.255.255", false},
        {"172.32.0.0", true},
        {"192.0.2.1", false},
        {"192.168.255.255", false},
        {"198.18.0.1", false},
        {"223.255.255.255", true},
        {"224.0.0.1", false},
        {"255.255.255.255", false},
        {"2001:4860:4860::8888", true},
        {"::", false},
        {"::1", false},
        {"::127.0.0.1", false},
        {"::ffff:8.8.8.8", true},
        {"::ffff:10.0.0.1", false},
        {"64:ff9b::808:808", true},
        {"64:ff9b::7f00:1", false},
        {"2002:808:808::1", true},
        {"2002:a9fe:a9fe::1", false},
        {"2001::1", false},
        {"2001:db8::1", false},
        {"fc00::1", false},
        {"fdff::1", false},
        {"fe80::1", false},
        {"fec0::1", false},
        {"ff02::1", false},
        {"4000::1", false},
        {"not an address", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isPublicAddress(c.address), c.isPublic) << c.address;
}

// Every spelling a browser reads as an address is judged by that address; a
// name by all it resolves to.
TEST(PublicWebHost, JudgesNumericSpellingsAndResolvedNames) {
    int lookups = 0;
    const vesk::agent::HostResolver resolve = [&](const std::string& host) -> std::vector<std::string> {
        ++lookups;
        if (host == "pages.example") return {"93.184.216.34", "2606:2800:220:1::1"};
        if (host == "split.example") return {"93.184.216.34", "10.0.0.1"};
        // An unknown name such as gone.example resolves to nothing, which must count as not
        // public.
        return {};
    };
    struct HostCase {
        const char* host;
        bool isPublic;
    };
    const HostCase cases[] = {
        {"93.184.216.34", true},
        {"0x5db8d822", true},
        {"1572395042", true},
        {"0x7f000001", false},
        {"2130706433", false},
        {"0177.0.0.1", false},
        {"0x7f.1", false},
        {"127.1", false},
        {"127.0.0.1.", false},
        {"017700000001", false},
        {"0xa9.0xfe.0xa9.0xfe", false},
        {"::ffff:127.0.0.1", false},
        {"fe80::1%eth0", false},
        {"pages.example", true},
        {"split.example", false},
        {"gone.example", false},
        {"localhost", false},
        {"a.b.LocalHost.", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isPublicHost(c.host, resolve), c.isPublic) << c.host;
    // The three are pages.example, split.example and gone.example. Numeric spellings, localhost
    // names and the empty host must be settled before the resolver is asked.
    EXPECT_EQ(lookups, 3) << "only names are looked up";
}

TEST(PublicWebHost, TheSystemResolverFindsLoopbackForLocalhost) {
    const auto addresses = vesk::agent::resolveHost("localhost");
    // Needed first, since none_of is true for an empty list.
    ASSERT_FALSE(addresses.empty());
    EXPECT_TRUE(std::none_of(addresses.begin(), addresses.end(), [](const auto& a) { return isPublicAddress(a); }));
}

} // namespace
