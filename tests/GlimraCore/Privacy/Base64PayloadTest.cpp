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
