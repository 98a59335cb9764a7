#include "GlimraCore/Privacy/ShellPrompt.hpp"

#include <unicode/regex.h>
#include <unicode/uchar.h>

#include "GlimraCore/Privacy/BuiltInPattern.hpp"
#include "GlimraCore/Privacy/LineWords.hpp"
#include "GlimraCore/Privacy/SensitivePatterns.hpp"

namespace glimra::privacy {

icu::UnicodeString promptWordOf(const icu::UnicodeString& line, int32_t commandStart) {
    int32_t start = 0;
    while (start < commandStart && u_isUWhiteSpace(line.charAt(start))) ++start;
    int32_t end = start;
    while (end < commandStart && !u_isUWhiteSpace(line.charAt(end)) && line.charAt(end) != u'_') ++end;
    return line.tempSubStringBetween(start, end);
}

bool startsNextCommand(const icu::UnicodeString& text, const icu::UnicodeString& promptWord) {
    auto body = trimmedRange(text);
    if (!body) return false;
    // A prompt's opening bracket may be read as another ("[ana@…" / "{ana@…").
    auto bracket = [](UChar c) { return c == u'[' || c == u'{' || c == u'(' || c == u'|'; };
    int32_t core = 0;
    while (core < promptWord.length() && bracket(promptWord.charAt(core))) ++core;
    const icu::UnicodeString word = promptWord.tempSubStringBetween(core);
    if (core > 0)
        while (body->first < body->second && bracket(text.charAt(body->first))) ++body->first;
    // PowerShell's prompt ("PS /home/ana> …") names its shell: a printed
    // value, one word, never reads so, whatever prompt word comes after it.
    if (body->second - body->first > 3 && text.charAt(body->first) == u'P' && text.charAt(body->first + 1) == u'S' &&
        (text.charAt(body->first + 2) == u' ' || text.charAt(body->first + 2) == u'_') &&
        matchesIn(SensitivePatterns::shared().shellPrompt, text))
        return true;
    if (!word.isEmpty()) {
        const int32_t at = text.indexOf(word, body->first);
        if (at == body->first) return true;
        // A value printed without a line break, and the prompt after it.
        if (at > body->first) return false;
    }
    return matchesIn(SensitivePatterns::shared().shellPrompt, text);
}

bool isPagerPrompt(const icu::UnicodeString& text) {
    static const auto prompt = compileBuiltInPattern(
        R"(^\s*(?:\S+\s+)?(?:lines\s+\d+-\d+(?:/\d+)?\s+)?\(END\)\W?\s*$|^\s*--More--(?:\(\d+%\))?\s*$)");
    return matchesIn(*prompt, text);
}

} // namespace glimra::privacy
