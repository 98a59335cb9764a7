// PKCE values of the browser sign-in.

#include "VeskKit/Credits/VeskPKCECrypto.hpp"

#include <set>

#include <gtest/gtest.h>

namespace {

TEST(VeskPKCECrypto, ChallengeMatchesTheS256ExampleOfRFC7636) {
    const unsigned char octets[] = {116, 24,  223, 180, 151, 153, 224, 37,  79, 250, 96, 125, 216, 173, 187, 186,
                                    22,  212, 37,  77,  105, 214, 191, 240, 91, 88,  5,  88,  83,  132, 141, 121};
    // The length is passed because the array has no terminating zero. The 32 octets become 43
    // characters without padding.
    const std::string verifier = vesk::pkce::base64URL(std::string(reinterpret_cast<const char*>(octets), 32));
    EXPECT_EQ(verifier, "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
    // The hash runs over the verifier's text, not over the octets it was made from.
    EXPECT_EQ(vesk::pkce::sha256Base64URL(verifier), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(VeskPKCECrypto, RandomStringsAreURLSafeOfTheRightLengthAndDiffer) {
    // Bytes in and characters out: 32 bytes are 256 bits, and 256 / 6 rounds up to 43. In the same
    // way 16 bytes give 22, and zero bytes give an empty string.
    const std::pair<std::size_t, std::size_t> lengths[] = {{32, 43}, {16, 22}, {0, 0}};
    for (const auto& [bytes, characters] : lengths) {
        const std::string text = vesk::pkce::randomBase64URL(bytes);
        EXPECT_EQ(text.size(), characters) << bytes;
        EXPECT_EQ(text.find_first_of("+/="), std::string::npos) << text;
    }
    std::set<std::string> seen;
    // With 128 random bits per string, a repeat among 50 means the source is not random.
    for (int i = 0; i < 50; ++i) seen.insert(vesk::pkce::randomBase64URL(16));
    EXPECT_EQ(seen.size(), 50u);
}

TEST(VeskPKCECrypto, EncodesWithTheURLAlphabet) {
    // The three bytes split into the six-bit values 62, 63, 62, 63, the two places where the URL
    // alphabet differs from plain Base64.
    EXPECT_EQ(vesk::pkce::base64URL(std::string("\xfb\xff\xbf", 3)), "-_-_");
    EXPECT_EQ(vesk::pkce::base64URL("a"), "YQ");
}

} // namespace
