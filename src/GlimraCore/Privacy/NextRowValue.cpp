#include "GlimraCore/Privacy/NextRowValue.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "GlimraCore/Privacy/BuiltInPattern.hpp"
#include "GlimraCore/Privacy/LineWords.hpp"
#include "GlimraCore/Privacy/SecretValueShape.hpp"
#include "GlimraCore/Privacy/SensitivePatterns.hpp"

namespace glimra::privacy {

namespace {

// The most rows a value below its name runs over; a longer block is a
// document, not a value.
constexpr std::size_t kMaxValueRows = 12;
// The most blank row heights between two rows of one value.
constexpr double kMaxGapRowHeights = 1.5;
// How far a row must start right of its name, in cells, to be indented deeper.
constexpr double kMinIndentCells = 0.5;
// The fewest dashes of a table's rule, and the most rows read under one header.
constexpr int32_t kMinRuleDashes = 3;
constexpr std::size_t kMaxTableRows = 64;

// A name alone on its row before its value's rows: YAML's "name:" (as a
// list's item too) with a block scalar's indicator perhaps after it ("|",
// ">", "|-", ">+", "|2"; recognition may read the bar as "!", "I", "l" or
// "¦", the angle as a guillemet), or a shell's "NAME=\" carried on. The
// space after the ":" may read as "_", and the edge of a ground drawn
// behind the sign or the indicator (a highlight, an inverse cell) as a bar.
constexpr const char* kNameAloneExpression =
    R"(^\s*(?:-\s+)?(?:export\s+)?["'\x{2018}\x{2019}\x{201C}\x{201D}]?([A-Za-z_][A-Za-z0-9_.\-]*))"
    R"(["'\x{2018}\x{2019}\x{201C}\x{201D}]?\s*\|?)"
    R"((?:(:)[\s_]*([|>!Il\x{00A6}\x{00BB}\x{203A}](?:[+\-]?[1-9]?|[1-9][+\-])\|?)?|(=)\s*\\)\s*$)";

enum class Rows {
    block,     // every row indented deeper than the name
    bare,      // the deeper rows up to a pair or a list item
    continued, // the first argument of the next row
    keyword,   // the same, a string or a word: no keyword, map or call
};

struct NameAlone {
    NameKind kind;
    Rows rows;
};

bool isNameCharacter(UChar c) { return (c < 0x80 && u_isalnum(c)) || c == u'_' || c == u'-' || c == u'.'; }
bool isQuote(UChar c) { return u_strchr(u"'\"`\u2018\u2019\u201C\u201D", c) != nullptr; }
bool isSign(UChar c) { return c == u'=' || c == u':'; }

// The keyword an EDN map's row or a Clojure call's ends with, its value on
// the next row ("{:db {:user \"app\" :password" / " \"…\"}}"): after white
// space or an opening bracket, outside strings, on a row that opens a
// bracket or starts with a keyword.
std::optional<NameKind> keywordEndingRow(const icu::UnicodeString& row) {
    const auto body = trimmedRange(row);
    if (!body) return std::nullopt;
    int32_t start = body->second;
    while (start > body->first && (isNameCharacter(row.charAt(start - 1)) || u_strchr(u"?!*/", row.charAt(start - 1))))
        --start;
    if (start == body->second || start - 1 < body->first || row.charAt(start - 1) != u':' ||
        !u_isalpha(row.charAt(start)))
        return std::nullopt;
    const int32_t colon = start - 1;
    if (colon > body->first && !u_isUWhiteSpace(row.charAt(colon - 1)) && !u_strchr(u"{([", row.charAt(colon - 1)))
        return std::nullopt;
    bool inString = false, opens = false;
    for (int32_t k = body->first; k < colon; ++k) {
        if (row.charAt(k) == u'"') inString = !inString;
        opens = opens || (!inString && u_strchr(u"{([", row.charAt(k)));
    }
    if (inString || !(opens || colon == body->first)) return std::nullopt;
    const NameKind kind = nameKind(row.tempSubStringBetween(start, body->second));
    if (!namesASecret(kind)) return std::nullopt;
    return kind;
}

std::optional<NameAlone> nameAloneIn(const icu::UnicodeString& row) {
    if (const auto keyword = keywordEndingRow(row)) return NameAlone{*keyword, Rows::keyword};
    static const auto pattern = compileBuiltInPattern(kNameAloneExpression);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(row, status));
    if (U_FAILURE(status) || !matcher->matches(status) || U_FAILURE(status)) return std::nullopt;
    const NameKind kind = nameKind(matcher->group(1, status));
    if (U_FAILURE(status) || !namesASecret(kind)) return std::nullopt;
    if (matcher->start(4, status) >= 0) return NameAlone{kind, Rows::continued};
    return NameAlone{kind, matcher->start(3, status) >= 0 ? Rows::block : Rows::bare};
}

// The first argument of a row, inside its quotes.
std::optional<std::pair<int32_t, int32_t>> firstArgument(const icu::UnicodeString& text) {
    const auto body = trimmedRange(text);
    if (!body) return std::nullopt;
    int32_t start = body->first, end = start;
    if (isQuote(text.charAt(start))) {
        const UChar quote = text.charAt(start++);
        end = start;
        while (end < body->second && text.charAt(end) != quote) ++end;
    } else {
        while (end < body->second && !u_isUWhiteSpace(text.charAt(end))) ++end;
    }
    if (end <= start) return std::nullopt;
    return std::pair<int32_t, int32_t>{start, end};
}

// Where a row's text starts: its box's left edge, after the spaces the
// reading kept before it.
double indentOf(const icu::UnicodeString& text, const PlacedLine& line) {
    int32_t spaces = 0;
    while (spaces < text.length() && u_isUWhiteSpace(text.charAt(spaces))) ++spaces;
    return line.box.left() + spaces * line.box.width() / std::max(line.characters, 1);
}

// Whether a row starts something of its own under a bare name: a pair (the
// name's map) or a list item (its sequence).
bool startsItsOwnEntry(const icu::UnicodeString& text, int32_t start) {
    if (text.charAt(start) == u'-' && start + 1 < text.length() && u_isUWhiteSpace(text.charAt(start + 1))) return true;
    return matchesIn(SensitivePatterns::shared().assignmentStart, text);
}

// Whether a row is a table's rule: dashes, with "+" where its cells meet
// ("+----+------+", "----+------"), perhaps with outer bars.
bool isTableRule(const icu::UnicodeString& text) {
    const auto body = trimmedRange(text);
    if (!body) return false;
    int32_t dashes = 0;
    for (int32_t i = body->first; i < body->second; ++i) {
        const UChar c = text.charAt(i);
        if (c == u'-' || c == u'\u2014' || c == u'\u2013' || c == u'\u2500' || c == u'_' || c == u'=')
            ++dashes;
        else if (!u_strchr(u"+|\u253C ", c))
            return false;
    }
    return dashes >= kMinRuleDashes;
}

} // namespace

