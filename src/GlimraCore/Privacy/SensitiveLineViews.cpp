#include "GlimraCore/Privacy/SensitiveLineViews.hpp"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include <unicode/regex.h>
#include <unicode/uchar.h>

namespace glimra::privacy {

namespace {

// Look-alike spots: each expression's whole match is replaced.
struct Repair {
    const char* expression;
    const char16_t* replacement;
};

constexpr Repair kRepairs[] = {
    // Google API keys read with "l", "1", "i" or "|" for the capital I.
    {R"(A[lI1i|]za(?=[A-Za-z0-9_\-]{25}))", u"AIza"},
    // JSON Web Token segments read with a small or look-alike J.
    {R"((?<![A-Za-z0-9])ey[jIl1|](?=[A-Za-z0-9_\-]{10}))", u"eyJ"},
    // GitHub token kinds whose "_" was read as a space or a hyphen, or lost.
    {R"((?<![A-Za-z0-9])gh[pousr](?:[ \-]|(?=[A-Za-z0-9]{20}))(?=[A-Za-z0-9]{20}))", nullptr},
    {R"((?<![A-Za-z0-9])github[ \-_]pat[ \-_](?=[A-Za-z0-9]))", u"github_pat_"},
    // "@" read as a look-alike sign, or with a bracket stuck to it.
    {R"((?<=[A-Za-z0-9._%+\-])(?:[©®＠]|\(@\)?|@\))(?=[A-Za-z0-9.\-]+\.[A-Za-z]{2,}))", u"@"},
};

const std::vector<std::unique_ptr<icu::RegexPattern>>& repairPatterns() {
    static const std::vector<std::unique_ptr<icu::RegexPattern>> patterns = [] {
        std::vector<std::unique_ptr<icu::RegexPattern>> out;
        for (const auto& repair : kRepairs) {
            UErrorCode status = U_ZERO_ERROR;
            UParseError parseError{};
            out.emplace_back(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(repair.expression), 0,
                                                        parseError, status));
            if (U_FAILURE(status) || !out.back())
                throw std::logic_error(std::string("Invalid built-in expression: ") + u_errorName(status));
        }
        return out;
    }();
    return patterns;
}

struct Edit {
    int32_t start = 0;
    int32_t end = 0;   // exclusive; equal to start for an insertion
    icu::UnicodeString replacement;
};

bool isJoiner(UChar32 c) { return c == u'-' || c == u'_'; }

bool isTokenMark(UChar32 c) {
    return c == u'_' || c == u'-' || c == u'.' || c == u'@' || c == u'/' || c == u'+' || c == u'=';
}

// A word that reads like part of a key, an address or an identifier rather than prose.
bool isTokenLike(const icu::UnicodeString& line, int32_t start, int32_t end) {
    bool sawLower = false;
    for (int32_t i = start; i < end; ++i) {
        const UChar c = line.charAt(i);
        if (u_isdigit(c) || isTokenMark(c)) return true;
        if (u_islower(c)) sawLower = true;
        else if (u_isupper(c) && sawLower) return true;
    }
    return false;
}

// The line without the white-space runs that `drop` picks; `drop` sees the
// words on either side as [start, end) ranges of the line.
template <typename Drop>
LineView withoutGaps(const icu::UnicodeString& line, Drop drop) {
    LineView view;
    const int32_t length = line.length();
    int32_t wordStart = 0;
    for (int32_t i = 0; i < length; ++i) {
        const UChar c = line.charAt(i);
        if (u_isUWhiteSpace(c) && i > 0 && !u_isUWhiteSpace(line.charAt(i - 1))) {
            int32_t end = i;
            while (end < length && u_isUWhiteSpace(line.charAt(end))) ++end;
            if (end < length) {
                int32_t nextEnd = end;
                while (nextEnd < length && !u_isUWhiteSpace(line.charAt(nextEnd))) ++nextEnd;
                if (drop(wordStart, i, end, nextEnd)) {
                    i = end - 1;
                    continue;
                }
            }
        }
        if (!u_isUWhiteSpace(c) && (i == 0 || u_isUWhiteSpace(line.charAt(i - 1)))) wordStart = i;
        view.text.append(c);
        view.origin.push_back(i);
    }
    return view;
}

bool joinsAtJoiner(const icu::UnicodeString& line, int32_t leftEnd, int32_t rightStart) {
    const UChar before = line.charAt(leftEnd - 1);
    const UChar after = line.charAt(rightStart);
    return (u_isalnum(before) && isJoiner(after)) || (isJoiner(before) && u_isalnum(after));
}

} // namespace

