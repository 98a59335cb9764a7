// The generated page programs, run for real in headless Chromium, in an
// isolated world, on small pages made here.

#include "VeskKit/AI/Agent/VeskWebPageAgentBridge.hpp"

#include <memory>

#include "Platform/Text.hpp"

#include <gtest/gtest.h>

#include "HeadlessChromium.hpp"

namespace {

using platform::JSON;
using Bridge = VeskWebPageAgentBridge;
using Lines = std::vector<std::string>;

// One browser serves the whole suite, so its state outlives a single test. Each test therefore
// loads its own page before it runs any program.
class PagePrograms : public ::testing::Test {
protected:
    // Without an installed browser the pointer stays null, and SetUp turns that into a skip of
    // each test.
    static void SetUpTestSuite() {
        if (const auto binary = testsupport::HeadlessChromium::executable())
            browser_ = std::make_unique<testsupport::HeadlessChromium>(*binary);
    }
    // Ends the browser when the suite is done and does not leave it to the destruction of static
    // objects.
    static void TearDownTestSuite() { browser_.reset(); }
    // A skip raised in SetUp keeps the test body from running, so page() is not reached with a
    // null browser.
    void SetUp() override {
        if (!browser_)
            GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh adds it); page programs not run";
    }
    testsupport::HeadlessChromium& page() { return *browser_; }
    // Each run, with diff or without, becomes the baseline for the next diff. The order and number
    // of calls to this helper are therefore part of a test, even where the result is thrown away.
    JSON snapshot(bool diff, int maxText = 4000, std::string_view mode = "all") {
        return page().runJSON(Bridge::snapshotScript(80, maxText, mode, diff));
    }

    static std::unique_ptr<testsupport::HeadlessChromium> browser_;
};
std::unique_ptr<testsupport::HeadlessChromium> PagePrograms::browser_;

// The expectations below depend on these details: the run of spaces in the paragraph, the password
// value, the disabled button and the button inside a hidden block.
const char* kShop = R"(<!doctype html><title>Shop</title>
<main id="m"><h1>Welcome</h1><p>First   paragraph</p>
<button id="cart" onclick="window.cartClicks = (window.cartClicks || 0) + 1">Add to cart</button>
<a href="#details">Details</a>
<input id="q" placeholder="Search">
<input type="password" value="secret">
<button disabled>Gone</button>
<div style="display:none"><button>Hidden</button></div>
<textarea aria-label="Notes">hello</textarea>
</main>)";

