/*
 * Builds JavaScript programs that read and operate a web page and returns them as text; running
 * them is the caller's part. A program consists of the caller's values as constants, any shared
 * page functions it needs and a body that returns a JSON string with the outcome. The programs are
 * linked by state on the page's window: a snapshot numbers the elements it lists and stores them
 * in a ref map, through which inspect, click and fill find them again. A snapshot must therefore
 * run before refs are used, and the next one replaces the map.
 */
#include "VeskKit/AI/Agent/VeskWebPageAgentBridge.hpp"

#include <algorithm>

#include "Platform/JSON.hpp"
#include "Platform/Numbers.hpp"
#include "Platform/Text.hpp"

namespace {

// Used when the caller gives no label. kFillBody falls back to the same word for an empty label,
// so the two should change together.
constexpr std::string_view kDefaultFillBadge = "Draft";

// Page functions shared by inspect, click and fill: target lookup.
constexpr std::string_view kFindElement = R"JS(
  const normalizeRef = (raw) => (/^@\d+$/.test(raw) ? '@e' + raw.slice(1) : raw);
  const collapse = (s) => String(s == null ? '' : s).replace(/\s+/g, ' ').trim();
  const findEl = (raw) => {
    if (!raw) return null;
    const ref = normalizeRef(raw);
    const refMap = window.__veskRefMap;
    if (ref.startsWith('@') && refMap instanceof Map && refMap.has(ref)) {
      const held = refMap.get(ref);
      return held && held.isConnected ? held : null;
    }
    if (raw.toLowerCase().startsWith('text=')) {
      const needle = raw.slice(5).trim().toLowerCase();
      let best = null;
      const candidates = document.querySelectorAll('a, button, [role="button"], [role="listitem"], [role="row"], span, div');
      for (const el of candidates) {
        const text = collapse(el.innerText || el.getAttribute('aria-label') || '').toLowerCase();
        if (!text) continue;
        if (text === needle) return el;
        if (text.includes(needle) && (!best || text.length < (best.innerText || '').length)) best = el;
      }
      return best;
    }
    try {
      return document.querySelector(raw);
    } catch (e) {
      return null;
    }
  };
)JS";

// The highlight ring of click and fill.
constexpr std::string_view kHighlightRing = R"JS(
  const showHighlightRing = (el, badgeText) => {
    try {
      if (!el || !document.body) return;
      const box = el.getBoundingClientRect();
      if (box.width < 2 || box.height < 2) return;
      for (const old of document.querySelectorAll('[id="__veskAgentHighlightRing"]')) old.remove();
      const ring = document.createElement('div');
      ring.id = '__veskAgentHighlightRing';
      Object.assign(ring.style, {
        position: 'fixed',
        left: Math.max(0, box.left - 3) + 'px',
        top: Math.max(0, box.top - 3) + 'px',
        width: (box.width + 6) + 'px',
        height: (box.height + 6) + 'px',
        border: '2px solid #38E8FF',
        borderRadius: '8px',
        boxShadow: '0 0 0 3px rgba(56,232,255,0.22), 0 4px 16px rgba(0,0,0,0.28)',
        pointerEvents: 'none',
        zIndex: '2147483647',
        transition: 'opacity 0.35s ease-out',
        boxSizing: 'border-box'
      });
      if (badgeText) {
        const pill = document.createElement('div');
        pill.textContent = 'AI \u00b7 ' + String(badgeText).slice(0, 36);
        Object.assign(pill.style, {
          position: 'absolute',
          left: '0px',
          top: '-22px',
          background: '#071921',
          color: '#38E8FF',
          border: '1px solid rgba(56,232,255,0.65)',
          borderRadius: '999px',
          padding: '2px 8px',
          font: '600 10px -apple-system,BlinkMacSystemFont,sans-serif',
          whiteSpace: 'nowrap',
          boxShadow: '0 2px 8px rgba(0,0,0,0.35)'
        });
        ring.appendChild(pill);
      }
      document.body.appendChild(ring);
      setTimeout(() => { try { ring.style.opacity = '0'; } catch (e) {} }, 1250);
      setTimeout(() => { try { ring.remove(); } catch (e) {} }, 1650);
    } catch (e) {}
  };
)JS";

