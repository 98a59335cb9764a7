/*
 * Checks translation templates from the bottom up: which sources compile and under which start or
 * end they are indexed, what applying one to an English text yields, and how a whole catalogue
 * chooses between exact strings and templates. The tables in the first two tests pin down the
 * rules that the lookup test then combines. Each test builds its own catalogue or templates, so
 * none depends on another having run.
 */
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "VeskKit/Localization/LoadedLanguageCatalog.hpp"

namespace {

using vesk::localization::CompiledTemplate;
using vesk::localization::LoadedLanguageCatalog;

// Where a source is expected in the index: under its first characters, under its last ones when it
// opens with a placeholder, in neither map, or not compiled at all.
enum class Filed { prefix, suffix, nowhere, rejected };

TEST(CompiledTemplate, AcceptsRejectsAndFilesSources) {
    struct Case {
        const char* source;
        Filed filed;
        const char* bucket;
        std::size_t weight;
    };
    // The weight counts literal characters outside placeholders: "Saved " and " of " give 6 + 4 =
    // 10. Bucket keys take at most three characters. In these rows a single literal character is
    // rejected and two are enough.
    const Case cases[] = {
        {"Hello", Filed::rejected, "", 0},
        {"{0}", Filed::rejected, "", 0},
        {"{0}x", Filed::rejected, "", 0},
        {"{0}x{1}", Filed::rejected, "", 0},
        {"OK{0}", Filed::prefix, "OK", 2},
        {"Hi {0}", Filed::prefix, "Hi ", 3},
        {"Saved {0} of {1}", Filed::prefix, "Sav", 10},
        {"{0} of {1}", Filed::nowhere, "", 4},
        {"{0} files", Filed::suffix, "les", 6},
        {"{0}: {1} ok", Filed::suffix, " ok", 5},
        {"{1} before {0}", Filed::prefix, "{1}", 11}, // {1} ahead of {0} is plain text
        {"Größe {0}", Filed::prefix, "Grö", 6},       // characters, not bytes
    };
    for (const auto& c : cases) {
        const auto compiled = CompiledTemplate::compile(c.source, "x");
        ASSERT_EQ(compiled.has_value(), c.filed != Filed::rejected) << c.source;
        if (!compiled) continue;
        EXPECT_EQ(compiled->literalWeight(), c.weight) << c.source;

        // The catalogue holds this one template, so exactly one bucket in the expected map shows
        // where it was filed.
        const LoadedLanguageCatalog catalog({}, {{c.source, "x"}});
        const auto& buckets = c.filed == Filed::suffix ? catalog.bySuffix() : catalog.byPrefix();
        if (c.filed == Filed::nowhere) {
            EXPECT_TRUE(catalog.byPrefix().empty() && catalog.bySuffix().empty()) << c.source;
        } else {
            EXPECT_EQ(buckets.size(), 1u) << c.source;
            EXPECT_TRUE(buckets.count(c.bucket)) << c.source;
        }
    }
}

TEST(CompiledTemplate, AppliesToEnglishTexts) {
    struct Case {
        const char* source;
        const char* target;
        const char* english;
        std::optional<std::string> expected;
    };
    // The failing rows cover values that would be empty, adjacent placeholders with nothing to
    // split them, and missing literal text. In "Saved of 12", taking off "Saved " leaves "of 12",
    // which no longer contains " of ". Targets may reorder or repeat values, and placeholders
    // without a value stay as written.
    const Case cases[] = {
        {"Saved {0} of {1}", "{0} von {1} gespeichert", "Saved 3 of 12", "3 von 12 gespeichert"},
        {"{0} files", "{0} Dateien", "12 files", "12 Dateien"},
        {"{0} files", "{0} Dateien", " files", std::nullopt},
        {"Move {0} to {1}", "{1} ← {0} ({0})", "Move a to b", "b ← a (a)"},
        // A value that looks like a placeholder is not substituted again.
        {"Rename {0} to {1}", "{1} ← {0}", "Rename {1} to x", "x ← {1}"},
        {"Copy {0}{1} now", "x", "Copy ab now", std::nullopt},
        {"Saved {0} of {1}", "x", "Saved of 12", std::nullopt},
        {"Saved {0} of {1}", "x", "Saved 3 of ", std::nullopt},
        {"Saved {0} of {1}", "x", "Saved 3 12", std::nullopt},
        {"Saved {0}", "x", "Saving 3", std::nullopt},
        {"{0} files", "{0} {2} {01}", "3 files", "3 {2} {01}"},
        // "Code" ends inside the character "e" + combining ring, so it is no prefix.
        {"Code{0}", "x{0}", "Code\u20DD 5", std::nullopt},
        {"Code{0}", "x{0}", "Codes", "xs"},
    };
    for (const auto& c : cases) {
        const auto compiled = CompiledTemplate::compile(c.source, c.target);
        ASSERT_TRUE(compiled) << c.source;
        EXPECT_EQ(compiled->apply(c.english), c.expected) << c.source << " on \"" << c.english << '"';
    }
}

TEST(LoadedLanguageCatalog, LooksUpStringsBeforeTemplates) {
    // "Saved {0}" is listed before the heavier "Saved {0} of {1}", so the order of the input
    // cannot be what makes the heavier one win.
    const LoadedLanguageCatalog catalog(
        {{"Cancel", "Abbrechen"}, {"greeting", "Hallo"}, {"Café", "Kaffee"}, {"Empty", ""}, {"Saved 1 of 1", "Eins"}},
        {{"Saved {0}", "Gesichert: {0}"},
         {"Saved {0} of {1}", "{0} von {1} gespeichert"},
         {"Hi{0}", "Tag{0}"},
         {"{0} files", "{0} Dateien"}});

    // A known key beats the English text, and an unknown key falls back to it.
    const std::pair<std::optional<std::string>, const char*> keyed[] = {{"greeting", "Hello"}, {"missing", "Cancel"}};
    EXPECT_EQ(catalog.lookup(keyed[0].first, keyed[0].second), "Hallo");
    EXPECT_EQ(catalog.lookup(keyed[1].first, keyed[1].second), "Abbrechen");

    // "Saved 3 of 12" also fits "Saved {0}", which would give "Gesichert: 3 of 12"; the weights 10
    // and 6 decide. "Hi" finds nothing because "Hi{0}" would be left with an empty value.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"Cancel", "Abbrechen"},
        {"Cafe\u0301", "Kaffee"},                  // canonically equal key
        {"Empty", std::nullopt},                   // empty values are dropped
        {"Saved 1 of 1", "Eins"},                  // exact strings win
        {"Saved 3 of 12", "3 von 12 gespeichert"}, // heavier template first
        {"Saved 3", "Gesichert: 3"},
        {"Hi there", "Tag there"},  // found under its 2-character start
        {"12 files", "12 Dateien"}, // found under its end
        {"Hi", std::nullopt},
        {"Unknown", std::nullopt},
    };
    for (const auto& [english, expected] : cases) EXPECT_EQ(catalog.lookup(std::nullopt, english), expected) << english;
}

} // namespace