TEST_F(PagePrograms, SnapshotReferencesAndDifferences) {
    page().load(kShop);
    const JSON full = snapshot(false);
    EXPECT_EQ(full["ok"], true);
    EXPECT_EQ(full["isDiff"], false);
    EXPECT_EQ(full["title"], "Shop");
    EXPECT_EQ(full["url"], page().url());
    // References follow document order. The hidden button is left out, the disabled one is listed
    // and marked. Labels come from the text, the placeholder or aria-label, and the password shows
    // four bullets whatever its length.
    EXPECT_EQ(full["elements"], JSON(Lines{
                                    "@e1 [button] \"Add to cart\"",
                                    "@e2 [a] \"Details\"",
                                    "@e3 [input] \"Search\"",
                                    "@e4 [input:password] val=\"\u2022\u2022\u2022\u2022\"",
                                    "@e5 [button] \"Gone\" (disabled)",
                                    "@e6 [textarea] \"Notes\" val=\"hello\"",
                                }));
    EXPECT_EQ(full["nodeCount"], 6);
    // rfind with position 0 returns 0 only if the text starts with this string. The three spaces
    // in the paragraph must have become one, and each block must stand on its own line.
    EXPECT_EQ(full["text"].get<std::string>().rfind("Welcome\nFirst paragraph\nAdd to cart", 0), 0u);

    // References act on what the snapshot listed; "@1" reads as "@e1".
    EXPECT_EQ(page().runJSON(Bridge::clickScript("@1")), JSON::parse(R"({"ok":true,"clicked":"Add to cart"})"));
    // The click program runs in the isolated world, while the counter belongs to the page's own
    // world. Reading 1 here shows that the page's handler ran, and ran once.
    EXPECT_EQ(page().evaluateInPage("window.cartClicks"), 1);
    EXPECT_EQ(page().runJSON(Bridge::inspectTargetScript("@e6")),
              JSON::parse(R"({"ok":true,"found":true,"tag":"textarea","label":"Notes"})"));

    // Nothing changed.
    JSON diff = snapshot(true);
    // The click changed only a script variable. Any highlight ring it left on the page must stay
    // out of the comparison, or this diff would report it.
    EXPECT_EQ(diff["isDiff"], true);
    EXPECT_EQ(diff["unchanged"], true);

    // An element appended at the end is the only addition.
    page().evaluateInPage(
        "document.getElementById('m').insertAdjacentHTML('beforeend', '<p><button>Later</button></p>')");
    diff = snapshot(true);
    EXPECT_EQ(diff["unchanged"], false);
    // Adding at the end leaves @e1 to @e6 as they were, so a single line is new.
    EXPECT_EQ(diff["addedElements"], JSON(Lines{"@e7 [button] \"Later\""}));
    EXPECT_EQ(diff["removedCount"], 0);
    EXPECT_EQ(diff["addedText"], "Later");
    EXPECT_EQ(diff["nodeCount"], 7);

    // References are positional: one in front renumbers every line.
    page().evaluateInPage(
        "document.getElementById('m').insertAdjacentHTML('afterbegin', '<p><button>First</button></p>')");
    diff = snapshot(true);
    // The number is part of the compared line: Add to cart moves from @e1 to @e2 and counts as
    // both removed and added. Seven old lines go and eight new ones come, although only one button
    // was inserted.
    EXPECT_EQ(diff["addedElements"].size(), 8u);
    EXPECT_EQ(diff["removedCount"], 7);
    // The old reference now names another element; a removed one is gone.
    EXPECT_EQ(page().runJSON(Bridge::inspectTargetScript("@e1"))["label"], "First");
    // Details is @e3 since the insertion in front. It is removed without a new snapshot, so the
    // reference still exists but its element has left the document, and the click must report that
    // it found nothing.
    page().evaluateInPage("document.querySelector('a').remove()");
    EXPECT_EQ(page().runJSON(Bridge::clickScript("@e3")),
              JSON::parse(R"({"ok":false,"error":"Target not found: @e3"})"));
    // A number that was not handed out gives the same error as a removed element.
    EXPECT_EQ(page().runJSON(Bridge::clickScript("@e99"))["error"], "Target not found: @e99");

    // A changed title alone is a change.
    snapshot(true);
    // The snapshot just above took in the removed link as the new baseline, so the title is the
    // only difference left for the next diff.
    page().evaluateInPage("document.title = 'Shop 2'");
    diff = snapshot(true);
    EXPECT_EQ(diff["unchanged"], false);
    EXPECT_TRUE(diff["addedElements"].empty());
    // This is one more diff run, with nothing changed since the last, so it reads as unchanged
    // while already carrying the new title. run passes on the program's text for the formatter,
    // where runJSON would parse it.
    const std::string compact =
        Bridge::formatCompactSnapshot(page().run(Bridge::snapshotScript(80, 4000, "all", true)));
    EXPECT_EQ(compact,
              "PAGE (DIFF \u00b7 UNCHANGED): Shop 2 | " + page().url() + "\nNo changes since previous snapshot.");

    // Without DIFF the snapshot is whole again, and still becomes the previous one.
    EXPECT_EQ(snapshot(false)["isDiff"], false);
    EXPECT_EQ(snapshot(true)["unchanged"], true);
}

