#include "GlimraCore/Privacy/AssignmentSyntax.hpp"

#include <algorithm>
#include <array>
#include <memory>

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "GlimraCore/Privacy/BuiltInPattern.hpp"
#include "GlimraCore/Privacy/CredentialArguments.hpp"
#include "GlimraCore/Privacy/LineWords.hpp"
#include "GlimraCore/Privacy/SecretRule.hpp"
#include "GlimraCore/Privacy/SecretValueShape.hpp"

namespace glimra::privacy {

namespace {

// A name holds at most this many gaps ("AWS | SECRET | ACCESS_, KEY").
constexpr int kMaxNameGaps = 4;
constexpr int kMaxNameLength = 80;
// A shorter word before ": " is no name of a pair that follows a value ("C: …").
constexpr int kMinPairNameLength = 2;
constexpr int kMinVariableNameCharacters = 4;
// A quoted name (a JSON key) is at most this long and holds at most this many gaps.
constexpr int kMaxQuotedNameLength = 60;
constexpr int kMaxQuotedNameGaps = 3;
// Letters before a quote that make a string literal of another kind ("f", "rb").
constexpr int kMaxStringPrefix = 2;
// A Dockerfile instruction's keyword, as read ("ENV", "EMV", "ENVY").
constexpr int kMinKeywordLetters = 3;
constexpr int kMaxKeywordLetters = 4;
// A directive's word before a variable's name ("setenv", "SetEnv", "fastcgi_param").
constexpr int kMinDirectiveLetters = 3;
constexpr int kMaxDirectiveLetters = 20;
// Flags between a directive and its name ("set -gx NAME value", "set --export --global NAME value").
constexpr int kMaxDirectiveFlags = 3;
// The words shells and servers set a variable with, its name and value
// after them apart by white space, the name in any case ("set -x
// jiraAuthKey …", "setenv apiToken …", "setx AppSecret …", "SetEnv …").
constexpr const char16_t* kVariableSetterWords[] = {u"set", u"setenv", u"setx"};

// PowerShell's commands that set an item of a drive, with their aliases.
constexpr const char16_t* kEnvironmentItemCommands[] = {u"Set-Item", u"New-Item", u"si", u"ni"};
// A line number before the text ("  12 │ NAME=…").
constexpr int kMaxLineNumberDigits = 6;
// A grep match's path before its line number, at most; a `.pgpass` row has this many ":".
constexpr int kMaxPrefixPathCharacters = 200;
constexpr int kMinPgpassColons = 2;
// A declared type between a name's ":" and its "=" ("&'static str", "Map<String, Int>").
constexpr int32_t kMaxTypeLength = 40;
// Words of an authentication plugin's name split at its "_" ("caching sha2 password").
constexpr size_t kMaxPluginWords = 3;
// The words of an account between "SET PASSWORD FOR" and its "=" ("'app'@'%'", "app @ localhost").
constexpr size_t kMaxAccountWords = 3;
// Commands that set a setting named by one argument to the next argument's
// value (`aws configure set NAME VALUE`, `git config --global NAME VALUE`,
// `npm config set`, redis's `CONFIG SET`, `dotnet user-secrets set`,
// `netlify env:set`, `launchctl setenv`, `doppler secrets set`): the words
// that end each, apart by a space, in any case.
constexpr const char16_t* kSetterCommands[] = {
    u"configure set",    u"config set", u"git config",       u"poetry config", u"bundle config", u"composer config",
    u"user-secrets set", u"env:set",    u"launchctl setenv", u"secrets set",   u"config:set",
};

// The fewest characters a value between quotes read as "*" holds.
constexpr int32_t kMinStarQuotedCharacters = 6;
// What recognition reads for a key's "[" before its quote.
constexpr const char16_t* kMisreadOpeningBracket = u"CLlI(|\uFFFD";
// Words before a variable's name that set it: a shell's "export", make's
// "override" (and both, in that order).
constexpr const char16_t* kAssignmentPrefixes[] = {u"override", u"export"};
// Dockerfile instructions whose arguments are "NAME=value" pairs ("ENV",
// "ARG", "LABEL").
constexpr const char16_t* kPairInstructions[] = {u"ENV", u"ARG", u"LABEL"};

bool isAsciiAlnum(UChar c) { return c < 0x80 && u_isalnum(c); }
bool isAsciiLetter(UChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isCapital(UChar c) { return c >= u'A' && c <= u'Z'; }
bool isDigit(UChar c) { return c >= u'0' && c <= u'9'; }
bool isSpace(UChar c) { return u_isUWhiteSpace(c); }
bool isInsertedSign(UChar c) { return c == u'|'; }
bool isNameCharacter(UChar c) { return isAsciiAlnum(c) || c == u'_' || c == u'.' || c == u'-'; }

// Whether an option of a command line starts at `at` ("-p 80:8080",
// "--name x"): what follows an unquoted value after a space there is the
// command's next argument ("FOO=1 -p 80:8080 acme/relay"), no part of it.
bool startsAnOption(const icu::UnicodeString& line, int32_t at) {
    const int32_t n = line.length();
    if (at >= n || line.charAt(at) != u'-') return false;
    int32_t name = at + 1;
    if (name < n && line.charAt(name) == u'-') ++name;
    int32_t end = name;
    while (end < n && (isAsciiAlnum(line.charAt(end)) || line.charAt(end) == u'-')) ++end;
    return end > name && isAsciiLetter(line.charAt(name)) &&
           (end == n || isSpace(line.charAt(end)) || line.charAt(end) == u'=');
}

// Whether the next pair of a line of pairs starts at `at`: a plain name,
// its "=" and a value right after it ("level=info", "msg=\"…\""), or its
// ": " (a YAML plain value ends before one: "name: app, value: …").
bool startsPair(const icu::UnicodeString& line, int32_t at) {
    const int32_t n = line.length();
    if (at >= n || !(isAsciiAlnum(line.charAt(at)) || line.charAt(at) == u'_') || u_isdigit(line.charAt(at)))
        return false;
    int32_t k = at;
    while (k < n && isNameCharacter(line.charAt(k))) ++k;
    if (k + 1 >= n) return false;
    if (line.charAt(k) == u':') return k - at >= kMinPairNameLength && isSpace(line.charAt(k + 1));
    return line.charAt(k) == u'=' && line.charAt(k + 1) != u'=' && !isSpace(line.charAt(k + 1));
}

// The length of make's assignment sign at `i` (":=", "::=", "?=", "+=");
// 0 when none stands there. "!=" sets a command's output, no value.
int32_t makeSignLength(const icu::UnicodeString& line, int32_t i) {
    const int32_t n = line.length();
    if (i + 2 < n && line.charAt(i) == u':' && line.charAt(i + 1) == u':' && line.charAt(i + 2) == u'=') return 3;
    if (i + 1 < n && u_strchr(u":?+", line.charAt(i)) && line.charAt(i + 1) == u'=') return 2;
    return 0;
}

// Whether [start, keyword) is a Dockerfile instruction that takes "NAME=value" pairs.
bool isPairInstruction(const icu::UnicodeString& line, int32_t start, int32_t keyword) {
    int32_t end = keyword;
    while (end > start && isSpace(line.charAt(end - 1))) --end;
    return std::any_of(std::begin(kPairInstructions), std::end(kPairInstructions), [&](const char16_t* word) {
        return line.tempSubStringBetween(start, end) == icu::UnicodeString(word);
    });
}

// Straight quotes, and the curly ones recognition reads for them.
bool isDoubleQuote(UChar c) { return u_strchr(u"\"\u201c\u201d\u201e", c) != nullptr; }
bool isSingleQuote(UChar c) { return u_strchr(u"'\u2018\u2019", c) != nullptr; }
bool isQuote(UChar c) { return isDoubleQuote(c) || isSingleQuote(c); }

// Where a value at `i` starts once the edge of its own ground (a background
// colour, inverse video) is passed: recognition reads that edge before the
// opening quote as "|" ("BY |'Winter$…'|;").
int32_t afterGroundEdge(const icu::UnicodeString& line, int32_t i, int32_t end) {
    return i + 1 < end && line.charAt(i) == u'|' && isQuote(line.charAt(i + 1)) ? i + 1 : i;
}

// The quote that closes the one at `open`, before `end`; -1 when none does.
int32_t closingQuote(const icu::UnicodeString& line, int32_t open, int32_t end) {
    const bool doubled = isDoubleQuote(line.charAt(open));
    for (int32_t i = open + 1; i < end; ++i)
        if (doubled ? isDoubleQuote(line.charAt(i)) : isSingleQuote(line.charAt(i))) return i;
    return -1;
}

// The quote, of either kind, that closes the one at `open` before `end`
// and has white space and then one of `followers` after it (or `end`
// itself, when `followers` holds "$"): recognition reads a closing "'" for
// a '"' and the other way round ("{\"hf_password': \"summer#T495', …").
// -1 when none does.
int32_t closingQuoteBefore(const icu::UnicodeString& line, int32_t open, int32_t end, const char16_t* followers) {
    for (int32_t i = open + 1; i < end; ++i) {
        if (!isQuote(line.charAt(i))) continue;
        int32_t next = i + 1;
        while (next < end && isSpace(line.charAt(next))) ++next;
        if (next == end ? u_strchr(followers, u'$') != nullptr : u_strchr(followers, line.charAt(next)) != nullptr)
            return i;
    }
    return -1;
}

// Where a quoted value at `open` ends: at its own kind of quote, or at the
// other kind before a list's next sign, whichever comes first.
int32_t closingQuoteOfValue(const icu::UnicodeString& line, int32_t open, int32_t end) {
    const int32_t close = closingQuote(line, open, end);
    const int32_t loose = closingQuoteBefore(line, open, end, u",}]);$");
    return loose >= 0 && (close < 0 || loose < close) ? loose : close;
}

// Recognition reads a "=" between a name and its value as a dash.
bool isDash(UChar c) { return c == u'\u2013' || c == u'\u2014'; }

// A variable's name as shells write them: capitals, digits and at least one
// "_", or a space recognition read for one between capitals ("CARD_NUMBER",
// "RABBIT TOKEN"; not "x-api" or "Content").
bool isVariableName(const icu::UnicodeString& line, int32_t start, int32_t end) {
    bool joined = false;
    for (int32_t i = start; i < end; ++i) {
        const UChar c = line.charAt(i);
        if (c == u'_' ||
            (c == u' ' && i > start && i + 1 < end && isCapital(line.charAt(i - 1)) && isCapital(line.charAt(i + 1))))
            joined = true;
        else if (!isCapital(c) && !isDigit(c))
            return false;
    }
    return joined && end - start >= kMinVariableNameCharacters;
}

// Whether capitals from `at` go on to a sign of their own, a quote perhaps
// between ("ILE`: the path", "ORD=…"): the character before them that
// recognition could not name was a letter of the name, not its sign.
bool nameGoesOnToASign(const icu::UnicodeString& line, int32_t at) {
    const int32_t n = line.length();
    int32_t i = at;
    while (i < n && (isCapital(line.charAt(i)) || isDigit(line.charAt(i)) || line.charAt(i) == u'_')) ++i;
    if (i == at) return false;
    if (i < n && (isQuote(line.charAt(i)) || u_strchr(u"`*\u201C\u201D", line.charAt(i)))) ++i;
    if (i >= n) return false;
    return line.charAt(i) == u'=' || (line.charAt(i) == u':' && i + 1 < n && isSpace(line.charAt(i + 1)));
}

bool equalsIgnoringCase(const icu::UnicodeString& line, int32_t start, int32_t end, const char16_t* word) {
    return line.tempSubStringBetween(start, end).caseCompare(icu::UnicodeString(word), U_FOLD_CASE_DEFAULT) == 0;
}

// Whether [start, end) is one of the words a shell sets a variable with.
bool isVariableSetter(const icu::UnicodeString& line, int32_t start, int32_t end) {
    return std::any_of(std::begin(kVariableSetterWords), std::end(kVariableSetterWords),
                       [&](const char16_t* word) { return equalsIgnoringCase(line, start, end, word); });
}

// An identifier as a shell takes a variable's name: a letter or "_", then
// letters, digits and "_" ("jiraAuthKey", "LocalJiraAuthKey", "api_token").
bool isIdentifier(const icu::UnicodeString& line, int32_t start, int32_t end) {
    if (end <= start || !(isAsciiLetter(line.charAt(start)) || line.charAt(start) == u'_')) return false;
    for (int32_t i = start; i < end; ++i)
        if (!isAsciiAlnum(line.charAt(i)) && line.charAt(i) != u'_') return false;
    return true;
}

// Whether a directive's flag starts at `i`: "-x", "-gx", "--export".
bool opensFlag(const icu::UnicodeString& line, int32_t i) {
    const int32_t n = line.length();
    if (i + 1 >= n || line.charAt(i) != u'-') return false;
    return isAsciiLetter(line.charAt(i + 1)) ||
           (line.charAt(i + 1) == u'-' && i + 2 < n && isAsciiLetter(line.charAt(i + 2)));
}

bool hasSmallLetter(const icu::UnicodeString& text) {
    for (int32_t i = 0; i < text.length(); ++i)
        if (text.charAt(i) >= u'a' && text.charAt(i) <= u'z') return true;
    return false;
}

// Whether the text is words apart by white space, each starting with a capital.
bool isTitledWords(const icu::UnicodeString& text) {
    for (int32_t i = 0; i < text.length(); ++i)
        if ((i == 0 || isSpace(text.charAt(i - 1))) && !isSpace(text.charAt(i)) && !isCapital(text.charAt(i)))
            return false;
    return true;
}

// The letters of a string literal's prefix at `i` ("f\"…\"", "r'…'", "b\"…\""):
// their count when a quote follows them, else 0.
int32_t stringPrefixAt(const icu::UnicodeString& line, int32_t i, int32_t end) {
    for (int32_t n = 1; n <= kMaxStringPrefix && i + n < end; ++n) {
        if (!u_strchr(u"fFrRbBuU", line.charAt(i + n - 1))) return 0;
        if (isQuote(line.charAt(i + n))) return n;
    }
    return 0;
}

// The value that starts at `start` (after the sign and white space): a
// quoted one up to its closing quote (or `end`), else up to the first
// character of `stops` or white space (when `stopAtSpace`), trimmed.
std::optional<std::pair<int32_t, int32_t>> valueAt(const icu::UnicodeString& line, int32_t start, int32_t end,
                                                   const char16_t* stops, bool stopAtSpace) {
    while (start < end && isSpace(line.charAt(start))) ++start;
    if (start >= end) return std::nullopt;
    start = afterGroundEdge(line, start, end);
    start += stringPrefixAt(line, start, end);
    if (isQuote(line.charAt(start))) {
        const int32_t close = closingQuoteOfValue(line, start, end);
        const int32_t valueEnd = close < 0 ? end : close;
        int32_t from = start + 1, to = valueEnd;
        while (to > from && isSpace(line.charAt(to - 1))) --to;
        if (to <= from) return std::nullopt;
        return std::pair<int32_t, int32_t>{from, to};
    }
    int32_t to = start;
    while (to < end && !u_strchr(stops, line.charAt(to)) && !(stopAtSpace && isSpace(line.charAt(to)))) ++to;
    while (to > start && isSpace(line.charAt(to - 1))) --to;
    if (to <= start) return std::nullopt;
    return std::pair<int32_t, int32_t>{start, to};
}

// Whether [start, end) holds a letter or digit: signs alone ("==" ending a
// base64 run, "{" opening an object) are no value.
bool holdsAlnum(const icu::UnicodeString& line, int32_t start, int32_t end) {
    for (int32_t i = start; i < end; ++i)
        if (u_isalnum(line.charAt(i))) return true;
    return false;
}

void push(const icu::UnicodeString& line, std::vector<Assignment>& out, int32_t nameStart, int32_t nameEnd,
          const std::optional<std::pair<int32_t, int32_t>>& value) {
    if (value && holdsAlnum(line, value->first, value->second))
        out.push_back({nameStart, nameEnd, value->first, value->second});
}

// Whether a hash's "=>" stands at `sign` (Ruby, PHP, Perl: `:name => "…"`,
// `'name' => '…'`, `name => '…'`).
bool isRocket(const icu::UnicodeString& line, int32_t sign, int32_t to) {
    return sign + 1 < to && line.charAt(sign) == u'=' && line.charAt(sign + 1) == u'>';
}

// Whether an unquoted value at `start` is a variable, a constant, a symbol
// or a member ("$pw", "@list", ":sym", "ENV_NAME", "config.secret"), up to
// white space or a list's sign: a reference to a value, written nowhere here.
bool isIdentifierPath(const icu::UnicodeString& line, int32_t start, int32_t to) {
    int32_t i = start;
    if (i < to && u_strchr(u"$@:", line.charAt(i))) ++i;
    if (i >= to || !(isAsciiLetter(line.charAt(i)) || line.charAt(i) == u'_')) return false;
    while (i < to && (isAsciiAlnum(line.charAt(i)) || u_strchr(u"_.:", line.charAt(i)))) ++i;
    return i == to || isSpace(line.charAt(i)) || u_strchr(u",;)}](", line.charAt(i));
}

// Where a character may start a pair inside a line.
// A character recognition could not name ("\uFFFD") may be any of these.
bool opensPair(UChar previous) {
    return isSpace(previous) || u_strchr(u";&?({[,:\uFFFD", previous) || isQuote(previous);
}

void scan(const icu::UnicodeString& line, int32_t from, int32_t to, std::vector<Assignment>& out);

// Whether a PowerShell command in parentheses opens at `i`: "(" and a
// verb and noun ("(ConvertTo-SecureString", "(Get-Content").
bool opensCommand(const icu::UnicodeString& line, int32_t i, int32_t to) {
    if (i >= to || line.charAt(i) != u'(') return false;
    int32_t k = i + 1;
    if (k >= to || !isCapital(line.charAt(k))) return false;
    while (k < to && isAsciiLetter(line.charAt(k))) ++k;
    return k + 1 < to && line.charAt(k) == u'-' && isCapital(line.charAt(k + 1));
}

// "--name value", "--name=value", "-p value" at `i` (the first dash).
int32_t option(const icu::UnicodeString& line, int32_t i, int32_t to, std::vector<Assignment>& out) {
    int32_t nameStart = i + 1;
    if (nameStart < to && line.charAt(nameStart) == u'-') ++nameStart;
    if (nameStart >= to || !isAsciiLetter(line.charAt(nameStart))) return i + 1;
    int32_t nameEnd = nameStart;
    while (nameEnd < to && isNameCharacter(line.charAt(nameEnd))) ++nameEnd;
    // "-pS3cret!": one letter, then the value up to white space; small
    // letters alone are flags ("-la", "-xvf"), a capital and letters a named
    // parameter ("-AsPlainText", "-Force").
    bool parameter = isCapital(line.charAt(nameStart));
    for (int32_t k = nameStart; parameter && k < to && !isSpace(line.charAt(k)); ++k)
        parameter = isAsciiLetter(line.charAt(k));
    if (nameStart == i + 1 && !parameter) {
        int32_t valueEnd = nameStart + 1;
        // A long dash is "--" read as one sign: small letters and dashes
        // after it are a long option's name ("\u2014no-cache-dir"); so are
        // small words joined by dashes after one dash ("-policy-name").
        const bool longOption = line.charAt(i) == u'\u2014';
        auto small = [](UChar c) { return c >= u'a' && c <= u'z'; };
        bool flags = true, equals = false;
        for (; valueEnd < to && !isSpace(line.charAt(valueEnd)); ++valueEnd) {
            const UChar c = line.charAt(valueEnd);
            const bool joins = c == u'-' && (longOption || (small(line.charAt(valueEnd - 1)) && valueEnd + 1 < to &&
                                                            small(line.charAt(valueEnd + 1))));
            flags = flags && (small(c) || joins);
            equals = equals || c == u'=';
        }
        if (valueEnd > nameStart + 1 && !flags && !equals) {
            if (holdsAlnum(line, nameStart + 1, valueEnd))
                out.push_back({nameStart, nameStart + 1, nameStart + 1, valueEnd, true});
            return valueEnd;
        }
    }
    if (nameEnd >= to) return nameEnd;
    if (line.charAt(nameEnd) == u'=') {
        push(line, out, nameStart, nameEnd, valueAt(line, nameEnd + 1, to, u"", true));
        return nameEnd + 1;
    }
    if (!isSpace(line.charAt(nameEnd))) return nameEnd;
    int32_t valueStart = nameEnd;
    while (valueStart < to && isSpace(line.charAt(valueStart))) ++valueStart;
    // The next option is no value, nor a command in parentheses whose
    // result is ("-NewPassword (ConvertTo-SecureString …)").
    if (valueStart < to && line.charAt(valueStart) != u'-' && !opensCommand(line, valueStart, to))
        push(line, out, nameStart, nameEnd, valueAt(line, valueStart, to, u"", true));
    return nameEnd;
}

// "/name:value" at `i` (the "/"), as Windows tools take options ("/user:ops", "/pass:…").
int32_t slashOption(const icu::UnicodeString& line, int32_t i, int32_t to, std::vector<Assignment>& out) {
    int32_t nameEnd = i + 1;
    while (nameEnd < to && (isAsciiLetter(line.charAt(nameEnd)) || (nameEnd > i + 1 && line.charAt(nameEnd) == u'-')))
        ++nameEnd;
    if (nameEnd == i + 1 || nameEnd + 1 >= to || line.charAt(nameEnd) != u':' || isSpace(line.charAt(nameEnd + 1)))
        return i + 1;
    const auto value = valueAt(line, nameEnd + 1, to, u"", true);
    push(line, out, i + 1, nameEnd, value);
    return value ? std::max(value->second, nameEnd + 1) : nameEnd + 1;
}

// A quoted string at `i`: a JSON key with its value, or a string whose
// content is read as a line of its own (`-H "Authorization: Bearer …"`).
int32_t quoted(const icu::UnicodeString& line, int32_t i, int32_t to, std::vector<Assignment>& out) {
    const int32_t close = closingQuoteOfValue(line, i, to);
    const int32_t contentEnd = close < 0 ? to : close;
    // A key may close with the other kind of quote.
    int32_t keyEnd = closingQuoteBefore(line, i, to, u":=");
    if (keyEnd < 0 || (close >= 0 && close < keyEnd)) keyEnd = close;
    int32_t after = keyEnd + 1;
    while (after < to && isSpace(line.charAt(after))) ++after;
    // A string before a keyword (`"postgresql" :db-password …`) is no key.
    const bool keyword =
        after > keyEnd + 1 && after + 1 < to && line.charAt(after) == u':' && isAsciiLetter(line.charAt(after + 1));
    const bool keyed =
        keyEnd >= 0 && after < to && !keyword && (line.charAt(after) == u':' || line.charAt(after) == u'=');
    if (keyed) {
        int32_t nameStart = i + 1, nameEnd = keyEnd;
        while (nameStart < nameEnd && isSpace(line.charAt(nameStart))) ++nameStart;
        while (nameEnd > nameStart && isSpace(line.charAt(nameEnd - 1))) --nameEnd;
        int gaps = 0;
        bool name = nameEnd > nameStart && nameEnd - nameStart <= kMaxQuotedNameLength;
        for (int32_t k = nameStart; name && k < nameEnd; ++k) {
            const UChar c = line.charAt(k);
            if (isSpace(c) || isInsertedSign(c))
                name = !isSpace(line.charAt(k - 1)) ? ++gaps <= kMaxQuotedNameGaps : true;
            else
                name = isNameCharacter(c);
        }
        if (name) {
            const int32_t value = isRocket(line, after, to) ? after + 2 : after + 1;
            int32_t first = value;
            while (first < to && isSpace(line.charAt(first))) ++first;
            if (!isRocket(line, after, to) || (first < to && isQuote(line.charAt(first))) ||
                !isIdentifierPath(line, first, to))
                push(line, out, nameStart, nameEnd, valueAt(line, value, to, u",}]", false));
            return value;
        }
    }
    if (contentEnd - (i + 1) >= 3) {
        const icu::UnicodeString content = line.tempSubStringBetween(i + 1, contentEnd);
        if (const auto a = assignmentIn(content))
            out.push_back({a->nameStart + i + 1, a->nameEnd + i + 1, a->valueStart + i + 1, a->valueEnd + i + 1});
        scan(line, i + 1, contentEnd, out);
    }
    return close < 0 ? to : close + 1;
}

// Whether the "=" at `sign` opens psql's prompt ("harbor=# ALTER …"), its
// space read as "_" or lost ("harbor=#_ALTER_ROLE", "harbor=#CREATE ROLE"):
// "=#" and then white space, "_" or a keyword in capitals.
bool opensPsqlPrompt(const icu::UnicodeString& line, int32_t sign) {
    const int32_t n = line.length();
    if (sign + 1 >= n || line.charAt(sign) != u'=' || line.charAt(sign + 1) != u'#') return false;
    int32_t i = sign + 2;
    if (i == n || isSpace(line.charAt(i)) || line.charAt(i) == u'_') return true;
    while (i < n && isCapital(line.charAt(i))) ++i;
    return i - (sign + 2) >= kMinKeywordLetters && (i == n || isSpace(line.charAt(i)) || line.charAt(i) == u'_');
}

// Where a quoted value starts after a type at `i` and its " = " ("&'static
// str = \"…\"", "String = \"…\""); `i` when no type, "=" and string stand there.
int32_t afterType(const icu::UnicodeString& line, int32_t i, int32_t to) {
    int32_t end = i;
    bool letter = false;
    while (end < to && end - i <= kMaxTypeLength &&
           (isAsciiAlnum(line.charAt(end)) || u_strchr(u"_&'<>[]*.?, ", line.charAt(end)))) {
        letter = letter || isAsciiLetter(line.charAt(end));
        ++end;
    }
    if (!letter || end >= to || end - i > kMaxTypeLength || line.charAt(end) != u'=' || isQuote(line.charAt(i)) ||
        !isSpace(line.charAt(end - 1)))
        return i;
    ++end;
    while (end < to && isSpace(line.charAt(end))) ++end;
    // The value a declaration gives is a string literal ("Cookie: session=…" declares nothing).
    return end < to && isQuote(line.charAt(end + stringPrefixAt(line, end, to))) ? end : i;
}

// Whether the quote at `quote` closes a key whose opening quote is not on
// the line (a JSON or dict row the row above cut: "checkout-master\": \"…",
// "uth_id': '…'"): name characters from `start` to it, then ":" or "=".
bool closesCutKey(const icu::UnicodeString& line, int32_t start, int32_t quote) {
    if (quote <= start || quote - start > kMaxQuotedNameLength) return false;
    for (int32_t k = start; k < quote; ++k)
        if (!isNameCharacter(line.charAt(k))) return false;
    int32_t sign = quote + 1;
    while (sign < line.length() && isSpace(line.charAt(sign))) ++sign;
    return sign < line.length() && (line.charAt(sign) == u':' || line.charAt(sign) == u'=');
}

// Where a variable set before a command has its "=" read as a dash
// ("PGPASSWORD-V2DHf… psql"): a name in capitals (or, with `smallLetters`,
// in either case), the dash, and a word holding a letter and a digit but no
// sign of a pair of its own; `i` when the word at `i` is none ("UTF-8",
// "AES-256-GCM", "X-Api-Key: …"). A name joined by "_" may end in a number
// ("BUILD_SHA256-9c1e…", "AWS_S3-…"); a code's number after a dash is none.
int32_t dashReadForSign(const icu::UnicodeString& line, int32_t i, int32_t to, bool smallLetters = false) {
    auto isLetter = [&](UChar c) { return isCapital(c) || (smallLetters && c >= u'a' && c <= u'z'); };
    int32_t sign = i;
    bool joined = false;
    for (; sign < to && (isLetter(line.charAt(sign)) || isDigit(line.charAt(sign)) || line.charAt(sign) == u'_');
         ++sign)
        joined = joined || line.charAt(sign) == u'_';
    int32_t letters = sign;
    if (joined)
        while (letters > i && isDigit(line.charAt(letters - 1))) --letters;
    if (sign - i < kMinVariableNameCharacters || sign + 1 >= to || letters == i ||
        !isLetter(line.charAt(letters - 1)) || !(line.charAt(sign) == u'-' || isDash(line.charAt(sign))))
        return i;
    bool letter = false, digit = false;
    for (int32_t k = sign + 1; k < to && !isSpace(line.charAt(k)); ++k) {
        const UChar c = line.charAt(k);
        if (c == u'=' || c == u':' || isQuote(c)) return i;
        letter = letter || isAsciiLetter(c);
        digit = digit || isDigit(c);
    }
    return letter && digit ? sign : i;
}

// Whether a list's item opens at `k` ("- " after white space or the line's
// start; recognition may read its dash as a long one).
bool opensListItem(const icu::UnicodeString& line, int32_t k) {
    return (line.charAt(k) == u'-' || isDash(line.charAt(k))) && (k == 0 || isSpace(line.charAt(k - 1)));
}

// Whether the key before the ":" at `sign` starts the line, after its
// indent or a list's "- ".
bool keyStartsLine(const icu::UnicodeString& line, int32_t sign) {
    int32_t k = sign;
    while (k > 0 && isNameCharacter(line.charAt(k - 1))) --k;
    if (k == sign) return false;
    while (k > 0 && isSpace(line.charAt(k - 1))) --k;
    return k == 0 || (k >= 1 && opensListItem(line, k - 1));
}

// Whether a pair at `i` is an entry of a YAML flow map ("- {name: X,
// value: y}", "env: {name: X, value: y}"), its values written bare: the
// entry opens the map or follows a "," in it, and the map opens the line, a
// list's item or a key's value. An object in code ("f({a: b})", "x = {a:
// b}") names variables bare, not values. Recognition reads a "{" as "("
// ("- (name: X, value: y}", "db: (user: app, …"), or as a character it
// could not name ("- \uFFFDname: X, …"): such a sign opens a map only as a
// list's item or as the value of a key that starts the line.
bool opensFlowPair(const icu::UnicodeString& line, int32_t i) {
    // Whether the sign at `at` stands where a map opens as a list's item or a key's value.
    auto opensAsItemOrValue = [&](int32_t at) {
        int32_t k = at - 1;
        while (k >= 0 && isSpace(line.charAt(k))) --k;
        return k >= 0 && (opensListItem(line, k) || (line.charAt(k) == u':' && keyStartsLine(line, k)));
    };
    int32_t k = i - 1;
    while (k >= 0 && isSpace(line.charAt(k))) --k;
    if (k < 0 || !u_strchr(u"{(,\uFFFD", line.charAt(k))) return false;
    for (int depth = 0; k >= 0; --k) {
        const UChar c = line.charAt(k);
        if (c == u'}' || c == u']' || c == u')') ++depth;
        if (c == u'[' && depth-- == 0) return false;
        if ((c == u'{' || c == u'(') && depth-- == 0) break;
        // An unnamed character elsewhere (a letter of a name) opens nothing.
        if (c == u'\uFFFD' && depth == 0 && opensAsItemOrValue(k)) break;
    }
    if (k < 0) return false;
    if (line.charAt(k) == u'(' || line.charAt(k) == u'\uFFFD') return opensAsItemOrValue(k);
    --k;
    while (k >= 0 && isSpace(line.charAt(k))) --k;
    // A map in a flow sequence ("env: [{name: X, value: y}, {…}]"): where
    // its "[" opens.
    if (k >= 0 && (line.charAt(k) == u'[' || line.charAt(k) == u',')) {
        for (int depth = 0; k >= 0; --k) {
            const UChar c = line.charAt(k);
            if (c == u'}' || c == u')' || c == u']') ++depth;
            if ((c == u'{' || c == u'(') && depth-- == 0) return false;
            if (c == u'[' && depth-- == 0) break;
        }
        if (k < 0) return false;
        --k;
        while (k >= 0 && isSpace(line.charAt(k))) --k;
    }
    return k < 0 || line.charAt(k) == u':' || opensListItem(line, k);
}

// A value at `start` whose quotes a small font's glyphs read as "*"
// ("= *7213f4…*;"): a run of token characters from the "*" to another one
// that ends the statement, or to the row's end that cut it. A pointer's
// "*" ("= *size_ptr;") closes nothing.
std::optional<std::pair<int32_t, int32_t>> starQuotedValue(const icu::UnicodeString& line, int32_t start, int32_t to) {
    if (start >= to || line.charAt(start) != u'*') return std::nullopt;
    int32_t end = start + 1;
    while (end < to && (isNameCharacter(line.charAt(end)) || u_strchr(u"+/=\uFFFD", line.charAt(end)))) ++end;
    if (end - start - 1 < kMinStarQuotedCharacters) return std::nullopt;
    int32_t rest = end;
    if (rest < to && line.charAt(rest) == u'*')
        ++rest;
    else if (rest < to)
        return std::nullopt;
    while (rest < to && isSpace(line.charAt(rest))) ++rest;
    if (rest < to && u_strchr(u";,)", line.charAt(rest))) ++rest;
    while (rest < to && isSpace(line.charAt(rest))) ++rest;
    if (rest < to) return std::nullopt;
    return std::pair<int32_t, int32_t>{start + 1, end};
}

// "name=value" after white space, ";", "&", "?" and the like; and, as source
// code writes it, a quoted value after "=", ":=" or ":" with white space
// around the sign ("const name = \"…\";", "name := \"…\"", "{ name: \"…\" }").
int32_t pair(const icu::UnicodeString& line, int32_t i, int32_t to, std::vector<Assignment>& out) {
    if (const int32_t sign = dashReadForSign(line, i, to); sign > i) {
        push(line, out, i, sign, valueAt(line, sign + 1, to, u";&,)\"'\uFFFD", true));
        return sign + 1;
    }
    int32_t nameEnd = i;
    while (nameEnd < to && isNameCharacter(line.charAt(nameEnd))) ++nameEnd;
    if (nameEnd < to && opensPsqlPrompt(line, nameEnd)) return nameEnd + 2;
    if (nameEnd < to && line.charAt(nameEnd) == u'=' && nameEnd + 1 < to &&
        !u_strchr(u"=>", line.charAt(nameEnd + 1))) {
        // A character recognition could not name ("\uFFFD") ends the value
        // as a list's next sign would: in a query it is mostly the "&".
        push(line, out, i, nameEnd, valueAt(line, nameEnd + 1, to, u";&,)\"'\uFFFD", true));
        return nameEnd;
    }
    int32_t sign = nameEnd;
    while (sign < to && isSpace(line.charAt(sign))) ++sign;
    if (sign >= to || nameEnd == i) return nameEnd;
    int32_t after = sign;
    const bool rocket = isRocket(line, sign, to);
    if (rocket || (line.charAt(sign) == u':' && sign + 1 < to && line.charAt(sign + 1) == u'='))
        after = sign + 2;
    else if (line.charAt(sign) == u'=' || line.charAt(sign) == u':')
        after = sign + 1;
    else
        return nameEnd;
    if (!rocket && after < to && u_strchr(u"=>", line.charAt(after))) return nameEnd;
    int32_t value = after;
    while (value < to && isSpace(line.charAt(value))) ++value;
    // A typed declaration: "NAME: &str = \"…\"", "token: string = \"…\"".
    if (line.charAt(sign) == u':' && after == sign + 1) value = afterType(line, value, to);
    if (value < to && isQuote(line.charAt(value + stringPrefixAt(line, value, to))))
        push(line, out, i, nameEnd, valueAt(line, value, to, u"", false));
    else if (const auto starred = starQuotedValue(line, value, to))
        push(line, out, i, nameEnd, starred);
    else if (rocket && value < to && !isIdentifierPath(line, value, to))
        push(line, out, i, nameEnd, valueAt(line, value, to, u",;)}]", true));
    else if (line.charAt(sign) == u':' && after == sign + 1 && opensFlowPair(line, i))
        push(line, out, i, nameEnd, valueAt(line, value, to, u",}", false));
    return nameEnd;
}

// Where the last property of an object's chain starts ("$CFG->dbpass",
// "$this->db->password"): the name the value is set under. `name` itself
// when no "->" follows the variable.
int32_t lastProperty(const icu::UnicodeString& line, int32_t name, int32_t to) {
    for (;;) {
        int32_t end = name;
        while (end < to && (isAsciiAlnum(line.charAt(end)) || line.charAt(end) == u'_')) ++end;
        if (end + 2 >= to || line.charAt(end) != u'-' || line.charAt(end + 1) != u'>' ||
            !(isAsciiLetter(line.charAt(end + 2)) || line.charAt(end + 2) == u'_'))
            return name;
        name = end + 2;
    }
}

// A variable at `i` (its "$"): PowerShell's "$env:NAME = \"value\"", and
// "$name = \"value\";" as PHP, Perl and PowerShell write it, or its
// object's property ("$CFG->dbpass = '…';").
int32_t variable(const icu::UnicodeString& line, int32_t i, int32_t to, std::vector<Assignment>& out) {
    constexpr int32_t environmentPrefix = 5; // "$env:"
    int32_t name = i + 1;
    if (i + environmentPrefix < to && line.tempSubStringBetween(i, i + environmentPrefix)
                                              .caseCompare(icu::UnicodeString(u"$env:"), U_FOLD_CASE_DEFAULT) == 0)
        name = i + environmentPrefix;
    if (name >= to || (!isAsciiLetter(line.charAt(name)) && line.charAt(name) != u'_')) return name;
    return pair(line, lastProperty(line, name, to), to, out);
}

// An XML element at `i` (its "<") holding its value on the line: "<password>…</password>".
int32_t element(const icu::UnicodeString& line, int32_t i, int32_t to, std::vector<Assignment>& out) {
    int32_t nameEnd = i + 1;
    while (nameEnd < to && (isNameCharacter(line.charAt(nameEnd)) || line.charAt(nameEnd) == u':')) ++nameEnd;
    if (nameEnd >= to || line.charAt(nameEnd) != u'>') return i + 1;
    int32_t valueEnd = nameEnd + 1;
    while (valueEnd < to && line.charAt(valueEnd) != u'<') ++valueEnd;
    push(line, out, i + 1, nameEnd, valueAt(line, nameEnd + 1, valueEnd, u"", false));
    return valueEnd;
}

// The quoted name that follows the sign at `i` ("(\"NAME\"", "[\"NAME\""):
// its opening and closing quotes, or nothing when no plain name is there.
std::optional<std::pair<int32_t, int32_t>> quotedNameAfter(const icu::UnicodeString& line, int32_t i, int32_t to) {
    int32_t open = i + 1;
    while (open < to && isSpace(line.charAt(open))) ++open;
    if (open >= to || !isQuote(line.charAt(open))) return std::nullopt;
    const int32_t close = closingQuote(line, open, to);
    if (close < 0 || close == open + 1 || close - open - 1 > kMaxQuotedNameLength) return std::nullopt;
    for (int32_t k = open + 1; k < close; ++k)
        if (!isNameCharacter(line.charAt(k))) return std::nullopt;
    return std::pair{open, close};
}

// A call's first two arguments as a name and its value, at `i` (the "("):
// `SetEnvironmentVariable("MINIO_RELAY", "…")`, `os.environ.setdefault("X", "…")`.
int32_t callPair(const icu::UnicodeString& line, int32_t i, int32_t to, std::vector<Assignment>& out) {
    const auto name = quotedNameAfter(line, i, to);
    if (!name) return i + 1;
    const auto [open, close] = *name;
    int32_t comma = close + 1;
    while (comma < to && isSpace(line.charAt(comma))) ++comma;
    if (comma >= to || line.charAt(comma) != u',') return i + 1;
    int32_t value = comma + 1;
    while (value < to && isSpace(line.charAt(value))) ++value;
    if (value < to && isQuote(line.charAt(value)))
        push(line, out, open + 1, close, valueAt(line, value, to, u"", false));
    return i + 1;
}

// Whether the string quoted at `quote` closes the line, but for a ";" or ",".
bool lastStringStartsAt(const icu::UnicodeString& line, int32_t quote, int32_t to) {
    int32_t close = quote + 1;
    while (close < to && line.charAt(close) != line.charAt(quote)) ++close;
    if (close >= to) return false;
    int32_t end = close + 1;
    while (end < to && (isSpace(line.charAt(end)) || u_strchr(u";,", line.charAt(end)))) ++end;
    return end == to;
}

// A key in brackets before "= value", at `i` (the "["), as a map or the
// environment is set: `os.environ["NAME"] = "…"`, `ENV['NAME'] = '…'`,
// `$_ENV["NAME"] = "…"`, `ENV['NAME'] ||= '…'`; a Perl hash's key in braces,
// quoted or bare (`$ENV{NAME} = '…'`). Only a quoted value: one the line
// computes (`= os.getenv(…)`) is written elsewhere.
int32_t subscript(const icu::UnicodeString& line, int32_t i, int32_t to, std::vector<Assignment>& out) {
    const bool braces = line.charAt(i) == u'{';
    auto name = quotedNameAfter(line, i, to);
    if (!name && braces) {
        int32_t end = i + 1;
        while (end < to && isNameCharacter(line.charAt(end))) ++end;
        if (end > i + 1 && end < to && line.charAt(end) == u'}') name = std::pair{i, end};
    }
    if (!name) return i + 1;
    const auto [open, close] = *name;
    int32_t sign = close + (braces && !isQuote(line.charAt(close)) ? 0 : 1);
    while (sign < to && isSpace(line.charAt(sign))) ++sign;
    if (sign >= to || line.charAt(sign) != (braces ? u'}' : u']')) return i + 1;
    ++sign;
    while (sign < to && isSpace(line.charAt(sign))) ++sign;
    // Set only where unset: Ruby's and JavaScript's "||=", "??=", Perl's "//=".
    for (const char16_t* pair : {u"||", u"??", u"//"})
        if (line.compare(sign, 2, icu::UnicodeString(pair)) == 0) sign += 2;
    // The "=" lost in reading leaves the quoted value after the key and a
    // space, the line's last string: no other syntax writes them so.
    if (sign < to && sign > close + 1 && isQuote(line.charAt(sign)) && isSpace(line.charAt(sign - 1)) &&
        lastStringStartsAt(line, sign, to)) {
        push(line, out, open + 1, close, valueAt(line, sign, to, u"", false));
        return sign;
    }
    if (sign + 1 >= to || line.charAt(sign) != u'=' || u_strchr(u"=>~", line.charAt(sign + 1))) return i + 1;
    int32_t value = sign + 1;
    while (value < to && isSpace(line.charAt(value))) ++value;
    if (value >= to || !isQuote(line.charAt(value + stringPrefixAt(line, value, to)))) return i + 1;
    push(line, out, open + 1, close, valueAt(line, value, to, u"", false));
    return value;
}

// Whether the method [start, end) reads a value by the name it is given
// ("os.getenv(", "config.get(", "ENV.fetch(") rather than setting one.
bool readsAValue(const icu::UnicodeString& line, int32_t start, int32_t end) {
    static constexpr const char16_t* kReadingVerbs[] = {u"get",      u"getenv", u"fetch", u"read", u"load",
                                                        u"lookup",   u"find",   u"has",   u"is",   u"require",
                                                        u"contains", u"remove", u"delete"};
    const icu::UnicodeString method = line.tempSubStringBetween(start, end);
    for (const char16_t* verb : kReadingVerbs) {
        const int32_t length = icu::UnicodeString(verb).length();
        if (method.length() >= length &&
            method.tempSubStringBetween(0, length).caseCompare(icu::UnicodeString(verb), U_FOLD_CASE_DEFAULT) == 0 &&
            (method.length() == length || !u_islower(method.charAt(length))))
            return true;
    }
    return false;
}

// A setter's or a builder's call of one quoted argument, at `i` (the "("):
// the method's name after "set" or "with" names the value
// ("config.setSlackPwd(\"…\")", ".withApiKey('…')", "client.set_token(\"…\")"),
// and a builder's method of no such verb is named after it (".password(\"…\")").
void setterCall(const icu::UnicodeString& line, int32_t from, int32_t i, int32_t to, std::vector<Assignment>& out) {
    int32_t start = i;
    while (start > from && (isAsciiAlnum(line.charAt(start - 1)) || line.charAt(start - 1) == u'_')) --start;
    int32_t name = -1;
    for (const char16_t* verb : {u"set", u"with"}) {
        const int32_t length = icu::UnicodeString(verb).length();
        if (line.compare(start, length, icu::UnicodeString(verb)) != 0 || start + length + 1 >= i) continue;
        const UChar next = line.charAt(start + length);
        if (isCapital(next)) name = start + length;
        if (next == u'_' && isAsciiLetter(line.charAt(start + length + 1))) name = start + length + 1;
    }
    if (name < 0 && start > from && start < i && line.charAt(start - 1) == u'.' && isAsciiLetter(line.charAt(start)) &&
        !readsAValue(line, start, i))
        name = start;
    if (name < 0) return;
    int32_t open = i + 1;
    while (open < to && isSpace(line.charAt(open))) ++open;
    if (open >= to || !isQuote(line.charAt(open))) return;
    // A row's end may cut the argument before its closing quote.
    if (const int32_t close = closingQuote(line, open, to); close >= 0) {
        int32_t after = close + 1;
        while (after < to && isSpace(line.charAt(after))) ++after;
        if (after < to && line.charAt(after) != u')') return;
    }
    push(line, out, name, i, valueAt(line, open, to, u"", false));
}

bool startsWithIgnoringCase(const icu::UnicodeString& line, int32_t i, int32_t to, const char16_t* word) {
    const icu::UnicodeString w(word);
    return i + w.length() <= to &&
           line.tempSubStringBetween(i, i + w.length()).caseCompare(w, U_FOLD_CASE_DEFAULT) == 0;
}

// PowerShell's `ConvertTo-SecureString "…" -AsPlainText` at `i`: the string it
// makes secure is a password by its place (or, without "-AsPlainText", an
// encrypted one; a terminal's row may end before the switch).
int32_t secureString(const icu::UnicodeString& line, int32_t i, int32_t to, std::vector<Assignment>& out) {
    constexpr const char16_t* command = u"ConvertTo-SecureString";
    const int32_t end = i + icu::UnicodeString(command).length();
    if (end >= to || !isSpace(line.charAt(end))) return end;
    int32_t value = end;
    while (value < to && isSpace(line.charAt(value))) ++value;
    // The string may follow its parameter's name or the switches ("-AsPlainText 'pw' -Force").
    for (bool skipped = true; skipped;) {
        skipped = false;
        for (const char16_t* word : {u"-String ", u"-AsPlainText ", u"-Force "})
            if (startsWithIgnoringCase(line, value, to, word)) {
                value += icu::UnicodeString(word).length();
                while (value < to && isSpace(line.charAt(value))) ++value;
                skipped = true;
            }
    }
    if (value >= to || line.charAt(value) == u'-') return end;
    if (const auto range = valueAt(line, value, to, u"", true);
        range && holdsAlnum(line, range->first, range->second)) {
        Assignment a{i, i, range->first, range->second};
        a.passwordByPlace = true;
        out.push_back(a);
    }
    return end;
}

// Whether a quote at `i` follows a name and the "=" recognition read as a
// dash ("Environment-\"NAME=…\"").
bool readsAsSign(const icu::UnicodeString& line, int32_t i, int32_t from) {
    return i - 2 >= from && (line.charAt(i - 1) == u'-' || isDash(line.charAt(i - 1))) &&
           isAsciiLetter(line.charAt(i - 2));
}

// Whether a quote at `i` follows a string and a "." that recognition read
// for the "," between them (a JSON log's `"msg":"retrying"."token":"…"`).
bool afterStringAndDot(const icu::UnicodeString& line, int32_t i, int32_t from) {
    return i - 2 >= from && line.charAt(i - 1) == u'.' && isQuote(line.charAt(i - 2));
}

void scan(const icu::UnicodeString& line, int32_t from, int32_t to, std::vector<Assignment>& out) {
    for (int32_t i = from; i < to;) {
        const UChar c = line.charAt(i);
        const UChar previous = i > from ? line.charAt(i - 1) : u' ';
        // A key's "[" read as another sign or letter ("ENVC\"aws_pwd\"] = …"),
        // its closing "]" read as written.
        if (isQuote(c) && i - 1 > from && isAsciiAlnum(line.charAt(i - 2)) &&
            u_strchr(kMisreadOpeningBracket, previous))
            if (const int32_t next = subscript(line, i - 1, to, out); next > i) {
                i = next;
                continue;
            }
        if ((c == u'-' || isDash(c)) && isSpace(previous))
            i = option(line, i, to, out);
        else if (c == u'/' && isSpace(previous))
            i = slashOption(line, i, to, out);
        else if (c == u'<' && i + 1 < to && isAsciiLetter(line.charAt(i + 1)))
            i = element(line, i, to, out);
        else if (c == u'[' || (c == u'{' && i > from && isAsciiAlnum(previous)))
            i = subscript(line, i, to, out);
        else if (isQuote(c) && (opensPair(previous) || previous == u'=' || previous == u':' ||
                                readsAsSign(line, i, from) || afterStringAndDot(line, i, from)))
            i = quoted(line, i, to, out);
        else if (c == u'(') {
            setterCall(line, from, i, to, out);
            i = callPair(line, i, to, out);
        } else if (c == u'C' && opensPair(previous) && startsWithIgnoringCase(line, i, to, u"ConvertTo-SecureString"))
            i = secureString(line, i, to, out);
        else if ((isAsciiLetter(c) || c == u'_') && opensPair(previous))
            i = pair(line, i, to, out);
        else if (c == u'$' && opensPair(previous))
            i = variable(line, i, to, out);
        else
            ++i;
    }
}

// Each option's quoted argument ("-H \"Authorization: …\"", "--header
// 'X-Key: …'") read on its own as well: a quote recognition read for
// another sign before it ("~" as "\"") pairs the line's quotes otherwise,
// and the argument would fall outside every string.
void quotedOptionArguments(const icu::UnicodeString& line, std::vector<Assignment>& out) {
    const int32_t n = line.length();
    for (int32_t i = 1; i < n; ++i) {
        if (!(line.charAt(i) == u'-' || isDash(line.charAt(i))) || !isSpace(line.charAt(i - 1))) continue;
        int32_t end = i + 1;
        while (end < n && !isSpace(line.charAt(end))) ++end;
        int32_t value = end;
        while (value < n && isSpace(line.charAt(value))) ++value;
        if (end == i + 1 || value == end || value >= n || !isQuote(line.charAt(value))) continue;
        option(line, i, n, out);
        quoted(line, value, n, out);
    }
}

// Whether an assignment's name is one that names the value of another entry.
bool namesAnEntry(const icu::UnicodeString& line, const Assignment& a) {
    return equalsIgnoringCase(line, a.nameStart, a.nameEnd, u"key") ||
           equalsIgnoringCase(line, a.nameStart, a.nameEnd, u"name");
}

// Keyword pairs of an EDN map or a Clojure call (`{:db-password "…"
// :host "db"}`, `(assoc cfg :api-token "…")`): a keyword after white space
// or an opening bracket, then white space and its value, a string or a bare
// word. A keyword, a map, a vector, a call or a reader tag after it (`:db
// {…}`, `:password #env DB_PASS`) is no value written here. Signs inside
// strings are left alone. Only inside a bracket or on a row a keyword
// starts (a map's next row): prose's ":word" is none.
std::vector<Assignment> keywordPairs(const icu::UnicodeString& line) {
    std::vector<Assignment> out;
    const int32_t n = line.length();
    bool inString = false;
    int depth = 0;
    int32_t first = 0;
    while (first < n && isSpace(line.charAt(first))) ++first;
    const bool rowOfKeywords = first < n && line.charAt(first) == u':';
    for (int32_t i = 0; i < n; ++i) {
        const UChar c = line.charAt(i);
        if (isDoubleQuote(c)) inString = !inString;
        if (inString) continue;
        if (u_strchr(u"{([", c)) ++depth;
        if (u_strchr(u"})]", c) && depth > 0) --depth;
        if (c != u':' || i + 1 >= n || !isAsciiLetter(line.charAt(i + 1)) || (depth == 0 && !rowOfKeywords)) continue;
        if (i > 0 && !isSpace(line.charAt(i - 1)) && !u_strchr(u"{([,", line.charAt(i - 1))) continue;
        int32_t nameEnd = i + 1;
        while (nameEnd < n && (isNameCharacter(line.charAt(nameEnd)) || u_strchr(u"?!*/", line.charAt(nameEnd))))
            ++nameEnd;
        if (nameEnd >= n || !isSpace(line.charAt(nameEnd))) continue;
        int32_t value = nameEnd;
        while (value < n && isSpace(line.charAt(value))) ++value;
        if (value >= n || u_strchr(u":{[(#@^'`\\", line.charAt(value))) continue;
        push(line, out, i + 1, nameEnd, valueAt(line, value, n, u",})]", true));
    }
    return out;
}

// `.netrc`: "machine host login user password value", or "password value"
// on a line of its own; the value is the line's last word.
std::optional<Assignment> netrcPassword(const icu::UnicodeString& line) {
    const auto words = lineWords(line);
    const auto n = static_cast<int32_t>(words.size());
    if (n < 2) return std::nullopt;
    const auto [nameStart, nameEnd] = words[n - 2];
    const icu::UnicodeString name = line.tempSubStringBetween(nameStart, nameEnd);
    if (name != icu::UnicodeString(u"password") && name != icu::UnicodeString(u"passwd")) return std::nullopt;
    const bool alone = n == 2;
    const bool afterLogin =
        n >= 4 && line.tempSubStringBetween(words[n - 4].first, words[n - 4].second) == icu::UnicodeString(u"login");
    if (!alone && !afterLogin) return std::nullopt;
    if (!holdsAlnum(line, words[n - 1].first, words[n - 1].second)) return std::nullopt;
    return Assignment{nameStart, nameEnd, words[n - 1].first, words[n - 1].second};
}

// A curl config's row (`.curlrc`, `curl -K`), or its long option, that joins
// a user and the password: `user = "ops:pw"`, `proxy-user ops:pw`, `--user
// ops:pw`. The part after the first ":" is a password by its place; a user
// alone, a group after it ("www-data:www-data", "1000:1000") or a variable
// holds none. YAML's `user: "app:staff"` (a container's user and group) is
// no such row.
std::optional<Assignment> curlUserPassword(const icu::UnicodeString& line) {
    static constexpr const char16_t* kSettings[] = {u"user", u"proxy-user"};
    const int32_t n = line.length();
    int32_t i = 0;
    while (i < n && isSpace(line.charAt(i))) ++i;
    if (startsWithIgnoringCase(line, i, n, u"--")) i += 2;
    for (const char16_t* setting : kSettings) {
        const int32_t nameEnd = i + icu::UnicodeString(setting).length();
        if (nameEnd >= n || line.tempSubStringBetween(i, nameEnd) != icu::UnicodeString(setting)) continue;
        int32_t k = nameEnd;
        while (k < n && isSpace(line.charAt(k))) ++k;
        if (k < n && line.charAt(k) == u'=')
            ++k;
        else if (k == nameEnd)
            continue;
        const auto value = valueAt(line, k, n, u"", true);
        if (!value) return std::nullopt;
        const auto [start, end] = *value;
        const int32_t colon = line.tempSubStringBetween(0, end).indexOf(u':', start);
        if (colon <= start || colon + 1 >= end) return std::nullopt;
        const icu::UnicodeString user = line.tempSubStringBetween(start, colon);
        const icu::UnicodeString password = line.tempSubStringBetween(colon + 1, end);
        bool digits = true;
        for (int32_t d = 0; d < password.length(); ++d) digits = digits && isDigit(password.charAt(d));
        if (digits || password == user || u_strchr(u"$%", password.charAt(0))) return std::nullopt;
        Assignment a{colon, colon, colon + 1, end};
        a.passwordByPlace = true;
        return a;
    }
    return std::nullopt;
}

// Whether [start, end) is letters alone, perhaps with a sentence's sign after them ("again!").
bool isLettersAlone(const icu::UnicodeString& line, int32_t start, int32_t end) {
    while (end > start && u_strchr(u".,;:!?)", line.charAt(end - 1))) --end;
    if (end <= start) return false;
    for (int32_t i = start; i < end; ++i)
        if (!isAsciiLetter(line.charAt(i))) return false;
    return true;
}

// Whether [start, end) is a Java `.properties` key as such files write
// them, dotted words in small letters ("app.jwt.signing-key"): the file
// may part it from its value with white space alone. Each word starts
// with a letter and holds two characters at least ("e.g." is none).
bool isPropertyKey(const icu::UnicodeString& line, int32_t start, int32_t end) {
    int32_t wordStart = start, dots = 0;
    for (int32_t i = start; i <= end; ++i) {
        if (i < end && line.charAt(i) != u'.') {
            const UChar c = line.charAt(i);
            if (!(c >= u'a' && c <= u'z') && !isDigit(c) && c != u'-' && c != u'_') return false;
            continue;
        }
        if (i - wordStart < 2 || !(line.charAt(wordStart) >= u'a' && line.charAt(wordStart) <= u'z')) return false;
        if (i < end) ++dots;
        wordStart = i + 1;
    }
    return dots > 0;
}

// A name alone on its line before its value and a space: a variable's
// ("CDN_TOKEN value", its directive's word read as a line of its own), or
// a directive that sets a password or a secret (redis's "requirepass
// value" and "masterauth value", a `.netrc`'s "password value", a RADIUS
// client's "secret value"), its name in small
// letters as such files write them, or a `.properties` key. Other two-word
// lines ("bearer abc…", "cd src") name nothing.
std::optional<Assignment> directivePair(const icu::UnicodeString& line) {
    const auto words = lineWords(line);
    if (words.size() != 2) return std::nullopt;
    const auto [nameStart, nameEnd] = words[0];
    if (nameEnd - nameStart > kMaxNameLength) return std::nullopt;
    for (int32_t i = nameStart; i < nameEnd; ++i)
        if (!isNameCharacter(line.charAt(i))) return std::nullopt;
    const UChar first = line.charAt(nameStart);
    const NameKind kind = nameKind(line.tempSubStringBetween(nameStart, nameEnd));
    const bool secretDirective = first >= u'a' && first <= u'z' && kind == NameKind::secret;
    if (!isVariableName(line, nameStart, nameEnd) && !(first >= u'a' && first <= u'z' && kind == NameKind::password) &&
        !secretDirective && !isPropertyKey(line, nameStart, nameEnd))
        return std::nullopt;
    auto value = valueAt(line, words[1].first, words[1].second, u"", false);
    if (!value) return std::nullopt;
    // "secret sauce" is prose; a RADIUS client's "secret" holds more than letters.
    if (secretDirective && !isVariableName(line, nameStart, nameEnd) &&
        isLettersAlone(line, value->first, value->second))
        return std::nullopt;
    if (value->second == words[1].second && value->second - 1 > value->first && line.charAt(value->second - 1) == u';')
        --value->second;
    if (u_strchr(u"=:", line.charAt(value->first)) || !holdsAlnum(line, value->first, value->second))
        return std::nullopt;
    return Assignment{nameStart, nameEnd, value->first, value->second};
}

// Whether the word before `w` ends a prompt or starts a command ("$",
// "ana@build:~$", "sudo"): the word at `w` is then the command itself.
bool startsCommand(const icu::UnicodeString& line, const std::vector<std::pair<int32_t, int32_t>>& words, size_t w) {
    if (w == 0) return true;
    const auto [start, end] = words[w - 1];
    return u_strchr(u"$#%>;&|", line.charAt(end - 1)) || equalsIgnoringCase(line, start, end, u"sudo");
}

// A word that names a password, then its value as the next argument:
// `nmcli … password VALUE`, `nmcli … wifi-sec.psk VALUE`. The word is a
// bare argument, not the command (`passwd root`) nor an option
// (`--password-file`, read as an option's own pair); a flag after it is no
// value, nor a word of letters alone, which is prose's next word
// (`password reset`, "the password expires"). After a verb that fetches
// or drops an item the word names a field and the next word the item
// (`bw get password github.com`). What any other value is (a path, a
// number) the rule table says.
std::vector<Assignment> passwordArguments(const icu::UnicodeString& line) {
    static constexpr const char16_t* kItemVerbs[] = {u"get",  u"show",   u"read", u"lookup",
                                                     u"list", u"delete", u"rm",   u"edit"};
    std::vector<Assignment> out;
    const auto words = lineWords(line);
    for (size_t w = 0; w + 1 < words.size(); ++w) {
        const auto [nameStart, nameEnd] = words[w];
        if (w > 0 && std::any_of(std::begin(kItemVerbs), std::end(kItemVerbs), [&](const char16_t* verb) {
                return equalsIgnoringCase(line, words[w - 1].first, words[w - 1].second, verb);
            }))
            continue;
        if (startsCommand(line, words, w) || !isAsciiLetter(line.charAt(nameStart)) ||
            !std::all_of(line.getBuffer() + nameStart, line.getBuffer() + nameEnd, isNameCharacter) ||
            nameKind(line.tempSubStringBetween(nameStart, nameEnd)) != NameKind::password)
            continue;
        const int32_t first = words[w + 1].first;
        if (u_strchr(u"-=:|", line.charAt(first))) continue;
        auto value = valueAt(line, first, line.length(), u";", true);
        if (value && holdsAlnum(line, value->first, value->second) &&
            !isLettersAlone(line, value->first, value->second))
            out.push_back({nameStart, nameEnd, value->first, value->second});
    }
    return out;
}

// Whether [start, end) is a setting's name as such commands take it: name
// characters, a path's or scope's "/", ":" and "@" too
// ("smtp.password", "//registry.npmjs.org/:_authToken", "Mailer:ApiKey").
bool isSettingName(const icu::UnicodeString& line, int32_t start, int32_t end) {
    if (end <= start || end - start > kMaxNameLength || line.charAt(start) == u'-') return false;
    bool letter = false;
    for (int32_t i = start; i < end; ++i) {
        const UChar c = line.charAt(i);
        if (!isNameCharacter(c) && !u_strchr(u"/:@", c)) return false;
        letter = letter || isAsciiLetter(c);
    }
    return letter;
}

// The words of each setter command.
const std::vector<std::vector<icu::UnicodeString>>& setterCommandWords() {
    static const auto all = [] {
        std::vector<std::vector<icu::UnicodeString>> commands;
        for (const char16_t* command : kSetterCommands) {
            const icu::UnicodeString text(command);
            auto& parts = commands.emplace_back();
            for (const auto& [start, end] : lineWords(text)) parts.emplace_back(text, start, end - start);
        }
        return commands;
    }();
    return all;
}

// The words after a setter command on the line, to the end of its step of
// a pipeline; empty when no such command stands there.
std::vector<std::pair<int32_t, int32_t>> setterOperands(const icu::UnicodeString& line,
                                                        const std::vector<std::pair<int32_t, int32_t>>& words) {
    for (size_t w = 0; w < words.size(); ++w)
        for (const auto& command : setterCommandWords()) {
            bool same = w + command.size() <= words.size();
            for (size_t k = 0; same && k < command.size(); ++k)
                same = line.tempSubStringBetween(words[w + k].first, words[w + k].second)
                           .caseCompare(command[k], U_FOLD_CASE_DEFAULT) == 0;
            if (!same) continue;
            std::vector<std::pair<int32_t, int32_t>> operands;
            for (size_t o = w + command.size(); o < words.size() && !u_strchr(u"|;&", line.charAt(words[o].first)); ++o)
                operands.push_back(words[o]);
            return operands;
        }
    return {};
}

// A setting's name and its value as a setter command's two arguments in a
// row ("aws configure set aws_secret_access_key …"); options part the
// arguments around them. Of arguments that could pair on ("--profile prod
// region eu-west-1"), the last two are the setting's: an option's value
// comes before them.
std::vector<Assignment> setterArguments(const icu::UnicodeString& line) {
    std::vector<Assignment> out;
    const auto operands = setterOperands(line, lineWords(line));
    auto nameAt = [&](size_t k) -> std::optional<std::pair<int32_t, int32_t>> {
        if (k + 1 >= operands.size() || line.charAt(operands[k].first) == u'-' ||
            line.charAt(operands[k + 1].first) == u'-')
            return std::nullopt;
        auto [nameStart, nameEnd] = operands[k];
        if (nameEnd - nameStart > 2 && isQuote(line.charAt(nameStart)) && isQuote(line.charAt(nameEnd - 1)))
            ++nameStart, --nameEnd;
        if (!isSettingName(line, nameStart, nameEnd)) return std::nullopt;
        return std::pair<int32_t, int32_t>{nameStart, nameEnd};
    };
    for (size_t k = 0; k + 1 < operands.size(); ++k)
        if (const auto name = nameAt(k); name && !nameAt(k + 1))
            push(line, out, name->first, name->second, valueAt(line, operands[k + 1].first, line.length(), u"", true));
    return out;
}

// The pairs of a cookie header ("Cookie: a=1; session=…", "< Set-Cookie:
// session=…; Path=/"), each value up to its ";": a cookie's value holds no
// white space, so a gap in it is recognition's.
std::vector<Assignment> cookiePairs(const icu::UnicodeString& line) {
    static const auto header = compileBuiltInPattern(R"((?i)(?<![A-Za-z0-9-])(?:set-)?cookie:\s*)");
    std::vector<Assignment> out;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(header->matcher(line, status));
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) return out;
    const int32_t n = line.length();
    int32_t i = matcher->end(status);
    while (i < n) {
        while (i < n && (isSpace(line.charAt(i)) || line.charAt(i) == u';')) ++i;
        int32_t nameEnd = i;
        while (nameEnd < n && isNameCharacter(line.charAt(nameEnd))) ++nameEnd;
        int32_t end = line.indexOf(u';', nameEnd);
        if (end < 0) end = n;
        if (nameEnd > i && nameEnd < end && line.charAt(nameEnd) == u'=') {
            int32_t valueEnd = end;
            while (valueEnd > nameEnd + 1 && isSpace(line.charAt(valueEnd - 1))) --valueEnd;
            // An empty value (a cookie cleared) is kept too: the header's
            // pairs are no value of the header's own.
            Assignment a{i, nameEnd, nameEnd + 1, valueEnd};
            a.gapsAreRecognitions = true;
            out.push_back(a);
        }
        i = end;
    }
    return out;
}

// Commands that take a token or key as their first operand, their words
// apart by a space: a tunnel's or a scanner's login (`ngrok config
// add-authtoken TOKEN`, `ngrok authtoken TOKEN`, `snyk auth TOKEN`), a
// vault's (`vault login TOKEN`), a connector's install (`cloudflared
// service install TOKEN`).
constexpr std::array<std::array<const char16_t*, 3>, 6> kTokenTakingCommands{{
    {u"ngrok", u"config", u"add-authtoken"},
    {u"ngrok", u"config", u"add-api-key"},
    {u"ngrok", u"authtoken", nullptr},
    {u"snyk", u"auth", nullptr},
    {u"vault", u"login", nullptr},
    {u"cloudflared", u"service", u"install"},
}};

// The operand such a command takes its token as, by its place: the first
// word after the command that is no option ("-no-print") and no pair
// ("method=userpass" names a way to log in, not a token), in its step of a
// pipeline. The words after it up to the next option are gaps recognition
// put in it ("Bto2sh2nBL3 JEwgG…"): these commands take one operand.
std::optional<Assignment> tokenCommandOperand(const icu::UnicodeString& line) {
    const auto words = lineWords(line);
    for (size_t w = 0; w < words.size(); ++w)
        for (const auto& command : kTokenTakingCommands) {
            size_t k = 0;
            while (k < command.size() && command[k] && w + k < words.size() &&
                   equalsIgnoringCase(line, words[w + k].first, words[w + k].second, command[k]))
                ++k;
            if (k < command.size() && command[k]) continue;
            for (size_t o = w + k; o < words.size(); ++o) {
                const auto [start, end] = words[o];
                const UChar first = line.charAt(start);
                if (u_strchr(u"|;&<>", first)) return std::nullopt;
                if (first == u'-') continue;
                if (line.indexOf(u'=', start) >= 0 && line.indexOf(u'=', start) < end) return std::nullopt;
                int32_t valueEnd = end;
                for (size_t rest = o + 1; rest < words.size() && !u_strchr(u"-|;&<>#", line.charAt(words[rest].first));
                     ++rest)
                    valueEnd = words[rest].second;
                // No name; its empty range at the command's end.
                const int32_t commandEnd = words[w + k - 1].second;
                Assignment a{commandEnd, commandEnd, start, valueEnd};
                a.passwordByPlace = true;
                return a;
            }
            return std::nullopt;
        }
    return std::nullopt;
}

// PowerShell's environment drive: a variable named by its item's path and
// set to the next argument, or to the one after "-Value" ("Set-Item
// Env:JiraToken \"…\"", "New-Item -Path Env:\JiraToken -Value …"). Other
// options between them are passed over. Only an item command sets one: an
// "env:NAME" elsewhere names where another command reads a value from
// (`openssl … -passin env:KEY_PASS -out tls.csr`).
std::vector<Assignment> environmentDriveItems(const icu::UnicodeString& line) {
    std::vector<Assignment> out;
    const auto words = lineWords(line);
    bool afterItemCommand = false;
    for (size_t w = 0; w + 1 < words.size(); ++w) {
        const auto [wordStart, wordEnd] = words[w];
        if (std::any_of(std::begin(kEnvironmentItemCommands), std::end(kEnvironmentItemCommands),
                        [&](const char16_t* command) { return equalsIgnoringCase(line, wordStart, wordEnd, command); }))
            afterItemCommand = true;
        if (!afterItemCommand || wordEnd - wordStart < 5 ||
            !equalsIgnoringCase(line, wordStart, wordStart + 4, u"env:"))
            continue;
        int32_t nameStart = wordStart + 4;
        if (line.charAt(nameStart) == u'\\' || line.charAt(nameStart) == u'/') ++nameStart;
        if (!isIdentifier(line, nameStart, wordEnd)) continue;
        for (size_t v = w + 1; v < words.size(); ++v) {
            const auto [start, end] = words[v];
            if (line.charAt(start) != u'-') {
                push(line, out, nameStart, wordEnd, valueAt(line, start, line.length(), u"", true));
                break;
            }
            if (equalsIgnoringCase(line, start, end, u"-Value")) {
                if (v + 1 < words.size())
                    push(line, out, nameStart, wordEnd, valueAt(line, words[v + 1].first, line.length(), u"", true));
                break;
            }
        }
    }
    return out;
}

// Whether [start, end) of a command line holds no end of a pipeline's step.
bool sameCommandStep(const icu::UnicodeString& line, int32_t start, int32_t end) {
    for (int32_t i = start; i < end; ++i)
        if (u_strchr(u"|;&", line.charAt(i))) return false;
    return true;
}

// Whether the assignment is an option's ("--name X").
bool isOptionAssignment(const icu::UnicodeString& line, const Assignment& a) {
    return a.nameStart > 0 && (line.charAt(a.nameStart - 1) == u'-' || isDash(line.charAt(a.nameStart - 1)));
}

} // namespace

// Whether [start, end) is a cell that names the next one: a name alone.
bool isTableNameCell(const icu::UnicodeString& line, int32_t start, int32_t end) {
    if (end <= start || end - start > kMaxNameLength ||
        !(isAsciiLetter(line.charAt(start)) || line.charAt(start) == u'_'))
        return false;
    for (int32_t i = start; i < end; ++i)
        if (!isNameCharacter(line.charAt(i))) return false;
    return true;
}

std::vector<std::pair<int32_t, int32_t>> tableRowCells(const icu::UnicodeString& line) {
    const int32_t n = line.length();
    auto oneStroke = [](UChar c) { return u_strchr(u"|Il1![]\u00A6", c) != nullptr; };
    int32_t first = 0, last = n;
    while (first < n && isSpace(line.charAt(first))) ++first;
    while (last > first && isSpace(line.charAt(last - 1))) --last;
    // Its outer rule first, perhaps misread as well.
    const bool ruledRow = first + 1 < last && isSpace(line.charAt(first + 1)) && oneStroke(line.charAt(first));
    // Inside the row a "1" is more likely a number's cell than a rule.
    auto isRule = [&](int32_t i) {
        const UChar c = line.charAt(i);
        return c == u'|' || (ruledRow && oneStroke(c) && (c != u'1' || i == first || i == last - 1));
    };
    std::vector<std::pair<int32_t, int32_t>> cells;
    int32_t start = 0;
    for (int32_t i = 0; i <= n; ++i) {
        const bool rule = i < n && isRule(i) && (i == 0 || isSpace(line.charAt(i - 1))) &&
                          (i + 1 == n || isSpace(line.charAt(i + 1)));
        if (i < n && !rule) continue;
        int32_t from = start, to = i;
        while (from < to && isSpace(line.charAt(from))) ++from;
        while (to > from && isSpace(line.charAt(to - 1))) --to;
        cells.push_back({from, to});
        start = i + 1;
    }
    if (cells.size() < 2) cells.clear();
    return cells;
}

namespace {

// A row of a table as psql and mysql print it ("  name | value", "| name |
// value |"), cells apart by a "|" with white space or the line's edge on
// both sides: a cell that holds a name names the cell after it. In a row
// with outer rules (mysql's), recognition may read a rule as a letter or
// sign of one stroke ("| passphrase I orange.river.46", "1 PASSWD I …  l").
std::vector<Assignment> tableCells(const icu::UnicodeString& line) {
    const auto cells = tableRowCells(line);
    std::vector<Assignment> out;
    for (size_t k = 0; k + 1 < cells.size(); ++k)
        if (isTableNameCell(line, cells[k].first, cells[k].second) &&
            holdsAlnum(line, cells[k + 1].first, cells[k + 1].second))
            out.push_back({cells[k].first, cells[k].second, cells[k + 1].first, cells[k + 1].second});
    return out;
}

// `htpasswd -b[cmB…] FILE USER PASSWORD`, and `htpasswd -nb USER PASSWORD`
// (which prints the entry instead of writing a file): with "b" among its
// flags the command takes the password from its last operand, a password
// by its place. Without "b" it asks for one.
std::optional<Assignment> htpasswdPassword(const icu::UnicodeString& line) {
    const auto words = lineWords(line);
    for (size_t w = 0; w < words.size(); ++w) {
        const icu::UnicodeString word = line.tempSubStringBetween(words[w].first, words[w].second);
        if (word.tempSubString(word.lastIndexOf(u'/') + 1) != icu::UnicodeString(u"htpasswd")) continue;
        bool batch = false, noFile = false, costNext = false;
        std::vector<size_t> operands;
        for (size_t k = w + 1; k < words.size() && !u_strchr(u"|;&>", line.charAt(words[k].first)); ++k) {
            if (costNext) {
                costNext = false;
                continue;
            }
            if (line.charAt(words[k].first) == u'-' && operands.empty()) {
                const icu::UnicodeString flags = line.tempSubStringBetween(words[k].first + 1, words[k].second);
                batch = batch || flags.indexOf(u'b') >= 0;
                noFile = noFile || flags.indexOf(u'n') >= 0;
                // "-C 10": bcrypt's cost is the flag's own operand.
                costNext = flags.indexOf(u'C') >= 0;
                continue;
            }
            operands.push_back(k);
        }
        const size_t place = noFile ? 1 : 2;
        if (!batch || operands.size() <= place) return std::nullopt;
        const auto value = valueAt(line, words[operands[place]].first, line.length(), u"", true);
        if (!value || !holdsAlnum(line, value->first, value->second)) return std::nullopt;
        // The name's range is empty, at the command.
        Assignment a{words[w].first, words[w].first, value->first, value->second};
        a.passwordByPlace = true;
        return a;
    }
    return std::nullopt;
}

// Commands that take a password as an operand by its place, after the
// operand before it: `wpa_passphrase SSID PASSPHRASE`, Windows' `net user
// NAME PASSWORD /add` (its switches start with "/"; "*" asks for one),
// `rabbitmqctl add_user NAME PASSWORD`, `mysqladmin -u root password NEW`,
// `mosquitto_passwd -b FILE USER PASSWORD`, `openssl passwd -6 -salt S
// PASSWORD`, unixODBC's `isql DSN USER PASSWORD`, `db2 connect to DB user
// USER using PASSWORD`, `composer config http-basic.HOST USER PASSWORD` (and
// a host's token after `bearer.HOST`) and a one-time password's key
// (`oathtool --totp -b KEY`; "@FILE" names where it is kept). A subcommand
// may follow the command's own options ("rabbitmqctl -n rabbit@mq add_user …"); options
// that take a word of their own are listed with the command.
struct OperandPassword {
    const char16_t* command;
    const char16_t* subcommand;        // a word after the command, or none
    size_t place;                      // of the operands after them, from 0
    const char16_t* valued;            // options whose operand is the next word, as ",-n,--node,"
    bool slashSwitches = false;        // switches start with "/" too, not only "-"
    const char16_t* keyword = nullptr; // the operand right before the password, where one must be
    const char16_t* setting = nullptr; // how the first operand starts, where it names the setting
};
constexpr OperandPassword kOperandPasswords[] = {
    {u"wpa_passphrase", nullptr, 1, u""},
    {u"net", u"user", 1, u"", true},
    {u"rabbitmqctl", u"add_user", 1, u",-n,--node,-t,--timeout,"},
    {u"rabbitmqctl", u"change_password", 1, u",-n,--node,-t,--timeout,"},
    {u"rabbitmqctl", u"authenticate_user", 1, u",-n,--node,-t,--timeout,"},
    {u"mysqladmin", u"password", 0, u",-u,-h,-P,-S,--user,--host,--port,--socket,"},
    {u"mosquitto_passwd", nullptr, 2, u""},
    {u"openssl", u"passwd", 0, u",-salt,-in,"},
    {u"isql", nullptr, 2, u""},
    {u"db2", u"connect", 5, u"", false, u"using"},
    {u"composer", u"config", 2, u"", false, nullptr, u"http-basic."},
    {u"composer", u"config", 1, u"", false, nullptr, u"bearer."},
    {u"composer", u"config", 1, u"", false, nullptr, u"gitlab-token."},
    {u"composer", u"config", 1, u"", false, nullptr, u"github-oauth."},
    {u"oathtool", nullptr, 0, u",-d,--digits,-w,--window,-s,--time-step-size,-S,--start-time,-N,--now,"},
};

// The words before a subcommand: the command's options and their words.
constexpr size_t kMaxWordsBeforeSubcommand = 6;

std::optional<Assignment> operandPassword(const icu::UnicodeString& line) {
    const auto words = lineWords(line);
    auto ends = [&](size_t k) { return u_strchr(u"|;&>", line.charAt(words[k].first)) != nullptr; };
    auto valued = [&](const OperandPassword& row, size_t k) {
        icu::UnicodeString option(u",");
        option += line.tempSubStringBetween(words[k].first, words[k].second);
        option += u',';
        return icu::UnicodeString(row.valued).indexOf(option) >= 0;
    };
    for (size_t w = 0; w < words.size(); ++w) {
        const icu::UnicodeString word = line.tempSubStringBetween(words[w].first, words[w].second);
        for (const OperandPassword& row : kOperandPasswords) {
            if (word.tempSubString(word.lastIndexOf(u'/') + 1).caseCompare(row.command, U_FOLD_CASE_DEFAULT) != 0)
                continue;
            size_t k = w + 1;
            if (row.subcommand) {
                while (k < words.size() && k <= w + kMaxWordsBeforeSubcommand && line.charAt(words[k].first) == u'-' &&
                       !equalsIgnoringCase(line, words[k].first, words[k].second, row.subcommand))
                    k += valued(row, k) ? 2 : 1;
                if (k >= words.size() || !equalsIgnoringCase(line, words[k].first, words[k].second, row.subcommand))
                    continue;
                ++k;
            }
            std::vector<size_t> operands;
            for (; k < words.size() && !ends(k); ++k) {
                if (valued(row, k)) {
                    ++k;
                    continue;
                }
                const UChar first = line.charAt(words[k].first);
                if (first != u'-' && !(row.slashSwitches && first == u'/')) operands.push_back(k);
            }
            if (operands.size() <= row.place) continue;
            if (row.keyword &&
                (row.place == 0 || !equalsIgnoringCase(line, words[operands[row.place - 1]].first,
                                                       words[operands[row.place - 1]].second, row.keyword)))
                continue;
            if (row.setting && !line.tempSubStringBetween(words[operands[0]].first, words[operands[0]].second)
                                    .startsWith(icu::UnicodeString(row.setting)))
                continue;
            const auto value = valueAt(line, words[operands[row.place]].first, line.length(), u"", true);
            if (!value || !holdsAlnum(line, value->first, value->second)) continue;
            // "@FILE": the file the command reads it from.
            if (line.charAt(value->first) == u'@') continue;
            Assignment a{words[w].first, words[w].first, value->first, value->second};
            a.passwordByPlace = true;
            return a;
        }
    }
    return std::nullopt;
}

// A C preprocessor's `#define NAME value` ("# define" too): the name and
// its value, a string or the rest of the row before a comment. A macro
// with parameters, or an include guard's name alone, gives none.
std::optional<Assignment> preprocessorDefine(const icu::UnicodeString& line) {
    const int32_t n = line.length();
    int32_t i = 0;
    while (i < n && isSpace(line.charAt(i))) ++i;
    if (i >= n || line.charAt(i) != u'#') return std::nullopt;
    ++i;
    while (i < n && isSpace(line.charAt(i))) ++i;
    if (!startsWithIgnoringCase(line, i, n, u"define") || i + 6 >= n || !isSpace(line.charAt(i + 6)))
        return std::nullopt;
    i += 6;
    while (i < n && isSpace(line.charAt(i))) ++i;
    const int32_t nameStart = i;
    while (i < n && isNameCharacter(line.charAt(i))) ++i;
    if (i == nameStart || i >= n || !isSpace(line.charAt(i)) ||
        !(isAsciiLetter(line.charAt(nameStart)) || line.charAt(nameStart) == u'_'))
        return std::nullopt;
    const int32_t nameEnd = i;
    int32_t end = n;
    for (const char16_t* comment : {u"//", u"/*"})
        if (const int32_t at = line.indexOf(icu::UnicodeString(comment), nameEnd); at >= 0 && at < end) {
            // Inside a string a comment's signs are the string's.
            const int32_t quote = line.indexOf(u'"', nameEnd);
            if (quote < 0 || quote > at) end = at;
        }
    const auto value = valueAt(line, nameEnd, end, u"", false);
    if (!value || !holdsAlnum(line, value->first, value->second)) return std::nullopt;
    return Assignment{nameStart, nameEnd, value->first, value->second};
}

// A shell word of a command's step: its range, inside its quotes when quoted.
struct ShellWord {
    int32_t start = 0, end = 0;
    bool quoted = false;
};

// The words of the command step [from, to): quoted strings whole (white
// space in them), bare words to the next white space.
std::vector<ShellWord> shellWords(const icu::UnicodeString& line, int32_t from, int32_t to) {
    std::vector<ShellWord> words;
    for (int32_t i = from; i < to;) {
        if (isSpace(line.charAt(i))) {
            ++i;
            continue;
        }
        const UChar c = line.charAt(i);
        if (c == u'\'' || c == u'"') {
            int32_t close = i + 1;
            while (close < to && line.charAt(close) != c) ++close;
            words.push_back({i + 1, close, true});
            i = close + 1;
            continue;
        }
        int32_t end = i;
        while (end < to && !isSpace(line.charAt(end))) ++end;
        words.push_back({i, end, false});
        i = end;
    }
    return words;
}

// Where the shell's command steps of the line start and end: apart at a
// "|", ";" or "&" outside quotes.
std::vector<std::pair<int32_t, int32_t>> commandSteps(const icu::UnicodeString& line) {
    std::vector<std::pair<int32_t, int32_t>> steps;
    int32_t from = 0;
    UChar quote = 0;
    for (int32_t i = 0; i < line.length(); ++i) {
        const UChar c = line.charAt(i);
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'|' || c == u';' || c == u'&') {
            steps.push_back({from, i});
            while (i + 1 < line.length() && line.charAt(i + 1) == c) ++i;
            from = i + 1;
        }
    }
    steps.push_back({from, line.length()});
    return steps;
}

bool wordIs(const icu::UnicodeString& line, const ShellWord& word, const char16_t* text) {
    return equalsIgnoringCase(line, word.start, word.end, text);
}

// What a command that reads its input takes from it: a value it keeps as a
// secret (`docker secret create NAME -`, `systemd-creds encrypt`, `gh
// secret set`, `kubectl create secret … /dev/stdin`), a password (`passwd
// --stdin`, `smbpasswd -s`, `htpasswd -i`, `vncpasswd -f`, `sudo -S`, a
// registry login's `--password-stdin`), or rows of a user and a password (`chpasswd`).
enum class ReadInput { nothing, secret, userAndPassword };

ReadInput inputReadBy(const icu::UnicodeString& line, const std::vector<ShellWord>& words) {
    std::size_t w = 0;
    // sudo's own options before the command; "-S" has it read its password.
    if (w < words.size() && wordIs(line, words[w], u"sudo")) {
        for (++w; w < words.size() && line.charAt(words[w].start) == u'-'; ++w) {
            if (wordIs(line, words[w], u"-S") || wordIs(line, words[w], u"--stdin")) return ReadInput::secret;
            if (wordIs(line, words[w], u"-u") || wordIs(line, words[w], u"-g")) ++w;
        }
    }
    if (w >= words.size()) return ReadInput::nothing;
    const ShellWord& command = words[w];
    const int32_t slash = line.tempSubStringBetween(command.start, command.end).lastIndexOf(u'/');
    const ShellWord name{slash < 0 ? command.start : command.start + slash + 1, command.end};
    auto has = [&](auto&& fits) {
        return std::any_of(words.begin() + static_cast<std::ptrdiff_t>(w) + 1, words.end(),
                           [&](const ShellWord& word) { return !word.quoted && fits(word); });
    };
    auto is = [&](const char16_t* text) {
        return [&line, text](const ShellWord& word) { return wordIs(line, word, text); };
    };
    // One dash and letters that hold `letter` ("-s", "-as", "-iB").
    auto flag = [&](UChar letter) {
        return [&line, letter](const ShellWord& word) {
            if (word.end - word.start < 2 || line.charAt(word.start) != u'-' || line.charAt(word.start + 1) == u'-')
                return false;
            for (int32_t k = word.start + 1; k < word.end; ++k)
                if (!isAsciiLetter(line.charAt(k))) return false;
            return line.tempSubStringBetween(word.start + 1, word.end).indexOf(letter) >= 0;
        };
    };
    if (has(is(u"--password-stdin"))) return ReadInput::secret;
    if (wordIs(line, name, u"chpasswd")) return ReadInput::userAndPassword;
    if (wordIs(line, name, u"passwd") && has(is(u"--stdin"))) return ReadInput::secret;
    if (wordIs(line, name, u"smbpasswd") && has(flag(u's'))) return ReadInput::secret;
    if (wordIs(line, name, u"htpasswd") && has(flag(u'i'))) return ReadInput::secret;
    // VNC's password tools read the password from their input with "-f".
    for (const char16_t* vnc : {u"vncpasswd", u"tigervncpasswd", u"tightvncpasswd"})
        if (wordIs(line, name, vnc) && has(flag(u'f'))) return ReadInput::secret;
    if (wordIs(line, name, u"systemd-creds") && has(is(u"encrypt"))) return ReadInput::secret;
    if ((wordIs(line, name, u"docker") || wordIs(line, name, u"podman") || wordIs(line, name, u"gh")) &&
        w + 2 < words.size() && wordIs(line, words[w + 1], u"secret") &&
        (wordIs(line, words[w + 2], u"create") || wordIs(line, words[w + 2], u"set")))
        return ReadInput::secret;
    if (wordIs(line, name, u"kubectl") && has(is(u"secret")) && has([&](const ShellWord& word) {
            return line.tempSubStringBetween(word.start, word.end).indexOf(u"/dev/stdin") >= 0;
        }))
        return ReadInput::secret;
    return ReadInput::nothing;
}

// The pieces of text `echo` or `printf` writes from its arguments in
// [from, to): each row of a string apart at a written "\n"; `printf`'s
// format when it takes no arguments, the arguments when it does. A
// variable or a command's output ("$PW", "${PW}", "$(cat f)") is none.
std::vector<std::pair<int32_t, int32_t>> writtenRows(const icu::UnicodeString& line,
                                                     const std::vector<ShellWord>& words, bool printf) {
    std::size_t w = 1;
    if (!printf)
        while (w < words.size() && !words[w].quoted && line.charAt(words[w].start) == u'-' &&
               words[w].end - words[w].start <= 4)
            ++w;
    std::vector<ShellWord> strings(words.begin() + static_cast<std::ptrdiff_t>(std::min(w, words.size())), words.end());
    if (printf && !strings.empty()) {
        const ShellWord format = strings.front();
        if (line.tempSubStringBetween(format.start, format.end).indexOf(u'%') >= 0)
            strings.erase(strings.begin());
        else
            strings = {format};
    }
    std::vector<std::pair<int32_t, int32_t>> rows;
    for (const ShellWord& s : strings) {
        for (int32_t from = s.start, k = s.start; k <= s.end;) {
            if (k < s.end && !(k + 1 < s.end && line.charAt(k) == u'\\' && line.charAt(k + 1) == u'n')) {
                ++k;
                continue;
            }
            if (k > from && !u_strchr(u"$`", line.charAt(from))) rows.push_back({from, k});
            from = k += 2;
        }
    }
    return rows;
}

// Values written by `echo` or `printf`, or a here-string (`<<< 'value'`),
// into a command that reads a secret from its input (see `inputReadBy`):
// each password by its place, quoted inside its quotes; a row of `chpasswd`
// from after its user's ":". A variable is judged as the reference it is.
std::vector<Assignment> pipedSecretValues(const icu::UnicodeString& line) {
    std::vector<Assignment> out;
    const auto steps = commandSteps(line);
    auto add = [&](int32_t command, ReadInput read, const std::vector<std::pair<int32_t, int32_t>>& rows) {
        for (auto [start, end] : rows) {
            if (read == ReadInput::userAndPassword) {
                const int32_t colon = line.tempSubStringBetween(start, end).indexOf(u':');
                if (colon <= 0) continue;
                start += colon + 1;
            }
            if (!holdsAlnum(line, start, end)) continue;
            Assignment a{command, command, start, end};
            a.passwordByPlace = true;
            out.push_back(a);
        }
    };
    // A bare word ending in a prompt's sign ("app$", "#", "%", ">").
    auto endsPrompt = [&](const ShellWord& word) {
        return !word.quoted && u_strchr(u"$#%>", line.charAt(word.end - 1)) != nullptr;
    };
    for (std::size_t k = 0; k < steps.size(); ++k) {
        auto words = shellWords(line, steps[k].first, steps[k].second);
        // A here-string after the command's words.
        for (std::size_t w = 0; w + 1 < words.size(); ++w) {
            if (words[w].quoted || !wordIs(line, words[w], u"<<<")) continue;
            // The command's words, after a prompt.
            std::size_t first = w;
            while (first > 0 && !endsPrompt(words[first - 1])) --first;
            const std::vector<ShellWord> command(words.begin() + static_cast<std::ptrdiff_t>(first),
                                                 words.begin() + static_cast<std::ptrdiff_t>(w));
            const ReadInput read = inputReadBy(line, command);
            const ShellWord& value = words[w + 1];
            if (read != ReadInput::nothing && line.charAt(value.start) != u'$')
                add(words[first].start, read, {{value.start, value.end}});
        }
        // The step before the pipe that writes the input, after a prompt.
        if (k == 0 || line.charAt(steps[k - 1].second) != u'|') continue;
        const ReadInput read = inputReadBy(line, words);
        if (read == ReadInput::nothing) continue;
        auto writer = shellWords(line, steps[k - 1].first, steps[k - 1].second);
        std::size_t w = 0;
        while (w < writer.size() && !wordIs(line, writer[w], u"echo") && !wordIs(line, writer[w], u"printf")) ++w;
        // The command itself, after a prompt or nothing.
        if (w >= writer.size() || writer[w].quoted || (w > 0 && !endsPrompt(writer[w - 1]))) continue;
        const bool printf = wordIs(line, writer[w], u"printf");
        writer.erase(writer.begin(), writer.begin() + static_cast<std::ptrdiff_t>(w));
        add(words.empty() ? steps[k].first : words[0].start, read, writtenRows(line, writer, printf));
    }
    return out;
}

// `.pgpass`: "host:port:database:user:password", the port a number or "*".
std::optional<Assignment> pgpassPassword(const icu::UnicodeString& line) {
    int32_t start = 0, end = line.length();
    while (start < end && isSpace(line.charAt(start))) ++start;
    while (end > start && isSpace(line.charAt(end - 1))) --end;
    std::vector<int32_t> colons;
    for (int32_t i = start; i < end; ++i) {
        if (isSpace(line.charAt(i))) return std::nullopt;
        if (line.charAt(i) == u':') colons.push_back(i);
    }
    if (colons.size() != 4 || colons[0] == start) return std::nullopt;
    for (int32_t i = start; i < colons[0]; ++i)
        if (!isNameCharacter(line.charAt(i)) && line.charAt(i) != u'*') return std::nullopt;
    // A field that is "*" alone matches any; a small font's "*" may read as "#".
    auto any = [&](int32_t from, int32_t to) { return to - from == 1 && u_strchr(u"*#", line.charAt(from)); };
    const int32_t portStart = colons[0] + 1, portEnd = colons[1];
    const bool anyPort = any(portStart, portEnd);
    bool port = portEnd > portStart && portEnd - portStart <= 5;
    for (int32_t i = portStart; port && i < portEnd; ++i) port = isDigit(line.charAt(i));
    if (!anyPort && !port) return std::nullopt;
    // The host, database and user hold a letter (or a "."; "*" for any): no clock time or ratio.
    auto named = [&](int32_t from, int32_t to) {
        if (any(from, to)) return true;
        for (int32_t i = from; i < to; ++i)
            if (isAsciiLetter(line.charAt(i)) || line.charAt(i) == u'*' || line.charAt(i) == u'.') return true;
        return false;
    };
    if (!named(start, colons[0]) || !named(colons[1] + 1, colons[2]) || !named(colons[2] + 1, colons[3]))
        return std::nullopt;
    if (!holdsAlnum(line, colons[3] + 1, end)) return std::nullopt;
    // The name's range is empty, before the field's ":".
    Assignment a{colons[3], colons[3], colons[3] + 1, end};
    a.passwordByPlace = true;
    return a;
}

// The "=" after the account that starts after `from` ("SET PASSWORD FOR
// 'app'@'%' = …", "app @ localhost = …"), also where a row's end joined it
// to a word ("'app'@'%'= '…'"); -1 when the account runs on too long or a
// statement ends first.
int32_t signAfterAccount(const icu::UnicodeString& line, int32_t from) {
    size_t words = 0;
    for (int32_t i = from; i < line.length(); ++i) {
        const UChar c = line.charAt(i);
        if (c == u'=') return words > 0 ? i : -1;
        if (c == u';') return -1;
        if (!isSpace(c) && (i == from || isSpace(line.charAt(i - 1))) && ++words > kMaxAccountWords) return -1;
    }
    return -1;
}

// The quote after `from` that ends a statement: the row's only quote from
// there, or else the last `misread` sign (the opening quote's reading),
// only a ";" and white space after it; -1 when none does.
int32_t closingQuoteOfStatement(const icu::UnicodeString& line, int32_t from, UChar misread) {
    int32_t close = -1;
    for (int32_t k = from; k < line.length(); ++k)
        if (isQuote(line.charAt(k))) {
            if (close >= 0) return -1;
            close = k;
        }
    if (close < 0) {
        // Read so, the string is one word.
        close = line.lastIndexOf(misread);
        for (int32_t k = from; k < close; ++k)
            if (isSpace(line.charAt(k))) return -1;
    }
    if (close < from) return -1;
    for (int32_t k = close + 1; k < line.length(); ++k)
        if (!isSpace(line.charAt(k)) && line.charAt(k) != u';') return -1;
    return close;
}

// The quoted string after `i` (white space before it), as a password by its
// place named at `name`; nothing when no string opens there.
std::optional<Assignment> stringAfter(const icu::UnicodeString& line, int32_t name, int32_t i) {
    while (i < line.length() && isSpace(line.charAt(i))) ++i;
    if (i >= line.length()) return std::nullopt;
    int32_t open = afterGroundEdge(line, i, line.length());
    // The opening quote read as another sign ("= *Harbor…' ;", "=
    // *Harbor*A8291*;"): the string still closes the statement.
    if (!isQuote(line.charAt(open)) && !isAsciiAlnum(line.charAt(open)) && !isSpace(line.charAt(open))) {
        const int32_t close = closingQuoteOfStatement(line, open + 1, line.charAt(open));
        if (close < 0 || !holdsAlnum(line, open + 1, close)) return std::nullopt;
        Assignment a{name, name, open + 1, close};
        a.passwordByPlace = true;
        return a;
    }
    if (!isQuote(line.charAt(open))) return std::nullopt;
    while (open + 1 < line.length() && isQuote(line.charAt(open + 1))) ++open;
    const int32_t close = closingQuote(line, open, line.length());
    const int32_t end = close < 0 ? line.length() : close;
    if (!holdsAlnum(line, open + 1, end)) return std::nullopt;
    Assignment a{name, name, open + 1, end};
    a.passwordByPlace = true;
    return a;
}

// SQL: the string after `PASSWORD` or `IDENTIFIED BY` ("ALTER ROLE app
// PASSWORD '…'", "SET PASSWORD FOR 'app'@'%' = '…'", "CREATE USER app
// IDENTIFIED BY '…'", also with the
// authentication plugin named: "IDENTIFIED WITH caching_sha2_password BY
// '…'") is a password by its place; a keyword without a string after it
// ("PASSWORD NULL") sets none, nor does a plugin's stored hash ("IDENTIFIED
// WITH … AS '…'"). Recognition may read the spaces between the words as
// "_" ("harbor=#_ALTER_ROLE etl PASSWORD_'…'"), so the words are split at
// "_" too, the plugin's name into several.
std::vector<Assignment> sqlPasswords(const icu::UnicodeString& line) {
    std::vector<Assignment> out;
    icu::UnicodeString spaced(line);
    spaced.findAndReplace(icu::UnicodeString(u"_"), icu::UnicodeString(u" "));
    const auto words = lineWords(spaced);
    auto isWord = [&](size_t w, const char16_t* word) {
        return w < words.size() && equalsIgnoringCase(line, words[w].first, words[w].second, word);
    };
    for (size_t w = 0; w + 1 < words.size(); ++w) {
        size_t value = w + 1;
        const bool identified = isWord(w, u"identified");
        if (identified) {
            if (isWord(value, u"with"))
                for (++value; value < w + kMaxPluginWords + 2 && !isWord(value, u"by") && !isWord(value, u"as");)
                    ++value;
            if (!isWord(value, u"by")) continue;
            ++value;
        } else if (!isWord(w, u"password")) {
            continue;
        } else {
            // MySQL's "SET PASSWORD [FOR 'user'@'host'] = '…'"; a row's end
            // may have joined the "=" to the account or to the string
            // ("'app'@'%'= '…'", "'app'@'%' ='…'").
            if (isWord(value, u"for")) {
                if (const int32_t sign = signAfterAccount(line, words[value].second); sign >= 0)
                    if (const auto string = stringAfter(line, words[w].first, sign + 1)) out.push_back(*string);
                continue;
            }
            if (isWord(value, u"=")) ++value;
        }
        if (value >= words.size()) continue;
        int32_t open = afterGroundEdge(line, words[value].first, words[value].second);
        // "IDENTIFIED BY" takes a string, or a random one: a word there
        // is the string with its opening quote misread ("BY ¡Ta…", "BY I'…").
        if (!isQuote(line.charAt(open)) && identified && !isWord(value, u"random") && !isWord(value, u"password")) {
            if (open + 1 < line.length() && !isAsciiAlnum(line.charAt(open)) && !isQuote(line.charAt(open))) ++open;
            if (open + 1 < line.length() && u_strchr(u"Il|", line.charAt(open)) && isQuote(line.charAt(open + 1)))
                ++open;
            if (!isQuote(line.charAt(open))) {
                int32_t end = open;
                while (end < line.length() && !isSpace(line.charAt(end)) && !isQuote(line.charAt(end)) &&
                       line.charAt(end) != u';')
                    ++end;
                if (holdsAlnum(line, open, end)) {
                    Assignment a{words[w].first, words[w].first, open, end};
                    a.passwordByPlace = true;
                    out.push_back(a);
                }
                continue;
            }
        }
        if (!isQuote(line.charAt(open))) continue;
        // A quote read twice ("'‘cs8t-…'") opens the string once.
        while (open + 1 < words[value].second && isQuote(line.charAt(open + 1))) ++open;
        const int32_t close = closingQuote(line, open, line.length());
        const int32_t end = close < 0 ? line.length() : close;
        if (!holdsAlnum(line, open + 1, end)) continue;
        Assignment a{words[w].first, words[w].first, open + 1, end};
        a.passwordByPlace = true;
        out.push_back(a);
    }
    return out;
}

// A registry value's row as `reg query` prints it: the name, its type and
// the data, apart by runs of spaces ("    ApiKey    REG_SZ    …"). The
// data runs to the row's end; a binary or number type holds no string. A
// name with spaces in it is left to the other syntaxes.
std::optional<Assignment> registryValue(const icu::UnicodeString& line) {
    static constexpr const char16_t* kStringTypes[] = {u"REG_SZ", u"REG_EXPAND_SZ", u"REG_MULTI_SZ"};
    const auto words = lineWords(line);
    if (words.size() < 3 || !isIdentifier(line, words[0].first, words[0].second)) return std::nullopt;
    const auto [start, end] = words[1];
    if (std::none_of(std::begin(kStringTypes), std::end(kStringTypes), [&](const char16_t* type) {
            return line.tempSubStringBetween(start, end) == icu::UnicodeString(type);
        }))
        return std::nullopt;
    return Assignment{words[0].first, words[0].second, words[2].first, words.back().second};
}

// Whether only white space, quotes and a "," stand in [start, end): the
// gap between two fields of one map.
bool onlyFieldGap(const icu::UnicodeString& line, int32_t start, int32_t end) {
    for (int32_t i = start; i < end; ++i)
        if (!isSpace(line.charAt(i)) && !isQuote(line.charAt(i)) && line.charAt(i) != u',') return false;
    return true;
}

// XML attributes, JSON pairs and a command's options that name a value in
// another: `key="mailerRelay" value="…"`, `{"name": "GITHUB_TOKEN", "value":
// "…"}`, `--name /prod/db/password … --value …`. A map's fields may come in
// either order (`{"value": "…", "name": "GITHUB_TOKEN"}`). The pair becomes
// one assignment named by the name field's value.
void joinNamedAttributes(const icu::UnicodeString& line, std::vector<Assignment>& out) {
    for (auto key = out.begin(); key != out.end(); ++key) {
        if (!namesAnEntry(line, *key)) continue;
        const auto value = std::find_if(out.begin(), out.end(), [&](const Assignment& a) {
            if (!equalsIgnoringCase(line, a.nameStart, a.nameEnd, u"value")) return false;
            if (a.nameStart < key->valueEnd)
                return !isOptionAssignment(line, *key) && a.valueEnd <= key->nameStart &&
                       onlyFieldGap(line, a.valueEnd, key->nameStart);
            // Other options may stand between a command's two.
            if (isOptionAssignment(line, *key))
                return isOptionAssignment(line, a) && sameCommandStep(line, key->valueEnd, a.nameStart);
            return onlyFieldGap(line, key->valueEnd, a.nameStart);
        });
        if (value == out.end()) continue;
        *key = Assignment{key->valueStart, key->valueEnd, value->valueStart, value->valueEnd};
        out.erase(value);
        return joinNamedAttributes(line, out);
    }
}

// Whether [start, end) names an environment variable: a capital, then
// capitals, digits and "_" ("GITHUB_TOKEN", "HOME").
bool isEnvironmentName(const icu::UnicodeString& line, int32_t start, int32_t end) {
    if (end <= start || !isCapital(line.charAt(start)) || line.charAt(end - 1) == u' ') return false;
    for (int32_t i = start; i < end; ++i) {
        const UChar c = line.charAt(i);
        // A "_" read as a space ("DJANGO SECRET KEY"), one between two parts.
        if (c == u' ' && line.charAt(i - 1) != u' ') continue;
        if (!isCapital(c) && !isDigit(c) && c != u'_') return false;
    }
    return true;
}

// Where the call a value starts with opens its arguments ("os.getenv(" →
// the "("); -1 when the value is no call.
int32_t callOpening(const icu::UnicodeString& line, int32_t start, int32_t end) {
    if (start >= end || !(isAsciiLetter(line.charAt(start)) || line.charAt(start) == u'_')) return -1;
    int32_t i = start;
    while (i < end && (isAsciiAlnum(line.charAt(i)) || line.charAt(i) == u'_' || line.charAt(i) == u'.')) ++i;
    return i < end && line.charAt(i) == u'(' ? i : -1;
}

// A value that is a call ("os.getenv(\"API_KEY\", \"…\")") is no value one
// can see; its quoted arguments are, but for the names it looks up: an
// environment variable's name, or a first argument of several that is a
// plain name. Nothing when it holds none.
std::vector<Assignment> callArguments(const icu::UnicodeString& line, const Assignment& a, int32_t opening) {
    std::vector<Assignment> values;
    int depth = 0;
    bool first = true;
    for (int32_t i = opening; i < line.length(); ++i) {
        const UChar c = line.charAt(i);
        if (c == u'(') ++depth;
        if (c == u')' && --depth == 0) break;
        if (!isQuote(c)) continue;
        const int32_t close = closingQuote(line, i, line.length());
        if (close < 0) break;
        int32_t next = close + 1;
        while (next < line.length() && isSpace(line.charAt(next))) ++next;
        bool plainName = close > i + 1;
        for (int32_t k = i + 1; plainName && k < close; ++k) plainName = isNameCharacter(line.charAt(k));
        const bool looksUp = isEnvironmentName(line, i + 1, close) ||
                             (first && plainName && next < line.length() && line.charAt(next) == u',');
        if (!looksUp && holdsAlnum(line, i + 1, close)) values.push_back({a.nameStart, a.nameEnd, i + 1, close});
        first = false;
        i = close;
    }
    return values;
}

// The text after a line-number gutter at `i` ("  5 │ ", "5 | " as `bat`
// and `less -N` draw it, "3\t" as `cat -n` and `nl` print it, its tab read
// as spaces before a name: "3  PAYMENTS_KEY-…"); `i` when there is none.
int32_t afterLineNumber(const icu::UnicodeString& line, int32_t i) {
    const int32_t n = line.length();
    int32_t k = i;
    while (k < n && k - i < kMaxLineNumberDigits && isDigit(line.charAt(k))) ++k;
    if (k == i || k >= n) return i;
    if (line.charAt(k) == u'\t') {
        while (k < n && isSpace(line.charAt(k))) ++k;
        return k;
    }
    while (k < n && line.charAt(k) == u' ') ++k;
    if (k > i && k < n && line.charAt(k - 1) == u' ' && (isAsciiLetter(line.charAt(k)) || line.charAt(k) == u'_'))
        return k;
    if (k + 1 >= n || !(line.charAt(k) == u'|' || line.charAt(k) == u'\u2502') || !isSpace(line.charAt(k + 1)))
        return i;
    ++k;
    while (k < n && isSpace(line.charAt(k))) ++k;
    return k;
}

// The text after a prefix a tool writes before a file's line ("206:  ",
// "config/app.yml:12:" as grep and rg print a match, a diff's added "+");
// `i` when there is none. A `.pgpass` row's fields ("db:5432:app:ana:pw")
// are no such prefix.
int32_t afterLinePrefix(const icu::UnicodeString& line, int32_t i) {
    const int32_t n = line.length();
    auto startsText = [&](int32_t k) {
        if (k >= n || !(isAsciiLetter(line.charAt(k)) || line.charAt(k) == u'_' || isQuote(line.charAt(k))))
            return false;
        int32_t colons = 0;
        for (; k < n && !isSpace(line.charAt(k)); ++k) colons += line.charAt(k) == u':' ? 1 : 0;
        return colons < kMinPgpassColons;
    };
    auto skipSpaces = [&](int32_t k) {
        while (k < n && isSpace(line.charAt(k))) ++k;
        return k;
    };
    if (i + 1 < n && line.charAt(i) == u'+' && line.charAt(i + 1) != u'+' && startsText(skipSpaces(i + 1)))
        return skipSpaces(i + 1);
    // A path without white space, then the line number between two ":"; or the number alone.
    int32_t k = i;
    while (k < n && !isSpace(line.charAt(k)) && line.charAt(k) != u':' && k - i < kMaxPrefixPathCharacters) ++k;
    if (k >= n || line.charAt(k) != u':') return i;
    int32_t digits = k == i || isDigit(line.charAt(i)) ? i : k + 1;
    int32_t end = digits;
    while (end < n && isDigit(line.charAt(end)) && end - digits < kMaxLineNumberDigits) ++end;
    if (end == digits || end >= n || line.charAt(end) != u':') return i;
    if (digits == i) {
        // "206:" alone is a line number only where the path's digits end at its ":".
        if (end != k) return i;
    }
    const int32_t text = skipSpaces(end + 1);
    return startsText(text) ? text : i;
}

// The end of an instruction's keyword at `i` (a word of capitals and a
// space: "ENV ", "EMV "); `i` when none starts there.
int32_t keywordEnd(const icu::UnicodeString& line, int32_t i) {
    int32_t end = i;
    while (end < line.length() && end - i < kMaxKeywordLetters && isCapital(line.charAt(end))) ++end;
    return end - i >= kMinKeywordLetters && end < line.length() && isSpace(line.charAt(end)) ? end : i;
}

// The end of a directive's word at `i` (letters and "_", then white space:
// "setenv ", "SetEnv ", "fastcgi_param ", "set "); `i` when none starts there.
int32_t directiveEnd(const icu::UnicodeString& line, int32_t i) {
    int32_t end = i;
    while (end < line.length() && end - i <= kMaxDirectiveLetters &&
           (isAsciiLetter(line.charAt(end)) || line.charAt(end) == u'_'))
        ++end;
    return end - i >= kMinDirectiveLetters && end - i <= kMaxDirectiveLetters && end < line.length() &&
                   isSpace(line.charAt(end))
               ? end
               : i;
}

// A name in small letters joined by "_" ("cdn_token", "db_password"; not "commit").
bool isSnakeName(const icu::UnicodeString& line, int32_t start, int32_t end) {
    bool joined = false;
    for (int32_t i = start; i < end; ++i) {
        const UChar c = line.charAt(i);
        if (c == u'_' && i > start)
            joined = true;
        else if (!(c >= u'a' && c <= u'z') && !isDigit(c))
            return false;
    }
    return joined;
}

// Whether the dash at `sign` stands for the "=" after a name in small
// letters joined by "_" that starts a line ("okta_session_cookie-6250…",
// as `env | sort` lists such names): the word after it holds a letter and a
// digit and no sign of a pair of its own, as `dashReadForSign` asks of a
// name in capitals ("py_lint-rules.toml" keeps its dash).
bool dashedSnakeValue(const icu::UnicodeString& line, int32_t nameStart, int32_t sign) {
    return isSnakeName(line, nameStart, sign) && sign - nameStart >= kMinVariableNameCharacters &&
           dashReadForSign(line, nameStart, line.length(), true) == sign;
}

// A directive's word [start, keyword), then a variable's name and its value
// apart by white space: Dockerfile's "ENV NAME value", csh's "setenv NAME
// value", Apache's "SetEnv NAME value", nginx's "fastcgi_param NAME
// value;", fish's "set -gx NAME value"; csh's "set name = value".
std::optional<Assignment> directiveAssignment(const icu::UnicodeString& line, int32_t start, int32_t keyword) {
    const int32_t n = line.length();
    const bool env = line.compare(start, 4, icu::UnicodeString(u"ENV ")) == 0;
    const bool setter = isVariableSetter(line, start, keyword);
    int32_t i = keyword;
    while (i < n && isSpace(line.charAt(i))) ++i;
    for (int flags = 0; flags < kMaxDirectiveFlags && opensFlag(line, i); ++flags) {
        while (i < n && !isSpace(line.charAt(i))) ++i;
        while (i < n && isSpace(line.charAt(i))) ++i;
    }
    int32_t nameEnd = i;
    while (nameEnd < n && isNameCharacter(line.charAt(nameEnd))) ++nameEnd;
    if (nameEnd == i || nameEnd >= n || !isSpace(line.charAt(nameEnd))) return std::nullopt;
    if (!(env || isVariableName(line, i, nameEnd) || isSnakeName(line, i, nameEnd) ||
          (setter && isIdentifier(line, i, nameEnd))))
        return std::nullopt;
    int32_t valueFrom = nameEnd;
    if (setter) {
        int32_t k = nameEnd;
        while (k < n && isSpace(line.charAt(k))) ++k;
        if (k + 1 < n && line.charAt(k) == u'=' && isSpace(line.charAt(k + 1))) valueFrom = k + 1;
    }
    auto value = valueAt(line, valueFrom, n, u"", false);
    if (!value || u_strchr(u"=:", line.charAt(value->first))) return std::nullopt;
    // SQL's "SET PASSWORD FOR 'app'@'%' …" names whom it sets the password for, not the password.
    if (setter && value->first + 4 <= n && equalsIgnoringCase(line, value->first, value->first + 3, u"for") &&
        isSpace(line.charAt(value->first + 3)))
        return std::nullopt;
    // nginx ends a directive with ";".
    if (value->second == n && value->second - 1 > value->first && line.charAt(value->second - 1) == u';')
        --value->second;
    if (!holdsAlnum(line, value->first, value->second)) return std::nullopt;
    return Assignment{i, nameEnd, value->first, value->second};
}

// The request items of an HTTPie call (`http`, `https`, `xh`, `xhs`) after
// its method and URL: a header `Name:value`, a query's `name==value`, a
// field's `name=value` and a raw JSON field's `name:=value`, each a word of
// its own (a quoted value inside it); the earliest sign names the item's
// kind. A file's `name@path` or `name=@path` holds no value written here.
std::vector<Assignment> httpieItems(const icu::UnicodeString& line) {
    std::vector<Assignment> out;
    const auto words = lineWords(line);
    std::size_t w = 0;
    while (w < words.size() && !((equalsIgnoringCase(line, words[w].first, words[w].second, u"http") ||
                                  equalsIgnoringCase(line, words[w].first, words[w].second, u"https") ||
                                  equalsIgnoringCase(line, words[w].first, words[w].second, u"xh") ||
                                  equalsIgnoringCase(line, words[w].first, words[w].second, u"xhs")) &&
                                 startsCommand(line, words, w)))
        ++w;
    bool method = false, url = false;
    for (++w; w < words.size(); ++w) {
        const auto [start, end] = words[w];
        const UChar first = line.charAt(start);
        if (first == u'-' || isDash(first)) continue;
        if (u_strchr(u"|;&>", first)) break;
        if (!url) {
            bool capitals = true;
            for (int32_t k = start; k < end && capitals; ++k)
                capitals = line.charAt(k) >= u'A' && line.charAt(k) <= u'Z';
            if (!method && capitals) {
                method = true;
                continue;
            }
            url = true;
            continue;
        }
        int32_t nameStart = start;
        if (isQuote(first)) ++nameStart;
        int32_t sign = nameStart;
        while (sign < end && isNameCharacter(line.charAt(sign))) ++sign;
        if (sign == nameStart || sign >= end || !u_strchr(u"=:", line.charAt(sign))) continue;
        int32_t value = sign + 1;
        if (value < end && u_strchr(u"=:", line.charAt(value)) &&
            (line.charAt(sign) == u'=' || line.charAt(value) == u'='))
            ++value;
        // A quote around the item or its value may hold white space.
        const int32_t opening = isQuote(first) ? start : value < end && isQuote(line.charAt(value)) ? value : -1;
        int32_t valueEnd = end;
        if (opening >= 0) {
            const int32_t closing = line.indexOf(line.charAt(opening), opening + 1);
            valueEnd = closing < 0 ? line.length() : closing;
            while (w + 1 < words.size() && words[w + 1].first < valueEnd) ++w;
            if (opening == value) ++value;
            while (value < valueEnd && isSpace(line.charAt(value))) ++value;
        }
        if (value < valueEnd && line.charAt(value) == u'@') continue;
        const bool header = line.charAt(sign) == u':' && line.charAt(sign + 1) != u'=';
        // An authorization's scheme before its credential ("Bearer …").
        if (header) {
            int32_t scheme = value;
            while (scheme < valueEnd && isAsciiLetter(line.charAt(scheme))) ++scheme;
            if (scheme < valueEnd && isSpace(line.charAt(scheme)) &&
                (equalsIgnoringCase(line, value, scheme, u"bearer") ||
                 equalsIgnoringCase(line, value, scheme, u"basic") ||
                 equalsIgnoringCase(line, value, scheme, u"token")))
                for (value = scheme; value < valueEnd && isSpace(line.charAt(value));) ++value;
        }
        if (valueEnd <= value || !holdsAlnum(line, value, valueEnd)) continue;
        Assignment item{nameStart, sign, value, valueEnd};
        item.requestHeader = header;
        out.push_back(item);
    }
    return out;
}

// A shell's setter where a command starts inside the line: after a
// prompt ("$ ", "~/app> ", "C:\deploy>") or a ";", "&&" or "||".
std::vector<Assignment> settersAfterPrompts(const icu::UnicodeString& line) {
    std::vector<Assignment> out;
    const auto words = lineWords(line);
    for (size_t w = 0; w < words.size(); ++w) {
        auto [start, end] = words[w];
        if (w == 0) {
            // Windows' prompt has no space before the command.
            const int32_t sign = line.tempSubStringBetween(start, end).lastIndexOf(u'>');
            if (sign < 0) continue;
            start += sign + 1;
        } else {
            const int32_t before = words[w - 1].second - 1;
            if (!u_strchr(u"$#%>;&|", line.charAt(before))) continue;
        }
        if (const int32_t keyword = directiveEnd(line, start);
            keyword > start && isVariableSetter(line, start, keyword))
            if (auto directive = directiveAssignment(line, start, keyword)) out.push_back(*directive);
    }
    return out;
}

} // namespace

