#pragma once
// What a browser agent needs to see and act on a web page: generators of
// self-contained JavaScript programs (snapshot, text extraction, inspect,
// click, fill, key press, scroll), each returning a JSON text, and two text
// functions that run here (the compact snapshot text, the risky-click test).
// Stateless; any thread.
//
// Host contract: every program for one page runs in the same script context,
// because the later programs read what the snapshot stored on its global
// object (`__veskRefMap`, `__veskLastSnapshot`). That context is an isolated
// world the host creates once per page (for example with the DevTools
// protocol's Page.createIsolatedWorld), so the page cannot replace
// `JSON.stringify`, `click` or other built-ins under the programs.

#include <optional>
#include <string>
#include <string_view>

struct VeskWebPageAgentBridge {
    // The clamped ranges of the programs' numeric inputs.
    static constexpr int minSnapshotNodes = 10, maxSnapshotNodes = 200;
    static constexpr int minSnapshotText = 400, maxSnapshotText = 16000;
    static constexpr int minExtractChars = 500, maxExtractChars = 20000;
    static constexpr int minScrollPixels = 80, maxScrollPixels = 3000;

    // `mode`: "all", "forms", "buttons" or "links" (anything else reads as "all").
    static std::string snapshotScript(int maxNodes, int maxTextChars, std::string_view mode, bool diff);
    static std::string extractTextScript(int maxChars);
    // Targets: "@e3" (or "@3"), "text=Label", or a CSS selector.
    static std::string inspectTargetScript(std::string_view target);
    static std::string clickScript(std::string_view target, std::optional<std::string_view> label = std::nullopt);
    // Without a target the page's message composer is filled.
    static std::string fillScript(std::string_view target, std::string_view value,
                                  std::optional<std::string_view> label = std::nullopt);
    static std::string pressKeyScript(std::string_view key);
    // "top", "bottom", "up", anything else scrolls down.
    static std::string scrollScript(std::string_view direction, int amount);

    // The text as a JSON string literal, quotation marks included ("\/" for "/").
    static std::string jsonStringLiteral(std::string_view text);

    // The snapshot program's JSON result as lines a model reads; any other
    // text comes back unchanged.
    static std::string formatCompactSnapshot(std::string_view fromJSON);
    // Whether a click target looks like sending, paying, ordering, deleting,
    // blocking or reporting (English and Turkish words).
    static bool isRiskyAction(std::string_view target, std::optional<std::string_view> label,
                              std::optional<std::string_view> resolvedElementText);
};