std::optional<NameKind> secretNameEndingRow(const icu::UnicodeString& row, const icu::UnicodeString& next) {
    const auto body = trimmedRange(row);
    const auto rest = trimmedRange(next);
    if (!body) return std::nullopt;
    int32_t end = body->second;
    // The sign on the row, or starting the next.
    if (isSign(row.charAt(end - 1))) {
        for (--end; end > body->first && u_isUWhiteSpace(row.charAt(end - 1));) --end;
    } else if (!rest || !isSign(next.charAt(rest->first))) {
        return std::nullopt;
    }
    // A quoted key's closing quote ("\"auth_bearer\":").
    if (end > body->first && isQuote(row.charAt(end - 1))) --end;
    int32_t start = end;
    while (start > body->first && isNameCharacter(row.charAt(start - 1))) --start;
    if (start == end) return std::nullopt;
    NameKind kind = nameKind(row.tempSubStringBetween(start, end));
    // An entry's value field ("- {name: SMTP_PASSWORD, value:") says what
    // its name field says.
    if (row.tempSubStringBetween(start, end).caseCompare(icu::UnicodeString(u"value"), U_FOLD_CASE_DEFAULT) == 0)
        if (const auto entry = entryNameIn(row.tempSubStringBetween(0, start)); entry && entry->second <= start)
            kind = nameKind(row.tempSubStringBetween(entry->first, entry->second));
    if (!namesASecret(kind)) return std::nullopt;
    return kind;
}

