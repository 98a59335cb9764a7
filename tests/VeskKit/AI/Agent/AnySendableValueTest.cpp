// Agent values: the generic-tree bridge, the accessors, the wrapped JSON
// form, the keyed records and the tool definitions' wire shape.

#include "VeskKit/AI/Agent/AnySendableValue.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "VeskKit/AI/Agent/VeskAgentChatMessage.hpp"
#include "VeskKit/AI/Agent/VeskAgentToolDefinition.hpp"

namespace {

using platform::JSON;
using V = AnySendableValue;
using Kind = AnySendableValue::Kind;
using Role = VeskAgentChatMessage::Role;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(AnySendableValue, ReadsTheGenericTreeKeepingBooleansApartFromNumbers) {
    const V value = V::fromFoundation(platform::json::parse(
        R"({"b":true,"i":2,"big":18446744073709551615,"f":2.5,"s":"x","n":null,"a":[false,1,[{}]],"o":{"k":"v"}})"));
    const V expected = V::object({
        {"b", V::boolean(true)},
        {"i", V::number(2.0)},
        {"big", V::number(18446744073709551615.0)},
        {"f", V::number(2.5)},
        {"s", V::string("x")},
        {"n", V::null()},
        {"a", V::array({V::boolean(false), V::number(1), V::array({V::object({})})})},
        {"o", V::object({{"k", V::string("v")}})},
    });
    EXPECT_EQ(value, expected);
    EXPECT_EQ(V::fromFoundation(JSON::binary({1, 2})), V::null());

    // Numbers always leave as floating-point values.
    const JSON tree = expected.toFoundation();
    EXPECT_TRUE(tree["i"].is_number_float());
    EXPECT_TRUE(tree["b"].is_boolean());
    EXPECT_TRUE(tree["n"].is_null());
    EXPECT_EQ(V::fromFoundation(tree), expected);
}

TEST(AnySendableValue, EqualityFollowsCaseAndPayload) {
    EXPECT_NE(V::number(1), V::boolean(true));
    EXPECT_NE(V::string("1"), V::number(1));
    EXPECT_NE(V::number(kNaN), V::number(kNaN));
    EXPECT_NE(V::array({V::number(1), V::number(2)}), V::array({V::number(2), V::number(1)}));
    EXPECT_NE(V::object({{"a", V::null()}}), V::object({{"b", V::null()}}));
    EXPECT_EQ(V::object({{"a", V::null()}, {"b", V::number(1)}}), V::object({{"b", V::number(1)}, {"a", V::null()}}));
}

TEST(AnySendableValue, Accessors) {
    struct Case {
        V value;
        std::optional<std::string> string;
        std::optional<bool> boolean;
        std::optional<std::int64_t> integer;
    };
    const Case cases[] = {
        {V::string("YES"), "YES", true, std::nullopt},
        {V::string("True"), "True", true, std::nullopt},
        {V::string("1"), "1", true, 1},
        {V::string("no"), "no", false, std::nullopt},
        {V::string("+7"), "+7", false, 7},
        {V::string("-42"), "-42", false, -42},
        {V::string(" 7"), " 7", false, std::nullopt},
        {V::string("7.0"), "7.0", false, std::nullopt},
        {V::string(""), "", false, std::nullopt},
        {V::string("+"), "+", false, std::nullopt},
        {V::string("+-7"), "+-7", false, std::nullopt},
        {V::string("9223372036854775807"), "9223372036854775807", false, INT64_MAX},
        {V::string("9223372036854775808"), "9223372036854775808", false, std::nullopt},
        {V::number(3.0), "3", std::nullopt, 3},
        {V::number(-42.0), "-42", std::nullopt, -42},
        {V::number(2.5), "2.5", std::nullopt, 2},
        {V::number(0.1), "0.1", std::nullopt, 0},
        {V::number(1.9), "1.9", std::nullopt, 1},
        {V::number(-1.9), "-1.9", std::nullopt, -1},
        {V::number(1), "1", std::nullopt, 1},
        {V::number(-9223372036854775808.0), "-9223372036854775808", std::nullopt, INT64_MIN},
        // Outside the int64 range and non-finite: no integer view, no undefined behaviour.
        {V::number(9223372036854775808.0), "9223372036854775808", std::nullopt, std::nullopt},
        {V::number(1e300), "1e+300", std::nullopt, std::nullopt},
        {V::number(kInf), "inf", std::nullopt, std::nullopt},
        {V::number(kNaN), "nan", std::nullopt, std::nullopt},
        {V::boolean(false), "false", false, std::nullopt},
        {V::boolean(true), "true", true, std::nullopt},
        {V::array({}), std::nullopt, std::nullopt, std::nullopt},
        {V::object({}), std::nullopt, std::nullopt, std::nullopt},
        {V::null(), std::nullopt, std::nullopt, std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const std::string row = "row " + std::to_string(i);
        EXPECT_EQ(c.value.stringValue(), c.string) << row;
        EXPECT_EQ(c.value.boolValue(), c.boolean) << row;
        EXPECT_EQ(c.value.intValue(), c.integer) << row;
    }
}

TEST(AnySendableValue, WrappedJSONForm) {
    EXPECT_EQ(platform::json::write(JSON(V::null())), R"({"null":{}})");
    EXPECT_EQ(platform::json::write(JSON(V::array({V::string("a/b"), V::number(2.5), V::boolean(true)}))),
              R"({"array":{"_0":[{"string":{"_0":"a\/b"}},{"number":{"_0":2.5}},{"bool":{"_0":true}}]}})");
    EXPECT_EQ(platform::json::write(JSON(V::object({{"k", V::null()}}))), R"({"object":{"_0":{"k":{"null":{}}}}})");

    const V samples[] = {
        V::string("ç\n\"x\""),
        V::number(-0.5),
        V::number(1e-7),
        V::boolean(false),
        V::null(),
        V::array({V::array({}), V::object({{"deep", V::array({V::number(3)})}})}),
    };
    for (const auto& sample : samples) {
        const std::string text = platform::json::write(JSON(sample));
        EXPECT_EQ(platform::json::parse(text).get<V>(), sample) << text;
    }
    // Unknown members are ignored, on both levels.
    EXPECT_EQ(platform::json::parse(R"({"x":1,"string":{"_0":"s","_1":2}})").get<V>(), V::string("s"));
    EXPECT_EQ(platform::json::parse(R"({"null":{"_0":5}})").get<V>(), V::null());
    EXPECT_EQ(platform::json::parse(R"({"number":{"_0":2}})").get<V>(), V::number(2));
}

TEST(AnySendableValue, WrappedFormErrors) {
    struct Case {
        const char* json;
        const char* message; // empty: any decoding error
    };
    const Case cases[] = {
        {R"({"string":{"_0":"a"},"number":{"_0":1}})", "Invalid number of keys found, expected one."},
        {R"({"other":{"_0":"a"}})", "Invalid number of keys found, expected one."},
        {R"({})", "Invalid number of keys found, expected one."},
        {R"([])", ""},
        {R"({"string":"a"})", ""},
        {R"({"string":{}})", ""},
        {R"({"string":{"_0":1}})", ""},
        {R"({"number":{"_0":"1"}})", ""},
        {R"({"bool":{"_0":1}})", ""},
        {R"({"array":{"_0":{}}})", ""},
        {R"({"array":{"_0":[1]}})", ""},
        {R"({"object":{"_0":{"k":"v"}}})", ""},
    };
    for (const auto& c : cases) {
        try {
            platform::json::parse(c.json).get<V>();
            ADD_FAILURE() << "decoded: " << c.json;
        } catch (const platform::JSONError& error) {
            if (*c.message) {
                EXPECT_STREQ(error.what(), c.message) << c.json;
            }
        }
    }
}

VeskAgentChatMessage sampleMessage() {
    const auto step = VeskAgentStepRecord(QUuid("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}"), "fetch", "fetch(url=x)",
                                          true, VeskAgentDate(VeskAgentClock::duration(786297600.25)));
    return VeskAgentChatMessage(QUuid("{0f8fad5b-d9cb-469f-a165-70867728950e}"), Role::assistant, "hi/there", {step},
                                false, VeskAgentDate(VeskAgentClock::duration(786297601.5)));
}

TEST(VeskAgentRecords, GoldenJSON) {
    EXPECT_EQ(platform::json::write(JSON(sampleMessage())),
              R"J({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","isError":false,"role":"assistant",)J"
              R"J("steps":[{"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","ok":true,"summary":"fetch(url=x)",)J"
              R"J("timestamp":786297600.25,"toolName":"fetch"}],"text":"hi\/there","timestamp":786297601.5})J");
}

TEST(VeskAgentRecords, RoundTripsAndStrictDecoding) {
    const VeskAgentChatMessage message = sampleMessage();
    EXPECT_EQ(JSON(message).get<VeskAgentChatMessage>(), message);
    // A time taken now survives its JSON number.
    const VeskAgentChatMessage now(QUuid::createUuid(), Role::user, "", {}, true, VeskAgentClock::now());
    EXPECT_EQ(platform::json::parse(platform::json::write(JSON(now))).get<VeskAgentChatMessage>(), now);

    // 2026-12-13 lies about 850 million seconds after the reference date.
    const double seconds = VeskAgentClock::now().time_since_epoch().count();
    EXPECT_GT(seconds, 7.5e8);
    EXPECT_LT(seconds, 1.5e9);

    const JSON good = JSON(message);
    const auto mutated = [&](auto change) {
        JSON copy = good;
        change(copy);
        return copy;
    };
    const JSON bad[] = {
        mutated([](JSON& j) { j.erase("isError"); }),
        mutated([](JSON& j) { j.erase("steps"); }),
        mutated([](JSON& j) { j["role"] = "system"; }),
        mutated([](JSON& j) { j["id"] = "{0F8FAD5B-D9CB-469F-A165-70867728950E}"; }),
        mutated([](JSON& j) { j["id"] = "0F8FAD5B-D9CB-469F-A165-70867728950"; }),
        mutated([](JSON& j) { j["timestamp"] = "2026-12-13T00:00:00Z"; }),
        mutated([](JSON& j) { j["steps"][0].erase("ok"); }),
        mutated([](JSON& j) { j["text"] = nullptr; }),
    };
    for (const auto& json : bad)
        EXPECT_THROW(json.get<VeskAgentChatMessage>(), platform::JSONError) << platform::json::write(json);

    JSON extra = good;
    extra["unknown"] = 1;
    extra["id"] = "0f8fad5b-d9cb-469f-a165-70867728950e";
    EXPECT_EQ(extra.get<VeskAgentChatMessage>(), message);
}

TEST(VeskAgentRecords, EditingAMessageKeepsItsIdentity) {
    VeskAgentChatMessage message = sampleMessage();
    const auto id = message.id();
    const auto timestamp = message.timestamp();
    message.text = "changed";
    message.steps.clear();
    message.isError = true;
    EXPECT_EQ(message.id(), id);
    EXPECT_EQ(message.timestamp(), timestamp);
    EXPECT_NE(message, sampleMessage());
}

TEST(VeskAgentToolDefinition, FunctionCallingShape) {
    const VeskAgentToolDefinition empty("noop", "", {});
    EXPECT_EQ(platform::json::write(empty.toOpenAIDictionary()),
              R"({"function":{"description":"","name":"noop","parameters":{}},"type":"function"})");

    const VeskAgentToolDefinition nested(
        "open", "Opens a page",
        {{"type", V::string("object")},
         {"properties", V::object({{"url", V::object({{"type", V::string("string")}, {"default", V::null()}})},
                                   {"n", V::object({{"enum", V::array({V::number(3), V::number(2.5)})}})}})},
         {"required", V::array({V::string("url")})}});
    const JSON wire = platform::json::parse(platform::json::write(nested.toOpenAIDictionary()));
    EXPECT_EQ(wire["function"]["parameters"],
              platform::json::parse(R"({"type":"object","required":["url"],)"
                                    R"("properties":{"url":{"type":"string","default":null},"n":{"enum":[3,2.5]}}})"));
    EXPECT_TRUE(wire["function"]["parameters"]["properties"]["url"].contains("default"));
    EXPECT_EQ(wire.size(), 2u);
    EXPECT_EQ(wire["function"].size(), 3u);
}

} // namespace
