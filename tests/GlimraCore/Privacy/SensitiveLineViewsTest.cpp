// Comparing a line as read with the same cells as the glyph vote named them.

#include <string>

#include <gtest/gtest.h>

#include "GlimraCore/Privacy/SensitiveLineViews.hpp"

namespace {

using glimra::privacy::changesANumbersSign;

TEST(SensitiveLineViews, TellsANumbersSignVotedIntoAnother) {
    struct Case {
        const char16_t* read;
        const char16_t* voted;
        bool changed;
    };
    const Case cases[] = {
        {u"| owner_phone | 074-999 67 15", u"| owner_phone | 074.999 67 15", true},
        {u"on-call: li@example.com / +49 30 20372676", u"on-call: li@example.com / *49 30 20372676", true},
        {u"at 12:23:36", u"at 12.23:36", true},
        {u"| owner_phone | 074-999 67 15", u"| owner_phone | 074c999 67 15", true},
        // Signs away from digits, letters and lengths that differ tell nothing.
        {u"on-catl: ana.li@example.com", u"on-call: ana.li,example.com", false},
        {u"owmer_phone | 0749996715", u"owner_phone | 0749996715", false},
        {u"v-1 and -2", u"v.1 and .2", false},
        {u"074-999 67 15", u"074.999 67 1", false},
        {u"074-999 67 15", u"074-999 67 15", false},
        // A digit or a space for the sign keeps a number's groups.
        {u"074-999 67 15", u"074 999 67 15", false},
        {u"+49 30 20372676", u"449 30 20372676", false},
    };
    for (const auto& c : cases) {
        std::string voted;
        icu::UnicodeString(c.voted).toUTF8String(voted);
        EXPECT_EQ(changesANumbersSign(icu::UnicodeString(c.read), icu::UnicodeString(c.voted)), c.changed) << voted;
    }
}

} // namespace