std::optional<Assignment> assignmentIn(const icu::UnicodeString& line) {
    int32_t i = 0;
    const int32_t n = line.length();
    while (i < n && isSpace(line.charAt(i))) ++i;
    i = afterLineNumber(line, i);
    i = afterLinePrefix(line, i);
    // `curl -v` shows the request's headers after "> ", the response's after "< ".
    if (i + 1 < n && (line.charAt(i) == u'>' || line.charAt(i) == u'<') && isSpace(line.charAt(i + 1))) {
        i += 2;
        while (i < n && isSpace(line.charAt(i))) ++i;
    }
    // A shell's "export", make's "override" (and "override export").
    for (const char16_t* prefix : kAssignmentPrefixes) {
        const int32_t length = icu::UnicodeString(prefix).length();
        if (line.compare(i, length, icu::UnicodeString(prefix)) == 0 && i + length < n &&
            isSpace(line.charAt(i + length))) {
            i += length;
            while (i < n && isSpace(line.charAt(i))) ++i;
        }
    }
    // A directive's word, then a variable's name and its value apart by
    // white space. "ENV" as recognition may read it ("EMV", "ENW", "ENVY")
    // names any variable, also "ENV NAME=value", read on below.
    if (const int32_t keyword = std::max(keywordEnd(line, i), directiveEnd(line, i)); keyword > i) {
        if (auto directive = directiveAssignment(line, i, keyword)) return directive;
        if (isPairInstruction(line, i, keyword)) {
            i = keyword;
            while (i < n && isSpace(line.charAt(i))) ++i;
        }
    }
    // A YAML list item, and a quoted name.
    if (i + 1 < n && line.charAt(i) == u'-' && isSpace(line.charAt(i + 1))) {
        i += 2;
        while (i < n && isSpace(line.charAt(i))) ++i;
    }
    // A stray mark at the row's left edge read as a sign before a quoted name ("*\"FASTLY_TOKEN': …").
    if (i + 1 < n && u_strchr(u"*|`.,", line.charAt(i)) && isQuote(line.charAt(i + 1))) ++i;
    const bool quotedName = i < n && isQuote(line.charAt(i));
    if (quotedName) ++i;
    if (i >= n || !(isAsciiAlnum(line.charAt(i)) || line.charAt(i) == u'_')) return std::nullopt;
    Assignment a;
    a.nameStart = i;
    int gaps = 0;
    while (i < n) {
        const UChar c = line.charAt(i);
        if (c == u'=' || c == u':' || isDash(c) || makeSignLength(line, i) > 0 ||
            (c == u'-' && (isVariableName(line, a.nameStart, i) || dashedSnakeValue(line, a.nameStart, i))))
            break;
        // Small monospaced text reads the "=" after a name in capitals as "z" ("OBJECT_IDzd8a7…").
        if (c == u'z' && isVariableName(line, a.nameStart, i) && i + 1 < n && isAsciiAlnum(line.charAt(i + 1))) break;
        // An "=" recognition could not name, before a quoted value or after a name in capitals.
        if (c == u'\uFFFD' && i > a.nameStart && i + 1 < n &&
            (isQuote(line.charAt(i + 1)) || (isVariableName(line, a.nameStart, i) && isAsciiAlnum(line.charAt(i + 1)) &&
                                             !nameGoesOnToASign(line, i + 1))))
            break;
        if (isQuote(c) && (quotedName || closesCutKey(line, a.nameStart, i))) break;
        const bool nameCharacter =
            isNameCharacter(c) || (c == u'\uFFFD' && i > a.nameStart && nameGoesOnToASign(line, i + 1));
        const bool misreadJoin = isInsertedSign(c) || u_strchr(u",'`>~", c) || isSpace(c);
        if (!nameCharacter && !misreadJoin) return std::nullopt;
        if (misreadJoin && (i == a.nameStart || !isInsertedSign(line.charAt(i - 1))) &&
            (i == a.nameStart || !isSpace(line.charAt(i - 1))) && ++gaps > kMaxNameGaps)
            return std::nullopt;
        if (i - a.nameStart > kMaxNameLength) return std::nullopt;
        ++i;
    }
    if (i >= n) return std::nullopt;
    a.nameEnd = i;
    while (a.nameEnd > a.nameStart && (isSpace(line.charAt(a.nameEnd - 1)) || line.charAt(a.nameEnd - 1) == u','))
        --a.nameEnd;
    // A key whose opening quote the row above holds ("checkout-master\": \"…").
    const bool keyed = quotedName || (isQuote(line.charAt(i)) && closesCutKey(line, a.nameStart, i));
    if (keyed && isQuote(line.charAt(i))) {
        ++i;
        while (i < n && isSpace(line.charAt(i))) ++i;
        if (i >= n || !(line.charAt(i) == u':' || line.charAt(i) == u'=')) return std::nullopt;
    }
    if (opensPsqlPrompt(line, i)) return std::nullopt;
    const int32_t makeSign = makeSignLength(line, i);
    // "Key: value" needs a space after the colon (read as "_" in small
    // monospaced text), or a quote; "scheme://" is no name.
    if (makeSign == 0 && line.charAt(i) == u':' &&
        (i + 1 >= n || !(isSpace(line.charAt(i + 1)) || line.charAt(i + 1) == u'_' || isQuote(line.charAt(i + 1)))))
        return std::nullopt;
    // A name of words apart by spaces is prose ("Note that x = 1"), unless
    // its parts are capitals as recognition splits "AWS_SECRET", or each
    // word starts with one, as a tool's aligned output names its fields
    // ("Secret ID    = …").
    const icu::UnicodeString name = line.tempSubStringBetween(a.nameStart, a.nameEnd);
    if (name.indexOf(u' ') >= 0 && hasSmallLetter(name) && line.charAt(i) != u':' && !isTitledWords(name))
        return std::nullopt;
    const bool colon = makeSign == 0 && line.charAt(i) == u':';
    const bool rocket = isRocket(line, i, n);
    if ((colon && line.charAt(i + 1) == u'_') || rocket) ++i;
    i += std::max(makeSign, 1);
    while (i < n && isSpace(line.charAt(i))) ++i;
    if (rocket && i < n && !isQuote(line.charAt(i)) && isIdentifierPath(line, i, n)) return std::nullopt;
    if (colon) i = afterType(line, i, n);
    // A comment is no value, nor what follows psql's "name=# " prompt.
    if (i + 1 < n && line.charAt(i) == u'#' && isSpace(line.charAt(i + 1))) return std::nullopt;
    int32_t end = n;
    if (i < n) i = afterGroundEdge(line, i, n);
    // A quoted value ends at its closing quote; the quotes (and an f-string's "f") are no part of it.
    // A key's value without one runs on past the row's end.
    if (const int32_t prefix = i < n ? stringPrefixAt(line, i, n) : 0; i < n && isQuote(line.charAt(i + prefix))) {
        if (const int32_t close = closingQuote(line, i + prefix, n); close >= 0)
            end = close, i += prefix + 1;
        else if (keyed)
            i += prefix + 1;
    }
    // An unquoted value ends before a comment ("… # ask ops"), or before
    // the next pair of a line of pairs ("ts=… level=info msg=…"); a
    // connection string's names may hold a space ("db;User Id=sa"), and a
    // map or list the value opens holds pairs of its own. A quote with no
    // other in the value and a gap after it closes an argument that opened
    // before the name (`-e "NAME=http://…" -p 80:80`): the value ends there.
    bool beforePair = false;
    if (end == n) {
        bool fields = false;
        int depth = 0;
        for (int32_t k = i; k + 1 < n; ++k) {
            const UChar c = line.charAt(k);
            if (k > i && isQuote(c) && isSpace(line.charAt(k + 1))) {
                bool quoted = false;
                for (int32_t q = i; q < k && !quoted; ++q) quoted = isQuote(line.charAt(q));
                if (!quoted) {
                    end = k;
                    break;
                }
            }
            fields = fields || c == u';';
            if (c == u'{' || c == u'[') ++depth;
            if ((c == u'}' || c == u']') && depth > 0) --depth;
            if (k == i || !isSpace(c)) continue;
            beforePair = !fields && depth == 0 && startsPair(line, k + 1);
            if (beforePair || line.charAt(k + 1) == u'#' || (depth == 0 && startsAnOption(line, k + 1))) {
                end = k;
                break;
            }
        }
    }
    while (end > i && isSpace(line.charAt(end - 1))) --end;
    // The "," after a JSON value, a hash's entry or a flow map's value.
    if ((keyed || rocket || beforePair) && end - 1 > i && line.charAt(end - 1) == u',') --end;
    if (end <= i || !holdsAlnum(line, i, end)) return std::nullopt;
    a.valueStart = i;
    a.valueEnd = end;
    return a;
}

