#include "GlimraCore/Privacy/WireGuardOutput.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include <unicode/regex.h>
#include <unicode/uchar.h>

#include "GlimraCore/Privacy/BuiltInPattern.hpp"
#include "GlimraCore/Privacy/LineWords.hpp"
#include "GlimraCore/Privacy/SensitivePatterns.hpp"
#include "GlimraCore/Privacy/ShellPrompt.hpp"

namespace glimra::privacy {

namespace {

// A key is 44 signs; recognition may lose or split a few of them.
constexpr int32_t kKeyLength = 44;
constexpr int32_t kMinKeyLength = 20;
constexpr int32_t kMaxKeyLength = 50;
// The most rows read after a command, and the most rows a wrapped row runs over.
constexpr std::size_t kMaxOutputRows = 48;
constexpr std::size_t kMaxWrappedRows = 3;

using Column = WireGuardColumn;
using Layout = WireGuardForm::Layout;

// `wg show <interface> <field>`: what each field prints, one row per peer
// (after its public key) or the interface's own value alone.
struct FieldForm {
    std::u16string_view field;
    Layout layout;
    std::array<std::optional<Column>, 2> columns;
    // The interface's own value, not a row per peer.
    bool interfaceValue = false;
};
constexpr std::array<FieldForm, 12> kFieldForms{{
    {u"dump", Layout::dump, {}},
    {u"private-key", Layout::columns, {Column::secretKey}, true},
    {u"public-key", Layout::columns, {Column::publicKey}, true},
    {u"preshared-keys", Layout::columns, {Column::publicKey, Column::secretKey}},
    {u"peers", Layout::columns, {Column::publicKey}},
    {u"endpoints", Layout::columns, {Column::publicKey}},
    {u"allowed-ips", Layout::columns, {Column::publicKey}},
    {u"latest-handshakes", Layout::columns, {Column::publicKey}},
    {u"transfer", Layout::columns, {Column::publicKey}},
    {u"persistent-keepalive", Layout::columns, {Column::publicKey}},
    {u"listen-port", Layout::columns, {}, true},
    {u"fwmark", Layout::columns, {}, true},
}};

// Commands a pipeline may pass `wg`'s rows through unchanged but for
// their choice and order.
constexpr auto kPassingCommands = std::to_array<std::u16string_view>(
    {u"tee", u"grep", u"column", u"sort", u"head", u"tail", u"less", u"more", u"cat", u"sudo"});

// `wg show`'s labels, perhaps after the edge of a row's ground read as a bar.
constexpr const char* kLabelledRowExpression =
    R"((?i)^\s*[|Il!\x{00A6}]?\s*(interface|public[\s_]+key|private[\s_]+key|listening[\s_]+port|fwmark|peer|preshared[\s_]+key)"
    R"(|endpoint|allowed[\s_]+ips|latest[\s_]+handshake|transfer|persistent[\s_]+keepalive)\s*[:;](.*)$)";

struct Word {
    int32_t start = 0, end = 0;
};

bool isWordSign(UChar c) { return !u_isUWhiteSpace(c) && c != u'|' && c != u';' && c != u'&' && c != u'>'; }

// The words of a command line from `from` up to the end of its stage (a
// "|", ";", "&" or ">"), and where that stage ends.
std::pair<std::vector<Word>, int32_t> stageWords(const icu::UnicodeString& text, int32_t from) {
    std::vector<Word> words;
    int32_t i = from;
    while (i < text.length()) {
        const UChar c = text.charAt(i);
        if (u_isUWhiteSpace(c)) {
            ++i;
            continue;
        }
        if (!isWordSign(c)) break;
        int32_t end = i;
        while (end < text.length() && isWordSign(text.charAt(end))) ++end;
        words.push_back({i, end});
        i = end;
    }
    return {words, i};
}

bool wordIs(const icu::UnicodeString& text, const Word& word, std::u16string_view expected) {
    return text.tempSubStringBetween(word.start, word.end) ==
           icu::UnicodeString(false, expected.data(), int32_t(expected.size()));
}

// Whether a command starts at `at`: first on the line, or after a prompt's
// sign, a pipe, a ";" or "&&", or `sudo`/`doas`.
bool startsACommand(const icu::UnicodeString& text, int32_t at) {
    int32_t end = at;
    while (end > 0 && u_isUWhiteSpace(text.charAt(end - 1))) --end;
    if (end == 0) return true;
    if (end < at) {
        const UChar sign = text.charAt(end - 1);
        if (sign == u'$' || sign == u'#' || sign == u'%' || sign == u'>' || sign == u'|' || sign == u';' ||
            sign == u'&')
            return true;
    } else if (text.charAt(end - 1) == u'|' || text.charAt(end - 1) == u';') {
        return true;
    }
    int32_t start = end;
    while (start > 0 && !u_isUWhiteSpace(text.charAt(start - 1))) --start;
    // Letters recognition could not name stand for any (`s\uFFFD\uFFFDo`), up to half of them.
    auto reads = [&](std::u16string_view expected) {
        if (end - start != int32_t(expected.size())) return false;
        int32_t unnamed = 0;
        for (int32_t k = 0; k < end - start; ++k) {
            const UChar c = text.charAt(start + k);
            if (c == u'\uFFFD')
                ++unnamed;
            else if (c != expected[std::size_t(k)])
                return false;
        }
        return 2 * unnamed <= end - start;
    };
    return reads(u"sudo") || reads(u"doas");
}

// Where the last `wg` command of a command line starts.
int32_t lastWireGuardCall(const icu::UnicodeString& text) {
    const icu::UnicodeString name(u"wg");
    for (int32_t at = text.lastIndexOf(name); at >= 0; at = at > 0 ? text.lastIndexOf(name, 0, at) : -1) {
        const bool after = at + 2 == text.length() || u_isUWhiteSpace(text.charAt(at + 2)) ||
                           text.charAt(at + 2) == u'|' || text.charAt(at + 2) == u';';
        if (after && startsACommand(text, at)) return at;
    }
    return -1;
}

// Whether a key's signs: base64, or a character recognition could not name.
bool isKeySign(UChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'/' ||
           c == u'=' || c == u'\uFFFD';
}

bool allKeySigns(const icu::UnicodeString& text, const Word& word) {
    for (int32_t k = word.start; k < word.end; ++k)
        if (!isKeySign(text.charAt(k))) return false;
    return word.end > word.start;
}

// Whether a word reads as a key: long enough, and of a key's signs but for
// a misread one in ten.
bool readsAsKey(const icu::UnicodeString& text, const Word& word) {
    const int32_t length = word.end - word.start;
    if (length < kMinKeyLength || length > kMaxKeyLength) return false;
    int32_t others = 0;
    for (int32_t k = word.start; k < word.end; ++k) others += !isKeySign(text.charAt(k));
    return others * 10 <= length;
}

// A row's columns: its words, a key a misreading split in two joined again.
std::vector<Word> columnsOf(const icu::UnicodeString& text) {
    std::vector<Word> columns;
    for (const auto& [start, end] : lineWords(text)) {
        const Word word{start, end};
        if (!columns.empty()) {
            Word& last = columns.back();
            const int32_t joined = (last.end - last.start) + (end - start);
            if (allKeySigns(text, last) && allKeySigns(text, word) && text.charAt(last.end - 1) != u'=' &&
                last.end - last.start < kKeyLength - 1 && joined >= kKeyLength - 1 && joined <= kKeyLength + 1) {
                last.end = end;
                continue;
            }
        }
        columns.push_back(word);
    }
    return columns;
}

bool isDigits(const icu::UnicodeString& text, const Word& word) {
    for (int32_t k = word.start; k < word.end; ++k)
        if (!u_isdigit(text.charAt(k))) return false;
    return word.end > word.start;
}

class Reader {
public:
    Reader(const std::vector<icu::UnicodeString>& texts, const std::vector<PlacedLine>& placed)
        : texts_(texts), placed_(placed) {}

