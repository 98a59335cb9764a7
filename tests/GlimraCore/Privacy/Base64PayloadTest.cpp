#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "GlimraCore/Privacy/Base64Payload.hpp"

using namespace glimra::privacy;

TEST(Base64Payload, DecodesTextAndNothingElse) {
    struct Case {
        const char* value;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"cGctMDIucHJvZC5leGFtcGxlLmNvbQ==", "pg-02.prod.example.com"},
        // Cut at a row's end: as far as its whole bytes go.
        {"cGctMDIucHJvZC5leGFt", "pg-02.prod.exam"},
        {"cGctMDIucHJvZC5leGFtcG", "pg-02.prod.examp"},
        // The URL-safe alphabet ("ab?c>d~e" writes "_" and "-").
        {"YWI_Yz5kfmU", "ab?c>d~e"},
        {"dHJ1ZQ==", "true"},
        // Too short to say, signs of no alphabet, bytes that are no text.
        {"YWJj", std::nullopt},
        {"dHJ1ZQ==x", std::nullopt},
        {"pg-02.prod.example.com", std::nullopt},
        {"q8W2e5RtYhuqI6o0P4Zr7Tn4WdXk3Vb6Mh1JdQ==", std::nullopt},
        {"8d8c464764207e007cbdbade4de96b193d9883e0", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto text = base64Text(icu::UnicodeString::fromUTF8(c.value));
        std::optional<std::string> got;
        if (text) text->toUTF8String(got.emplace());
        EXPECT_EQ(got, c.text) << c.value;
    }
}

TEST(Base64Payload, TellsAPublicBlockByItsOpeningArmour) {
    struct Case {
        const char* value;
        bool opens;
    };
    const Case cases[] = {
        // A certificate, a public key, a PGP key block, a request.
        {"LS0tLS1CRUdJTiBDRVJUSUZJQ0FURS0tLS0tCmYwZnoxdmlBU29EdFUvUVlIUXgrV00zYTdy", true},
        {"LS0tLS1CRUdJTiBQVUJMSUMgS0VZLS0tLS0KTUZrd0V3WUhLb1pJemowQ0FRWUlLb1pJemowREFRY0RRZ0FF", true},
        {"LS0tLS1CRUdJTiBQR1AgUFVCTElDIEtFWSBCTE9DSy0tLS0t", true},
        {"\"LS0tLS1CRUdJTiBDRVJUSUZJQ0FURSBSRVFVRVNULS0tLS0=\"", true},
        // As recognition reads it: zeros as "O", "J" as "I", a sign added or lost.
        {"LSOtLS1CRUdITiBDRVIUSUZIQOFURSOtLSOtCMYUZNOXdM1BU29EdFUVUVLIUXgrVOO", true},
        {"LSOtLS1CRUdJTiBDRVJUSUZIJYOFURSOtLSOtCMYUZNOXdM1BU29EdFUVUVLIUXgrV00", true},
        {"LSOtLS1CRUdJITLEDRVIUSUZIQOFURSOtLSOtCjIGUM1UL29DaxXNuZahiManTcuUnzTGovac", true},
        // Cut at a row's end, still past the armour's type.
        {"LS0tLS1CRUdJTiBDRVJUSUZJQ0FURS0t", true},
        // Private keys, also cut or misread: a secret's.
        {"LS0tLS1CRUdJTiBFQyBQUklWQVRFIEtFWS0tLS0tCm1FZ2xPSC9uSWhVaGVCNkJMdytVaXBw", false},
        {"LS0tLS1CRUdJTiBSU0EgUFJJVkFURSBLRVktLS0tLQ==", false},
        {"LS0tLS1CRUdJTiBQUklWQVRFIEtFWS0tLS0t", false},
        {"LS0tLS1CRUdJTiBPUEVOU1NIIFBSSVZBVEUgS0VZLS0tLS0=", false},
        {"LS0tLS1CRUdJTiBQR1AgUFJJVkFURSBLRVkgQkxPQ0stLS0tLQ==", false},
        {"LSOtLSICRUDITIBFOYBOUKLWO___EtFWSOtLSOtCm1FZ2xPSC9USWHVAGVCNKIMdytVaxXBwMO9CSG", false},
        // Too little to tell a public block from a private one.
        {"LS0tLS1CRUdJTiBDRVJUSUZJ", false},
        // Other base64 and other values.
        {"cGctMDIucHJvZC5leGFtcGxlLmNvbQ==", false},
        {"q8W2e5RtYhuqI6o0P4Zr7Tn4WdXk3Vb6Mh1JdQ==q8W2e5RtYhuqI6o0P4Zr7Tn4WdXk3Vb6", false},
        {"https://127.0.0.1:6443", false},
    };
    for (const auto& c : cases) EXPECT_EQ(opensPublicBlock(icu::UnicodeString::fromUTF8(c.value)), c.opens) << c.value;
}
