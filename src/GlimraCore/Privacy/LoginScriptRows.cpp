#include "GlimraCore/Privacy/LoginScriptRows.hpp"

#include <cstddef>
#include <memory>

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "GlimraCore/Privacy/BuiltInPattern.hpp"
#include "GlimraCore/Privacy/SensitivePatterns.hpp"

namespace glimra::privacy {

namespace {

// An `expect` that waits for a password's prompt; recognition may lose the
// first letters ("*assword:") or read a quote as "*".
constexpr const char* kPasswordPromptExpression =
    R"(^\s*expect(?:\s+-(?:re|ex|gl|nocase))*\s+["'{*].*(?:ass(?:word|phrase)|PIN|[Pp]in:))";
// `send` with its string; `--` ends its options.
constexpr const char* kSendExpression =
    R"(^\s*send(?:\s+-(?:-|s|h|raw|null))*\s+["\x{201C}\x{201D}](.*?)(?:\\r|\\n)?["\x{201C}\x{201D}]\s*;?\s*$)";
// A command naming a PPP secrets file, and such a file's header comment.
constexpr const char* kPppFileExpression = R"((?:chap|pap|srp)-secrets(?![A-Za-z0-9_\-]))";
constexpr const char* kPppHeaderExpression = R"(^\s*#\s*client\s+server\s+secret(?:\s|$))";
// Rows of such a file read after a command, at most.
constexpr std::size_t kMaxPppRows = 24;

bool isQuoteSign(UChar c) { return c == u'"' || c == u'\'' || c == u'\u201C' || c == u'\u201D'; }

// Whether the string `send` types names where the password comes from
// rather than giving it: a Tcl variable or a command's result.
bool isReference(const icu::UnicodeString& value) { return value.indexOf(u'$') >= 0 || value.indexOf(u'[') >= 0; }

// Whether a row's first field reads as a shell prompt's "user@host:dir"
// (its ":" perhaps read as a dash or lost) or ends in a prompt's sign.
bool isPromptLike(const icu::UnicodeString& field) {
    if (field.length() > 1 && u_strchr(u"$#%>", field.charAt(field.length() - 1))) return true;
    const int32_t at = field.indexOf(u'@');
    if (at <= 0) return false;
    for (int32_t i = at + 1; i < field.length(); ++i)
        if (u_strchr(u":/~", field.charAt(i))) return true;
    return false;
}

// The fields of a row apart by white space, a quoted field whole.
std::vector<std::pair<int32_t, int32_t>> fieldsOf(const icu::UnicodeString& row) {
    std::vector<std::pair<int32_t, int32_t>> fields;
    for (int32_t i = 0; i < row.length();) {
        if (u_isUWhiteSpace(row.charAt(i))) {
            ++i;
            continue;
        }
        int32_t end = i + 1;
        if (isQuoteSign(row.charAt(i))) {
            while (end < row.length() && !isQuoteSign(row.charAt(end))) ++end;
            end = std::min(end + 1, row.length());
        } else {
            while (end < row.length() && !u_isUWhiteSpace(row.charAt(end))) ++end;
        }
        fields.emplace_back(i, end);
        i = end;
    }
    return fields;
}

} // namespace

std::vector<RowPart> expectSentPasswords(const std::vector<icu::UnicodeString>& texts) {
    static const auto prompt = compileBuiltInPattern(kPasswordPromptExpression);
    static const auto send = compileBuiltInPattern(kSendExpression);
    std::vector<RowPart> parts;
    for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
        if (!matchesIn(*prompt, texts[i])) continue;
        std::size_t row = i + 1;
        while (row < texts.size() && icu::UnicodeString(texts[row]).trim().isEmpty()) ++row;
        if (row >= texts.size()) break;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> m(send->matcher(texts[row], status));
        if (U_FAILURE(status) || !m->find(status) || U_FAILURE(status)) continue;
        const int32_t start = m->start(1, status), end = m->end(1, status);
        if (U_FAILURE(status) || end <= start) continue;
        if (isReference(texts[row].tempSubStringBetween(start, end))) continue;
        parts.push_back({row, start, end});
    }
    return parts;
}

std::vector<RowPart> pppSecretFields(const std::vector<icu::UnicodeString>& texts) {
    static const auto file = compileBuiltInPattern(kPppFileExpression);
    static const auto header = compileBuiltInPattern(kPppHeaderExpression);
    const icu::RegexPattern& promptPattern = ::SensitivePatterns::shared().shellPrompt;
    std::vector<RowPart> parts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const bool opens =
            matchesIn(*header, texts[i]) || (matchesIn(promptPattern, texts[i]) && matchesIn(*file, texts[i]));
        if (!opens) continue;
        std::size_t row = i + 1;
        for (; row < texts.size() && row <= i + kMaxPppRows; ++row) {
            const icu::UnicodeString& text = texts[row];
            if (matchesIn(promptPattern, text)) break;
            const auto fields = fieldsOf(text);
            if (fields.empty() || text.charAt(fields.front().first) == u'#') continue;
            // The file ends at a row of another shape: a key block's, or a
            // prompt whose "$" recognition misread ("user@host:~/dirS cat …").
            if (fields.size() < 3 || isPromptLike(text.tempSubStringBetween(fields[0].first, fields[0].second))) break;
            auto [start, end] = fields[2];
            if (end - start >= 2 && isQuoteSign(text.charAt(start)) && isQuoteSign(text.charAt(end - 1))) {
                ++start;
                --end;
            }
            const icu::UnicodeString value = text.tempSubStringBetween(start, end);
            if (end <= start || value == icu::UnicodeString(u"*") || value == icu::UnicodeString(u"-")) continue;
            parts.push_back({row, start, end});
        }
        i = row - 1;
    }
    return parts;
}

} // namespace glimra::privacy