// Searches the document and the open shadow roots found in it, and stops scanning for more roots
// once 40 are known. An unknown MODE falls back to `all`. Refs count the lines written, so hidden
// or skipped elements use up no number: the third line is @e3. An element without a label is
// dropped unless it is an input, a textarea or editable. A filled password field shows only dots,
// which tells that it has a value. The previous snapshot is read before it is overwritten, since
// the diff needs both.
constexpr std::string_view kSnapshotBody = R"JS(
  const QUERIES = {
    all: 'a[href], button, input, textarea, select, [role="button"], [role="textbox"], [role="listitem"], [role="row"], [contenteditable="true"], [tabindex="0"]',
    forms: 'input, textarea, select, [role="textbox"], [contenteditable="true"], button[type="submit"]',
    buttons: 'button, [role="button"], input[type="submit"], input[type="button"]',
    links: 'a[href]'
  };
  const query = Object.prototype.hasOwnProperty.call(QUERIES, MODE) ? QUERIES[MODE] : QUERIES.all;
  const clean = (s, n) => {
    const t = String(s == null ? '' : s).replace(/\s+/g, ' ').trim();
    return t.length > n ? t.slice(0, n) + '\u2026' : t;
  };
  const roots = [document];
  for (let i = 0; i < roots.length && roots.length < 40; i++) {
    try {
      for (const el of roots[i].querySelectorAll('*'))
        if (el.shadowRoot && !roots.includes(el.shadowRoot)) roots.push(el.shadowRoot);
    } catch (e) {}
  }
  const visible = (el) => {
    const style = getComputedStyle(el);
    if (style.display === 'none' || style.visibility === 'hidden' || style.opacity === '0') return false;
    const box = el.getBoundingClientRect();
    return box.width > 1 && box.height > 1;
  };
  const taken = new Set();
  const lines = [];
  const refMap = new Map();
  for (const root of roots) {
    let found;
    try {
      found = root.querySelectorAll(query);
    } catch (e) {
      continue;
    }
    for (const el of found) {
      if (taken.has(el) || !visible(el)) continue;
      taken.add(el);
      if (lines.length >= MAX_NODES) break;
      const tag = el.tagName.toLowerCase();
      const type = (el.getAttribute('type') || '').toLowerCase();
      const role = el.getAttribute('role') || '';
      const aria = clean(el.getAttribute('aria-label') || el.getAttribute('title'), 80);
      const placeholder = clean(el.getAttribute('placeholder'), 60);
      const text = clean(el.innerText || el.textContent, 90);
      const editable = el.isContentEditable;
      let value = '';
      if (tag === 'input' || tag === 'textarea' || tag === 'select') {
        if (tag === 'input' && type === 'password') value = el.value ? '\u2022\u2022\u2022\u2022' : '';
        else value = clean(el.value, 60);
      }
      const label = aria || text || placeholder || el.getAttribute('data-testid') || '';
      if (!label && tag !== 'input' && tag !== 'textarea' && !editable) continue;
      const ref = '@e' + (lines.length + 1);
      refMap.set(ref, el);
      let kind = tag;
      if (editable || role === 'textbox') kind = 'textbox';
      else if (role === 'button') kind = 'button';
      else if (tag === 'input' && type) kind = 'input:' + type;
      const parts = [ref, '[' + kind + ']'];
      if (label) parts.push('"' + label + '"');
      if (value) parts.push('val="' + value + '"');
      if (el.disabled === true || el.getAttribute('aria-disabled') === 'true') parts.push('(disabled)');
      lines.push(parts.join(' '));
    }
    if (lines.length >= MAX_NODES) break;
  }
  const mainEl = document.querySelector('main, [role="main"], #main') || document.body;
  const textLines = String((mainEl && mainEl.innerText) || '')
    .split(/[\r\n]+/)
    .map((line) => line.replace(/\s+/g, ' ').trim())
    .filter((line) => line.length > 0);
  let text = textLines.join('\n');
  if (text.length > MAX_TEXT) text = text.slice(0, MAX_TEXT) + '\n\u2026[truncated]';
  const title = document.title;
  const url = location.href;
  const previous = window.__veskLastSnapshot;
  window.__veskLastSnapshot = { url: url, title: title, elements: lines, textLines: textLines };
  window.__veskRefMap = refMap;
  if (DIFF && previous && previous.url === url) {
    const before = new Set(previous.elements);
    const now = new Set(lines);
    const beforeText = new Set(previous.textLines);
    const addedElements = lines.filter((line) => !before.has(line));
    const removedCount = previous.elements.filter((line) => !now.has(line)).length;
    let addedText = textLines.filter((line) => !beforeText.has(line)).join('\n');
    if (addedText.length > MAX_TEXT) addedText = addedText.slice(addedText.length - MAX_TEXT);
    const unchanged = addedElements.length === 0 && removedCount === 0 && addedText.length === 0 &&
      title === previous.title;
    return JSON.stringify({ ok: true, isDiff: true, unchanged: unchanged, title: title, url: url,
      nodeCount: lines.length, addedElements: addedElements, removedCount: removedCount, addedText: addedText });
  }
  return JSON.stringify({ ok: true, isDiff: false, title: title, url: url, nodeCount: lines.length,
    elements: lines, text: text });
)JS";

