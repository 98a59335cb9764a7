/*
 * Checks platform::Json by comparing written text byte for byte and by reading fields back through
 * typed accessors. Failures take two forms: most calls throw JsonError, while tryParse and
 * parseDate return an empty optional. The nesting limit applies in both directions, so the deep
 * cases are built once as text by nested and once as a value by wrapInArrays. The date tests
 * convert in both directions around a single known instant.
 */
#include <gtest/gtest.h>

#include "Platform/Json.hpp"

using platform::Json;
using platform::JsonError;
namespace json = platform::json;

// Each row gives one value and the text expected for it in the compact and the pretty style.
struct WriteCase { const char* name; Json value; const char* compact; const char* pretty; };

TEST(JsonWriter, ReproducesTheEncoderBytes) {
    const WriteCase cases[] = {
        {"sorted keys", Json{{"b", 1}, {"a", true}, {"C", nullptr}}, R"({"C":null,"a":true,"b":1})",
         "{\n  \"C\" : null,\n  \"a\" : true,\n  \"b\" : 1\n}"},
        {"slash escaped", Json{{"url", "https://x.y/z"}}, R"({"url":"https:\/\/x.y\/z"})",
         "{\n  \"url\" : \"https:\\/\\/x.y\\/z\"\n}"},
        {"raw utf8", Json{{"t", "Türkçe ✓ 日本"}}, "{\"t\":\"Türkçe ✓ 日本\"}", "{\n  \"t\" : \"Türkçe ✓ 日本\"\n}"},
        {"control characters", Json("a\"b\\c\n\t\x01"), R"("a\"b\\c\n\t\u0001")", R"("a\"b\\c\n\t\u0001")"},
        {"nested", Json{{"list", {1, 2}}, {"o", {{"k", "v"}}}}, R"({"list":[1,2],"o":{"k":"v"}})",
         "{\n  \"list\" : [\n    1,\n    2\n  ],\n  \"o\" : {\n    \"k\" : \"v\"\n  }\n}"},
        {"empty containers", Json{{"a", Json::array()}, {"o", Json::object()}}, R"({"a":[],"o":{}})",
         "{\n  \"a\" : [\n\n  ],\n  \"o\" : {\n\n  }\n}"},
        {"doubles", Json{1.0, 0.1, -2.5, 1e-7, 3.0e20}, "[1,0.1,-2.5,1e-07,3e+20]",
         "[\n  1,\n  0.1,\n  -2.5,\n  1e-07,\n  3e+20\n]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json::write(c.value), c.compact) << c.name;
        EXPECT_EQ(json::write(c.value, json::Style::pretty), c.pretty) << c.name;
    }
}

TEST(JsonWriter, ReplacesInvalidUtf8InsteadOfThrowing) {
    const Json value = std::string("ok\xff\xfe!");
    // Bytes 0xFF and 0xFE can never occur in UTF-8; each is replaced separately, so two
    // replacement characters appear between "ok" and "!".
    EXPECT_EQ(json::write(value), "\"ok\xEF\xBF\xBD\xEF\xBF\xBD!\"");
}

TEST(JsonWriter, RefusesNonFiniteNumbers) {
    // The value itself can be built; it is writing it that throws.
    EXPECT_THROW(json::write(Json(std::numeric_limits<double>::quiet_NaN())), JsonError);
}

TEST(JsonReader, TypedReadsAreStrict) {
    const Json doc = json::parse(R"({"b":true,"i":3,"f":1.0,"h":1.5,"s":"x","big":3000000000,"neg":-1})");
    EXPECT_TRUE(json::required<bool>(doc, "b"));
    EXPECT_EQ(json::required<int>(doc, "i"), 3);
    // Conversion between number types is allowed when nothing is lost: 1.0 reads as the int 1, and
    // on the next line the integer 3 reads as the double 3.0.
    EXPECT_EQ(json::required<int>(doc, "f"), 1);
    EXPECT_DOUBLE_EQ(json::required<double>(doc, "i"), 3.0);
    EXPECT_EQ(json::required<std::int64_t>(doc, "big"), 3000000000);

    EXPECT_THROW(json::required<int>(doc, "b"), JsonError) << "a bool is never a number";
    EXPECT_THROW(json::required<bool>(doc, "i"), JsonError) << "a number is never a bool";
    EXPECT_THROW(json::required<int>(doc, "h"), JsonError) << "no silent truncation";
    // The value does not fit a 32-bit int, so the read throws instead of wrapping around.
    EXPECT_THROW(json::required<int>(doc, "big"), JsonError) << "integer width checked";
    EXPECT_THROW(json::required<std::string>(doc, "i"), JsonError);
    EXPECT_THROW(json::required<int>(doc, "missing"), JsonError);
    // A missing field is an error for required but an ordinary nullopt for optional. The two
    // behave alike when the field has the wrong type.
    EXPECT_EQ(json::optional<int>(doc, "missing"), std::nullopt);
    EXPECT_THROW(json::optional<int>(doc, "s"), JsonError) << "present with a wrong type";
}

TEST(JsonReader, MalformedTextFails) {
    EXPECT_THROW(json::parse("{\"a\":"), JsonError);
    EXPECT_FALSE(json::tryParse("[1,").has_value());
    // Whitespace around the document is accepted.
    EXPECT_TRUE(json::tryParse(" [1] ").has_value());
}

// Builds text with the given number of levels, for instance {"k":{"k":1}} for two levels of the
// object opener. With zero levels only the middle is left.
std::string nested(int levels, const char* open, const char* close, const char* middle = "1") {
    std::string text;
    for (int i = 0; i < levels; ++i) text += open;
    text += middle;
    for (int i = 0; i < levels; ++i) text += close;
    return text;
}

// Rows one past the limit are well-formed JSON, so depth alone is the reason for refusing them.
// The unclosed row has no closing brackets at all and must fail just as cleanly. The string row
// guards against counting brackets that are mere text, including one after an escaped quote.
TEST(JsonReader, RefusesNestingPastTheLimitWithoutRecursing) {
    struct DepthCase { const char* name; std::string text; bool accepted; };
    const DepthCase cases[] = {
        {"arrays at the limit", nested(json::kMaxNestingDepth, "[", "]"), true},
        {"arrays one past", nested(json::kMaxNestingDepth + 1, "[", "]"), false},
        {"objects one past", nested(json::kMaxNestingDepth + 1, "{\"k\":", "}"), false},
        {"a million deep", nested(1'000'000, "[", "]"), false},
        {"unclosed million", std::string(1'000'000, '['), false},
        {"brackets inside strings", "[\"" + std::string(1000, '[') + "\\\"[\"]", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json::tryParse(c.text).has_value(), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_NO_THROW(json::parse(c.text)) << c.name;
        } else {
            EXPECT_THROW(json::parse(c.text), JsonError) << c.name;
        }
    }
    // Ties the measured depth to the parser's limit: the deepest accepted text measures exactly
    // kMaxNestingDepth.
    EXPECT_EQ(json::nestingDepth(json::parse(nested(json::kMaxNestingDepth, "[", "]"))), json::kMaxNestingDepth);
    EXPECT_EQ(json::nestingDepth(Json(3)), 0);
}

// Each round makes a one-element array around the current value and puts it back in the caller's
// variable, so the depth grows by the given number of times.
void wrapInArrays(Json& value, int times) {
    for (int i = 0; i < times; ++i) {
        Json outer = Json::array();
        outer.push_back(std::move(value));
        value = std::move(outer);
    }
}

TEST(JsonWriter, RefusesValuesNestedPastTheLimit) {
    Json deep = 1;
    wrapInArrays(deep, json::kMaxNestingDepth);
    // A value exactly at the limit is still written, and its text matches what the text helper
    // builds.
    EXPECT_EQ(json::write(deep), nested(json::kMaxNestingDepth, "[", "]"));
    // Built in code, far past the limit: measured and refused without a deep walk.
    wrapInArrays(deep, 100'000);
    EXPECT_EQ(json::nestingDepth(deep), json::kMaxNestingDepth + 100'000);
    // Both styles refuse the value, so the depth check does not depend on the formatting chosen.
    EXPECT_THROW(json::write(deep), JsonError);
    EXPECT_THROW(json::write(deep, json::Style::pretty), JsonError);
}

TEST(JsonDates, FormatAndParseWholeSecondsInUtc) {
    EXPECT_EQ(json::formatDate(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(json::formatDate(1797146844), "2026-12-13T07:27:24Z");
    EXPECT_EQ(json::parseDate("2026-12-13T07:27:24Z"), 1797146844);
    // A fraction is accepted on input but does not reach the result, which counts whole seconds.
    EXPECT_EQ(json::parseDate("2026-12-13T07:27:24.500Z"), 1797146844);
    // The format is strict: the T separator and the closing Z are required, and the month has to
    // exist.
    for (const char* bad : {"2026-12-13 07:27:24Z", "2026-13-01T00:00:00Z", "2026-12-13T07:27:24", "x"})
        EXPECT_EQ(json::parseDate(bad), std::nullopt) << bad;
}
