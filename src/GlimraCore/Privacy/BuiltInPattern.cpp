/*
 * Turns UTF-8 expressions into ICU patterns the caller owns and searches text with them; an ICU
 * error throws when compiling but counts as no match when searching.
 */
#include "GlimraCore/Privacy/BuiltInPattern.hpp"

#include <stdexcept>
#include <string>

namespace glimra::privacy {

std::unique_ptr<icu::RegexPattern> compileBuiltInPattern(const char* expression) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> pattern(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(expression), 0, parseError, status));
    if (U_FAILURE(status) || !pattern)
        throw std::logic_error(std::string("Invalid built-in expression: ") + u_errorName(status));
    return pattern;
}

bool matchesIn(const icu::RegexPattern& pattern, const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    // The matcher holds the search's state, so each call makes its own and threads can share one
    // const pattern.
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(text, status));
    // The status is read again because find itself can fail, as when backtracking overflows ICU's
    // stack.
    return U_SUCCESS(status) && matcher && matcher->find(status) && U_SUCCESS(status);
}

} // namespace glimra::privacy