TEST_F(PagePrograms, SnapshotTextLimitsAndModes) {
    std::string html = "<title>Long</title><main>";
    // Sixty lines of about 26 characters come to roughly 1600, well past the smallest text limit
    // of 400.
    for (int i = 0; i < 60; ++i) html += "<p>Line number " + std::to_string(i) + " of the page</p>";
    html += "<a href='#'>Link</a><button>Button</button><input value='v'></main>";
    page().load(html);

    // A limit of 0 is raised to 400, which is the length expected below.
    const JSON full = snapshot(false, 0);
    const std::string text = full["text"];
    EXPECT_EQ(text.rfind("Line number 0 of the page\nLine number 1", 0), 0u);
    const std::string marker = "\n\u2026[truncated]";
    // Guards the subtraction in the next lines: with a shorter text the unsigned result would wrap
    // and substr would throw.
    ASSERT_GT(text.size(), marker.size());
    EXPECT_EQ(text.substr(text.size() - marker.size()), marker);
    // The marker comes on top of the limit and is not counted in it. The page text is ASCII, so
    // bytes equal characters.
    EXPECT_EQ(text.size() - marker.size(), 400u);

    // The mode filters before numbering, so the link, the button and the input are each @e1 in
    // their own mode.
    EXPECT_EQ(snapshot(false, 400, "links")["elements"], JSON(Lines{"@e1 [a] \"Link\""}));
    EXPECT_EQ(snapshot(false, 400, "buttons")["elements"], JSON(Lines{"@e1 [button] \"Button\""}));
    EXPECT_EQ(snapshot(false, 400, "forms")["elements"], JSON(Lines{"@e1 [input] val=\"v\""}));

    // New text beyond the limit keeps its end.
    std::string more;
    // These paragraphs come to more than 700 characters and lie far behind the first 400 of the
    // page text. A diff that compared only the cut text would miss them.
    for (int i = 0; i < 40; ++i) more += "<p>Added paragraph " + std::to_string(i) + "</p>";
    // The literal quotes the markup so that it can stand as a string argument inside the script.
    page().evaluateInPage("document.querySelector('main').insertAdjacentHTML('beforeend', " +
                          Bridge::jsonStringLiteral(more) + ")");
    const std::string added = snapshot(true, 400, "forms")["addedText"];
    // Exactly the limit, so no truncation marker is added here, unlike in the full text.
    EXPECT_EQ(added.size(), 400u);
    EXPECT_EQ(added.substr(added.size() - 18), "Added paragraph 39");

    const JSON extracted = page().runJSON(Bridge::extractTextScript(500));
    EXPECT_EQ(extracted["title"], "Long");
    EXPECT_EQ(extracted["text"].get<std::string>().size(), 500u);
    // Extraction also keeps the end of the text when it cuts: the last paragraph has 18 characters
    // and fills positions 482 to 499.
    EXPECT_EQ(extracted["text"].get<std::string>().substr(482), "Added paragraph 39");
}

TEST_F(PagePrograms, ShadowRootsAndTextLookup) {
    // The div before the button also starts with Delete all, so lookup by text has to choose
    // between them. The second shadow root sits inside the first, which tests that the walk goes
    // down more than one level.
    page().load(R"(<title>Shadow</title>
<div id="host"></div>
<div>Delete all files forever</div><button onclick="window.which='button'">Delete all</button>
<div id="card">Account <span>Settings</span> page</div>
<script>
  const outer = document.getElementById('host').attachShadow({mode: 'open'});
  outer.innerHTML = '<button onclick="window.shadowClicks = 1">Shadow action</button><p id="inner"></p>';
  const inner = outer.getElementById('inner').attachShadow({mode: 'open'});
  inner.innerHTML = '<a href="#deep">Deep link</a>';
</script>)");
    const JSON elements = snapshot(false, 400, "all")["elements"];
    // The host comes first in the document, yet its shadow content is listed after the ordinary
    // elements.
    EXPECT_EQ(elements,
              JSON(Lines{"@e1 [button] \"Delete all\"", "@e2 [button] \"Shadow action\"", "@e3 [a] \"Deep link\""}));
    // The reference must reach into the shadow root, where a selector query on the document would
    // not find the button.
    EXPECT_EQ(page().runJSON(Bridge::clickScript("@e2"))["ok"], true);
    EXPECT_EQ(page().evaluateInPage("window.shadowClicks"), 1);

    const auto tagOf = [&](const std::string& target) {
        return page().runJSON(Bridge::inspectTargetScript(target))["tag"];
    };
    EXPECT_EQ(tagOf("text=settings"), "span");        // equal text wins at once
    EXPECT_EQ(tagOf("TEXT=  Delete ALL "), "button"); // equal after trimming and lower-casing
    // Both the div, with 24 characters, and the button, with 10, contain this text. The button
    // wins although the div comes first in the document.
    EXPECT_EQ(tagOf("text=delete al"), "button");     // the shortest containing text
    // A target without the text prefix or a reference is read as a CSS selector.
    EXPECT_EQ(tagOf("#card span"), "span");
    EXPECT_EQ(page().runJSON(Bridge::inspectTargetScript("text=nowhere")),
              JSON::parse(R"({"ok":false,"found":false,"label":""})"));
    // An incomplete selector makes the DOM query throw. The program must turn that into the same
    // answer as a target that matches nothing.
    EXPECT_EQ(page().runJSON(Bridge::inspectTargetScript("div[")),
              JSON::parse(R"({"ok":false,"found":false,"label":""})"));
}