std::vector<RowPart> valuesBelowNames(const std::vector<icu::UnicodeString>& texts,
                                      const std::vector<PlacedLine>& placed) {
    std::vector<RowPart> parts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto name = nameAloneIn(texts[i]);
        if (!name) continue;
        const QRectF& box = placed[i].box;
        const double cell = box.width() / std::max(placed[i].characters, 1);
        const double indent = indentOf(texts[i], placed[i]);
        std::vector<RowPart> rows;
        std::size_t previous = i;
        for (std::size_t j = i + 1; j < texts.size() && rows.size() < kMaxValueRows; ++j) {
            const auto body = trimmedRange(texts[j]);
            const QRectF& at = placed[j].box;
            // A line in another column (a pane beside), or beside the row before.
            if (!body || at.left() > box.right() + cell || at.right() <= box.left() ||
                at.top() < placed[previous].box.center().y())
                continue;
            if (at.top() - placed[previous].box.bottom() > kMaxGapRowHeights * box.height()) break;
            const double rowIndent = indentOf(texts[j], placed[j]);
            const bool deeper = rowIndent > indent + kMinIndentCells * cell;
            if (name->rows == Rows::continued || name->rows == Rows::keyword) {
                if (rowIndent < indent - kMinIndentCells * cell) break;
                if (name->rows == Rows::keyword && u_strchr(u":{[(#", texts[j].charAt(body->first))) break;
                if (const auto argument = firstArgument(texts[j]))
                    rows.push_back({j, argument->first, argument->second});
                break;
            }
            if (!deeper || (name->rows == Rows::bare && startsItsOwnEntry(texts[j], body->first))) break;
            rows.push_back({j, body->first, body->second});
            previous = j;
        }
        if (rows.empty()) continue;
        // A block read folded, its rows joined by spaces, is judged whole;
        // a row that is a secret by itself in a block that is not, alone.
        icu::UnicodeString value;
        for (const RowPart& r : rows) {
            if (!value.isEmpty()) value.append(u' ');
            value.append(texts[r.row], r.start, r.end - r.start);
        }
        const bool whole = isSecretValue(name->kind, value);
        for (const RowPart& r : rows)
            if (whole || isSecretValue(name->kind, texts[r.row].tempSubStringBetween(r.start, r.end)))
                parts.push_back(r);
    }
    return parts;
}

bool isTableHeader(const std::vector<icu::UnicodeString>& texts, std::size_t row) {
    if (row + 1 >= texts.size() || !isTableRule(texts[row + 1])) return false;
    const auto cells = tableRowCells(texts[row]);
    if (cells.empty()) return false;
    for (const auto& [start, end] : cells)
        if (start != end && !isTableNameCell(texts[row], start, end)) return false;
    // A one-row result's row has the header's rule above it, and the header above that.
    return row < 2 || !isTableRule(texts[row - 1]) || tableRowCells(texts[row - 2]).empty();
}

std::vector<RowPart> valuesUnderColumns(const std::vector<icu::UnicodeString>& texts,
                                        const std::vector<PlacedLine>& placed) {
    std::vector<RowPart> parts;
    for (std::size_t h = 0; h + 2 < texts.size(); ++h) {
        if (!isTableHeader(texts, h)) continue;
        const auto header = tableRowCells(texts[h]);
        std::vector<std::optional<NameKind>> kinds;
        bool names = true, secret = false;
        for (const auto& [start, end] : header) {
            kinds.emplace_back();
            if (start == end) continue;
            if (!isTableNameCell(texts[h], start, end)) {
                names = false;
                break;
            }
            const NameKind kind = nameKind(texts[h].tempSubStringBetween(start, end));
            if (!namesASecret(kind)) continue;
            kinds.back() = kind;
            secret = true;
        }
        if (!names || !secret) continue;
        const QRectF& box = placed[h].box;
        std::size_t previous = h + 1;
        for (std::size_t j = h + 2; j < texts.size() && j < h + 2 + kMaxTableRows; ++j) {
            const QRectF& at = placed[j].box;
            // A line in another pane beside the table, or beside the row before.
            if (at.left() > box.right() || at.right() < box.left() || at.top() < placed[previous].box.center().y())
                continue;
            const auto cells = tableRowCells(texts[j]);
            if (cells.size() != header.size()) break;
            previous = j;
            for (std::size_t k = 0; k < cells.size(); ++k) {
                const auto [start, end] = cells[k];
                if (!kinds[k] || start == end) continue;
                const icu::UnicodeString value = texts[j].tempSubStringBetween(start, end);
                if (value.caseCompare(icu::UnicodeString(u"null"), U_FOLD_CASE_DEFAULT) == 0) continue;
                if (isSecretValue(*kinds[k], value)) parts.push_back({j, start, end});
            }
        }
    }
    return parts;
}