bool leavesPasswordToNextRow(const icu::UnicodeString& row, const icu::UnicodeString& next) {
    icu::UnicodeString whole(row);
    whole.append(next);
    const int32_t seam = row.length();
    if (sqlPasswords(row).empty()) {
        const auto joined = sqlPasswords(whole);
        if (std::any_of(joined.begin(), joined.end(), [&](const Assignment& a) { return a.valueEnd > seam; }))
            return true;
    }
    // A command line's password item that only the whole line reads: a
    // command's password option on the rows below, the command on this one
    // ("ldapsearch … -D 'cn=admin," / "dc=acme' -w pw"); such an option,
    // a password by its place or a header item that authenticates whose
    // value, or name, the seam cuts ("smbclient … -U" / "'CORP\\ops%pw'",
    // "http … PRIVATE-TOKE" / "N:…").
    const auto alone = assignmentsIn(next);
    for (const Assignment& a : assignmentsIn(whole)) {
        if (a.valueEnd <= seam) continue;
        const bool option = a.nameStart > 0 && u_strchr(u"-\u2013\u2014", whole.charAt(a.nameStart - 1));
        if (!option && !a.requestHeader && !a.passwordByPlace) continue;
        if (nameKind(whole, a) != NameKind::password) continue;
        if (a.nameStart < seam) return true;
        const bool readAlone = std::any_of(alone.begin(), alone.end(), [&](const Assignment& b) {
            return b.nameStart == a.nameStart - seam && b.valueStart == a.valueStart - seam &&
                   nameKind(next, b) == NameKind::password;
        });
        if (!readAlone) return true;
    }
    return false;
}

