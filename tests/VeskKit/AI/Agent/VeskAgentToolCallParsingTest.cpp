// Native and fallback tool-call parsing and the call summaries of step records.

#include <gtest/gtest.h>

#include "VeskKit/AI/Agent/VeskAgentChatEngine.hpp"

namespace {

using platform::JSON;
using Engine = VeskAgentChatEngine;
using V = AnySendableValue;

// Generated ids are random, so tests can check only their shape: 36 characters that parse as a
// UUID and equal their own upper-cased form. One lower-case hex digit fails the last comparison.
bool isGeneratedId(const std::string& id) {
    return id.size() == 36 && vesk::agent::parseUUID(id) && id == QString::fromStdString(id).toUpper().toStdString();
}

TEST(AgentNativeToolCalls, ReadsBothArgumentFormsAndKeepsRawWhole) {
    // Seven elements, of which five should become calls. c3 has no name and c7 has no function
    // object, so both are dropped, while c4 has an empty name and is kept. The second element has
    // no id and the sixth has the number 7 as its id.
    const JSON message = platform::json::parse(R"({"tool_calls":[
        {"id":"c1","type":"function","function":{"name":"open","arguments":"{\"url\":\"a\",\"n\":2}"}},
        {"function":{"name":"scroll","arguments":{"dir":"up","fast":true}}},
        {"id":"c3","function":{"arguments":"{}"}},
        {"id":"c4","function":{"name":"","arguments":"[1,2]"}},
        {"id":"c5","function":{"name":"x","arguments":"not json"}},
        {"id":7,"function":{"name":"y"}},
        {"id":"c7"}
    ]})");
    const auto parsed = Engine::parseNativeToolCalls(message);
    // Fatal on a wrong count, because the checks below index up to calls[4].
    ASSERT_EQ(parsed.calls.size(), 5u);
    // The arguments arrive here as a string holding JSON, which is parsed into an object. The
    // scroll element gives them as an object directly, and both forms must end up alike.
    EXPECT_EQ(parsed.calls[0], (VeskAgentToolCall{"c1", "open", {{"url", V::string("a")}, {"n", V::number(2)}}}));
    EXPECT_EQ(parsed.calls[1].name, "scroll");
    EXPECT_EQ(parsed.calls[1].arguments, (AnySendableObject{{"dir", V::string("up")}, {"fast", V::boolean(true)}}));
    EXPECT_TRUE(isGeneratedId(parsed.calls[1].id)) << parsed.calls[1].id;
    // Arguments that parse but are not an object, as [1,2] here, and arguments that do not parse,
    // as in c5, both become an empty object. The call itself survives.
    EXPECT_EQ(parsed.calls[2], (VeskAgentToolCall{"c4", "", {}}));
    EXPECT_EQ(parsed.calls[3], (VeskAgentToolCall{"c5", "x", {}}));
    // An id that is not a string counts as missing, so 7 is replaced and not turned into "7".
    EXPECT_TRUE(isGeneratedId(parsed.calls[4].id));

    // raw keeps all seven elements unchanged, including the two that gave no call.
    EXPECT_EQ(JSON(parsed.raw), message["tool_calls"]);
    // The echo holds only the elements that became calls, each with its call's id.
    ASSERT_EQ(parsed.echo.size(), 5u);
    // echo and calls run in parallel by index. For elements 1 and 4 this also proves that the
    // generated id was written into the echoed element, which had none or a number before.
    for (std::size_t i = 0; i < parsed.echo.size(); ++i) EXPECT_EQ(parsed.echo[i]["id"], parsed.calls[i].id) << i;
    EXPECT_EQ(parsed.echo[1]["function"], message["tool_calls"][1]["function"]);

    // A second parse of the same message makes new ids, so a caller must keep one parse result if
    // ids have to match later.
    EXPECT_NE(Engine::parseNativeToolCalls(message).calls[1].id, parsed.calls[1].id);
}

TEST(AgentNativeToolCalls, NoCallsWithoutAnArrayOfObjects) {
    // One element that is not an object, the 1 in the third text, voids the whole array even
    // though its neighbour is a good call. A bare object under tool_calls is not read as an array
    // of one, and a message that is itself an array yields nothing.
    for (const char* text : {R"({})", R"({"tool_calls":null})", R"({"tool_calls":[{"function":{"name":"a"}},1]})",
                             R"({"tool_calls":{"function":{"name":"a"}}})", R"([1])"}) {
        const auto parsed = Engine::parseNativeToolCalls(platform::json::parse(text));
        EXPECT_TRUE(parsed.calls.empty()) << text;
        EXPECT_TRUE(parsed.raw.empty()) << text;
        EXPECT_TRUE(parsed.echo.empty()) << text;
    }
}

