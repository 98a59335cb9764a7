// The two text functions of VeskWebPageAgentBridge that run in the host: the
// compact snapshot text and the risky-click test.

#include <array>
#include <cmath>
#include <vector>

#include <QString>
#include <QTextBoundaryFinder>

#include "Platform/JSON.hpp"
#include "Platform/Numbers.hpp"
#include "Platform/Text.hpp"
#include "VeskKit/AI/Agent/VeskWebPageAgentBridge.hpp"

using platform::JSON;

namespace {

constexpr std::string_view kUntitled = "(untitled)";
// U+0307 COMBINING DOT ABOVE, left behind when "İ" is lower-cased.
constexpr std::string_view kCombiningDotAbove = "\xcc\x87";

// Entries are lower case because they are compared with lower-cased text. Turkish words also
// appear without their special letters, as in "gönder" and "gonder", since the match folds nothing
// but case. Each entry has to stand as a whole word, or follow directly after an equals sign.
constexpr std::array<std::string_view, 27> kRiskyButtonPatterns = {
    "send",    "gönder",   "gonder",  "reply",    "yanıtla",         "pay",          "öde",
    "ode",     "checkout", "buy",     "satın al", "satin al",        "purchase",     "order",
    "sipariş", "delete",   "sil",     "remove",   "kaldır",          "kaldir",       "block",
    "engelle", "report",   "şikayet", "transfer", "confirm payment", "onayla ve öde"};

// These are searched as plain substrings, quotation marks included, so they find a send button
// inside a CSS selector or a piece of markup where no word test is needed.
constexpr std::array<std::string_view, 6> kSendMarkers = {R"(data-testid="send")", R"(data-icon="send")",
                                                          R"(aria-label="send")",  R"(aria-label="gönder")",
                                                          "send-button",           "message-send"};

// The result points into `object` and is valid only while that value lives unchanged. A key
// holding JSON null gives a pointer to that null, not nullptr, which is why the callers below test
// the type as well.
const JSON* member(const JSON& object, std::string_view key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string textMember(const JSON& object, std::string_view key) {
    const JSON* value = member(object, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

// One element that is not a string empties the whole result, so a caller gets either the complete
// list or nothing, not a list with silent gaps.
std::vector<std::string> textList(const JSON& object, std::string_view key) {
    const JSON* value = member(object, key);
    std::vector<std::string> lines;
    if (!value || !value->is_array()) return lines;
    for (const auto& element : *value) {
        if (!element.is_string()) return {};
        lines.push_back(element.get<std::string>());
    }
    return lines;
}

// A whole number written as a floating one still counts: 12.0 gives 12, while 12.5 gives nothing
// and the caller's fallback applies.
std::optional<std::int64_t> integerMember(const JSON& object, std::string_view key) {
    const JSON* value = member(object, key);
    if (!value || !value->is_number()) return std::nullopt;
    if (value->is_number_integer()) return value->get<std::int64_t>();
    const double d = value->get<double>();
    if (std::trunc(d) != d) return std::nullopt;
    return platform::numbers::roundToInt64(d);
}

bool isTrue(const JSON& object, std::string_view key) {
    const JSON* value = member(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Whether `word` stands in `subject` with a Unicode word boundary (UAX #29)
// on each side, so punctuation, brackets and any kind of space end a word.
bool containsWord(const QString& subject, QTextBoundaryFinder& boundaries, const QString& word) {
    // The search resumes one position after a failed hit. In "resend send" the hit at 2 starts
    // inside a word and is passed over, then the one at 7 has a boundary on both sides. Positions
    // are UTF-16 units for both QString and the finder, so they can be exchanged directly.
    for (qsizetype at = subject.indexOf(word); at >= 0; at = subject.indexOf(word, at + 1)) {
        boundaries.setPosition(at);
        if (!boundaries.isAtBoundary()) continue;
        boundaries.setPosition(at + word.size());
        if (boundaries.isAtBoundary()) return true;
    }
    return false;
}

// Line breaks go between entries only, so the result has none added at its end. An entry may
// itself hold several lines, as page text does.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += lines[i];
    }
    return text;
}

} // namespace

// A diff and a full snapshot have separate layouts, and both leave out a section whose list or
// text is empty. Missing or wrongly typed members fall back to empty values or counts, so an
// incomplete snapshot still gives a heading line.
std::string VeskWebPageAgentBridge::formatCompactSnapshot(std::string_view fromJSON) {
    const auto parsed = platform::json::tryParse(fromJSON);
    if (!parsed || !parsed->is_object()) return std::string(fromJSON);
    const JSON& snapshot = *parsed;
    std::string title = textMember(snapshot, "title");
    if (title.empty()) title = kUntitled;
    const std::string url = textMember(snapshot, "url");
    using platform::numbers::integer;

    std::vector<std::string> lines;
    // The unchanged flag is looked at only inside a diff, and it returns before any added elements
    // or text are read.
    if (isTrue(snapshot, "isDiff")) {
        if (isTrue(snapshot, "unchanged"))
            return "PAGE (DIFF \u00b7 UNCHANGED): " + title + " | " + url + "\nNo changes since previous snapshot.";
        const auto added = textList(snapshot, "addedElements");
        const std::int64_t removed = integerMember(snapshot, "removedCount").value_or(0);
        const std::string addedText = textMember(snapshot, "addedText");
        const auto addedCount = static_cast<std::int64_t>(added.size());
        // Without a usable node count, the number of added elements stands in for the total.
        const std::int64_t nodeCount = integerMember(snapshot, "nodeCount").value_or(addedCount);
        // With 40 nodes, 3 added elements and a removed count of 1, the bracket reads [total refs:
        // 40, +3/-1].
        lines.push_back("PAGE (DIFF): " + title + " | " + url + " [total refs: " + integer(nodeCount) + ", +" +
                        integer(addedCount) + "/-" + integer(removed) + "]");
        if (!added.empty()) {
            lines.push_back("NEW REFS (" + integer(addedCount) + "):");
            lines.insert(lines.end(), added.begin(), added.end());
        }
        if (!addedText.empty()) {
            lines.push_back("NEW CONTENT:");
            lines.push_back(addedText);
        }
        return joinLines(lines);
    }

    const auto elements = textList(snapshot, "elements");
    const std::string text = textMember(snapshot, "text");
    lines.push_back("PAGE: " + title + " | " + url);
    if (!elements.empty()) {
        lines.push_back("REFS (" + integer(static_cast<std::int64_t>(elements.size())) + "):");
        lines.insert(lines.end(), elements.begin(), elements.end());
    }
    if (!text.empty()) {
        lines.push_back("CONTENT:");
        lines.push_back(text);
    }
    return joinLines(lines);
}

bool VeskWebPageAgentBridge::isRiskyAction(std::string_view target, std::optional<std::string_view> label,
                                           std::optional<std::string_view> resolvedElementText) {
    // The spaces keep the end of one input from fusing with the start of the next into a word that
    // neither contains.
    std::string joined = std::string(target) + " " + std::string(label.value_or("")) + " " +
                         std::string(resolvedElementText.value_or(""));
    std::string lower = platform::text::toLower(joined);
    // "SİL" lower-cases to "si̇l"; without the dot it matches "sil".
    for (auto at = lower.find(kCombiningDotAbove); at != std::string::npos; at = lower.find(kCombiningDotAbove, at))
        lower.erase(at, kCombiningDotAbove.size());
    const std::string subject = platform::text::trimmed(lower);
    // With all three inputs empty, `joined` is just the two separating spaces and trims to
    // nothing, which counts as not risky.
    if (subject.empty()) return false;

    for (const auto marker : kSendMarkers)
        if (contains(subject, marker)) return true;
    // Any kind of space (no-break, en, ideographic) reads as one, so the
    // two-word patterns match words joined by it.
    QString text = QString::fromStdString(subject);
    for (QChar& c : text)
        if (c.isSpace()) c = u' ';
    // The finder analyses the text it is given here, so it has to be built after the spaces are
    // replaced. It is shared by all patterns, and containsWord sets its position anew before each
    // test.
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Word, text);
    for (const auto pattern : kRiskyButtonPatterns) {
        // "=send" also counts where a word goes on ("name=sendMessage").
        if (contains(subject, "=" + std::string(pattern))) return true;
        // Whole words keep short patterns from firing inside longer ones: "sil" matches "mesajı
        // sil" but not "silver".
        if (containsWord(text, boundaries, QString::fromUtf8(pattern.data(), static_cast<qsizetype>(pattern.size()))))
            return true;
    }
    return false;
}