    WireGuardParts read() {
        std::vector<bool> done(texts_.size(), false);
        for (std::size_t i = 0; i < texts_.size(); ++i) {
            if (done[i]) continue;
            if (const auto form = wireGuardFormOf(texts_[i])) {
                const std::size_t end = outputEnd(i);
                readOutput(*form, i + 1, end);
                std::fill(done.begin() + std::ptrdiff_t(i), done.begin() + std::ptrdiff_t(end), true);
            } else if (opensLabelledBlock(i)) {
                // The block goes on over a row whose label was misread, not over two.
                std::size_t end = i + 1;
                while (end < texts_.size() && end < i + kMaxOutputRows && !startsNextCommand(texts_[end], {}) &&
                       (labelled(end) || !trimmedRange(texts_[end]) || (end + 1 < texts_.size() && labelled(end + 1))))
                    ++end;
                readOutput(WireGuardForm{Layout::labelled, {}, false}, i, end);
                std::fill(done.begin() + std::ptrdiff_t(i), done.begin() + std::ptrdiff_t(end), true);
            }
        }
        return std::move(parts_);
    }

private:
    // The row after the last one the command at `command` printed.
    std::size_t outputEnd(std::size_t command) const {
        const icu::UnicodeString prompt = promptWordOf(texts_[command], lastWireGuardCall(texts_[command]));
        std::size_t row = command + 1;
        while (row < texts_.size() && row <= command + kMaxOutputRows && !startsNextCommand(texts_[row], prompt)) ++row;
        return row;
    }