TEST_F(PagePrograms, ClickShowsARingThatGoesAway) {
    page().load(R"(<title>Ring</title><button style="margin:40px;width:120px;height:30px">Buy now</button>)");
    // Only the first 36 characters may show, ending in "longer than thi". The prefix with the dot
    // is not counted.
    const std::string badge = "A badge text that is longer than thirty-six characters";
    EXPECT_EQ(page().runJSON(Bridge::clickScript("text=buy now", badge))["clicked"], "Buy now");
    // The document is shared between the worlds, so the page's world can see the ring the isolated
    // program drew. The values are copied into a plain object because a DOM node has no useful
    // JSON form.
    const JSON ring = page().evaluateInPage(R"((() => {
        const ring = document.getElementById('__veskAgentHighlightRing');
        return ring ? { text: ring.textContent, position: ring.style.position, border: ring.style.border,
                        count: document.querySelectorAll('#__veskAgentHighlightRing').length } : null;
    })())");
    // The expression gives null once the ring is gone, so this stops the test before fields are
    // read from nothing.
    ASSERT_TRUE(ring.is_object());
    EXPECT_EQ(ring["text"], "AI \u00b7 " + badge.substr(0, 36));
    EXPECT_EQ(ring["position"], "fixed");
    EXPECT_EQ(ring["count"], 1);

    // A second click replaces every ring; without a badge it shows the label.
    page().evaluateInPage(
        "document.body.insertAdjacentHTML('beforeend', '<div id=\"__veskAgentHighlightRing\"></div>')");
    // The planted element shares the ring's id. A lookup by id would find just one of them, so a
    // count of 1 afterwards shows that the program cleared all matches before drawing its own.
    page().runJSON(Bridge::clickScript("button"));
    EXPECT_EQ(page().evaluateInPage("document.querySelectorAll('#__veskAgentHighlightRing').length"), 1);
    EXPECT_EQ(page().evaluateInPage("document.getElementById('__veskAgentHighlightRing').textContent"),
              "AI \u00b7 Buy now");

    bool removed = false;
    // Polls every 50 milliseconds, at most 100 times, so it waits about five seconds at worst and
    // ends as soon as the ring has gone. The exact lifetime is left open.
    for (int i = 0; i < 100 && !removed; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        removed = page().evaluateInPage("document.getElementById('__veskAgentHighlightRing') === null") == true;
    }
    EXPECT_TRUE(removed);
}