TEST(AgentFallbackToolCall, RecognisesOnlyTheDocumentedForms) {
    // An absent name means that no call may be recognised; arguments is then not looked at.
    struct Case {
        std::string text;
        std::optional<std::string> name;
        AnySendableObject arguments;
    };
    // A call is either the whole trimmed text or the first closed json fence. A closed fence wins
    // even inside a string: the note row is a valid object with a tool, yet the fence content "not
    // json" is what gets parsed, so there is no call. In the later row the fence never closes, so
    // the whole text is used. The tool name is trimmed, and arguments that are not an object
    // become empty.
    const Case cases[] = {
        {R"(  {"tool":"open","arguments":{"url":"x","n":1}}  )",
         "open",
         {{"url", V::string("x")}, {"n", V::number(1)}}},
        {"Sure.\n```json\n{\"tool\":\" scroll \",\"arguments\":[1]}\n```\nthen more", "scroll", {}},
        {"```json {\"tool\":\"a\"} ``` and ```json {\"tool\":\"b\"} ```", "a", {}},
        {R"({'tool': 'open', 'arguments': {}})", std::nullopt, {}},
        {"```JSON\n{\"tool\":\"open\"}\n```", std::nullopt, {}},
        {"I will call {\"tool\":\"open\"}", std::nullopt, {}},
        {"{\"tool\":\"open\"} now", std::nullopt, {}},
        {"{\"note\":\"```json not json ```\",\"tool\":\"open\"}", std::nullopt, {}},
        {"```json\n{\"tool\":\"open\"}", std::nullopt, {}},
        {R"({"tool":"open","arguments":{"note":"```json"}})", "open", {{"note", V::string("```json")}}},
        {R"({"tool":5})", std::nullopt, {}},
        {R"({"tool":"   "})", std::nullopt, {}},
        {R"(["tool"])", std::nullopt, {}},
        {R"({"Tool":"open"})", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        const auto call = Engine::parseFallbackJSONToolCall(c.text);
        // Passing this means that call and name are both present or both absent, so the name
        // dereferenced after the continue exists.
        ASSERT_EQ(call.has_value(), c.name.has_value()) << c.text;
        if (!call) continue;
        EXPECT_EQ(call->name, *c.name) << c.text;
        EXPECT_EQ(call->arguments, c.arguments) << c.text;
        EXPECT_TRUE(isGeneratedId(call->id)) << c.text;
    }
}

TEST(AgentCallSummary, OrdersMasksAndCuts) {
    const std::string bullets = "\u2022\u2022\u2022\u2022";
    const std::string ellipsis = "\u2026";
    // Exactly 36 characters, 26 letters and 10 digits, which is the longest value shown uncut. One
    // more character brings the ellipsis.
    const std::string thirtySix = "abcdefghijklmnopqrstuvwxyz0123456789";
    // One user-perceived character made of two scalars.
    const std::string accented = "e\xcc\x81";
    // 37 accented characters are 74 scalars and 111 bytes. Cutting them to 36 whole characters
    // shows that the limit counts what a reader sees, and that an accent is not torn from its
    // letter.
    std::string longAccented;
    for (int i = 0; i < 37; ++i) longAccented += accented;
    // At the limit by characters but three times over it in bytes, so this must come through
    // uncut.
    std::string shortAccented;
    for (int i = 0; i < 36; ++i) shortAccented += accented;

    struct Case {
        AnySendableObject arguments;
        std::string expected;
    };
    // Keys are sorted and the first two are shown: url, limit and apiToken give apiToken and
    // limit, and url falls away. Arrays and objects, even empty ones, shrink to an ellipsis, and a
    // call without arguments has no parentheses.
    const Case cases[] = {
        {{}, "fetch"},
        {{{"url", V::string("x")}}, "fetch(url=x)"},
        {{{"url", V::string("u")}, {"limit", V::number(5)}, {"apiToken", V::string("t")}},
         "fetch(apiToken=" + bullets + ", limit=5)"},
        {{{"e", V::null()}, {"d", V::null()}, {"c", V::null()}, {"b", V::boolean(false)}, {"a", V::array({})}},
         "fetch(a=" + ellipsis + ", b=false)"},
        {{{"b", V::object({})}, {"a", V::number(2.5)}}, "fetch(a=2.5, b=" + ellipsis + ")"},
        {{{"v", V::string(thirtySix)}}, "fetch(v=" + thirtySix + ")"},
        {{{"v", V::string(thirtySix + "!")}}, "fetch(v=" + thirtySix + ellipsis + ")"},
        {{{"v", V::string(shortAccented)}}, "fetch(v=" + shortAccented + ")"},
        {{{"v", V::string(longAccented)}}, "fetch(v=" + shortAccented + ellipsis + ")"},
        // Upper case sorts before lower case.
        {{{"b", V::number(1)}, {"Z", V::number(2)}, {"a", V::number(3)}}, "fetch(Z=2, a=3)"},
        // U+FF21 sorts after U+1F600 in UTF-16 (a surrogate pair) but before it by scalar.
        {{{"\xf0\x9f\x98\x80", V::number(1)}, {"\xef\xbc\xa1", V::number(2)}},
         "fetch(\xef\xbc\xa1=2, \xf0\x9f\x98\x80=1)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Engine::summarizeCall({"id", "fetch", c.arguments}), c.expected) << c.expected;

    // Case is ignored. Some words mask wherever they occur, as in passwordHint, but key and PIN do
    // not mask the longer keyword, monkey and pinned.
    const std::pair<const char*, bool> keys[] = {
        {"passwordHint", true}, {"Refresh_Token", true}, {"SECRET", true},      {"db_passwd", true},
        {"apikey", true},       {"x-api-key", true},     {"API_KEY", true},     {"Authorization", true},
        {"credentials", true},  {"sessionCookie", true}, {"privateNote", true}, {"key", true},
        {"PIN", true},          {"cvv", true},           {"cvc", true},         {"otp", true},
        {"keyword", false},     {"pinned", false},       {"url", false},        {"monkey", false},
    };
    for (const auto& [key, masked] : keys) {
        const std::string summary = Engine::summarizeCall({"id", "f", {{key, V::string("value")}}});
        // The mask is four bullets although the value has five characters, so it does not give
        // away the length. The leading std::string is needed because two character pointers cannot
        // be added.
        EXPECT_EQ(summary, std::string("f(") + key + "=" + (masked ? bullets : "value") + ")") << key;
    }
}

} // namespace