    struct Label {
        // The label in small letters, its words apart by one space.
        icu::UnicodeString name;
        int32_t valueStart = 0;
    };
    std::optional<Label> labelled(std::size_t row) const {
        static const auto pattern = compileBuiltInPattern(kLabelledRowExpression);
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(texts_[row], status));
        if (U_FAILURE(status) || !matcher->matches(status) || U_FAILURE(status)) return std::nullopt;
        Label label{matcher->group(1, status).toLower(), matcher->start(2, status)};
        for (int32_t k = 0; k < label.name.length(); ++k)
            if (u_isUWhiteSpace(label.name.charAt(k)) || label.name.charAt(k) == u'_') label.name.setCharAt(k, u' ');
        return label;
    }

    // "interface: wg0" with another of `wg show`'s labels on one of the two rows below it.
    bool opensLabelledBlock(std::size_t row) const {
        const auto label = labelled(row);
        if (!label || label->name != icu::UnicodeString(u"interface")) return false;
        for (std::size_t below = row + 1; below < texts_.size() && below <= row + 2; ++below)
            if (labelled(below)) return true;
        return false;
    }

    void add(std::vector<RowPart>& to, std::size_t row, const Word& word) { to.push_back({row, word.start, word.end}); }

    // The rows that carry row `row` on after its line wrapped.
    std::vector<std::size_t> carriedOn(std::size_t row, std::size_t end) const {
        std::vector<std::size_t> rows;
        for (std::size_t at = row; rows.size() < kMaxWrappedRows;) {
            const auto next = wrappedContinuation(placed_, at);
            if (!next || *next != at + 1 || *next >= end) break;
            rows.push_back(*next);
            at = *next;
        }
        return rows;
    }

    void readOutput(const WireGuardForm& form, std::size_t begin, std::size_t end) {
        bool interfaceNext = true;
        for (std::size_t row = begin; row < end; ++row) {
            if (form.oneRow && row > begin && trimmedRange(texts_[begin])) break;
            const auto wrapped = carriedOn(row, end);
            if (form.layout == Layout::labelled)
                readLabelled(row);
            else
                readColumns(form, row, wrapped, interfaceNext);
            if (!wrapped.empty()) row = wrapped.back();
        }
    }

    void readLabelled(std::size_t row) {
        const auto label = labelled(row);
        if (!label) return;
        const icu::UnicodeString& text = texts_[row];
        const bool secretLabel = label->name.startsWith(icu::UnicodeString(u"private")) ||
                                 label->name.startsWith(icu::UnicodeString(u"preshared"));
        const int32_t from = label->valueStart;
        for (const auto& [start, end] : lineWords(text.tempSubStringBetween(from))) {
            const Word word{from + start, from + end};
            // A key in full under a private label; "(hidden)" is the mask `wg` prints there.
            add(secretLabel && readsAsKey(text, word) ? parts_.secrets : parts_.harmless, row, word);
        }
    }

