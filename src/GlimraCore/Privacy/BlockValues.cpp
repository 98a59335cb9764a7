/*
 * Collects the values a named block holds when its label names a secret, from the row that opens
 * the block and the rows below it. Both functions turn the label into a kind, walk at most
 * kMaxBlockRows rows and return each value with its row, its text within that row and its ranges.
 * One reads labelled blocks whose own rows may mark them sensitive, the other quoted keys that
 * open a nested map. A result may hold no values.
 */
#include "GlimraCore/Privacy/BlockValues.hpp"

#include <memory>

#include <unicode/regex.h>

#include "GlimraCore/Privacy/BuiltInPattern.hpp"

namespace glimra::privacy {

std::optional<BlockValues> blockValuesBelow(const icu::UnicodeString& labelRow,
                                            const std::vector<std::vector<icu::UnicodeString>>& rows) {
    const auto label = blockLabelIn(labelRow);
    if (!label) return std::nullopt;
    BlockValues block{nameKind(labelRow.tempSubStringBetween(label->first, label->second)), {}};
    for (std::size_t row = 0; row < rows.size() && row < kMaxBlockRows; ++row) {
        bool closed = false;
        for (std::size_t text = 0; text < rows[row].size(); ++text) {
            const icu::UnicodeString& line = rows[row][text];
            closed = closed || icu::UnicodeString(line).trim().startsWith(icu::UnicodeString(u"}"));
            if (marksBlockSensitive(line)) block.kind = NameKind::password;
            for (const auto& assignment : assignmentsIn(line))
                if (isBlockValue(line, assignment)) block.values.push_back({row, text, assignment});
        }
        // Checked after the row's last text, so values that share a row with the "}" are still
        // collected.
        if (closed) break;
    }
    // Decided only now, because a sensitive mark may follow the values and overrides a label that
    // names no secret.
    if (!namesASecret(block.kind)) return std::nullopt;
    return block;
}

namespace {

bool isQuoteSign(UChar c) { return c == u'"' || c == u'\'' || c == u'\u201C' || c == u'\u201D'; }

} // namespace

std::optional<BlockValues> keyedValuesBelow(const icu::UnicodeString& labelRow,
                                            const std::vector<std::vector<icu::UnicodeString>>& rows) {
    // Recognition may read the "{" as "(".
    static const auto opening =
        compileBuiltInPattern(R"(^\s*["\x{201C}\x{201D}]([A-Za-z0-9_.\-]+)["\x{201C}\x{201D}]\s*:\s*[{(]\s*$)");
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(opening->matcher(labelRow, status));
    if (U_FAILURE(status) || !matcher->matches(status) || U_FAILURE(status)) return std::nullopt;
    const icu::UnicodeString label = matcher->group(1, status);
    if (U_FAILURE(status)) return std::nullopt;
    BlockValues block{nameKind(label), {}};
    if (!namesASecret(block.kind)) return std::nullopt;
    int depth = 1;
    // The break below leaves only the inner loop; the depth test here ends the walk over rows.
    for (std::size_t row = 0; row < rows.size() && row < kMaxBlockRows && depth > 0; ++row)
        for (std::size_t text = 0; text < rows[row].size(); ++text) {
            const icu::UnicodeString line = icu::UnicodeString(rows[row][text]).trim();
            if (line.startsWith(icu::UnicodeString(u"}"))) {
                if (--depth == 0) break;
                continue;
            }
            // Entries of nested maps are skipped: after `"a": {` depth is 2, `"b": "x"` is passed
            // over, and "}" brings it back to 1.
            if (line.endsWith(icu::UnicodeString(u"{"))) {
                ++depth;
                continue;
            }
            if (depth != 1) continue;
            // Ranges must index the untrimmed text: in `  "user": "bob"` the name starts at 3, not
            // 1.
            const icu::UnicodeString& whole = rows[row][text];
            for (const auto& a : assignmentsIn(whole)) {
                const bool quoted = a.nameStart > 0 && isQuoteSign(whole.charAt(a.nameStart - 1)) && a.valueStart > 0 &&
                                    isQuoteSign(whole.charAt(a.valueStart - 1));
                // An entry whose own name has a kind other than plain is left out.
                if (quoted && nameKind(whole.tempSubStringBetween(a.nameStart, a.nameEnd)) == NameKind::plain)
                    block.values.push_back({row, text, a});
            }
        }
    return block;
}

} // namespace glimra::privacy
