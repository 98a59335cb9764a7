/*
 * Pins down the JSON layer from both sides: the exact bytes the writer produces, and what the
 * reader accepts, converts or refuses. Reader and writer share one nesting limit,
 * kMaxNestingDepth, which the tests probe at the limit, one past it and far beyond. The helpers
 * build deep input in two forms, as text for the parser and as a value for the writer, so that
 * each can be compared with the other. Dates are checked as conversions between whole epoch
 * seconds and UTC text.
 */
#include <gtest/gtest.h>

#include "Platform/JSON.hpp"

using platform::JSON;
using platform::JSONError;
namespace json = platform::json;

// One value with its expected text in both styles; the name labels a failing row.
struct WriteCase {
    const char* name;
    JSON value;
    const char* compact;
    const char* pretty;
};

// The expected strings fix details a reader of the output might not expect. Keys are sorted by
// byte, so "C" (0x43) comes before "a" (0x61). A slash is escaped, while non-ASCII text stays as
// raw UTF-8. In the pretty style an empty container keeps a blank line between its brackets, and a
// colon has a space on both sides. A double with a whole value loses its fraction, so 1.0 is
// written as 1.
TEST(JSONWriter, ReproducesTheEncoderBytes) {
    const WriteCase cases[] = {
        {"sorted keys", JSON{{"b", 1}, {"a", true}, {"C", nullptr}}, R"({"C":null,"a":true,"b":1})",
         "{\n  \"C\" : null,\n  \"a\" : true,\n  \"b\" : 1\n}"},
        {"slash escaped", JSON{{"url", "https://x.y/z"}}, R"({"url":"https:\/\/x.y\/z"})",
         "{\n  \"url\" : \"https:\\/\\/x.y\\/z\"\n}"},
        {"raw utf8", JSON{{"t", "Türkçe ✓ 日本"}}, "{\"t\":\"Türkçe ✓ 日本\"}", "{\n  \"t\" : \"Türkçe ✓ 日本\"\n}"},
        {"control characters", JSON("a\"b\\c\n\t\x01"), R"("a\"b\\c\n\t\u0001")", R"("a\"b\\c\n\t\u0001")"},
        {"nested", JSON{{"list", {1, 2}}, {"o", {{"k", "v"}}}}, R"({"list":[1,2],"o":{"k":"v"}})",
         "{\n  \"list\" : [\n    1,\n    2\n  ],\n  \"o\" : {\n    \"k\" : \"v\"\n  }\n}"},
        {"empty containers", JSON{{"a", JSON::array()}, {"o", JSON::object()}}, R"({"a":[],"o":{}})",
         "{\n  \"a\" : [\n\n  ],\n  \"o\" : {\n\n  }\n}"},
        {"doubles", JSON{1.0, 0.1, -2.5, 1e-7, 3.0e20}, "[1,0.1,-2.5,1e-07,3e+20]",
         "[\n  1,\n  0.1,\n  -2.5,\n  1e-07,\n  3e+20\n]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json::write(c.value), c.compact) << c.name;
        EXPECT_EQ(json::write(c.value, json::Style::pretty), c.pretty) << c.name;
    }
}

TEST(JSONWriter, ReplacesInvalidUtf8InsteadOfThrowing) {
    const JSON value = std::string("ok\xff\xfe!");
    // Each of the two bad bytes becomes its own U+FFFD (EF BF BD), and the text around them is
    // kept.
    EXPECT_EQ(json::write(value), "\"ok\xEF\xBF\xBD\xEF\xBF\xBD!\"");
}

TEST(JSONWriter, RefusesNonFiniteNumbers) {
    // JSON has no notation for NaN, so the writer throws instead of emitting text that a parser
    // would reject.
    EXPECT_THROW(json::write(JSON(std::numeric_limits<double>::quiet_NaN())), JSONError);
}

TEST(JSONReader, TypedReadsAreStrict) {
    const JSON doc = json::parse(R"({"b":true,"i":3,"f":1.0,"h":1.5,"s":"x","big":3000000000,"neg":-1})");
    EXPECT_TRUE(json::required<bool>(doc, "b"));
    EXPECT_EQ(json::required<int>(doc, "i"), 3);
    // A whole-valued double converts to int: 1.0 reads as 1, while 1.5 under "h" throws below.
    EXPECT_EQ(json::required<int>(doc, "f"), 1);
    EXPECT_DOUBLE_EQ(json::required<double>(doc, "i"), 3.0);
    EXPECT_EQ(json::required<std::int64_t>(doc, "big"), 3000000000);

    EXPECT_THROW(json::required<int>(doc, "b"), JSONError) << "a bool is never a number";
    EXPECT_THROW(json::required<bool>(doc, "i"), JSONError) << "a number is never a bool";
    EXPECT_THROW(json::required<int>(doc, "h"), JSONError) << "no silent truncation";
    // 3000000000 is above the 32-bit maximum of 2147483647, yet the same field reads well as
    // std::int64_t.
    EXPECT_THROW(json::required<int>(doc, "big"), JSONError) << "integer width checked";
    EXPECT_THROW(json::required<std::string>(doc, "i"), JSONError);
    EXPECT_THROW(json::required<int>(doc, "missing"), JSONError);
    // Only absence gives nullopt; a field that is there with the wrong type still throws, so bad
    // data is not mistaken for missing data.
    EXPECT_EQ(json::optional<int>(doc, "missing"), std::nullopt);
    EXPECT_THROW(json::optional<int>(doc, "s"), JSONError) << "present with a wrong type";
}

TEST(JSONReader, MalformedTextFails) {
    // The same kind of broken text makes parse throw and tryParse return an empty optional.
    EXPECT_THROW(json::parse("{\"a\":"), JSONError);
    EXPECT_FALSE(json::tryParse("[1,").has_value());
    EXPECT_TRUE(json::tryParse(" [1] ").has_value());
}

// Repeats the opening and closing text around the middle: nested(2, "[", "]") gives [[1]].
std::string nested(int levels, const char* open, const char* close, const char* middle = "1") {
    std::string text;
    for (int i = 0; i < levels; ++i) text += open;
    text += middle;
    for (int i = 0; i < levels; ++i) text += close;
    return text;
}

// The million-level rows are there to show that depth is refused before it can use up the call
// stack. In the last row the thousand brackets sit inside one string, and the escaped quote does
// not end that string, so the real depth is 1 and the text is accepted.
TEST(JSONReader, RefusesNestingPastTheLimitWithoutRecursing) {
    struct DepthCase {
        const char* name;
        std::string text;
        bool accepted;
    };
    const DepthCase cases[] = {
        {"arrays at the limit", nested(json::kMaxNestingDepth, "[", "]"), true},
        {"arrays one past", nested(json::kMaxNestingDepth + 1, "[", "]"), false},
        {"objects one past", nested(json::kMaxNestingDepth + 1, "{\"k\":", "}"), false},
        {"a million deep", nested(1'000'000, "[", "]"), false},
        {"unclosed million", std::string(1'000'000, '['), false},
        {"brackets inside strings", "[\"" + std::string(1000, '[') + "\\\"[\"]", true},
    };
    for (const auto& c : cases) {
        // Both entry points have to agree on every row.
        EXPECT_EQ(json::tryParse(c.text).has_value(), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_NO_THROW(json::parse(c.text)) << c.name;
        } else {
            EXPECT_THROW(json::parse(c.text), JSONError) << c.name;
        }
    }
    EXPECT_EQ(json::nestingDepth(json::parse(nested(json::kMaxNestingDepth, "[", "]"))), json::kMaxNestingDepth);
    // A bare scalar has depth 0; each enclosing container adds one.
    EXPECT_EQ(json::nestingDepth(JSON(3)), 0);
}

// Wraps the value in place, so 1 wrapped twice becomes [[1]]. Moving at each step avoids copying
// everything already built.
void wrapInArrays(JSON& value, int times) {
    for (int i = 0; i < times; ++i) {
        JSON outer = JSON::array();
        outer.push_back(std::move(value));
        value = std::move(outer);
    }
}

TEST(JSONWriter, RefusesValuesNestedPastTheLimit) {
    JSON deep = 1;
    wrapInArrays(deep, json::kMaxNestingDepth);
    EXPECT_EQ(json::write(deep), nested(json::kMaxNestingDepth, "[", "]"));
    // Built in code, far past the limit: measured and refused without a deep walk.
    wrapInArrays(deep, 100'000);
    // The second call wraps the value that was already at the limit, so the two depths add up.
    EXPECT_EQ(json::nestingDepth(deep), json::kMaxNestingDepth + 100'000);
    EXPECT_THROW(json::write(deep), JSONError);
    EXPECT_THROW(json::write(deep, json::Style::pretty), JSONError);
}

TEST(JSONDates, FormatAndParseWholeSecondsInUtc) {
    EXPECT_EQ(json::formatDate(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(json::formatDate(1797146844), "2026-12-13T07:27:24Z");
    EXPECT_EQ(json::parseDate("2026-12-13T07:27:24Z"), 1797146844);
    // The half second is dropped, giving the same result as the line above.
    EXPECT_EQ(json::parseDate("2026-12-13T07:27:24.500Z"), 1797146844);
    // These fail for a space in place of T, a month of 13, a missing Z and text that is no date.
    for (const char* bad : {"2026-12-13 07:27:24Z", "2026-13-01T00:00:00Z", "2026-12-13T07:27:24", "x"})
        EXPECT_EQ(json::parseDate(bad), std::nullopt) << bad;
}