// Keeps the end of the text where the snapshot keeps the beginning: with MAX at 5000, a text of
// 8000 characters loses its first 3000. Blank lines are removed before the length is measured. The
// selector list has no ranking; querySelector takes the match that comes first in the document.
constexpr std::string_view kExtractTextBody = R"JS(
  const root = document.querySelector('#main, main, [role="main"], .messages-layout, [data-testid="conversation-panel-messages"]') ||
    document.body;
  let text = String((root && root.innerText) || '')
    .split(/[\r\n]+/)
    .map((line) => line.replace(/\s+/g, ' ').trim())
    .filter((line) => line.length > 0)
    .join('\n');
  if (text.length > MAX) text = text.slice(text.length - MAX);
  return JSON.stringify({ ok: true, title: document.title, url: location.href, text: text });
)JS";

// The lookup by findEl accepts three forms. A ref of the latest snapshot, where "@3" also means
// "@e3", gives its element, or nothing if that has left the page. "text=" returns the first exact
// match, ignoring case, before it settles for a text that merely contains the words. Anything else
// is a CSS selector, and an invalid one counts as not found. The label joins several sources, so a
// caller can judge the element by its attributes as well as its visible text.
constexpr std::string_view kInspectBody = R"JS(
  const el = findEl(TARGET);
  if (!el) return JSON.stringify({ ok: false, found: false, label: '' });
  const label = [el.getAttribute('aria-label'), el.getAttribute('title'), el.getAttribute('data-testid'),
    String(el.innerText || '').slice(0, 80)].filter((part) => part).join(' ');
  return JSON.stringify({ ok: true, found: true, tag: el.tagName.toLowerCase(), label: label });
)JS";

// The order matters. Scrolling comes before the ring, which is placed at the element's position in
// the viewport at that moment. The label is read and the ring drawn before the click, because the
// click may change or remove the element. Scrolling, focusing and the ring swallow their own
// errors, so they cannot prevent the click. `ok` says that click() did not throw, not that the
// page reacted.
constexpr std::string_view kClickBody = R"JS(
  const el = findEl(TARGET);
  if (!el) return JSON.stringify({ ok: false, error: 'Target not found: ' + TARGET });
  try { el.scrollIntoView({ behavior: 'instant', block: 'center', inline: 'center' }); } catch (e) {}
  try { el.focus(); } catch (e) {}
  const resolved = collapse(el.getAttribute('aria-label') || el.innerText || el.tagName).slice(0, 80);
  showHighlightRing(el, BADGE || resolved || 'Click');
  try {
    el.click();
  } catch (e) {
    return JSON.stringify({ ok: false, error: String((e && e.message) || e) });
  }
  return JSON.stringify({ ok: true, clicked: resolved });
)JS";

