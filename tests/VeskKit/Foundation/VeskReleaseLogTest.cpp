/*
 * Exercises the reading of a line-based JSON release log, the language fallback of its records and
 * the search for the kit's resource folder. The fixture-based tests write one shared text into
 * their own temporary folder, load it through the reader and compare what comes back. Records
 * arrive newest first while the file is written oldest first, so an index in an expectation counts
 * from the end of the fixture. Two checks read the shipped share folder instead, which ties them
 * to the current version and build.
 */
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/JSON.hpp"
#include "VeskKit/Foundation/VeskKitBundle.hpp"
#include "VeskKit/Foundation/VeskReleaseLog.hpp"
#include "support/TestEnvironment.hpp"

namespace fs = std::filesystem;

namespace {

// Three studio records, one of another application, and lines that must be skipped.
constexpr const char* kFixture =
    R"j({"app":"Glimra","summary":"first","summary_i18n":{"pt-BR":"primeiro","en":"first (en)","zh-Hans":"第一"}})j"
    "\n"
    "\n"
    R"j({"app":"Other","summary":"other app"})j"
    "\n"
    R"j({"app":"glimra","toBuild":"111","summary":"bad build type"})j"
    "\n"
    R"j({"app":"GLIMRA","summary":"second","details":["d1","d2"],"details_i18n":{"pt-BR":["pt"],"en":[]}})j"
    "\n"
    "not json at all\n"
    R"j({"app":"Glimra","summary":"third","timestamp":"2026-01-02T10:00:00Z","toVersion":"1.1.8","toBuild":110,)j"
    R"j("fromBuild":null,"summary_i18n":{"pt-BR":"","en":"third (en)"}})j"
    "\n"
    R"j(["an array"])j";

// The stream is a temporary, so the file is flushed and closed before the path is returned and a
// reader opens it.
fs::path writeFixture(const testsupport::TempDir& dir) {
    const fs::path file = dir / "release-log.jsonl";
    std::ofstream(file, std::ios::binary) << kFixture;
    return file;
}

std::vector<std::string> summaries(const std::vector<VeskReleaseLogRecord>& records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(r.summary);
    return out;
}

} // namespace

TEST(VeskReleaseLogReaderTest, LoadsNewestFirstAndFiltersByAppIgnoringCase) {
    testsupport::TempDir dir;
    const fs::path file = writeFixture(dir);
    using List = std::vector<std::string>;
    // The file holds first, other app, second, third, and loading reverses that order. The blank
    // line, the record whose toBuild is a string, the plain text and the array leave no entry and
    // do not stop the lines after them from being read.
    EXPECT_EQ(summaries(VeskReleaseLogReader::load(file)), (List{"third", "second", "other app", "first"}));
    EXPECT_EQ(summaries(VeskReleaseLogReader::load(file, "gLiMrA")), (List{"third", "second", "first"}));
    EXPECT_TRUE(VeskReleaseLogReader::load(file, "Glimra ").empty()) << "no trimming";
    EXPECT_TRUE(VeskReleaseLogReader::load(file, "Glim").empty()) << "no prefix match";
    EXPECT_TRUE(VeskReleaseLogReader::load(dir / "missing.jsonl").empty());
}

TEST(VeskReleaseLogReaderTest, FillsDefaultsForAbsentAndNullKeys) {
    testsupport::TempDir dir;
    const auto records = VeskReleaseLogReader::load(writeFixture(dir), "other");
    ASSERT_EQ(records.size(), 1u);
    VeskReleaseLogRecord expected;
    expected.app = "Other";
    expected.summary = "other app";
    // Comparing whole records also covers fields that have no check of their own. The literals
    // below then pin the defaults themselves, since both sides of this comparison would change
    // together.
    EXPECT_EQ(records[0], expected);
    EXPECT_EQ(expected.fromVersion, "0.0.0");
    EXPECT_EQ(expected.toVersion, "1.0.0");
    EXPECT_EQ(expected.fromBuild, 0);
    EXPECT_EQ(expected.toBuild, 100);
    EXPECT_EQ(expected.bumpKind, "patch");
    EXPECT_EQ(expected.section, "Changed");

    const auto all = VeskReleaseLogReader::load(dir / "release-log.jsonl");
    // Index 0 is the last record of the fixture, the one that carries an explicit null for
    // fromBuild.
    EXPECT_EQ(all[0].fromBuild, 0) << "null reads as the default";
}

