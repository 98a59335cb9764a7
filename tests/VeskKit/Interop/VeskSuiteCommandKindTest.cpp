/*
 * Pins down the text vocabulary that suite apps exchange. The first two tests fix the raw strings
 * of apps and command kinds and the execution style of each kind; the envelope tests then use
 * those strings inside JSON. An envelope is encoded, parsed once as plain JSON to check the text
 * itself, and decoded again to check equality. The decoding table shows which deviations are
 * tolerated and which reject the whole envelope.
 */
#include <set>

#include <gtest/gtest.h>

#include "VeskKit/Interop/VeskSuiteCommandKind.hpp"

using vesk::suite::executionStyle;

TEST(VeskSuiteApp, RawValuesStemsAndIdentities) {
    const auto apps = platform::allCases<VeskSuiteApp>();
    ASSERT_EQ(apps.size(), 50u);
    // A set drops duplicates, so a size of 50 proves that no two apps share a symbol name.
    std::set<std::string_view> symbols;
    for (auto app : apps) symbols.insert(vesk::suite::symbolName(app));
    EXPECT_EQ(symbols.size(), 50u);
    EXPECT_EQ(platform::enumFromRawValue<VeskSuiteApp>("Umbervale"), VeskSuiteApp::umbervale);
    // Raw values are case sensitive: "Umbervale" is found, its lower-case form is not.
    EXPECT_EQ(platform::enumFromRawValue<VeskSuiteApp>("umbervale"), std::nullopt);
    EXPECT_EQ(vesk::suite::bundleIdentifier(VeskSuiteApp::umbervale), "com.tavrel.umbervale");
    EXPECT_EQ(platform::JSON(VeskSuiteApp::tresmor).dump(), "\"Tresmor\"");
}

TEST(VeskSuiteCommandKind, VocabularyAndStyles) {
    const auto kinds = platform::allCases<VeskSuiteCommandKind>();
    ASSERT_EQ(kinds.size(), 139u);
    EXPECT_EQ(kinds.front(), VeskSuiteCommandKind::umbervaleSmartOffload);
    EXPECT_EQ(kinds.back(), VeskSuiteCommandKind::nettlowOpenToday);
    // The style's integer value is the index, so this needs styles numbered 0 to 2. The three
    // totals add up to the 139 kinds: 75 + 14 + 50.
    int counts[3] = {};
    for (auto kind : kinds) ++counts[static_cast<int>(executionStyle(kind))];
    EXPECT_EQ(counts[0], 75);
    EXPECT_EQ(counts[1], 14);
    EXPECT_EQ(counts[2], 50);
    // Spot checks across the table where style order differs from ordinal order.
    EXPECT_EQ(executionStyle(VeskSuiteCommandKind::umbervaleToggleHUD),
              VeskSuiteCommandExecutionStyle::overlayOrMiniUI);
    EXPECT_EQ(executionStyle(VeskSuiteCommandKind::ulvarinSyncNow), VeskSuiteCommandExecutionStyle::headlessFeature);
    EXPECT_EQ(executionStyle(VeskSuiteCommandKind::ulvarinCompose), VeskSuiteCommandExecutionStyle::openUI);
    EXPECT_EQ(executionStyle(VeskSuiteCommandKind::wystaneToggleShelf),
              VeskSuiteCommandExecutionStyle::overlayOrMiniUI);
    EXPECT_EQ(platform::enumFromRawValue<VeskSuiteCommandKind>("UmbervaleSmartOffload"), std::nullopt);
    EXPECT_EQ(platform::enumFromRawValue<VeskSuiteCommandKind>("umbervaleSmartOffload"), kinds[0]);
}

TEST(VeskSuiteCommandEnvelope, RoundTripAndOptionalKeys) {
    const VeskSuiteCommandEnvelope full{VeskSuiteCommandEnvelope::newID(),
                                        1740821400,
                                        VeskSuiteApp::nettlow,
                                        VeskSuiteApp::umbervale,
                                        VeskSuiteCommandKind::umbervaleFreezePID,
                                        4321,
                                        "worker",
                                        "x"};
    const auto json = platform::json::parse(full.encoded());
    EXPECT_EQ(json["timestamp"], "2025-03-01T09:30:00Z");
    EXPECT_EQ(json["sourceApp"], "Nettlow");
    EXPECT_EQ(full.id.size(), 36u);
    EXPECT_EQ(VeskSuiteCommandEnvelope::decode(full.encoded()), full);

    // Absent optionals must leave their keys out instead of writing null.
    VeskSuiteCommandEnvelope bare = full;
    bare.targetPID.reset();
    bare.targetName.reset();
    bare.payload.reset();
    const auto bareJSON = platform::json::parse(bare.encoded());
    EXPECT_FALSE(bareJSON.contains("payload"));
    EXPECT_FALSE(bareJSON.contains("targetPID"));
    EXPECT_EQ(VeskSuiteCommandEnvelope::decode(bare.encoded()), bare);
}

TEST(VeskSuiteCommandEnvelope, DecodingTable) {
    // Ends in a comma, so each tail below completes the object.
    const std::string head =
        R"({"id":"A","timestamp":"2025-03-01T09:30:00Z","sourceApp":"Nettlow","targetApp":"Umbervale",)";
    // Null counts as absent and unknown keys are ignored. A targetPID of 2147483647 is the largest
    // 32-bit value and decodes; 3000000000 does not fit and fails instead of wrapping. An unknown
    // kind, a payload that is not a string or a missing kind fails too.
    struct Case {
        std::string tail;
        bool decodes;
    } cases[] = {
        {R"("kind":"umbervaleThawAll"})", true},
        {R"("kind":"umbervaleThawAll","payload":null,"targetPID":null,"extra":1})", true},
        {R"("kind":"umbervaleThawAll","targetPID":2147483647})", true},
        {R"("kind":"umbervaleThawAll","targetPID":3000000000})", false},
        {R"("kind":"umbervaleFutureThing"})", false},
        {R"("kind":"umbervaleThawAll","payload":5})", false},
        {R"("other":1})", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VeskSuiteCommandEnvelope::decode(head + c.tail).has_value(), c.decodes) << c.tail;
    EXPECT_FALSE(VeskSuiteCommandEnvelope::decode(
        R"({"id":"A","timestamp":"yesterday","sourceApp":"Nettlow","targetApp":"Umbervale","kind":"umbervaleThawAll"})"));
    // The lower-case sourceApp is the only thing wrong here.
    EXPECT_FALSE(VeskSuiteCommandEnvelope::decode(
        R"({"id":"A","timestamp":"2025-03-01T09:30:00Z","sourceApp":"umbervale","targetApp":"Umbervale","kind":"umbervaleThawAll"})"));
}
