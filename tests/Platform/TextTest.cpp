/*
 * Checks text helpers that work on Unicode characters instead of bytes: counting and cutting, case
 * mapping, trimming, normalising and repairing UTF-8.
 */
#include <gtest/gtest.h>

#include "Platform/Text.hpp"

namespace text = platform::text;

TEST(Text, CountsUserPerceivedCharacters) {
    const std::pair<const char*, std::size_t> cases[] = {
        {"", 0},
        {"abc", 3},
        {"e\xCC\x81", 1} /* e + combining acute */,
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", 1} /* family */,
        {"Türkçe", 6},
    };
    for (const auto& [s, n] : cases) EXPECT_EQ(text::characterCount(s), n) << s;
    // Two characters but four bytes: the accent stays with its e.
    EXPECT_EQ(text::prefix("he\xCC\x81llo", 2), "he\xCC\x81");
    EXPECT_EQ(text::suffix("hello", 3), "llo");
    EXPECT_EQ(text::suffix("hi", 3), "hi");
}

TEST(Text, CaseMappingDoesNotFollowTheLocale) {
    EXPECT_EQ(text::toLower("TITLE"), "title"); // no dotless ı
    EXPECT_EQ(text::toLower("İstanbul"), "i\xCC\x87stanbul");
    EXPECT_TRUE(text::equalsIgnoringCase("Straße", "STRASSE"));
}

TEST(Text, TrimsUnicodeSpaceAndNormalises) {
    EXPECT_EQ(text::trimmed(" \t\n x y \xE2\x80\x83\r\n"), "x y");
    EXPECT_EQ(text::nfc("e\xCC\x81"), "\xC3\xA9");
    // Each of the two invalid bytes becomes its own U+FFFD. The literal is split because b would
    // otherwise be read as another hex digit of the escape.
    EXPECT_EQ(text::sanitizeUtf8("a\xC0\xAF"
                                 "b"),
              "a\xEF\xBF\xBD\xEF\xBF\xBD"
              "b");
}