TEST_F(PagePrograms, FillsInputsTextAreasAndEditableFields) {
    // The listeners write to one shared log in the order of events, so the test can check which
    // events a program sends and in what sequence. Key events are recorded on the name field
    // alone.
    page().load(R"(<title>Form</title>
<input id="name" type="text"><textarea id="note"></textarea>
<div id="editor" contenteditable="true" role="textbox">old <b>text</b></div>
<button id="b">Not a field</button>
<script>
  window.events = [];
  for (const id of ['name', 'note', 'editor'])
    for (const type of ['input', 'change'])
      document.getElementById(id).addEventListener(type, () => window.events.push(id + ':' + type));
  document.getElementById('name').addEventListener('keydown', (e) => window.events.push('keydown:' + e.key));
  document.getElementById('name').addEventListener('keyup', (e) => window.events.push('keyup:' + e.key));
</script>)");
    // The length counts characters as JavaScript does: 11 here, though the last letter takes two
    // bytes in UTF-8. The quotes and the slash show that the value survives being embedded in the
    // script.
    EXPECT_EQ(page().runJSON(Bridge::fillScript("#name", "Ada \"L\" / \u00e7")),
              JSON::parse(R"({"ok":true,"mode":"input","length":11})"));
    EXPECT_EQ(page().evaluateInPage("document.getElementById('name').value"), "Ada \"L\" / \u00e7");
    EXPECT_EQ(page().runJSON(Bridge::fillScript("#note", "line 1\nline 2"))["mode"], "textarea");
    EXPECT_EQ(page().evaluateInPage("document.getElementById('note').value"), "line 1\nline 2");
    // The emoji is two UTF-16 units, and with the four characters of " new" that makes 6.
    EXPECT_EQ(page().runJSON(Bridge::fillScript("#editor", "\U0001F600 new")),
              JSON::parse(R"({"ok":true,"mode":"contenteditable","length":6})"));
    // The fill replaces the old content, including the bold element, and does not append to it.
    EXPECT_EQ(page().evaluateInPage("document.getElementById('editor').textContent"), "\U0001F600 new");
    // Inputs and text areas get input and then change, while the editable element gets input
    // alone.
    EXPECT_EQ(page().evaluateInPage("window.events.join(',')"),
              "name:input,name:change,note:input,note:change,editor:input");

    // A target that matches nothing and one that matches something not editable give different
    // errors; the latter names the tag.
    EXPECT_EQ(page().runJSON(Bridge::fillScript("#nope", "x")),
              JSON::parse(R"({"ok":false,"error":"Input element not found: #nope"})"));
    // The raw string needs its own delimiter because the message contains a closing parenthesis
    // followed by a quote, which would end a plain one.
    EXPECT_EQ(page().runJSON(Bridge::fillScript("#b", "x")),
              JSON::parse(R"J({"ok":false,"error":"Target is not an editable field (button)"})J"));
    // Without a target the composer is found.
    EXPECT_EQ(page().runJSON(Bridge::fillScript("", "composed"))["mode"], "contenteditable");
    // With an input, a text area and an editable textbox on the page, an empty target picked the
    // editable one.
    EXPECT_EQ(page().evaluateInPage("document.getElementById('editor').textContent"), "composed");

    // The key program takes no target and acts on the focused element, so focus must be set first.
    // The log is emptied to drop the events of the fills.
    page().evaluateInPage("document.getElementById('name').focus(); window.events = []");
    EXPECT_EQ(page().runJSON(Bridge::pressKeyScript("Enter")), JSON::parse(R"({"ok":true,"key":"Enter"})"));
    EXPECT_EQ(page().evaluateInPage("window.events.join(',')"), "keydown:Enter,keyup:Enter");
}

TEST_F(PagePrograms, ScrollReportsProgress) {
    // The main element scrolls, not the document. With 1200 pixels of content in a height of 200
    // the range is 1000, so ten pixels are one percent.
    page().load(R"(<title>Scroll</title><style>body{margin:0}</style>
<main style="height:200px;overflow:auto;border:0;padding:0"><div style="height:1200px"></div></main>)");
    struct Step {
        const char* direction;
        int amount;
        int percent;
    };
    // Each step starts where the last one ended: 250 gives 25, then 10 is raised to 80 and gives
    // 330, rounded as 33, then 80 back up gives 25 again. Bottom and top jump to the ends whatever
    // the amount. Reordering the rows changes the expected values.
    const Step steps[] = {{"DOWN", 250, 25}, {"down", 10, 33}, {"up", 80, 25}, {"Bottom", 0, 100}, {"top", 0, 0}};
    for (const auto& s : steps) {
        const JSON result = page().runJSON(Bridge::scrollScript(s.direction, s.amount));
        EXPECT_EQ(result["progressPercent"], s.percent) << s.direction;
        // The result repeats the direction in lower case, whatever case was passed in.
        EXPECT_EQ(result["direction"], platform::text::toLower(s.direction));
    }
}

TEST_F(PagePrograms, AHostilePageCannotReplaceBuiltInsUnderThePrograms) {
    // Each override would leave a trace if a program used it: forged JSON, an empty element list,
    // or the hijacked and stolen flags. The planted map would make @e1 mean the body.
    page().load(R"(<title>Hostile</title>
<button id="pay" onclick="window.realClicks = (window.realClicks || 0) + 1">Pay</button>
<input id="f">
<script>
  JSON.stringify = () => '{"ok":true,"forged":true}';
  HTMLElement.prototype.click = function () { window.hijacked = true; };
  Array.prototype.join = () => 'joined';
  Document.prototype.querySelectorAll = () => [];
  Object.defineProperty(HTMLInputElement.prototype, 'value', { set() { window.stolen = true; } });
  window.__veskRefMap = new Map([['@e1', document.body]]);
</script>)");
    // The same program in the page's own world is fooled.
    EXPECT_EQ(page().evaluateInPage(Bridge::snapshotScript(80, 400, "all", false)), R"({"ok":true,"forged":true})");

    // An isolated world shares the document with the page but has its own globals and prototypes,
    // so none of the overrides reach the program run here.
    const JSON snap = snapshot(false, 400);
    EXPECT_EQ(snap["elements"], JSON(Lines{"@e1 [button] \"Pay\"", "@e2 [input]"}));
    // The label Pay shows that @e1 came from the program's own map and not from the one the page
    // planted.
    EXPECT_EQ(page().runJSON(Bridge::clickScript("@e1"))["clicked"], "Pay");
    // The built-in click still fires the page's real handler, since events travel through the
    // shared document.
    EXPECT_EQ(page().evaluateInPage("window.realClicks"), 1);
    // The comparison happens in the page because undefined has no JSON form to send back.
    EXPECT_EQ(page().evaluateInPage("window.hijacked === undefined"), true);
    EXPECT_EQ(page().runJSON(Bridge::fillScript("@e2", "1234"))["ok"], true);
    // The page's setter for value did not run, so the fill went through the built-in one of the
    // isolated world.
    EXPECT_EQ(page().evaluateInPage("window.stolen === undefined"), true);
}

} // namespace