// An empty TARGET takes the first composer selector, in list order, that matches; a given TARGET
// that is not found has no such fallback. In an editable element the whole content is selected
// first, so insertText replaces it and the page's editor sees a normal edit; direct assignment is
// the fallback. For inputs and textareas the prototype's own setter is called, because frameworks
// such as React shadow `value` on the element and would otherwise ignore the following input
// event. Any other element, a select included, is refused, though it has been focused by then.
constexpr std::string_view kFillBody = R"JS(
  const COMPOSERS = [
    'footer [contenteditable="true"][role="textbox"]',
    '[data-testid="conversation-compose-box-input"]',
    '#editable-message-text',
    '[role="textbox"][contenteditable="true"]',
    'textarea',
    'input[type="text"]',
    'input[type="search"]'
  ];
  const findComposer = () => {
    if (TARGET) return findEl(TARGET);
    for (const selector of COMPOSERS) {
      const found = document.querySelector(selector);
      if (found) return found;
    }
    return null;
  };
  const el = findComposer();
  if (!el) return JSON.stringify({ ok: false, error: 'Input element not found: ' + TARGET });
  try { el.scrollIntoView({ behavior: 'instant', block: 'center' }); } catch (e) {}
  try { el.focus(); } catch (e) {}
  showHighlightRing(el, BADGE || 'Draft');
  const tag = el.tagName.toLowerCase();
  if (el.isContentEditable) {
    try {
      const selection = window.getSelection();
      const range = document.createRange();
      range.selectNodeContents(el);
      selection.removeAllRanges();
      selection.addRange(range);
      if (!document.execCommand('insertText', false, VALUE)) {
        el.textContent = VALUE;
        el.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText', data: VALUE }));
      }
    } catch (e) {
      el.textContent = VALUE;
      el.dispatchEvent(new Event('input', { bubbles: true }));
    }
    return JSON.stringify({ ok: true, mode: 'contenteditable', length: VALUE.length });
  }
  if (tag === 'input' || tag === 'textarea') {
    const proto = tag === 'textarea' ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
    const descriptor = Object.getOwnPropertyDescriptor(proto, 'value');
    if (descriptor && descriptor.set) descriptor.set.call(el, VALUE);
    else el.value = VALUE;
    el.dispatchEvent(new Event('input', { bubbles: true }));
    el.dispatchEvent(new Event('change', { bubbles: true }));
    return JSON.stringify({ ok: true, mode: tag, length: VALUE.length });
  }
  return JSON.stringify({ ok: false, error: 'Target is not an editable field (' + tag + ')' });
)JS";

// The events go to the focused element, so a click or fill that sets the focus belongs before
// this. Events made by script reach the page's handlers, but the browser does not type a character
// or move the focus for them.
constexpr std::string_view kPressKeyBody = R"JS(
  const target = document.activeElement || document.body;
  for (const type of ['keydown', 'keypress', 'keyup'])
    target.dispatchEvent(new KeyboardEvent(type, { key: KEY, code: KEY, bubbles: true, cancelable: true }));
  return JSON.stringify({ ok: true, key: KEY });
)JS";

// Any DIR other than top, bottom and up scrolls down. Scrolling is instant so that the position
// read afterwards is already the new one: scrollHeight 3000, clientHeight 1000 and scrollTop 500
// give 500 / 2000, or 25 percent. The minimum of 1 avoids a division by zero when the content fits
// its container.
constexpr std::string_view kScrollBody = R"JS(
  const scroller = document.querySelector('[data-testid="conversation-panel-messages"], .MessageList, [role="main"], main') ||
    document.scrollingElement || document.documentElement;
  if (!scroller) return JSON.stringify({ ok: false, error: 'No scrollable container' });
  if (DIR === 'top') scroller.scrollTop = 0;
  else if (DIR === 'bottom') scroller.scrollTop = scroller.scrollHeight;
  else if (DIR === 'up') scroller.scrollBy({ top: -PX, behavior: 'instant' });
  else scroller.scrollBy({ top: PX, behavior: 'instant' });
  const range = Math.max(1, scroller.scrollHeight - scroller.clientHeight);
  return JSON.stringify({ ok: true, direction: DIR, progressPercent: Math.round(scroller.scrollTop / range * 100) });
)JS";

// `value` is inserted as source code, so it must already be a complete JavaScript expression: a
// quoted literal, a number, or true or false.
std::string constant(std::string_view name, const std::string& value) {
    return "  const " + std::string(name) + " = " + value + ";\n";
}
// For text from the caller. Escaping keeps quotes, backslashes and line breaks inside the literal,
// where they cannot end it and become code.
std::string textConstant(std::string_view name, std::string_view value) {
    return constant(name, VeskWebPageAgentBridge::jsonStringLiteral(value));
}
std::string numberConstant(std::string_view name, int value) {
    return constant(name, platform::numbers::integer(value));
}