std::optional<std::pair<int32_t, int32_t>> entryNameIn(const icu::UnicodeString& above) {
    if (const auto a = assignmentIn(above); a && namesAnEntry(above, *a))
        return std::pair<int32_t, int32_t>{a->valueStart, a->valueEnd};
    // A map the row opens ("{\"name\": \"X\","), its name field the row's last.
    for (const Assignment& a : assignmentsIn(above)) {
        if (!namesAnEntry(above, a) || !onlyFieldGap(above, a.valueEnd, above.length())) continue;
        int32_t open = a.nameStart;
        while (open > 0 && (isSpace(above.charAt(open - 1)) || isQuote(above.charAt(open - 1)))) --open;
        if (open > 0 && above.charAt(open - 1) == u'{') return std::pair<int32_t, int32_t>{a.valueStart, a.valueEnd};
    }
    return std::nullopt;
}

bool isEntryValue(const icu::UnicodeString& line, const Assignment& assignment) {
    return equalsIgnoringCase(line, assignment.nameStart, assignment.nameEnd, u"value");
}

std::optional<std::pair<int32_t, int32_t>> blockLabelIn(const icu::UnicodeString& line) {
    // Recognition may read the "{" as another bracket or a currency sign.
    static const auto block = compileBuiltInPattern(
        R"(^\s*[A-Za-z_][A-Za-z0-9_\-]*(?:\s+["\x{201C}\x{201D}]([A-Za-z0-9_.\-]+)["\x{201C}\x{201D}])+)"
        R"(\s*[{(\[\x{00A2}\x{00A3}\x{20AC}]\s*$)");
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(block->matcher(line, status));
    if (U_FAILURE(status) || !matcher->matches(status) || U_FAILURE(status)) return std::nullopt;
    const int32_t start = matcher->start(1, status), end = matcher->end(1, status);
    if (U_FAILURE(status)) return std::nullopt;
    return std::pair<int32_t, int32_t>{start, end};
}