TEST(VeskReleaseLogRecordTest, FallsBackThroughSiblingThenEnglishThenBase) {
    testsupport::TempDir dir;
    const auto records = VeskReleaseLogReader::load(writeFixture(dir), "glimra");
    ASSERT_EQ(records.size(), 3u);
    const auto& third = records[0];
    const auto& second = records[1];
    const auto& first = records[2];

    // The fixture has no pt-PT or zh-Hant text, so each takes its sibling, pt-BR or zh-Hans,
    // before English is considered. German has no sibling there and goes to English. The enum and
    // the string code must give the same answers.
    EXPECT_EQ(first.localizedSummary(VeskLanguage::ptPT), "primeiro");
    EXPECT_EQ(first.localizedSummary(VeskLanguage::zhHant), "第一");
    EXPECT_EQ(first.localizedSummary(VeskLanguage::de), "first (en)");
    EXPECT_EQ(first.localizedSummary("pt-PT"), "primeiro");
    EXPECT_EQ(first.localizedSummary("pt-BR"), "primeiro");
    EXPECT_EQ(first.localizedSummary("zh-Hant"), "第一");
    EXPECT_EQ(first.localizedSummary("de"), "first (en)");
    EXPECT_EQ(first.localizedSummary("es"), "first (en)");
    EXPECT_EQ(third.localizedSummary("pt-BR"), "third (en)") << "an empty translation does not count";
    EXPECT_EQ(third.localizedSummary("pt-PT"), "third (en)");

    using List = std::vector<std::string>;
    EXPECT_EQ(second.localizedDetails("pt-PT"), List{"pt"});
    EXPECT_EQ(second.localizedDetails(VeskLanguage::ptPT), List{"pt"});
    // The German lookup finds no own list, then an English list with no entries, and ends at the
    // base details d1 and d2.
    EXPECT_EQ(second.localizedDetails("de"), (List{"d1", "d2"})) << "an empty English list falls through";
    // This record has no summary translations, so the base summary is the last resort.
    EXPECT_EQ(second.localizedSummary("tr"), "second");
    EXPECT_TRUE(third.localizedDetails("tr").empty());
}

TEST(VeskReleaseLogRecordTest, DerivesIDAndShortDateAndWritesAllKeys) {
    VeskReleaseLogRecord record;
    record.timestamp = "2026-01-02T10:00:00Z";
    record.app = "Glimra";
    record.toVersion = "1.1.8";
    record.toBuild = 110;
    EXPECT_EQ(record.id(), "2026-01-02T10:00:00Z-Glimra-1.1.8-110");
    EXPECT_EQ(record.shortDate(), "2026-01-02");
    record.timestamp = "2026";
    EXPECT_EQ(record.shortDate(), "2026");

    const platform::JSON json = record;
    // Neither translation map was set on this record, yet both keys are written, so the count
    // stays at 13 whatever the record holds.
    EXPECT_EQ(json.size(), 13u);
    EXPECT_TRUE(json.contains("summary_i18n"));
    EXPECT_TRUE(json.contains("details_i18n"));
    EXPECT_EQ(json.get<VeskReleaseLogRecord>(), record);
}

TEST(VeskReleaseLogReaderTest, ReadsTheBundledLogAndToleratesItsAbsence) {
    testsupport::TempDir empty;
    EXPECT_TRUE(VeskReleaseLogReader::loadBundled("Glimra", platform::Bundle(empty.path())).empty());

    const auto shipped =
        VeskReleaseLogReader::loadBundled("Glimra", platform::Bundle(testsupport::TestEnvironment::shareDir()));
    ASSERT_FALSE(shipped.empty());
    // This version and the build below must be raised together with the newest record of the
    // shipped log.
    EXPECT_EQ(shipped[0].toVersion, "1.1.8") << "the newest shipped record describes this version";
    EXPECT_EQ(shipped[0].toBuild, 110);
    for (const auto& record : shipped) EXPECT_FALSE(record.localizedSummary("tr").empty());
}

TEST(VeskKitBundleTest, PicksTheFirstCandidateHoldingTheKitFolder) {
    testsupport::TempDir a;
    testsupport::TempDir b;
    testsupport::TempDir c;
    fs::create_directories(b / VeskKitBundle::kFolderName);
    fs::create_directories(c / VeskKitBundle::kFolderName);
    std::ofstream(c / VeskKitBundle::kFolderName / "models.json") << "{}";

    // The first folder lacks the kit folder and the empty path is passed over, so the second
    // temporary folder wins although the third would qualify too.
    const auto found = VeskKitBundle::locate({a.path(), fs::path(), b.path(), c.path()});
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->resourcesDir(), b / VeskKitBundle::kFolderName);
    // The file exists only in the later candidate. Once a folder is chosen, lookups stay inside it
    // and do not continue through the list.
    EXPECT_FALSE(found->resource("models.json").has_value());
    EXPECT_FALSE(VeskKitBundle::locate({a.path()}).has_value());

    const auto candidates = VeskKitBundle::candidateFolders();
    ASSERT_FALSE(candidates.empty());
    EXPECT_EQ(candidates[0], platform::Bundle::main().resourcesDir());
}
