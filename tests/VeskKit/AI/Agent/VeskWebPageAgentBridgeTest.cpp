// The host-side text functions of the page agent (compact snapshot text,
// risky clicks) and what the program generators embed.

#include "VeskKit/AI/Agent/VeskWebPageAgentBridge.hpp"

#include <gtest/gtest.h>

namespace {

using Bridge = VeskWebPageAgentBridge;

TEST(CompactSnapshot, Goldens) {
    struct Case {
        std::string json;
        std::string expected;
    };
    // Text that is not a JSON object comes back unchanged. Fields of the wrong type count as
    // missing: one number among the elements drops the whole list, and a removedCount of "3" reads
    // as 0, while 4.0 is accepted as 4. Without nodeCount the total falls back to the number of
    // added elements, 2 in the row with a and b. An unchanged diff ignores any additions it
    // carries.
    const Case cases[] = {
        {"not json", "not json"},
        {R"([{"title":"x"}])", R"([{"title":"x"}])"},
        {R"({})", "PAGE: (untitled) | "},
        {R"({"title":"Inbox","url":"https://m.example/","elements":["@e1 [button] \"Send\"","@e2 [textbox]"],)"
         R"("text":"Hello\nWorld","nodeCount":2})",
         "PAGE: Inbox | https://m.example/\nREFS (2):\n@e1 [button] \"Send\"\n@e2 [textbox]\nCONTENT:\nHello\nWorld"},
        {R"({"title":"T","url":"u","elements":["a",1],"text":5})", "PAGE: T | u"},
        {R"({"isDiff":true,"unchanged":true,"title":"T","url":"u","addedElements":["x"],"addedText":"y"})",
         "PAGE (DIFF \u00b7 UNCHANGED): T | u\nNo changes since previous snapshot."},
        {R"({"isDiff":true,"unchanged":false,"title":"T","url":"u","addedElements":["@e3 [a] \"New\""],)"
         R"("removedCount":2,"addedText":"fresh line","nodeCount":9})",
         "PAGE (DIFF): T | u [total refs: 9, +1/-2]\nNEW REFS (1):\n@e3 [a] \"New\"\nNEW CONTENT:\nfresh line"},
        {R"({"isDiff":true,"title":"","url":"u","addedElements":["a","b"]})",
         "PAGE (DIFF): (untitled) | u [total refs: 2, +2/-0]\nNEW REFS (2):\na\nb"},
        {R"({"isDiff":true,"title":"T","url":"u","removedCount":"3","nodeCount":4.0})",
         "PAGE (DIFF): T | u [total refs: 4, +0/-0]"},
    };
    for (const auto& c : cases) EXPECT_EQ(Bridge::formatCompactSnapshot(c.json), c.expected) << c.json;
}

