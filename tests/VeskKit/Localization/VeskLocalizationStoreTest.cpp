/*
 * Checks how a localization store picks the text for an English string in a given language. Tests
 * write JSON packs, plain or LZFSE-compressed, into folders of different priority, call resolve
 * and compare the answer. Overrides loaded with loadJSONPack come first, then, for languages other
 * than English and Turkish, the folders in order, and last the texts the caller passed in. Packs
 * stay cached after the first lookup, so rewriting a file shows only after reloadCatalogs or after
 * registering a new folder. A bad pack is passed over silently by resolve but makes loadJSONPack
 * throw.
 */
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LZFSEEncoderFixture.hpp"
#include "Platform/AtomicFile.hpp"
#include "Platform/Bundle.hpp"
#include "VeskKit/Localization/VeskLocalizationStore.hpp"
#include "support/TestEnvironment.hpp"

namespace {

namespace fs = std::filesystem;

// The tests create no folders themselves, so they count on this write to make missing parents such
// as Localizations.
void writeFile(const fs::path& file, const std::string& bytes) { platform::AtomicFile::write(file, bytes); }

std::string packed(const std::string& json) { return lzfsetest::compress(json); }

// A small LZVN stream that expands to `c` repeated 4 + 271 × `matches` times.
std::string expandingRun(char c, int matches) {
    // The payload has to agree with the length declared in the block below: these four bytes yield
    // 4 characters, and each two-byte match that follows yields 271.
    std::string payload{'\xE1', c, '\x00', '\x01'};                           // one literal, then 3 more at distance 1
    for (int i = 0; i < matches; ++i) payload += std::string{'\xF0', '\xFF'}; // 271 more each
    // End-of-stream opcode, padded with seven zero bytes.
    payload += std::string(1, '\x06') + std::string(7, '\0');
    return lzfsetest::lzvnBlock(std::uint32_t(4 + 271 * matches), payload) + lzfsetest::endOfStream();
}

// A store whose bundle folder is a temporary one; the shared and custom
// folders are the real ones under this process's XDG data folder.
class VeskLocalizationStoreTest : public testing::Test {
protected:
    // The shared folder is the same for every test in the process, so a pack left by an earlier
    // one would answer lookups here. It is cleared on both sides of a test, which also covers a
    // run that was cut short.
    void SetUp() override { fs::remove_all(VeskLocalizationStore::sharedSuiteLocalizationsDirectory()); }
    void TearDown() override { fs::remove_all(VeskLocalizationStore::sharedSuiteLocalizationsDirectory()); }

    fs::path bundlePacks() const { return bundle_.path() / "Localizations"; }
    static fs::path sharedPacks() { return VeskLocalizationStore::sharedSuiteLocalizationsDirectory(); }
    static fs::path customPacks() { return VeskLocalizationStore::customLanguagePacksDirectory(); }