bool isBlockValue(const icu::UnicodeString& line, const Assignment& assignment) {
    // A bare value is an expression (`var.db_password`, `null`), written elsewhere.
    if (assignment.valueStart == 0 || !isQuote(line.charAt(assignment.valueStart - 1))) return false;
    return equalsIgnoringCase(line, assignment.nameStart, assignment.nameEnd, u"default") ||
           equalsIgnoringCase(line, assignment.nameStart, assignment.nameEnd, u"value");
}

bool marksBlockSensitive(const icu::UnicodeString& line) {
    static const auto marker = compileBuiltInPattern(R"(^\s*sensitive\s*[=:]\s*true\s*,?\s*$)");
    return matchesIn(*marker, line);
}

std::vector<Assignment> assignmentsIn(const icu::UnicodeString& line) {
    std::vector<Assignment> out;
    const auto first = assignmentIn(line);
    if (first) out.push_back(*first);
    // Before the options' pairs, which would name it after "echo -n".
    for (const Assignment& piped : pipedSecretValues(line)) out.push_back(piped);
    // Before the options' pairs, which would name the value "Value".
    for (const Assignment& item : environmentDriveItems(line)) out.push_back(item);
    for (const Assignment& setter : settersAfterPrompts(line)) out.push_back(setter);
    scan(line, 0, line.length(), out);
    quotedOptionArguments(line, out);
    for (const auto& placed : {netrcPassword(line), pgpassPassword(line), htpasswdPassword(line), operandPassword(line),
                               directivePair(line)})
        if (placed) out.push_back(*placed);
    // The data is named by the value's name, not by its type ("REG_SZ").
    if (const auto registry = registryValue(line)) {
        std::erase_if(out, [&](const Assignment& a) { return a.valueStart == registry->valueStart; });
        out.push_back(*registry);
    }
    for (const Assignment& keyword : keywordPairs(line)) out.push_back(keyword);
    for (const Assignment& argument : setterArguments(line)) out.push_back(argument);
    for (const Assignment& cookie : cookiePairs(line)) out.push_back(cookie);
    // Ahead of the pairs that read the same operand under the command's word.
    if (const auto token = tokenCommandOperand(line)) out.insert(out.begin(), *token);
    for (const Assignment& item : httpieItems(line)) out.push_back(item);
    if (const auto define = preprocessorDefine(line)) out.push_back(*define);
    // A line that starts with an assignment is no table's row ("AWS | SECRET_KEY=…").
    if (!first)
        for (const Assignment& cell : tableCells(line)) out.push_back(cell);
    for (const Assignment& placed : sqlPasswords(line)) {
        // "PASSWORD FOR 'app'@'%' = '…'" read as a directive's word and its
        // value is the statement around the password, none of its own.
        std::erase_if(out, [&](const Assignment& a) {
            return a.nameStart == placed.nameStart && a.valueStart < placed.valueStart && a.valueEnd >= placed.valueEnd;
        });
        out.push_back(placed);
    }
    // After SQL's, which read the same string by its place.
    for (const Assignment& argument : passwordArguments(line)) out.push_back(argument);
    joinNamedAttributes(line, out);
    std::vector<Assignment> called;
    for (const Assignment& a : out) {
        // A quoted value is a string, whatever it starts with ("'T(xtf^…'").
        const bool quoted = a.valueStart > 0 && isQuote(line.charAt(a.valueStart - 1));
        const int32_t opening = quoted ? -1 : callOpening(line, a.valueStart, a.valueEnd);
        if (opening < 0) {
            called.push_back(a);
            continue;
        }
        for (const Assignment& argument : callArguments(line, a, opening)) called.push_back(argument);
    }
    // One value under one name: a call's argument may be found as a pair too.
    out.clear();
    for (const Assignment& a : called) {
        const auto found = std::find_if(out.begin(), out.end(), [&](const Assignment& b) {
            return b.valueStart == a.valueStart && b.valueEnd == a.valueEnd;
        });
        if (found == out.end()) {
            out.push_back(a);
        } else {
            found->requestHeader = found->requestHeader || a.requestHeader;
            // A command's password by its place, whatever option stands before it ("oathtool -b KEY").
            found->passwordByPlace = found->passwordByPlace || a.passwordByPlace;
        }
    }
    // A user and password pair is read by its place: the names the pair's
    // strings fell under ("r = get(…, auth=(…))", "deploy") say nothing of it.
    auto placedPasswords = credentialPairPasswords(line);
    if (const auto curl = curlUserPassword(line)) placedPasswords.push_back(*curl);
    // The password is one value, no list of pairs ("tiger-R8377" read as a name and a value).
    for (const Assignment& placed : placedPasswords) {
        std::erase_if(out, [&](const Assignment& a) {
            return (a.valueStart <= placed.valueStart && a.valueEnd >= placed.valueEnd) ||
                   (a.nameStart >= placed.valueStart && a.valueEnd <= placed.valueEnd);
        });
        out.push_back(placed);
    }
    // A value that is a list of assignments ("-H \"X-Api-Key: …\"",
    // "\"Server=db;Password=…\"") or a map ("env: {name: X, value: y}") is
    // read as the assignments it holds.
    auto listed = [&](const Assignment& outer, const Assignment& inner) {
        return inner.valueEnd <= outer.valueEnd &&
               (((inner.nameStart == outer.valueStart ||
                  (inner.nameStart > outer.valueStart && u_strchr(u";&", line.charAt(inner.nameStart - 1)))) &&
                 !isFullOfSigns(line.tempSubStringBetween(outer.valueStart, outer.valueEnd))) ||
                (inner.nameStart > outer.valueStart && line.charAt(outer.valueStart) == u'{'));
    };
    auto same = [](const Assignment& a, const Assignment& b) {
        return a.nameStart == b.nameStart && a.nameEnd == b.nameEnd && a.valueStart == b.valueStart &&
               a.valueEnd == b.valueEnd;
    };
    // A flag's word before a name ("set -gx NAME value") is no value of its own.
    auto namesAnother = [&](const Assignment& a) {
        return std::any_of(out.begin(), out.end(), [&](const Assignment& b) {
            return b.nameStart == a.valueStart && b.nameEnd == a.valueEnd && b.valueStart > a.valueEnd;
        });
    };
    std::vector<Assignment> kept;
    for (const Assignment& outer : out)
        if (!namesAnother(outer) &&
            std::none_of(out.begin(), out.end(), [&](const Assignment& inner) { return listed(outer, inner); }) &&
            std::none_of(kept.begin(), kept.end(), [&](const Assignment& k) { return same(k, outer); }))
            kept.push_back(outer);
    return kept;
}

} // namespace glimra::privacy