TEST(RiskyAction, EnglishAndTurkishWords) {
    struct Case {
        const char* target;
        std::optional<std::string_view> label;
        std::optional<std::string_view> text;
        bool risky;
    };
    // One match in target, label or text is enough: the data-testid row is risky through its
    // target although its text is harmless. Words must match whole, so Sender and Deleted items
    // pass. The bare target payment is not risky, but the label Confirm Payment is.
    const Case cases[] = {
        {"@e4", "Send Message", std::nullopt, true},
        {"@e4", "Sender", std::nullopt, false},
        {"@e4", "SATIN AL", std::nullopt, true},
        {"payment", std::nullopt, std::nullopt, false},
        {"@e4", "   ", std::nullopt, false},
        {"", std::nullopt, std::nullopt, false},
        {"button[data-testid=\"send\"]", std::nullopt, "anything", true},
        {"#compose .send-button", std::nullopt, std::nullopt, true},
        {"@e2", std::nullopt, "Delete", true},
        {"@e2", "Deleted items", std::nullopt, false},
        {"button[aria-label=\"Gönder\"]", std::nullopt, std::nullopt, true},
        {"text=pay", std::nullopt, std::nullopt, true},
        {"@e9", "Confirm Payment", std::nullopt, true},
        {"@e9", "Onayla ve Öde", std::nullopt, true},
        {"@e9", "Replying", std::nullopt, false},
        // Dotted capitals lower-case with a combining dot that would hide the word.
        {"@e7", "SİL", std::nullopt, true},
        {"@e7", "SİPARİŞ", std::nullopt, true},
        {"@e7", "ŞİKAYET", std::nullopt, true},
        {"@e7", "KALDIR", std::nullopt, true},
        {"@e7", "Silence", std::nullopt, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bridge::isRiskyAction(c.target, c.label, c.text), c.risky)
            << c.target << " / " << c.label.value_or("-") << " / " << c.text.value_or("-");
}

TEST(RiskyAction, WordsEndAtPunctuationAndAnySpace) {
    struct Case {
        const char* label;
        bool risky;
    };
    // Both ends of a word matter: Sender: fails at the end and Resend at the start. The spaces
    // U+00A0 and U+2002 separate words like a plain space, also inside two-word phrases such as
    // Satın al. Note that name=sendMessage is risky although a letter follows send.
    const Case cases[] = {
        {"Send!", true},
        {"Delete?", true},
        {"Buy!", true},
        {"Pay:", true},
        {"Öde.", true},
        {"Gönder!", true},
        {"Sil!", true},
        {"(Send)", true},
        {"[Pay]", true},
        {"Send\u00a0message", true},
        {"Satın\u00a0al", true},
        {"Confirm\u2002payment", true},
        {"Reply,", true},
        {"«Sipariş»", true},
        {"Send\u2026", true},
        {"name=sendMessage", true},
        // Still inside a longer word.
        {"Sender:", false},
        {"Payment.", false},
        {"Silence!", false},
        {"Ordered", false},
        {"Ödeme", false},
        {"Resend", false},
        {"sending…", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Bridge::isRiskyAction("@e4", c.label, std::nullopt), c.risky) << c.label;
}

TEST(PageScripts, ClampedAndEmbeddedInputs) {
    // Looks for the whole declaration as generated, so the spelling of these constants in the
    // scripts is part of what the test fixes.
    const auto has = [](const std::string& script, const std::string& line) {
        return script.find(line) != std::string::npos;
    };
    struct Case {
        std::string script;
        std::vector<std::string> lines;
    };
    // Out-of-range numbers are pulled to the nearest bound, not refused: nodes to 10 to 200,
    // snapshot text to 400 to 16000, extracted text to 500 to 20000 and scroll pixels to 80 to
    // 3000. So 5 nodes become 10 and 500 become 200. The direction is lower-cased. Without a badge
    // argument a click embeds an empty one and a fill embeds Draft.
    const Case cases[] = {
        {Bridge::snapshotScript(5, 0, "forms", true),
         {"const MAX_NODES = 10;", "const MAX_TEXT = 400;", "const MODE = \"forms\";", "const DIFF = true;"}},
        {Bridge::snapshotScript(500, 99999, "x", false),
         {"const MAX_NODES = 200;", "const MAX_TEXT = 16000;", "const DIFF = false;"}},
        {Bridge::extractTextScript(0), {"const MAX = 500;"}},
        {Bridge::extractTextScript(1 << 30), {"const MAX = 20000;"}},
        {Bridge::scrollScript("UP", 10000), {"const DIR = \"up\";", "const PX = 3000;"}},
        {Bridge::scrollScript("down", 1), {"const PX = 80;"}},
        {Bridge::clickScript("@e1"), {"const TARGET = \"@e1\";", "const BADGE = \"\";"}},
        {Bridge::fillScript("", "hi"), {"const VALUE = \"hi\";", "const BADGE = \"Draft\";"}},
        {Bridge::fillScript("", "hi", "Reply"), {"const BADGE = \"Reply\";"}},
        {Bridge::pressKeyScript("Enter"), {"const KEY = \"Enter\";"}},
    };
    for (const auto& c : cases)
        for (const auto& line : c.lines) EXPECT_TRUE(has(c.script, line)) << line;
}

TEST(PageScripts, JSONStringLiterals) {
    EXPECT_EQ(Bridge::jsonStringLiteral(""), "\"\"");
    EXPECT_EQ(Bridge::jsonStringLiteral("a\"b\\c\nd/e\x01"), R"("a\"b\\c\nd\/e\u0001")");
    // Escaping the slash keeps a closing script tag in the data from ending a script element that
    // holds the literal. Letters outside ASCII stay as they are.
    EXPECT_EQ(Bridge::jsonStringLiteral("çğ</script>"), "\"çğ<\\/script>\"");
}

} // namespace