namespace {

// Rows of one manifest searched for its kind around its data, and the most
// rows of data read.
constexpr std::size_t kMaxManifestRows = 12;
constexpr std::size_t kMaxDataRows = 32;

// The trimmed text of a row.
icu::UnicodeString trimmedText(const icu::UnicodeString& text) {
    const auto body = trimmedRange(text);
    return body ? icu::UnicodeString(text, body->first, body->second - body->first) : icu::UnicodeString();
}

bool sameIndent(double a, double b, double cell) { return std::abs(a - b) < cell * kMinIndentCells; }

} // namespace

std::vector<RowPart> secretManifestValues(const std::vector<icu::UnicodeString>& texts,
                                          const std::vector<PlacedLine>& placed) {
    std::vector<RowPart> parts;
    const std::size_t count = std::min(texts.size(), placed.size());
    for (std::size_t i = 0; i < count; ++i) {
        const icu::UnicodeString head = trimmedText(texts[i]);
        if (head != u"data:" && head != u"stringData:") continue;
        const double indent = indentOf(texts[i], placed[i]);
        const double cell = placed[i].box.width() / std::max(placed[i].characters, 1);
        // The data's rows: those indented deeper, and the rows they wrapped onto.
        std::vector<std::size_t> rows;
        std::size_t end = i + 1;
        for (std::size_t j = i + 1; j < count && rows.size() < kMaxDataRows; j = end) {
            if (!texts[j].isEmpty() && indentOf(texts[j], placed[j]) < indent + cell * kMinIndentCells) break;
            end = j + 1;
            if (texts[j].isEmpty()) continue;
            rows.push_back(j);
            for (std::size_t last = j, wraps = 0; wraps < kMaxValueRows; ++wraps) {
                const auto next = wrappedContinuation(placed, last);
                if (!next || *next <= last) break;
                last = *next;
                end = last + 1;
            }
        }
        if (rows.empty()) continue;
        // The manifest's kind: the nearest `kind:` at the data's indent in
        // its document, which "apiVersion:" opens and "---" ends.
        std::optional<icu::UnicodeString> kind;
        auto kindAt = [&](std::size_t j) -> bool {
            const icu::UnicodeString row = trimmedText(texts[j]);
            if (row.startsWith(u"---") || row == u"data:" || row == u"stringData:") return true;
            if (!sameIndent(indentOf(texts[j], placed[j]), indent, cell)) return false;
            if (row.startsWith(u"apiVersion:")) return true;
            if (!row.startsWith(u"kind:")) return false;
            kind = trimmedText(row.tempSubString(5));
            return true;
        };
        for (std::size_t j = i; j > 0 && j + kMaxManifestRows > i;)
            if (kindAt(--j)) break;
        for (std::size_t j = end; !kind && j < count && j < end + kMaxManifestRows; ++j)
            if (kindAt(j)) break;
        if (!kind || *kind != u"Secret") continue;
        for (const std::size_t j : rows) {
            const auto assignment = assignmentIn(texts[j]);
            if (!assignment || assignment->valueEnd <= assignment->valueStart) continue;
            const icu::UnicodeString value =
                texts[j].tempSubStringBetween(assignment->valueStart, assignment->valueEnd);
            if (valueClass(value) == ValueClass::reference) continue;
            parts.push_back({j, assignment->valueStart, assignment->valueEnd});
        }
    }
    return parts;
}

} // namespace glimra::privacy
