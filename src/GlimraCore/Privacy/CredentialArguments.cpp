#include "GlimraCore/Privacy/CredentialArguments.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "GlimraCore/Privacy/SecretValueShape.hpp"

namespace glimra::privacy {

namespace {

// Keywords whose value is a user and password pair, in small letters; a
// name ending in one counts too ("basic_auth", "http_auth", "proxy_auth").
constexpr const char16_t* kPairKeywords[] = {u"auth", u"credentials", u"creds"};
constexpr int32_t kMaxStringsGap = 3;

// A call that takes a password at a known place among its arguments (from
// 0): by the end of its name, a type's in capitals ("NetworkCredential",
// "UsernamePasswordCredentials", "HTTPBasicAuth"), or by its whole name, a
// method's in any letters (".login(", ".auth("). The first that fits
// decides: "PlainAuth" takes an identity before its user.
struct PasswordCall {
    const char16_t* name;
    bool wholeName;
    int passwordIndex;
};
constexpr PasswordCall kPasswordCalls[] = {
    {u"PlainAuth", false, 2},    {u"Credential", false, 1},
    {u"Credentials", false, 1},  {u"PasswordAuthentication", false, 1},
    {u"UserPassword", false, 1}, {u"Auth", false, 1},
    {u"credential", true, 1},    {u"credentials", true, 1},
    {u"auth", true, 1},          {u"login", true, 1},
};

bool isSpace(UChar c) { return u_isUWhiteSpace(c); }
bool isQuote(UChar c) { return u_strchr(u"\"'\u2018\u2019\u201c\u201d", c) != nullptr; }
bool isIdentifierCharacter(UChar c) { return c < 0x80 && (u_isalnum(c) || c == u'_'); }

int32_t skipSpace(const icu::UnicodeString& line, int32_t i) {
    while (i < line.length() && isSpace(line.charAt(i))) ++i;
    return i;
}

// The quoted string at `i`: its content's range, or nothing.
std::optional<std::pair<int32_t, int32_t>> stringAt(const icu::UnicodeString& line, int32_t i) {
    if (i >= line.length() || !isQuote(line.charAt(i))) return std::nullopt;
    for (int32_t k = i + 1; k < line.length(); ++k)
        if (isQuote(line.charAt(k))) return k > i + 1 ? std::optional{std::pair{i + 1, k}} : std::nullopt;
    return std::nullopt;
}

// The string opening at `quote` as the password by its place of the call
// or pair opening at `open`. The row's end may cut it before its closing quote.
std::optional<Assignment> passwordString(const icu::UnicodeString& line, int32_t open, int32_t quote) {
    int32_t end = quote + 1;
    while (end < line.length() && !isQuote(line.charAt(end))) ++end;
    while (end > quote + 1 && isSpace(line.charAt(end - 1))) --end;
    if (end <= quote + 1) return std::nullopt;
    Assignment a{open, open, quote + 1, end};
    a.passwordByPlace = true;
    return a;
}

// Two strings after the opening sign at `open`, apart by a ",": the
// second as a password by its place. The row's end may cut the second
// before its closing quote.
std::optional<Assignment> secondString(const icu::UnicodeString& line, int32_t open) {
    const auto user = stringAt(line, skipSpace(line, open + 1));
    if (!user) return std::nullopt;
    int32_t comma = skipSpace(line, user->second + 1);
    if (comma >= line.length() || line.charAt(comma) != u',') return std::nullopt;
    const int32_t quote = skipSpace(line, comma + 1);
    if (quote >= line.length() || quote - comma > kMaxStringsGap || !isQuote(line.charAt(quote))) return std::nullopt;
    return passwordString(line, open, quote);
}

// The password index of the call named `word`, or -1. A getter's
// arguments say which credential it reads ("GetCredential(uri, \"Basic\")").
int passwordIndexOf(const icu::UnicodeString& word) {
    if (word.startsWith(icu::UnicodeString(u"get")) || word.startsWith(icu::UnicodeString(u"Get"))) return -1;
    for (const PasswordCall& call : kPasswordCalls) {
        const icu::UnicodeString name(call.name);
        if (call.wholeName ? word.caseCompare(name, U_FOLD_CASE_DEFAULT) == 0
                           : word.length() >= name.length() && word.endsWith(name))
            return call.passwordIndex;
    }
    return -1;
}

// The argument at `index` of the call opening at `open`, when it is a
// string: the password by its place. Commas inside strings and nested
// calls part nothing; the row's end may cut the string before its quote.
std::optional<Assignment> stringArgument(const icu::UnicodeString& line, int32_t open, int index) {
    const int32_t n = line.length();
    int32_t i = open + 1;
    for (int argument = 0; argument < index; ++argument) {
        int depth = 0;
        for (; i < n; ++i) {
            const UChar c = line.charAt(i);
            if (isQuote(c)) {
                while (++i < n && !isQuote(line.charAt(i))) {
                }
            } else if (u_strchr(u"([{", c)) {
                ++depth;
            } else if (u_strchr(u")]}", c)) {
                if (depth-- == 0) return std::nullopt;
            } else if (c == u',' && depth == 0) {
                break;
            }
        }
        if (i >= n) return std::nullopt;
        ++i;
    }
    const int32_t quote = skipSpace(line, i);
    if (quote >= n || !isQuote(line.charAt(quote))) return std::nullopt;
    return passwordString(line, open, quote);
}

bool endsWithKeyword(const icu::UnicodeString& word) {
    icu::UnicodeString lower(word);
    lower.toLower();
    return std::any_of(std::begin(kPairKeywords), std::end(kPairKeywords), [&](const char16_t* keyword) {
        const icu::UnicodeString k(keyword);
        const int32_t at = lower.length() - k.length();
        return at >= 0 && lower.compare(at, k.length(), k) == 0 &&
               (at == 0 || !u_isalpha(lower.charAt(at - 1)) || word.charAt(at) == u'A');
    });
}

// A vendor's client built with an account's id and its secret
// (`Client("AC…", "…")`, `RestClient("MA…", "…")`): the second string, when
// it has a secret's random shape; an id and a plain word ("HttpClient(host,
// \"v2\")") are no such pair.
std::optional<Assignment> clientSecret(const icu::UnicodeString& word, const icu::UnicodeString& line, int32_t open) {
    const icu::UnicodeString client(u"Client");
    if (!word.endsWith(client)) return std::nullopt;
    if (!stringAt(line, skipSpace(line, open + 1))) return std::nullopt;
    const auto a = stringArgument(line, open, 1);
    if (!a) return std::nullopt;
    const ValueClass shape = valueClass(line.tempSubStringBetween(a->valueStart, a->valueEnd));
    if (shape != ValueClass::random && shape != ValueClass::longHex) return std::nullopt;
    return a;
}

// A written NUL in a shell or code string: "\0", "\x00", "\000", "\u0000".
int32_t nulEscapeLength(const icu::UnicodeString& line, int32_t i) {
    if (line.charAt(i) != u'\\') return 0;
    for (const char16_t* form : {u"\\u0000", u"\\x00", u"\\000", u"\\0"})
        if (line.compare(i, u_strlen(form), icu::UnicodeString(form)) == 0) return u_strlen(form);
    return 0;
}

// SASL's PLAIN message written out to be encoded: "[authzid]\0user\0password"
// in one quoted string (`printf '\0me@example.com\0pw' | base64`). The part
// after the second NUL is the password; a string of one NUL, or of two
// with nothing after the second, is no such message.
std::optional<Assignment> plainMessagePassword(const icu::UnicodeString& line) {
    const int32_t n = line.length();
    for (int32_t open = 0; open < n; ++open) {
        if (!isQuote(line.charAt(open))) continue;
        int32_t close = open + 1;
        while (close < n && line.charAt(close) != line.charAt(open)) close += line.charAt(close) == u'\\' ? 2 : 1;
        close = std::min(close, n);
        std::vector<std::pair<int32_t, int32_t>> nuls;
        for (int32_t i = open + 1; i < close; ++i)
            if (const int32_t length = nulEscapeLength(line, i); length > 0) {
                nuls.emplace_back(i, i + length);
                i += length - 1;
            }
        if (nuls.size() == 2) {
            const auto [userStart, userEnd] = std::pair{nuls[0].second, nuls[1].first};
            bool plainUser = userEnd > userStart;
            for (int32_t i = userStart; i < userEnd; ++i) plainUser = plainUser && !isSpace(line.charAt(i));
            int32_t end = close;
            while (end > nuls[1].second && isSpace(line.charAt(end - 1))) --end;
            if (plainUser && end > nuls[1].second) {
                Assignment a{open, open, nuls[1].second, end};
                a.passwordByPlace = true;
                return a;
            }
        }
        open = close;
    }
    return std::nullopt;
}

// The bytes of a word in base64 (standard alphabet, padded or not), or nothing.
std::optional<std::string> base64Bytes(const icu::UnicodeString& word) {
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    int32_t end = word.length();
    while (end > 0 && word.charAt(end - 1) == u'=') --end;
    if (word.length() - end > 2) return std::nullopt;
    for (int32_t i = 0; i < end; ++i) {
        const UChar c = word.charAt(i);
        int v = -1;
        if (c >= u'A' && c <= u'Z')
            v = c - u'A';
        else if (c >= u'a' && c <= u'z')
            v = c - u'a' + 26;
        else if (c >= u'0' && c <= u'9')
            v = c - u'0' + 52;
        else if (c == u'+')
            v = 62;
        else if (c == u'/')
            v = 63;
        if (v < 0) return std::nullopt;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        if (++count % 4 == 0) {
            out.push_back(static_cast<char>((bits >> 16) & 0xFF));
            out.push_back(static_cast<char>((bits >> 8) & 0xFF));
            out.push_back(static_cast<char>(bits & 0xFF));
            bits = 0;
        }
    }
    if (count % 4 == 1) return std::nullopt;
    if (count % 4 == 2) out.push_back(static_cast<char>((bits >> 4) & 0xFF));
    if (count % 4 == 3) {
        out.push_back(static_cast<char>((bits >> 10) & 0xFF));
        out.push_back(static_cast<char>((bits >> 2) & 0xFF));
    }
    return out;
}

// Whether `bytes` are SASL PLAIN's message: an optional identity, a NUL,
// the user, a NUL and the password, the user and password printable.
bool isPlainMessage(const std::string& bytes) {
    const auto first = bytes.find('\0');
    const auto second = first == std::string::npos ? first : bytes.find('\0', first + 1);
    if (second == std::string::npos || second == first + 1 || second + 1 >= bytes.size()) return false;
    if (bytes.find('\0', second + 1) != std::string::npos) return false;
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(first) + 1, bytes.end(),
                       [](char c) { return c == '\0' || static_cast<unsigned char>(c) >= 0x20; });
}

// SMTP's `AUTH PLAIN <base64>` and IMAP's `AUTHENTICATE PLAIN <base64>`: the
// initial response, when it decodes to PLAIN's message, holds the password.
std::optional<Assignment> plainResponsePassword(const icu::UnicodeString& line) {
    const int32_t n = line.length();
    for (const char16_t* verb : {u"AUTH PLAIN ", u"AUTHENTICATE PLAIN "}) {
        const icu::UnicodeString v(verb);
        for (int32_t at = 0; (at = line.indexOf(v, at)) >= 0; at += v.length()) {
            if (at > 0 && !isSpace(line.charAt(at - 1))) continue;
            const int32_t start = skipSpace(line, at + v.length());
            int32_t end = start;
            while (end < n && !isSpace(line.charAt(end))) ++end;
            const auto bytes = base64Bytes(line.tempSubStringBetween(start, end));
            if (end == start || !bytes || !isPlainMessage(*bytes)) continue;
            Assignment a{at, at, start, end};
            a.passwordByPlace = true;
            return a;
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<Assignment> credentialPairPasswords(const icu::UnicodeString& line) {
    std::vector<Assignment> out;
    const int32_t n = line.length();
    for (int32_t i = 0; i < n; ++i) {
        if (!isIdentifierCharacter(line.charAt(i)) || (i > 0 && isIdentifierCharacter(line.charAt(i - 1)))) continue;
        int32_t end = i;
        while (end < n && isIdentifierCharacter(line.charAt(end))) ++end;
        const icu::UnicodeString word = line.tempSubStringBetween(i, end);
        int32_t k = skipSpace(line, end);
        // A credential built, or a login called, with a user and a password.
        const int index = k < n && line.charAt(k) == u'(' ? passwordIndexOf(word) : -1;
        const auto client = k < n && line.charAt(k) == u'(' ? clientSecret(word, line, k) : std::nullopt;
        if (client) {
            out.push_back(*client);
        } else if (index >= 0) {
            if (const auto a = stringArgument(line, k, index)) out.push_back(*a);
        } else if (k < n && (line.charAt(k) == u'=' || line.charAt(k) == u':') && endsWithKeyword(word)) {
            // A keyword's or a member's pair: "auth=(…)", "session.auth = (…)", "auth: [ … ]".
            k = skipSpace(line, k + 1);
            if (k < n && (line.charAt(k) == u'(' || line.charAt(k) == u'['))
                if (const auto a = secondString(line, k)) out.push_back(*a);
        }
        i = end - 1;
    }
    if (const auto message = plainMessagePassword(line)) out.push_back(*message);
    if (const auto response = plainResponsePassword(line)) out.push_back(*response);
    return out;
}

} // namespace glimra::privacy