// The enclosing function keeps the constants out of the page's global scope, so a program can run
// again on the same page without a redeclaration error. Its return value is the value of the whole
// expression. Parts must be listed with helpers before the body, since a `const` function cannot
// be called before its declaration has run.
std::string program(const std::string& constants, std::initializer_list<std::string_view> parts) {
    std::string text = "(() => {\n" + constants;
    for (const auto part : parts) text += part;
    return text + "})()";
}

} // namespace

std::string VeskWebPageAgentBridge::jsonStringLiteral(std::string_view text) {
    try {
        // The text is written as the only element of an array, and cutting off the brackets leaves
        // the literal: a"b is written as ["a\"b"] and becomes "a\"b".
        const std::string array = platform::json::write(platform::JSON::array({std::string(text)}));
        // The shortest array holding a string is [""], with 4 characters; anything shorter has no
        // literal to cut out.
        if (array.size() < 4) return "\"\"";
        return array.substr(1, array.size() - 2);
    } catch (const platform::JSONError&) {
        // A text the writer refuses becomes an empty literal, which keeps the program valid
        // JavaScript.
        return "\"\"";
    }
}

// `diff` takes effect only if an earlier snapshot was taken on this page at the same URL;
// otherwise the full form is returned, so callers must read `isDiff`. Element lines are compared
// with their refs included: an element that moved from @e1 to @e2 counts as added, which tells the
// caller its new ref. Added text is cut from the front, keeping its last MAX_TEXT characters.
std::string VeskWebPageAgentBridge::snapshotScript(int maxNodes, int maxTextChars, std::string_view mode, bool diff) {
    // These names must match the identifiers the body reads. A mismatch still compiles here and
    // fails only when the program runs in the page.
    const std::string constants =
        numberConstant("MAX_NODES", std::clamp(maxNodes, minSnapshotNodes, maxSnapshotNodes)) +
        numberConstant("MAX_TEXT", std::clamp(maxTextChars, minSnapshotText, maxSnapshotText)) +
        textConstant("MODE", mode) + constant("DIFF", diff ? "true" : "false");
    // No lookup helper is needed: this body fills the ref map that the helper reads.
    return program(constants, {kSnapshotBody});
}

std::string VeskWebPageAgentBridge::extractTextScript(int maxChars) {
    // The clamp keeps a zero, negative or huge request within the class limits.
    return program(numberConstant("MAX", std::clamp(maxChars, minExtractChars, maxExtractChars)), {kExtractTextBody});
}

// Changes nothing on the page, so it can tell what a target is before clickScript acts on it.
std::string VeskWebPageAgentBridge::inspectTargetScript(std::string_view target) {
    return program(textConstant("TARGET", target), {kFindElement, kInspectBody});
}

// A missing label becomes an empty string, which is false in JavaScript, so the badge shows the
// element's own label instead.
std::string VeskWebPageAgentBridge::clickScript(std::string_view target, std::optional<std::string_view> label) {
    return program(textConstant("TARGET", target) + textConstant("BADGE", label.value_or("")),
                   {kFindElement, kHighlightRing, kClickBody});
}

// An empty `target` is meaningful here: it asks the page for its message composer or first text
// field. `value` replaces the existing content and is not appended to it.
std::string VeskWebPageAgentBridge::fillScript(std::string_view target, std::string_view value,
                                               std::optional<std::string_view> label) {
    return program(textConstant("TARGET", target) + textConstant("VALUE", value) +
                       textConstant("BADGE", label.value_or(kDefaultFillBadge)),
                   {kFindElement, kHighlightRing, kFillBody});
}

// The key is passed on unchanged and key names are case-sensitive: handlers that look for "Enter"
// will not match "enter".
std::string VeskWebPageAgentBridge::pressKeyScript(std::string_view key) {
    return program(textConstant("KEY", key), {kPressKeyBody});
}

std::string VeskWebPageAgentBridge::scrollScript(std::string_view direction, int amount) {
    // kScrollBody compares with lower-case words, so "Top" works only because it is lowered here.
    // The amount matters for up and down; top and bottom ignore it.
    return program(textConstant("DIR", platform::text::toLower(direction)) +
                       numberConstant("PX", std::clamp(amount, minScrollPixels, maxScrollPixels)),
                   {kScrollBody});
}
