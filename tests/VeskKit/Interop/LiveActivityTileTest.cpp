/*
 * Pins down how VeskLiveActivityTile is built, compared and coded as JSON. make() clamps progress
 * and fills in a missing symbol, whereas decoding takes numbers as they stand but refuses missing
 * required keys, wrong types and unknown enum names. The tile() helper supplies fixed values which
 * the tests then vary.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Platform/JSON.hpp"
#include "VeskKit/Interop/VeskLiveActivityTile.hpp"

using platform::JSON;
namespace json = platform::json;

namespace {

constexpr double kStamp = 1740821400; // 2025-03-01T09:30:00Z

// Leaving out symbol gives "timer" directly; passing std::nullopt makes make() choose the
// application's default.
VeskLiveActivityTile tile(std::optional<double> progress = 0.4,
                          std::optional<std::string> symbol = std::string("timer")) {
    return VeskLiveActivityTile::make(VeskSuiteApp::morvane, kStamp, 55, "Focus", "Odak", "18:20", "Deep work",
                                      progress, std::move(symbol), VeskLiveActivityTone::active, 7);
}

// Only a JSONError counts as a refusal; another exception escapes and fails the test.
bool decodes(const JSON& object) {
    try {
        (void)object.get<VeskLiveActivityTile>();
        return true;
    } catch (const platform::JSONError&) {
        return false;
    }
}

} // namespace

TEST(LiveActivityTile, InitialiserClampsProgressAndDefaultsSymbol) {
    struct Case {
        // NaN is stored as 0, and a missing progress stays missing instead of turning into 0.
        std::optional<double> given, stored;
    } cases[] = {{1.5, 1}, {-0.5, 0}, {std::nan(""), 0}, {0.25, 0.25}, {std::nullopt, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(tile(c.given).progress, c.stored);

    EXPECT_EQ(tile(0.4, std::nullopt).symbolName, "timer") << "the application's own symbol";
    const auto kestrove = VeskLiveActivityTile::make(VeskSuiteApp::kestrove, kStamp, 1, "", "", "", {}, {}, {},
                                                     VeskLiveActivityTone::neutral, 0);
    EXPECT_EQ(kestrove.symbolName, "slider.horizontal.3");
    // An empty string counts as a given symbol and is kept; only std::nullopt brings in the
    // default.
    EXPECT_EQ(tile(0.4, std::string()).symbolName, "");
}

TEST(LiveActivityTile, IdentityIsTheApplicationAndEqualityIsAllFields) {
    auto a = tile(), b = tile(0.9);
    // The tiles now differ in progress (0.4 and 0.9) and priority (7 and 1), yet share one id.
    b.priority = 1;
    EXPECT_EQ(a.id(), "Morvane");
    EXPECT_EQ(a.id(), b.id());
    EXPECT_NE(a, b);
    EXPECT_EQ(a, tile());
}

TEST(LiveActivityTile, GoldenCodingAndStrictDecoding) {
    const auto t = tile();
    // Keys come out in alphabetical order and the timestamp as UTC text, not as seconds.
    const std::string golden =
        R"({"app":"Morvane","primaryMetric":"18:20","priority":7,"progress":0.4,)"
        R"("secondaryMetric":"Deep work","senderPID":55,"symbolName":"timer",)"
        R"("timestamp":"2025-03-01T09:30:00Z","titleEN":"Focus","titleTR":"Odak","tone":"active"})";
    EXPECT_EQ(json::write(JSON(t)), golden);
    EXPECT_EQ(json::parse(golden).get<VeskLiveActivityTile>(), t);

    JSON object = t;
    object["progress"] = 1.7;
    EXPECT_EQ(object.get<VeskLiveActivityTile>().progress, 1.7) << "decoding does not clamp";
    object.erase("progress");
    // Null and a missing key both decode to an empty optional; encoding then leaves the key out.
    object["secondaryMetric"] = nullptr;
    const auto bare = object.get<VeskLiveActivityTile>();
    EXPECT_FALSE(bare.progress);
    EXPECT_FALSE(bare.secondaryMetric);
    EXPECT_FALSE(JSON(bare).contains("progress"));

    struct Bad {
        const char* key;
        // Enum names must match exactly, so "morvane" fails where "Morvane" passes, and 1.5 is not
        // rounded to an integer priority.
        JSON value;
    } bad[] = {{"tone", "Warning"}, {"tone", "loud"}, {"app", "morvane"}, {"app", "Nobody"}, {"priority", 1.5}};
    for (const auto& b : bad) {
        JSON copy = t;
        copy[b.key] = b.value;
        EXPECT_FALSE(decodes(copy)) << b.key << " " << b.value.dump();
    }
    // symbolName is required here: the default that make() supplies does not apply to decoding.
    for (const char* key : {"symbolName", "app", "tone", "titleTR", "senderPID"}) {
        JSON copy = t;
        copy.erase(key);
        EXPECT_FALSE(decodes(copy)) << key;
    }
}

TEST(LiveActivityTile, ToneRawValuesAreCaseSensitive) {
    EXPECT_EQ(platform::enumFromRawValue<VeskLiveActivityTone>("warning"), VeskLiveActivityTone::warning);
    EXPECT_FALSE(platform::enumFromRawValue<VeskLiveActivityTone>("Warning"));
    const auto all = platform::allCases<VeskLiveActivityTone>();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(platform::rawValue(all[0]), "neutral");
    EXPECT_EQ(platform::rawValue(all[4]), "danger");
}
