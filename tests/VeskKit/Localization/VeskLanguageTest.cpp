/*
 * Exercises the choice of interface language from its inputs to its effects: tags are matched onto
 * the supported set, the system's list is resolved in order, and a stored preference overrides it.
 * Later tests follow a change through storage, catalogue loading and notification, and finally
 * through JSON. The stored key and the preferred-languages provider are shared by the whole
 * process, so the fixture resets both around each test, and a test that needs another system
 * language replaces the provider itself.
 */
#include <any>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/AtomicFile.hpp"
#include "Platform/NotificationCenter.hpp"
#include "Platform/UserDefaults.hpp"
#include "Platform/XdgPaths.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"
#include "VeskKit/Localization/VeskLocalizationStore.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "support/ScopedEnvironment.hpp"
#include "support/TestEnvironment.hpp"

// Lets failed expectations print the language code. googletest finds PrintTo through
// argument-dependent lookup, which would not search the unnamed namespace below.
void PrintTo(const VeskLanguage& language, std::ostream* os) { *os << language.code(); }

namespace {

const std::string kKey(VeskLanguage::kDefaultsKey);

// Every test starts with no stored preference and a system that prefers German.
class VeskLanguageTest : public testing::Test {
protected:
    void SetUp() override {
        platform::UserDefaults::standard().remove(kKey);
        preferSystem({"de-DE"});
    }
    // An empty provider hands the choice back to the environment variables, so neither the German
    // list nor a stored choice reaches the next test.
    void TearDown() override {
        platform::UserDefaults::standard().remove(kKey);
        VeskLanguage::setPreferredLanguagesProvider({});
    }
    static void preferSystem(std::vector<std::string> tags) {
        // The list is captured by value because the provider is called long after this function
        // has returned.
        VeskLanguage::setPreferredLanguagesProvider([tags] { return tags; });
    }
    // Reads the raw stored string, which can be absent, whereas storedPreferenceCode() reports
    // "system" in that case.
    static std::optional<std::string> stored() { return platform::UserDefaults::standard().string(kKey); }
};

// Restores an environment variable when it goes out of scope.
using testsupport::ScopedEnvironment;

struct TagCase {
    const char* tag;
    std::optional<VeskLanguage> expected;
};

TEST_F(VeskLanguageTest, MatchMapsTagsOntoTheSet) {
    // Case, underscores and surrounding blanks do not matter, and old codes such as "iw" and "in"
    // map to their successors. Region or script separates the Portuguese and Chinese variants. The
    // language part must match as a whole: "fil" must not turn into Finnish, nor "ptx" into
    // Portuguese.
    const TagCase cases[] = {
        {"pt_BR", VeskLanguage::ptBR},
        {"pt-br", VeskLanguage::ptBR},
        {"pt", VeskLanguage::ptBR},
        {"pt-AO", VeskLanguage::ptBR},
        {"pt_PT", VeskLanguage::ptPT},
        {"pt-PT", VeskLanguage::ptPT},
        {"zh-Hant-TW", VeskLanguage::zhHant},
        {"zh_TW", VeskLanguage::zhHant},
        {"zh-HK", VeskLanguage::zhHant},
        {"zh-MO", VeskLanguage::zhHant},
        {"ZH-HANT", VeskLanguage::zhHant},
        {"zh", VeskLanguage::zhHans},
        {"zh-CN", VeskLanguage::zhHans},
        {"zh-Hans", VeskLanguage::zhHans},
        {"zh-Hans-SG", VeskLanguage::zhHans},
        {"no", VeskLanguage::nb},
        {"nn-NO", VeskLanguage::nb},
        {"nb", VeskLanguage::nb},
        {"iw", VeskLanguage::he},
        {"iw-IL", VeskLanguage::he},
        {"in", VeskLanguage::id},
        {"en-GB", VeskLanguage::en},
        {" en\n", VeskLanguage::en},
        {"de-CH", VeskLanguage::de},
        {"TR", VeskLanguage::tr},
        {"-fr", VeskLanguage::fr},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"fil", std::nullopt},
        {"sr-Latn", std::nullopt},
        {"nob", std::nullopt},
        {"ptx", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(VeskLanguage::match(c.tag), c.expected) << '"' << c.tag << '"';
}

TEST_F(VeskLanguageTest, CodesNamesAndParents) {
    // Unlike match(), fromCode() does not normalise, so each language is found only by the exact
    // spelling that code() returns.
    EXPECT_EQ(VeskLanguage::fromCode("pt-BR"), VeskLanguage::ptBR);
    EXPECT_EQ(VeskLanguage::fromCode("pt-br"), std::nullopt); // exact only
    for (const auto language : VeskLanguage::allCases())
        EXPECT_EQ(VeskLanguage::fromCode(language.code()), language) << language.code();

    // The name in the language itself comes first with the English one in brackets; English is not
    // repeated.
    EXPECT_EQ(VeskLanguage(VeskLanguage::en).displayName(), "English");
    EXPECT_EQ(VeskLanguage(VeskLanguage::ptBR).displayName(), "Português (Brasil) (Portuguese (Brazil))");
    EXPECT_EQ(VeskLanguage(VeskLanguage::tr).displayName(), "Türkçe (Turkish)");
    EXPECT_EQ(VeskLanguage(VeskLanguage::ar).displayName(), "العربية (Arabic)");

    const std::pair<VeskLanguage, const char*> shortCodes[] = {
        {VeskLanguage::en, "EN"},      {VeskLanguage::nb, "NB"},     {VeskLanguage::ptBR, "PT"},
        {VeskLanguage::ptPT, "PT-PT"}, {VeskLanguage::zhHans, "ZH"}, {VeskLanguage::zhHant, "ZH-TW"},
    };
    for (const auto& [language, shortCode] : shortCodes) EXPECT_EQ(language.shortCode(), shortCode);

    // Running over the whole set also proves the negative side: no other language is
    // right-to-left, and only European Portuguese and Traditional Chinese have a parent to fall
    // back on.
    for (const auto language : VeskLanguage::allCases()) {
        const bool rtl = language == VeskLanguage::ar || language == VeskLanguage::fa || language == VeskLanguage::he;
        EXPECT_EQ(language.isRTL(), rtl) << language.code();
        const auto parent = language == VeskLanguage::ptPT     ? std::optional<VeskLanguage>(VeskLanguage::ptBR)
                            : language == VeskLanguage::zhHant ? std::optional<VeskLanguage>(VeskLanguage::zhHans)
                                                               : std::nullopt;
        EXPECT_EQ(language.fallbackParent(), parent) << language.code();
    }
}

TEST_F(VeskLanguageTest, SortedCasesFollowTheEnglishNames) {
    // The order follows English names, not codes: "zh-Hans" stands under Chinese, right after
    // Catalan, and "es" under Spanish, after Slovak.
    const char* expected[] = {"ar", "az", "bg", "ca", "zh-Hans", "zh-Hant", "hr",    "cs",    "da", "nl",
                              "en", "fi", "fr", "de", "el",      "he",      "hi",    "hu",    "id", "it",
                              "ja", "ko", "ms", "nb", "fa",      "pl",      "pt-BR", "pt-PT", "ro", "ru",
                              "sk", "es", "sv", "th", "tr",      "uk",      "vi"};
    const auto sorted = VeskLanguage::sortedCases();
    // A wrong size has to stop the test here, because the loop indexes `expected` by the size of
    // `sorted`.
    ASSERT_EQ(sorted.size(), std::size(expected));
    for (std::size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i].code(), expected[i]) << "position " << i + 1;
}

TEST_F(VeskLanguageTest, ReadsPreferredLanguagesFromTheEnvironment) {
    // The fixture's provider would hide the environment, so it is removed first.
    VeskLanguage::setPreferredLanguagesProvider({});
    {
        // LANGUAGE holds a colon-separated list and is read first, then LC_ALL, LC_MESSAGES and
        // LANG. Charset and modifier are cut off, so "pt_PT.UTF-8" becomes "pt_PT", and "C" and
        // "POSIX" are dropped. "sr" stays in the list although nothing matches it, so resolving
        // moves on to Portuguese.
        ScopedEnvironment language("LANGUAGE", "sr@latin:pt_PT.UTF-8:C");
        ScopedEnvironment all("LC_ALL", "POSIX");
        ScopedEnvironment messages("LC_MESSAGES", "tr_TR.UTF-8");
        ScopedEnvironment lang("LANG", "de_DE.ISO-8859-1@euro");
        EXPECT_EQ(VeskLanguage::systemPreferredLanguages(),
                  (std::vector<std::string>{"sr", "pt_PT", "tr_TR", "de_DE"}));
        EXPECT_EQ(VeskLanguage::systemResolved(), VeskLanguage::ptPT);
    }
    {
        ScopedEnvironment language("LANGUAGE", nullptr);
        ScopedEnvironment all("LC_ALL", nullptr);
        ScopedEnvironment messages("LC_MESSAGES", nullptr);
        // "C.UTF-8" counts as no language even with its charset, so the list is empty and English
        // is the default.
        ScopedEnvironment lang("LANG", "C.UTF-8");
        EXPECT_TRUE(VeskLanguage::systemPreferredLanguages().empty());
        EXPECT_EQ(VeskLanguage::systemResolved(), VeskLanguage::en);
    }
}

TEST_F(VeskLanguageTest, ResolvePicksTheFirstMatchingTag) {
    // Position beats precision: "fr-CA" wins although "de" further back is an exact code. When
    // nothing matches, or the list is empty, the result is English.
    EXPECT_EQ(VeskLanguage::resolve({"xx", "sr-Latn", "fr-CA", "de"}), VeskLanguage::fr);
    EXPECT_EQ(VeskLanguage::resolve({"xx", "fil"}), VeskLanguage::en);
    EXPECT_EQ(VeskLanguage::resolve({}), VeskLanguage::en);

    preferSystem({"sr-Latn", "fil"});
    EXPECT_EQ(VeskLanguage::systemResolved(), VeskLanguage::en);
    // With no stored preference, current() gives the same answer as the system list.
    EXPECT_EQ(VeskLanguage::current(), VeskLanguage::en);
}

TEST_F(VeskLanguageTest, StoredPreferenceDecidesTheCurrentLanguage) {
    // `code` is the text storedPreferenceCode() should return, and `following` whether the choice
    // is left to the system.
    struct Case {
        std::optional<std::string> stored;
        const char* code;
        bool following;
        VeskLanguage current;
        std::optional<VeskLanguage> selected; // nothing: the system selection
    };
    // Stored text is trimmed but otherwise returned as written, so "pt_BR" and "SYSTEM" keep their
    // spelling, and blank text counts as "system". "xx" is the odd row: it does not follow the
    // system, yet the language falls back to the system's German, and the selection is then
    // explicitly German.
    const Case cases[] = {
        {std::nullopt, "system", true, VeskLanguage::de, std::nullopt},
        {"", "system", true, VeskLanguage::de, std::nullopt},
        {"  ", "system", true, VeskLanguage::de, std::nullopt},
        {"SYSTEM", "SYSTEM", true, VeskLanguage::de, std::nullopt},
        {" fr \n", "fr", false, VeskLanguage::fr, VeskLanguage::fr},
        {"pt_BR", "pt_BR", false, VeskLanguage::ptBR, VeskLanguage::ptBR},
        {"iw", "iw", false, VeskLanguage::he, VeskLanguage::he},
        {"xx", "xx", false, VeskLanguage::de, VeskLanguage::de},
    };
    for (const auto& c : cases) {
        const std::string row = c.stored ? '"' + *c.stored + '"' : "absent";
        // The rows share one store, so an absent value has to be removed explicitly or the
        // previous row's value would still be there.
        if (c.stored) {
            platform::UserDefaults::standard().setString(kKey, *c.stored);
        } else {
            platform::UserDefaults::standard().remove(kKey);
        }
        EXPECT_EQ(VeskLanguage::storedPreferenceCode(), c.code) << row;
        EXPECT_EQ(VeskLanguage::isFollowingSystem(), c.following) << row;
        EXPECT_EQ(VeskLanguage::current(), c.current) << row;
        const auto selection = VeskLanguageSelection::current();
        EXPECT_EQ(selection,
                  c.selected ? VeskLanguageSelection::explicitLanguage(*c.selected) : VeskLanguageSelection::system())
            << row;
        EXPECT_EQ(selection.resolvedLanguage(), c.current) << row;
    }
    // A non-string value counts as absent.
    platform::UserDefaults::standard().setInteger(kKey, 7);
    EXPECT_EQ(VeskLanguage::storedPreferenceCode(), "system");
}

TEST_F(VeskLanguageTest, SetCurrentStoresLoadsAndThenAnnounces) {
    // A German pack in the shared folder, deleted by the observer: the text must
    // still be there, because the pack was loaded before the notification.
    const auto packs = VeskLocalizationStore::sharedSuiteLocalizationsDirectory();
    platform::XdgPaths::ensureDirectory(packs);
    const auto pack = packs / "de.json";
    platform::AtomicFile::write(pack, R"({"Cancel":"Abbrechen"})");
    // The store has to take in the file just written before the language changes.
    VeskLocalizationStore::shared().reloadCatalogs();

    // The observer writes to both variables by reference. They are declared before it so that they
    // are destroyed after it.
    std::vector<VeskLanguage> posted;
    std::string textSeen;
    platform::ScopedObserver observer(platform::NotificationCenter::defaultCenter(),
                                      std::string(VeskLanguage::kDidChangeNotification),
                                      [&](const platform::Notification& note) {
                                          // The notification carries the new language itself. The
                                          // cast takes exactly that type and throws
                                          // std::bad_any_cast for any other.
                                          const auto language = std::any_cast<VeskLanguage>(note.object);
                                          posted.push_back(language);
                                          // The second notification arrives when the file is
                                          // already gone; remove() then just returns false.
                                          std::filesystem::remove(pack);
                                          textSeen = vesk::veskText("Cancel", "Vazgeç", language);
                                      });
    // The system already resolves to German here, so this also shows that an explicit choice is
    // announced even when the effective language stays the same.
    VeskLanguage::setCurrent(VeskLanguage::de);
    EXPECT_EQ(stored(), "de");
    EXPECT_EQ(VeskLanguage::current(), VeskLanguage::de);
    // This has to be checked before the next change, because the observer overwrites the text on
    // every notification.
    EXPECT_EQ(textSeen, "Abbrechen");

    // A different system language makes the second announcement distinguishable: following the
    // system posts the resolved language, Japanese, while the store keeps "system".
    preferSystem({"ja-JP"});
    VeskLanguage::setFollowSystem();
    EXPECT_EQ(stored(), "system");
    EXPECT_EQ(posted, (std::vector<VeskLanguage>{VeskLanguage::de, VeskLanguage::ja}));
    // The pack has been deleted by now; reloading keeps its German text from reaching later tests.
    VeskLocalizationStore::shared().reloadCatalogs();
}

TEST_F(VeskLanguageTest, ApplyFollowSystemKeepsSystemStoredWhileItsBodyRuns) {
    // Starts from an explicit choice, so that "system" inside the body proves that the call itself
    // switched over. The observer is registered afterwards and does not see this change.
    VeskLanguage::setCurrent(VeskLanguage::fr);
    ASSERT_EQ(stored(), "fr");

    std::vector<VeskLanguage> posted;
    platform::ScopedObserver observer(
        platform::NotificationCenter::defaultCenter(), std::string(VeskLanguage::kDidChangeNotification),
        [&](const platform::Notification& note) { posted.push_back(std::any_cast<VeskLanguage>(note.object)); });
    // The outer call announces German before it runs the body, the nested call announces German
    // again, and setCurrent announces Italian although nothing is stored for it. That order gives
    // the three entries expected below, and the current language is still German afterwards.
    VeskLanguage::applyFollowSystem([&] {
        EXPECT_EQ(stored(), "system");
        VeskLanguage::applyFollowSystem([] {}); // nested: the outer suppression must survive
        VeskLanguage::setCurrent(VeskLanguage::it);
        EXPECT_EQ(stored(), "system");
    });
    EXPECT_EQ(stored(), "system");
    EXPECT_EQ(VeskLanguage::current(), VeskLanguage::de);
    EXPECT_EQ(posted, (std::vector<VeskLanguage>{VeskLanguage::de, VeskLanguage::de, VeskLanguage::it}));

    // Once the body has returned, a choice is stored again, even after a body that threw.
    EXPECT_THROW(VeskLanguage::applyFollowSystem([] { throw std::runtime_error("body failed"); }), std::runtime_error);
    // If the suppression had outlived the exception, this choice would be announced but the store
    // would still say "system".
    VeskLanguage::setCurrent(VeskLanguage::it);
    EXPECT_EQ(stored(), "it");
}

TEST_F(VeskLanguageTest, JSONCodingFallsBackToTheSystemLanguage) {
    preferSystem({"ja"});
    // Decoding does not fail: numbers, null, blank text and unknown codes all give the system
    // language, here Japanese. Strings go through the same loose matching as tags, so "zh_TW" and
    // " de " are understood.
    const std::pair<platform::JSON, VeskLanguage> cases[] = {
        {"system", VeskLanguage::ja},    {"System", VeskLanguage::ja}, {"", VeskLanguage::ja},
        {42, VeskLanguage::ja},          {nullptr, VeskLanguage::ja},  {"xx", VeskLanguage::ja},
        {"zh_TW", VeskLanguage::zhHant}, {" de ", VeskLanguage::de},   {"pt-PT", VeskLanguage::ptPT},
        {"PT-pt", VeskLanguage::ptPT},
    };
    for (const auto& [json, expected] : cases) EXPECT_EQ(json.get<VeskLanguage>(), expected) << json.dump();

    // Writing uses the exact code, so whatever spelling was read, the output is one that
    // fromCode() accepts.
    EXPECT_EQ(platform::json::write(platform::JSON(VeskLanguage(VeskLanguage::ptPT))), "\"pt-PT\"");
    const auto object = platform::json::parse(R"({"language":"zh-Hans"})");
    EXPECT_EQ(object.at("language").get<VeskLanguage>(), VeskLanguage::zhHans);
}

} // namespace