std::pair<int32_t, int32_t> LineView::lineRange(int32_t start, int32_t end) const {
    return {origin[static_cast<std::size_t>(start)], origin[static_cast<std::size_t>(end - 1)] + 1};
}

LineView joinerView(const icu::UnicodeString& line) {
    return withoutGaps(line, [&](int32_t, int32_t leftEnd, int32_t rightStart, int32_t) {
        return joinsAtJoiner(line, leftEnd, rightStart);
    });
}

LineView tokenView(const icu::UnicodeString& line) {
    // A word that already joined its left neighbour is judged by the merged
    // token, so "sk-proj-Q2w Zr7 Tn4" joins all the way.
    int32_t tokenStart = 0;
    int32_t lastRightStart = -1;
    LineView joined = withoutGaps(line, [&](int32_t leftStart, int32_t leftEnd, int32_t rightStart, int32_t rightEnd) {
        if (leftStart != lastRightStart) tokenStart = leftStart;
        const UChar before = line.charAt(leftEnd - 1), after = line.charAt(rightStart);
        const bool atDot = (before == u'.' && u_isalnum(after)) || (u_isalnum(before) && after == u'.');
        const bool join = joinsAtJoiner(line, leftEnd, rightStart) || atDot ||
                          (isTokenLike(line, tokenStart, leftEnd) && isTokenLike(line, rightStart, rightEnd));
        lastRightStart = join ? rightStart : -1;
        return join;
    });
    return withLookalikesRepaired(joined);
}

LineView withLookalikesRepaired(const LineView& view) {
    std::vector<Edit> edits;
    for (std::size_t r = 0; r < std::size(kRepairs); ++r) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(repairPatterns()[r]->matcher(view.text, status));
        if (U_FAILURE(status) || !matcher) continue;
        while (matcher->find(status) && U_SUCCESS(status)) {
            const int32_t start = matcher->start(status);
            const int32_t end = matcher->end(status);
            if (kRepairs[r].replacement) {
                edits.push_back({start, end, icu::UnicodeString(kRepairs[r].replacement)});
            } else {
                // The token kind keeps its letters; its separator becomes "_".
                edits.push_back({start + 3, end, icu::UnicodeString(u"_")});
            }
        }
    }
    if (edits.empty()) return view;
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.start < b.start; });

    LineView out;
    int32_t cursor = 0;
    auto copyUpTo = [&](int32_t end) {
        for (; cursor < end; ++cursor) {
            out.text.append(view.text.charAt(cursor));
            out.origin.push_back(view.origin[static_cast<std::size_t>(cursor)]);
        }
    };
    for (const Edit& edit : edits) {
        if (edit.start < cursor) continue;   // overlapping repairs: the first one stands
        copyUpTo(edit.start);
        for (int32_t k = 0; k < edit.replacement.length(); ++k) {
            // Inserted characters belong to the character before them.
            const int32_t from = edit.end > edit.start ? std::min(edit.start + k, edit.end - 1) : edit.start - 1;
            out.text.append(edit.replacement.charAt(k));
            out.origin.push_back(view.origin[static_cast<std::size_t>(std::max(from, 0))]);
        }
        cursor = edit.end;
    }
    copyUpTo(view.text.length());
    return out;
}

} // namespace glimra::privacy