    void readColumns(const WireGuardForm& form, std::size_t row, const std::vector<std::size_t>& wrapped,
                     bool& interfaceNext) {
        const icu::UnicodeString& text = texts_[row];
        std::vector<Word> columns = columnsOf(text);
        // `all` starts each row with the interface's name.
        std::size_t first = 0;
        if (form.interfaceFirst && !columns.empty() && !readsAsKey(text, columns.front())) first = 1;
        if (first >= columns.size() || !readsAsKey(text, columns[first])) return;
        std::vector<std::optional<Column>> kinds(columns.size());
        if (form.layout == Layout::dump) {
            // An interface's row has its port third; a peer's has its endpoint there.
            const bool interfaceRow = first + 2 < columns.size() ? isDigits(text, columns[first + 2]) : interfaceNext;
            interfaceNext = false;
            kinds[first] = interfaceRow ? Column::secretKey : Column::publicKey;
            if (first + 1 < columns.size()) kinds[first + 1] = interfaceRow ? Column::publicKey : Column::secretKey;
        } else {
            for (std::size_t k = 0; k < form.columns.size() && first + k < columns.size(); ++k)
                kinds[first + k] = form.columns[k];
        }
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const bool secret = kinds[k] == Column::secretKey && readsAsKey(text, columns[k]);
            add(secret ? parts_.secrets : parts_.harmless, row, columns[k]);
            // A key the row's end cut goes on at the start of the row below.
            if (k + 1 == columns.size() && kinds[k] && !wrapped.empty() &&
                columns[k].end - columns[k].start < kKeyLength &&
                !trimmedRange(text.tempSubStringBetween(columns[k].end)))
                if (const auto rest = lineWords(texts_[wrapped.front()]); !rest.empty())
                    add(secret ? parts_.secrets : parts_.harmless, wrapped.front(),
                        Word{rest.front().first, rest.front().second});
        }
    }

    const std::vector<icu::UnicodeString>& texts_;
    const std::vector<PlacedLine>& placed_;
    WireGuardParts parts_;
};

} // namespace

std::optional<WireGuardForm> wireGuardFormOf(const icu::UnicodeString& commandLine) {
    const int32_t at = lastWireGuardCall(commandLine);
    if (at < 0) return std::nullopt;
    const auto [words, stageEnd] = stageWords(commandLine, at + 2);
    // What follows passes the rows on unchanged, or they go to a file.
    for (int32_t i = stageEnd; i < commandLine.length();) {
        const UChar c = commandLine.charAt(i);
        if (c == u'>' || c == u';' || c == u'&') return std::nullopt;
        if (c != u'|') {
            ++i;
            continue;
        }
        const auto [next, end] = stageWords(commandLine, i + 1);
        if (next.empty() || std::none_of(kPassingCommands.begin(), kPassingCommands.end(),
                                         [&](std::u16string_view name) { return wordIs(commandLine, next[0], name); }))
            return std::nullopt;
        i = end;
    }
    WireGuardForm form;
    if (words.empty() || (wordIs(commandLine, words[0], u"show") && words.size() < 3)) {
        // `wg` and `wg show [interface]`: labelled rows; `wg show interfaces` lists names.
        if (words.size() == 2 && wordIs(commandLine, words[1], u"interfaces")) return std::nullopt;
        form.layout = Layout::labelled;
        return form;
    }
    if (wordIs(commandLine, words[0], u"genkey") || wordIs(commandLine, words[0], u"genpsk")) {
        form.columns = {Column::secretKey};
        form.oneRow = true;
        return form;
    }
    if (wordIs(commandLine, words[0], u"pubkey")) {
        form.columns = {Column::publicKey};
        form.oneRow = true;
        return form;
    }
    if (!wordIs(commandLine, words[0], u"show")) return std::nullopt;
    form.interfaceFirst = wordIs(commandLine, words[1], u"all");
    for (const auto& field : kFieldForms) {
        if (!wordIs(commandLine, words[2], field.field)) continue;
        form.layout = field.layout;
        form.oneRow = field.interfaceValue && !form.interfaceFirst;
        for (const auto& column : field.columns)
            if (column) form.columns.push_back(*column);
        return form;
    }
    return std::nullopt;
}

WireGuardParts wireGuardOutput(const std::vector<icu::UnicodeString>& texts, const std::vector<PlacedLine>& placed) {
    return Reader(texts, placed).read();
}

} // namespace glimra::privacy