    testsupport::TempDir bundle_;
    testsupport::TempDir registered_;
    // Must stay declared after bundle_, because members are built in declaration order and this
    // initializer reads its path. The empty first argument means no registered folders. The store
    // is built before any test writes a pack, which works because packs are read on first use.
    VeskLocalizationStore store_{{}, bundle_.path()};
};

TEST_F(VeskLocalizationStoreTest, WithoutPacksEveryLanguageShowsTheCallSiteText) {
    for (const auto language : VeskLanguage::allCases()) {
        const std::string expected = language == VeskLanguage::tr ? "Vazgeç" : "Cancel";
        EXPECT_EQ(store_.resolve(std::nullopt, "Cancel", "Vazgeç", language), expected) << language.code();
    }
    // An empty Turkish text counts as missing, so the English one is shown.
    EXPECT_EQ(store_.resolve(std::nullopt, "Cancel", "", VeskLanguage::tr), "Cancel");
    EXPECT_EQ(store_.string("cancel.key", "Cancel", "Vazgeç", VeskLanguage::de), "Cancel");
}

// Overrides apply to English and Turkish as well, although packs in the folders do not. An empty
// override is treated as absent: "Save" goes on to the caller's "Kaydet" in Turkish and to the
// shared pack's "Sichern" in German.
TEST_F(VeskLocalizationStoreTest, CustomOverridesWinInEveryLanguage) {
    writeFile(sharedPacks() / "de.json", R"({"Cancel":"Abbrechen","Save":"Sichern"})");
    const fs::path overrides = registered_ / "overrides.json";
    writeFile(overrides, R"({"Cancel":"Stop!","Save":""})");
    store_.loadJSONPack(overrides);
    for (const VeskLanguage language : {VeskLanguage::en, VeskLanguage::tr, VeskLanguage::de})
        EXPECT_EQ(store_.resolve(std::nullopt, "Cancel", "Vazgeç", language), "Stop!") << language.code();
    EXPECT_EQ(store_.resolve(std::nullopt, "Save", "Kaydet", VeskLanguage::tr), "Kaydet");
    EXPECT_EQ(store_.resolve(std::nullopt, "Save", "Kaydet", VeskLanguage::de), "Sichern");

    // Failures are reported and leave the overrides in place.
    writeFile(registered_ / "broken.json", R"({"Cancel":)");
    // Three kinds of failure next to the missing file: JSON cut off early, valid JSON whose string
    // value is a number, and a compressed file with a block magic but no usable block.
    writeFile(registered_ / "wrong.json", R"({"strings":{"Cancel":1}})");
    writeFile(registered_ / "broken.json.lzfse", "bvx2 not really");
    for (const char* name : {"broken.json", "wrong.json", "broken.json.lzfse", "missing.json"})
        EXPECT_THROW(store_.loadJSONPack(registered_ / name), VeskLocalizationError) << name;
    EXPECT_EQ(store_.resolve(std::nullopt, "Cancel", "Vazgeç", VeskLanguage::en), "Stop!");

    // A pack-shaped file gives its strings; a compressed file works too.
    writeFile(registered_ / "pack.json.lzfse",
              packed(R"({"isRTL":false,"strings":{"Cancel":"Halt"},"templates":{"{0} files":"x"}})"));
    // Loading replaces the earlier overrides, so "Stop!" becomes "Halt". Only the strings are
    // taken over: "3 files" would match the "{0} files" template, yet the answer is the caller's
    // "3 dosya" and not "x".
    store_.loadJSONPack(registered_ / "pack.json.lzfse");
    EXPECT_EQ(store_.resolve(std::nullopt, "Cancel", "Vazgeç", VeskLanguage::tr), "Halt");
    EXPECT_EQ(store_.resolve(std::nullopt, "3 files", "3 dosya", VeskLanguage::tr), "3 dosya");

    store_.clearCustomPack();
    EXPECT_EQ(store_.resolve(std::nullopt, "Cancel", "Vazgeç", VeskLanguage::en), "Cancel");
}

// Folders are merged string by string, in the order registered, custom, bundle, shared. "B" is
// empty in the registered pack, so the search moves on to "custom B"; "E" is in no pack and comes
// back as the English text.
TEST_F(VeskLocalizationStoreTest, HigherPriorityFoldersWin) {
    writeFile(sharedPacks() / "de.json", R"({"A":"shared A","B":"shared B","C":"shared C","D":"shared D"})");
    writeFile(bundlePacks() / "de.json", R"({"A":"bundle A","B":"bundle B","C":"bundle C"})");
    writeFile(customPacks() / "de.json", R"({"A":"custom A","B":"custom B"})");
    writeFile(registered_ / "de.json", R"({"A":"registered A","B":""})");
    VeskLocalizationStore store({registered_.path()}, bundle_.path());

    const std::pair<const char*, const char*> cases[] = {
        {"A", "registered A"}, {"B", "custom B"}, {"C", "bundle C"}, {"D", "shared D"}, {"E", "E"}};
    for (const auto& [english, expected] : cases)
        EXPECT_EQ(store.resolve(std::nullopt, english, "", VeskLanguage::de), expected) << english;

    testsupport::TempDir newer;
    writeFile(newer / "de.json", R"({"A":"newest A"})");
    // A new folder goes to the front. German was already looked up above, so this answer also
    // shows that registering discards the cached packs.
    store.registerSearchDirectory(newer.path());
    EXPECT_EQ(store.resolve(std::nullopt, "A", "", VeskLanguage::de), "newest A");
    store.registerSearchDirectory(registered_.path()); // already known: order unchanged
    EXPECT_EQ(store.candidateDirectories(),
              (std::vector<fs::path>{newer.path(), registered_.path(), customPacks(), bundlePacks(), sharedPacks()}));
}

TEST_F(VeskLocalizationStoreTest, DefaultFoldersStayOutOfTheSourceTree) {
    VeskLocalizationStore store;
    const auto directories = store.candidateDirectories();
    EXPECT_EQ(directories,
              (std::vector<fs::path>{customPacks(), platform::Bundle::main().resourcesDir() / "Localizations",
                                     sharedPacks()}));
    // Both sides are normalized so that "." and ".." parts cannot hide a common prefix. A reverse
    // search from position 0 can match only at the start, so a result of 0 would mean the folder
    // lies under resources.
    const auto source = (testsupport::TestEnvironment::sourceDir() / "resources").lexically_normal().string();
    for (const auto& directory : directories)
        EXPECT_NE(directory.lexically_normal().string().rfind(source, 0), 0u) << directory;
}

// Within one folder the choice is made per file, not per string. While the compressed pack is
// readable, "B" is not looked up in the plain file beside it and falls back to the English "B";
// once the compressed one is damaged, the plain file supplies both strings.
TEST_F(VeskLocalizationStoreTest, CompressedPackWinsOverThePlainOneUnlessCorrupt) {
    writeFile(sharedPacks() / "de.json.lzfse", packed(R"({"strings":{"A":"compressed A"}})"));
    writeFile(sharedPacks() / "de.json", R"({"A":"plain A","B":"plain B"})");
    EXPECT_EQ(store_.resolve(std::nullopt, "A", "", VeskLanguage::de), "compressed A");
    EXPECT_EQ(store_.resolve(std::nullopt, "B", "", VeskLanguage::de), "B");

    const std::string damaged[] = {
        packed(R"({"strings":{"A":"compressed A"}})").substr(0, 20),
        std::string("bvx-\xff\xff\xff\x7f", 8), // claims 2 GiB
        packed("this is not JSON"),
    };
    for (const auto& bytes : damaged) {
        writeFile(sharedPacks() / "de.json.lzfse", bytes);
        // Without this the previous round's cached strings would answer and the damaged file would
        // not be opened.
        store_.reloadCatalogs();
        EXPECT_EQ(store_.resolve(std::nullopt, "A", "", VeskLanguage::de), "plain A");
        EXPECT_EQ(store_.resolve(std::nullopt, "B", "", VeskLanguage::de), "plain B");
    }
}

// Packs that decode past the cap, nest without end, have the wrong shape or
// are simply huge are skipped: the next candidate answers, nothing crashes.
TEST_F(VeskLocalizationStoreTest, SkipsHostilePacksAndReportsThemWhenAskedForOne) {
    writeFile(sharedPacks() / "de.json", R"({"A":"plain A"})");
    // The first run expands to 4 + 271 × 16,000 = 4,336,004 brackets and is stopped by its size.
    // The second gives only 4 + 271 × 4 = 1,088, so it decodes and has to be rejected for its
    // JSON. The last two are well-formed JSON of the wrong shape.
    const std::pair<const char*, std::string> hostile[] = {
        {"decodes past the cap", expandingRun('[', 16'000)},
        {"nests without end", expandingRun('[', 4)},
        {"an array", packed(R"(["A","B"])")},
        {"strings of numbers", packed(R"({"strings":{"A":[1]}})")},
    };
    // The 16,000 matches take two bytes each, 32,000 in all, so the limit leaves room for the
    // framing.
    EXPECT_LT(hostile[0].second.size(), 40'000u) << "the fixture should stay small";
    for (const auto& [what, bytes] : hostile) {
        writeFile(sharedPacks() / "de.json.lzfse", bytes);
        store_.reloadCatalogs();
        EXPECT_EQ(store_.resolve(std::nullopt, "A", "", VeskLanguage::de), "plain A") << what;
        writeFile(registered_ / "custom.json.lzfse", bytes);
        // The same bytes that resolve skips must be reported here, because the caller named this
        // file and has no next candidate.
        EXPECT_THROW(store_.loadJSONPack(registered_ / "custom.json.lzfse"), VeskLocalizationError) << what;
    }

    // A plain pack far past the cap is not even read (sparse: no disk cost).
    fs::remove(sharedPacks() / "de.json.lzfse");
    writeFile(sharedPacks() / "de.json", R"({"A":"huge A"})");
    // Extends the file to 67,108,864 bytes with zeros after the valid JSON. No other German pack
    // is left, so the answer is the English "A".
    fs::resize_file(sharedPacks() / "de.json", 64u * 1024u * 1024u);
    store_.reloadCatalogs();
    EXPECT_EQ(store_.resolve(std::nullopt, "A", "", VeskLanguage::de), "A");
    EXPECT_THROW(store_.loadJSONPack(sharedPacks() / "de.json"), VeskLocalizationError);
}

TEST_F(VeskLocalizationStoreTest, ReadsPackAndFlatShapes) {
    // Names only: nothing to contribute, so the lower folder's flat file shows.
    writeFile(customPacks() / "de.json", R"({"code":"de","nativeName":"Deutsch","isRTL":false})");
    // A strings table without one usable value must not end the search; the shared folder below
    // still gets its turn.
    writeFile(bundlePacks() / "de.json", R"({"strings":{"Cancel":1}})");
    writeFile(sharedPacks() / "de.json", R"({"Cancel":"Abbrechen"})");
    EXPECT_EQ(store_.resolve(std::nullopt, "Cancel", "", VeskLanguage::de), "Abbrechen");

    writeFile(
        sharedPacks() / "fr.json",
        R"({"code":"fr","strings":{"Cancel":"Annuler"},"templates":{"Saved {0} of {1}":"{0} sur {1} enregistrés"}})");
    EXPECT_EQ(store_.resolve(std::nullopt, "Cancel", "", VeskLanguage::fr), "Annuler");
    // The numbers are matched against the template "Saved {0} of {1}", giving {0} = 3 and {1} =
    // 12, which are then put into the French pattern.
    EXPECT_EQ(store_.resolve(std::nullopt, "Saved 3 of 12", "", VeskLanguage::fr), "3 sur 12 enregistrés");
    // The key has no entry in the pack, and the key itself is not shown: the English text is.
    EXPECT_EQ(store_.resolve("cancel.button", "Nope", "", VeskLanguage::fr), "Nope");
}

TEST_F(VeskLocalizationStoreTest, ChildLanguagesFallBackToTheirParent) {
    // The custom raw-string delimiter is needed because the text contains a parenthesis followed
    // by a quote, which would end a plain raw string early.
    writeFile(sharedPacks() / "pt-BR.json", R"j({"Cancel":"Cancelar (BR)","Save":"Salvar"})j");
    writeFile(sharedPacks() / "pt-PT.json", R"({"Cancel":"Cancelar"})");
    writeFile(sharedPacks() / "zh-Hans.json", R"({"Save":"保存"})");
    // A language's own pack comes before its parent's: "Cancel" is in both Portuguese packs and
    // the pt-PT one wins, while "Save" exists only in pt-BR and is inherited.
    EXPECT_EQ(store_.resolve(std::nullopt, "Cancel", "", VeskLanguage::ptPT), "Cancelar");
    EXPECT_EQ(store_.resolve(std::nullopt, "Save", "", VeskLanguage::ptPT), "Salvar");
    EXPECT_EQ(store_.resolve(std::nullopt, "Save", "", VeskLanguage::zhHant), "保存");
    EXPECT_EQ(store_.resolve(std::nullopt, "Save", "", VeskLanguage::es), "Save");
}

// These two languages are written at the call site, so a pack file for them must not change what
// the source says.
TEST_F(VeskLocalizationStoreTest, PacksForEnglishAndTurkishAreIgnored) {
    writeFile(sharedPacks() / "en.json", R"({"Cancel":"Dismiss"})");
    writeFile(sharedPacks() / "tr.json", R"({"Cancel":"İptal"})");
    EXPECT_EQ(store_.resolve(std::nullopt, "Cancel", "Vazgeç", VeskLanguage::en), "Cancel");
    EXPECT_EQ(store_.resolve(std::nullopt, "Cancel", "Vazgeç", VeskLanguage::tr), "Vazgeç");
}

TEST_F(VeskLocalizationStoreTest, KeepsLoadedPacksUntilReloaded) {
    writeFile(sharedPacks() / "de.json", R"({"A":"first"})");
    // Reads the pack before the file is rewritten, which is why the next lookup still says
    // "first".
    store_.preloadIfNeeded(VeskLanguage::de);
    writeFile(sharedPacks() / "de.json", R"({"A":"second"})");
    EXPECT_EQ(store_.resolve(std::nullopt, "A", "", VeskLanguage::de), "first");
    store_.reloadCatalogs();
    EXPECT_EQ(store_.resolve(std::nullopt, "A", "", VeskLanguage::de), "second");

    // A language without packs is cached as empty too.
    EXPECT_EQ(store_.resolve(std::nullopt, "A", "", VeskLanguage::it), "A");
    // The lookup above already stored an empty result for Italian, so a file that appears later
    // stays unseen until a reload.
    writeFile(sharedPacks() / "it.json", R"({"A":"late"})");
    EXPECT_EQ(store_.resolve(std::nullopt, "A", "", VeskLanguage::it), "A");
}

// Four threads make 300 lookups each while the main thread empties the cache 50 times. The file
// stays in place throughout, so any other answer would mean that a reader saw a half-emptied
// cache.
TEST_F(VeskLocalizationStoreTest, AnswersFromManyThreadsWhileTheCacheIsEmptied) {
    writeFile(sharedPacks() / "de.json", R"({"Cancel":"Abbrechen"})");
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            for (int i = 0; i < 300; ++i)
                if (store_.resolve(std::nullopt, "Cancel", "", VeskLanguage::de) != "Abbrechen") ++wrong;
        });
    }
    for (int i = 0; i < 50; ++i) {
        store_.reloadCatalogs();
        // The registered folder holds no packs, so adding it changes the search order without
        // changing the right answer.
        store_.registerSearchDirectory(registered_.path());
    }
    // The threads use locals of this test by reference, so they must end before the count is read
    // and before those locals go away.
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
