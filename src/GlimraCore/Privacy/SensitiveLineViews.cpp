#include "GlimraCore/Privacy/SensitiveLineViews.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "GlimraCore/Privacy/BuiltInPattern.hpp"
#include "GlimraCore/Privacy/SecretValueShape.hpp"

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
    // An underscore read as "|", spaced or not ("AIzaQ2w8Zr | Tn4Lp9"); after
    // a word of its own ("Yuki Silva | Platform | yuki@…") it is a column's.
    {R"((?<=[A-Za-z0-9])(?<!(?:^|[\s|])[A-Z]?[a-z]{1,30}) ?\| ?(?=[A-Za-z0-9]))", u"_"},
    // A token's dot read as a comma: before a JSON Web Token's segment or a
    // key's that holds one ("sk,eyJ1…"), and after such a segment ("eyJhbGci…,eyJzdWIi…").
    {R"((?<=[A-Za-z0-9]),(?=ey[jJIl1|][A-Za-z0-9_\-]{10}))", u"."},
    {R"((?<=(?<![A-Za-z0-9])ey[jJIl1|][A-Za-z0-9_\-]{10,1000}),(?=[A-Za-z0-9_\-]{8}))", u"."},
    // The left end of an underscore read as a comma ("AWS,_SECRET").
    {R"((?<=[A-Za-z0-9]),(?=_[A-Za-z0-9]))", u""},
    // Slack token kinds read with a zero for the "o".
    {R"((?<![A-Za-z0-9])x[0O]x(?=[baprs]-[A-Za-z0-9\-]{12}))", u"xox"},
    // GitHub token kinds whose "_" was read as a space or a hyphen, or lost.
    {R"((?<![A-Za-z0-9])gh[pousr](?:[ \-]|(?=[A-Za-z0-9]{20}))(?=[A-Za-z0-9]{20}))", nullptr},
    {R"((?<![A-Za-z0-9])github[ \-_]pat[ \-_](?=[A-Za-z0-9]))", u"github_pat_"},
    // Hugging Face and npm token kinds whose "_" was read as a space or a
    // hyphen, or lost when the split token was joined.
    {R"((?<![A-Za-z0-9])hf(?:[ \-]|(?=[A-Za-z0-9]{30}))(?=[A-Za-z0-9]{30}))", u"hf_"},
    {R"((?<![A-Za-z0-9])npm(?:[ \-]|(?=[A-Za-z0-9]{30}))(?=[A-Za-z0-9]{30}))", u"npm_"},
    // A link's "://" and the ":" between its user and password read with
    // spaces ("redis: //default : pw@host").
    {R"((?<=[A-Za-z0-9]): +//(?=[A-Za-z0-9]))", u"://"},
    {R"((?<=://[A-Za-z0-9._%+\-]{1,64}) *: *(?=[^\s:/@]{3,}@))", u":"},
    // The "@" after a key that is a URL's whole user part, where the page's
    // ink showed it is no character it was read as ("//<key>\uFFFDo1.ingest…").
    {R"((?<=//[A-Za-z0-9_\-]{20,128})\x{FFFD}(?=[A-Za-z0-9\x{FFFD}][A-Za-z0-9\-\x{FFFD}]*\.))", u"@"},
    // "@" read as a look-alike sign, or with a bracket stuck to it.
    {R"((?<=[A-Za-z0-9._%+\-])(?:[©®＠]|\(@\)?|@\))(?=[A-Za-z0-9.\-]+\.[A-Za-z]{2,}))", u"@"},
    // The "=" of an assignment read as a dash after a name ending in a key word
    // ("password-…", "…_ACCESS_KEY-…"); the value must hold a letter and a
    // digit, so prose such as "password-protected" stays prose, and no sign
    // of its own, so a kebab-case name ("password-min-length: 10") stays one.
    {R"((?i)(?<=password|passwd|pwd|secret|key|token)[\-–—](?=[^\s,;:=]{4})(?=[^\s,;:=]*[0-9]))"
     R"((?=[^\s,;:=]*[A-Za-z])(?![^\s,;]*[:=]))",
     u"="},
};

// Stand-ins text recognition reads for "@", most telling first: "\uFFFD"
// marks a character the page's ink shows was misread; a "ß" rarely stands
// in a host name, a currency sign never. A small "d" is ordinary in addresses and host names, so it needs a
// hint that the line is about mail.
constexpr char16_t kAtSignSymbols[] = u"&\uFFFD\u00df\u20ac";
constexpr char16_t kAtSignCapitals[] = u"QG";
constexpr char16_t kAtSignLetters[] = u"d";
// An "e", accented or not, is commoner still: only where the line names
// mail. The accented ones are tried first, as no host name holds them.
constexpr char16_t kAtSignMailLetters[] = u"\u00e9\u00e8\u00ea\u00ebe";

// Letters and signs recognition reads for a digit, and the digit.
struct DigitStandIn {
    char16_t read;
    char16_t digit;
};
constexpr DigitStandIn kDigitStandIns[] = {
    {u'O', u'0'},      {u'o', u'0'},      {u'D', u'0'},      {u'Q', u'0'}, {u'\u00ae', u'0'}, {u'\u00a9', u'0'},
    {u'\u00b0', u'0'}, {u'\u00f8', u'0'}, {u'l', u'1'},      {u'I', u'1'}, {u'|', u'1'},      {u'!', u'1'},
    {u'Z', u'2'},      {u'z', u'2'},      {u'S', u'5'},      {u's', u'5'}, {u'G', u'6'},      {u'b', u'6'},
    {u'B', u'8'},      {u'\u00df', u'8'}, {u'\u00e9', u'8'}, {u'g', u'9'}, {u'q', u'9'},      {u'@', u'0'},
};
// Signs recognition reads for a phone's "+" ("*", "$", "#").
constexpr char16_t kPlusStandIns[] = u"*$#";
// Signs between the groups of a phone or card number.
constexpr char16_t kDigitGroupSigns[] = u" -._()";
constexpr int kMinDigitsAroundStandIns = 8;
// The last letters of a phone's label or name ("phone:", "ONCALL_PHONE=", "Tel.", "mobile:").
constexpr const char16_t* kPhoneLabels[] = {u"phone", u"tel", u"mobile", u"cell", u"fax", u"whatsapp", u"sms"};
constexpr int kMaxDigitStandIns = 2;
// The digits of a group between a number's thousands separators.
constexpr int kThousandsGroupDigits = 3;
// A word's name before its "=" is at least this long to make it an assignment ("a=" may be a token's piece).
constexpr int kMinAssignedNameLength = 3;
// What recognition reads for a "0" that starts a number after a sign
// (",@7661 199809,"); inside a word it is an address's "@".
constexpr char16_t kLeadingZeroStandIn = u'@';

// What may stand right before and after an address on its own.
// Recognition reads straight quotes as curly ones too, and a small font's
// comma after a word as "»".
constexpr char16_t kWordOpeners[] = u"=:<(\"',;\u201c\u201d\u2018\u2019";
constexpr char16_t kWordClosers[] = u">)\"',;:\u201c\u201d\u2018\u2019\u00bb";

// Words that put an address on a line: form labels, headers, `.env` names,
// and the labels of a person to reach (an owner, who is on call, a phone
// beside the address).
constexpr const char16_t* kMailHints[] = {u"mail",  u"posta",      u"correo", u"contact", u"kontakt", u"iletişim",
                                          u"from:", u"to:",        u"cc:",    u"owner",   u"on-call", u"oncall",
                                          u"phone", u"maintainer", u"tel.",   u"tel:"};

// Endings of file names, which a stand-in reading would otherwise take for
// the top-level domain of an address ("readme.md", "config.json").
constexpr const char16_t* kFileEndings[] = {u"md",   u"txt", u"json", u"yml", u"yaml", u"xml",  u"toml", u"ini",
                                            u"conf", u"log", u"csv",  u"png", u"jpg",  u"jpeg", u"gif",  u"svg",
                                            u"pdf",  u"zip", u"gz",   u"tar", u"html", u"htm",  u"css",  u"js",
                                            u"ts",   u"py",  u"sh",   u"rs",  u"go",   u"cpp",  u"hpp",  u"java",
                                            u"kt",   u"so",  u"dll",  u"exe", u"lock", u"sql",  u"db",   u"mp4"};

// Names whose value is a host's name, never an address: the last word of
// the key before it ("host", "SMTP_HOST=", "--server", "mailhub=").
constexpr const char16_t* kHostKeys[] = {u"host",      u"hostname", u"server",   u"servername", u"relay",
                                         u"smarthost", u"mailhub",  u"mailhost", u"domain",     u"fqdn"};

// The first name of a host after an "@" read as another character.
constexpr int32_t kMinHostNameCharacters = 2;
constexpr const char* kLocalPartExpression = R"([A-Za-z0-9][A-Za-z0-9._%+\-]*[A-Za-z0-9])";
// Top-level domains run to 13 letters ("example", "technology", "international").
// A character the page's ink could not name may stand in the host's names, not in the top-level domain.
constexpr const char* kDomainExpression =
    R"([A-Za-z0-9\x{FFFD}][A-Za-z0-9\-\x{FFFD}]*(?:\.[A-Za-z0-9\-\x{FFFD}]+)*\.[A-Za-z]{2,13})";

// A shell prompt's home sign ("user@host:~/src$ ") read as a quote, "*" or "^".
constexpr const char* kPromptHomeExpression =
    R"((?<=[A-Za-z0-9_]@[A-Za-z0-9._\-]{1,64}:)["'\u201c\u201d\u201e\u2018\u2019*^](?=/\S*[$#%]\s|[$#%]\s))";

constexpr auto* compile = &glimra::privacy::compileBuiltInPattern;

const std::vector<std::unique_ptr<icu::RegexPattern>>& repairPatterns() {
    static const std::vector<std::unique_ptr<icu::RegexPattern>> patterns = [] {
        std::vector<std::unique_ptr<icu::RegexPattern>> out;
        for (const auto& repair : kRepairs) out.push_back(compile(repair.expression));
        return out;
    }();
    return patterns;
}

bool matchesWhole(const icu::RegexPattern& pattern, const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(text, status));
    return U_SUCCESS(status) && matcher && matcher->matches(status) && U_SUCCESS(status);
}

struct Edit {
    int32_t start = 0;
    int32_t end = 0; // exclusive; equal to start for an insertion
    icu::UnicodeString replacement;
};

bool containsChar(const char16_t* set, UChar c) {
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

bool isAddressCharacter(UChar c) {
    return (c < 0x80 && u_isalnum(c)) || c == u'.' || c == u'_' || c == u'%' || c == u'+' || c == u'-' ||
           containsChar(kAtSignSymbols, c) || (c >= 0x80 && containsChar(kAtSignMailLetters, c));
}

// Whether the line outside [start, end) names mail.
bool hasMailHint(const icu::UnicodeString& text, int32_t start, int32_t end) {
    icu::UnicodeString outside(text, 0, start);
    outside.append(u' ').append(text, end, text.length() - end);
    outside.toLower();
    for (const char16_t* hint : kMailHints)
        if (outside.indexOf(icu::UnicodeString(hint)) >= 0) return true;
    return false;
}

// Whether the word at `start` is the value of a key that names a host
// ("host smtp.ops.e\uFFFDample.org", "SMTP_HOST=…", "--server …").
bool followsHostKey(const icu::UnicodeString& text, int32_t start) {
    int32_t end = start;
    while (end > 0 && u_strchr(u" \t=:\"'", text.charAt(end - 1))) --end;
    if (end == start) return false;
    int32_t from = end;
    while (from > 0 && ((text.charAt(from - 1) < 0x80 && u_isalnum(text.charAt(from - 1))) ||
                        u_strchr(u"_-.", text.charAt(from - 1))))
        --from;
    icu::UnicodeString key(text, from, end - from);
    key.toLower();
    const int32_t part = std::max({key.lastIndexOf(u'_'), key.lastIndexOf(u'-'), key.lastIndexOf(u'.')}) + 1;
    const icu::UnicodeString last(key, part);
    for (const char16_t* host : kHostKeys)
        if (last == icu::UnicodeString(host)) return true;
    return false;
}

// Where in the word `text[start, end)` an "@" read as another sign or letter
// stood, if the word is an address but for that one character.
std::optional<int32_t> atSignStandIn(const icu::UnicodeString& text, int32_t start, int32_t end) {
    static const auto local = compile(kLocalPartExpression);
    static const auto domain = compile(kDomainExpression);
    // A word that names a value ("quarkus.c\uFFFDart.version: v1.0.3", "a.b\u00dfc.de=1"), also
    // as a quoted key ("\"registry.git\uFFFDab.com\": {"), is no address.
    int32_t after = end;
    if (after < text.length() && u_strchr(u"\"'\u201c\u201d", text.charAt(after))) ++after;
    while (after < text.length() && text.charAt(after) == u' ') ++after;
    if (after < text.length() && (text.charAt(after) == u'=' || text.charAt(after) == u':') &&
        (after + 1 == text.length() || text.charAt(after + 1) != u'/'))
        return std::nullopt;
    // A host's name, one of whose letters went unread.
    if (followsHostKey(text, start)) return std::nullopt;
    // Trailing full stops belong to the sentence.
    while (end > start && text.charAt(end - 1) == u'.') --end;
    const icu::UnicodeString word(text, start, end - start);
    if (word.length() < 6 || word.indexOf(u'@') >= 0) return std::nullopt;
    icu::UnicodeString lower(word);
    if (lower.toLower().startsWith(icu::UnicodeString(u"www."))) return std::nullopt;
    icu::UnicodeString ending(word, word.lastIndexOf(u'.') + 1);
    ending.toLower();
    for (const char16_t* file : kFileEndings)
        if (ending == icu::UnicodeString(file)) return std::nullopt;
    // The address may start after a character the page's ink could not name:
    // the "=" or ":" that names it ("-Dcontact\uFFFDana&mail.example.net").
    // The host after a stand-in starts with a name of two characters or
    // more: one letter there is the rest of a word the stand-in cut
    // ("cdn.acme-co\uFFFDp.example.com" of a host "…-corp…").
    auto splitsAt = [&](int32_t i) {
        const int32_t from = icu::UnicodeString(word, 0, i).lastIndexOf(u'\uFFFD') + 1;
        const int32_t firstDot = word.indexOf(u'.', i + 1);
        return i - from >= 2 && matchesWhole(*local, icu::UnicodeString(word, from, i - from)) &&
               matchesWhole(*domain, icu::UnicodeString(word, i + 1)) && firstDot - (i + 1) >= kMinHostNameCharacters;
    };
    // A "ß" only after a name of parts ("marta.silvaßexample.com"; not "straße.de").
    auto partsBefore = [&](int32_t i) {
        const icu::UnicodeString before(word, 0, i);
        return before.indexOf(u'.') >= 0 || before.indexOf(u'_') >= 0;
    };
    for (int32_t i = 0; i < word.length(); ++i)
        if (containsChar(kAtSignSymbols, word.charAt(i)) && (word.charAt(i) != u'\u00df' || partsBefore(i)) &&
            splitsAt(i))
            return start + i;
    for (int32_t i = 1; i + 1 < word.length(); ++i) {
        // A capital between small letters or digits, never inside a word in capitals.
        const UChar c = word.charAt(i);
        if (containsChar(kAtSignCapitals, c) && !u_isupper(word.charAt(i - 1)) && !u_isupper(word.charAt(i + 1)) &&
            splitsAt(i))
            return start + i;
    }
    const bool hostless = word.indexOf(u'+') >= 0 || word.indexOf(u'_') >= 0;
    const bool mail = hasMailHint(text, start, end);
    auto standIn = [&](const char16_t* letters) -> std::optional<int32_t> {
        for (const char16_t* letter = letters; *letter; ++letter)
            for (int32_t i = 0; i < word.length(); ++i)
                if (word.charAt(i) == *letter && splitsAt(i)) return start + i;
        return std::nullopt;
    };
    if (hostless || mail)
        if (const auto at = standIn(kAtSignLetters)) return at;
    if (mail) return standIn(kAtSignMailLetters);
    return std::nullopt;
}

// One edit per word of `view` that is an address with its "@" misread. A
// word the view joined over a gap of the line as read is none: the guess
// of a lost "@" takes no pieces apart ("-\uFFFDss\uFFFD512k -Dlog.sink.host").
void collectAtSignStandIns(const LineView& view, std::vector<Edit>& edits) {
    const icu::UnicodeString& text = view.text;
    auto readAsOneWord = [&](int32_t start, int32_t end) {
        for (int32_t k = start + 1; k < end; ++k)
            if (view.origin[static_cast<std::size_t>(k)] != view.origin[static_cast<std::size_t>(k - 1)] + 1)
                return false;
        return true;
    };
    const int32_t length = text.length();
    for (int32_t i = 0; i < length;) {
        if (!isAddressCharacter(text.charAt(i))) {
            ++i;
            continue;
        }
        // Recognition reads the space after a label's ":" as "_".
        if (text.charAt(i) == u'_' && i > 0 && text.charAt(i - 1) == u':') ++i;
        int32_t end = i;
        while (end < length && isAddressCharacter(text.charAt(end))) ++end;
        // And the space after the word ("…example.org_/_+62…"): no address ends with "_".
        int32_t wordEnd = end;
        while (wordEnd > i && text.charAt(wordEnd - 1) == u'_') --wordEnd;
        // Only a word standing on its own: one that touches an "@" or a
        // look-alike of it is (part of) an address already, one after a "/"
        // is part of a link.
        const bool alone =
            (i == 0 || u_isUWhiteSpace(text.charAt(i - 1)) || containsChar(kWordOpeners, text.charAt(i - 1)) ||
             (text.charAt(i - 1) == u'_' && i > 1 && text.charAt(i - 2) == u':')) &&
            (wordEnd < end || end == length || u_isUWhiteSpace(text.charAt(end)) ||
             containsChar(kWordClosers, text.charAt(end)));
        if (alone && wordEnd > i && readAsOneWord(i, wordEnd))
            if (const auto at = atSignStandIn(text, i, wordEnd)) {
                edits.push_back({*at, *at + 1, icu::UnicodeString(u"@")});
                // The sign the address starts after parts it from what names it.
                const int32_t sign = text.tempSubStringBetween(i, *at).lastIndexOf(u'\uFFFD');
                if (sign >= 0) edits.push_back({i + sign, i + sign + 1, icu::UnicodeString(u" ")});
            }
        i = end;
    }
}

bool isHostLetter(UChar c) { return c < 0x80 && (u_isalnum(c) || c == u'-'); }

bool isNameLetter(UChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || (c != 0 && u_strchr(u"._%+-", c));
}

// An address whose dots all read as commas ("ana,li@corp,example,net"): one
// edit per comma that stands for a dot. The name before the "@" takes the
// parts of small letters before it; on a line whose other commas part
// fields (a CSV row) only its last part, and the host only its first two
// parts, as a field may follow it. A comma a space follows parts clauses,
// not fields. The "@" may be misread too ("lars,tanakaßcorp,example,net"):
// a stand-in for it counts after a name of parts ("straße,berlin" is none)
// and is put right with the commas.
void collectCommasReadForDots(const icu::UnicodeString& text, std::vector<Edit>& edits) {
    const int32_t length = text.length();
    for (int32_t at = 0; at < length; ++at) {
        const bool standIn = containsChar(kAtSignSymbols, text.charAt(at));
        if (text.charAt(at) != u'@' && !standIn) continue;
        int32_t hostEnd = at + 1;
        while (hostEnd < length && (isHostLetter(text.charAt(hostEnd)) || text.charAt(hostEnd) == u',')) ++hostEnd;
        if (hostEnd < length && text.charAt(hostEnd) == u'.') continue;
        std::vector<std::pair<int32_t, int32_t>> labels;
        for (int32_t i = at + 1; i < hostEnd;) {
            int32_t end = i;
            while (end < hostEnd && text.charAt(end) != u',') ++end;
            if (end == i) break;
            labels.emplace_back(i, end);
            i = end + 1;
        }
        // A part an "@" follows is the next address's name ("ana@host,bob@host").
        if (!labels.empty() && labels.back().second == hostEnd && hostEnd < length && text.charAt(hostEnd) == u'@')
            labels.pop_back();
        std::vector<int32_t> nameParts; // starts, right to left
        for (int32_t partEnd = at;;) {
            int32_t partStart = partEnd;
            bool letter = false;
            while (partStart > 0 && isNameLetter(text.charAt(partStart - 1)))
                letter = u_isalpha(text.charAt(--partStart)) || letter;
            if (partEnd - partStart < 2 || !letter) break;
            nameParts.push_back(partStart);
            if (partStart < 2 || text.charAt(partStart - 1) != u',') break;
            partEnd = partStart - 1;
        }
        if (nameParts.empty()) continue;
        auto topLevel = [&](const std::pair<int32_t, int32_t>& label) {
            if (label.second - label.first < 2 || label.second - label.first > 13) return false;
            for (int32_t i = label.first; i < label.second; ++i)
                if (!(text.charAt(i) < 0x80 && u_isalpha(text.charAt(i)))) return false;
            return true;
        };
        const int32_t nameStart = nameParts.back();
        if (standIn) {
            const icu::UnicodeString name(text, nameStart, at - nameStart);
            if (nameParts.size() < 2 && name.indexOf(u'.') < 0 && name.indexOf(u'_') < 0) continue;
        }
        bool otherCommas = false;
        for (int32_t i = 0; i < length && !otherCommas; ++i)
            otherCommas = text.charAt(i) == u',' && (i < nameStart || i >= hostEnd) &&
                          (i + 1 == length || text.charAt(i + 1) != u' ');
        std::size_t parts = otherCommas ? std::min<std::size_t>(labels.size(), 2) : labels.size();
        while (parts >= 2 && !topLevel(labels[parts - 1])) --parts;
        if (parts < 2 || labels[0].second - labels[0].first < 2) continue;
        if (standIn) edits.push_back({at, at + 1, icu::UnicodeString(u"@")});
        if (!otherCommas)
            for (std::size_t k = 0; k + 1 < nameParts.size(); ++k)
                edits.push_back({nameParts[k] - 1, nameParts[k], icu::UnicodeString(u".")});
        for (std::size_t k = 0; k + 1 < parts; ++k)
            edits.push_back({labels[k].second, labels[k].second + 1, icu::UnicodeString(u".")});
    }
}

// Top-level domains common enough to tell an address whose dots read as
// "_" from a name joined by "_" after an "@" ("app@db_primary").
constexpr const char16_t* kCommonTopLevelDomains[] = {
    u"com", u"net", u"org", u"io", u"dev", u"app", u"co", u"edu", u"gov", u"info", u"biz", u"uk", u"de", u"fr",
    u"nl",  u"eu",  u"ch",  u"se", u"fi",  u"dk",  u"es", u"pl",  u"ru",  u"jp",   u"cn",  u"au", u"ca", u"br"};

// An address whose host's dots read as "_", as on an underlined row where
// the line under a dot joins it ("noah@corp_example_net"), some perhaps as
// commas ("mensah@corp\u201aexample_net"): one edit per sign of the host
// that stands for a dot. The host ends in a common top-level domain after a
// "." or "_" (a CSV row's next field after a comma is none of it) and holds
// no empty part; a ":" or "=" right after it names a value.
void collectUnderlinedHostDots(const icu::UnicodeString& text, std::vector<Edit>& edits) {
    auto isDotSign = [](UChar c) { return c == u'.' || c == u'_' || c == u',' || c == u'\u201a'; };
    const int32_t length = text.length();
    for (int32_t at = 1; at < length; ++at) {
        if (text.charAt(at) != u'@' || !(text.charAt(at - 1) < 0x80 && u_isalnum(text.charAt(at - 1)))) continue;
        // The host's parts, each with the sign before it.
        struct HostPart {
            int32_t start;
            int32_t end;
        };
        std::vector<HostPart> parts;
        int32_t i = at + 1;
        while (i < length) {
            int32_t end = i;
            while (end < length && isHostLetter(text.charAt(end))) ++end;
            if (end == i) break;
            parts.push_back({i, end});
            if (end + 1 >= length || !isDotSign(text.charAt(end)) || !isHostLetter(text.charAt(end + 1))) {
                i = end;
                break;
            }
            i = end + 1;
        }
        std::optional<std::size_t> last;
        for (std::size_t k = parts.size(); k-- > 1 && !last;) {
            const UChar sign = text.charAt(parts[k].start - 1);
            if (sign != u'.' && sign != u'_') continue;
            icu::UnicodeString ending(text, parts[k].start, parts[k].end - parts[k].start);
            ending.toLower();
            for (const char16_t* domain : kCommonTopLevelDomains)
                if (ending == icu::UnicodeString(domain)) last = k;
        }
        if (!last) continue;
        const int32_t hostEnd = parts[*last].end;
        if (hostEnd < length && (text.charAt(hostEnd) == u':' || text.charAt(hostEnd) == u'=')) continue;
        std::vector<int32_t> signs;
        bool underlined = false;
        for (std::size_t k = 1; k <= *last; ++k) {
            const int32_t sign = parts[k].start - 1;
            underlined = underlined || text.charAt(sign) == u'_';
            if (text.charAt(sign) != u'.') signs.push_back(sign);
        }
        if (!underlined) continue;
        for (const int32_t sign : signs) edits.push_back({sign, sign + 1, icu::UnicodeString(u".")});
        at = hostEnd;
    }
}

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
        if (u_islower(c))
            sawLower = true;
        else if (u_isupper(c) && sawLower)
            return true;
    }
    return false;
}

// The line without the white-space runs that `drop` picks; `drop` sees the
// words on either side as [start, end) ranges of the line.
template <typename Drop> LineView withoutGaps(const icu::UnicodeString& line, Drop drop) {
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

// The Java launcher's own options, which follow a property's value on its
// command line: "-jar", "-cp", "-classpath", "-server", a "-X" option of
// small letters with a size after them ("-Xmx512m", "-Xss4m", "-Xint"),
// "-XX:…", "-javaagent:…" and "-verbose:…".
bool isJavaLauncherOption(const icu::UnicodeString& line, int32_t start, int32_t end) {
    const icu::UnicodeString word = line.tempSubStringBetween(start, end);
    for (const char16_t* whole : {u"-jar", u"-cp", u"-classpath", u"-server"})
        if (word == icu::UnicodeString(whole)) return true;
    for (const char16_t* opening : {u"-XX:", u"-javaagent:", u"-verbose:"})
        if (word.length() > icu::UnicodeString(opening).length() && word.startsWith(icu::UnicodeString(opening)))
            return true;
    if (word.length() < 4 || !word.startsWith(icu::UnicodeString(u"-X"))) return false;
    int32_t i = 2;
    while (i < word.length() && word.charAt(i) >= u'a' && word.charAt(i) <= u'z') ++i;
    if (i < 4) return false;
    while (i < word.length() && u_isdigit(word.charAt(i))) ++i;
    if (i < word.length() && u_strchr(u"kmgKMG", word.charAt(i)) && i > 4 && u_isdigit(word.charAt(i - 1))) ++i;
    return i == word.length();
}

// A command line's option: "--" and a word of small letters, digits and
// dashes (up to a "="), or "-" and one letter ("--region", "-p"), also
// with a property's name, "=" and its value ("-Dport=8080": a token's
// base64 holds no "=" before its end).
bool isOption(const icu::UnicodeString& line, int32_t start, int32_t end) {
    if (isJavaLauncherOption(line, start, end)) return true;
    if (end - start == 2 && line.charAt(start) == u'-' && u_isalpha(line.charAt(start + 1))) return true;
    if (end - start >= 4 && line.charAt(start) == u'-' && u_isalpha(line.charAt(start + 1))) {
        int32_t i = start + 2;
        while (i < end && (u_isalnum(line.charAt(i)) || line.charAt(i) == u'.' || line.charAt(i) == u'_')) ++i;
        if (i + 1 < end && line.charAt(i) == u'=') return true;
    }
    if (end - start < 3 || line.charAt(start) != u'-' || line.charAt(start + 1) != u'-') return false;
    int32_t i = start + 2;
    if (!u_islower(line.charAt(i))) return false;
    while (i < end && line.charAt(i) != u'=') {
        const UChar c = line.charAt(i++);
        if (!(u_islower(c) || u_isdigit(c) || c == u'-')) return false;
    }
    return true;
}

// A shell's operator between two commands' words: a pipe, a list's "&&"
// or ";", a redirection with its descriptors ("> out", ">>", "2>&1", "&>").
bool isShellOperator(const icu::UnicodeString& line, int32_t start, int32_t end) {
    bool sign = false;
    for (int32_t i = start; i < end; ++i) {
        const UChar c = line.charAt(i);
        if (c != 0 && u_strchr(u"|&<>;", c)) {
            sign = true;
            continue;
        }
        const bool descriptor =
            c >= u'0' && c <= u'9' &&
            ((i + 1 < end && u_strchr(u"<>", line.charAt(i + 1))) || (i > start && line.charAt(i - 1) == u'&'));
        if (!descriptor) return false;
    }
    return sign;
}

// An option without a value of its own ("--set", "-f"), whose argument is the next word.
bool isBareOption(const icu::UnicodeString& line, int32_t start, int32_t end) {
    return isOption(line, start, end) && line.tempSubStringBetween(start, end).indexOf(u'=') < 0;
}

// A word that is a name, "=" and a value ("inbox_priv=key-…"); a token's padding ("…Q==") is none.
bool startsAssignment(const icu::UnicodeString& line, int32_t start, int32_t end) {
    if (start >= end || !(u_isalpha(line.charAt(start)) || line.charAt(start) == u'_')) return false;
    int32_t i = start + 1;
    while (i < end &&
           (u_isalnum(line.charAt(i)) || line.charAt(i) == u'_' || line.charAt(i) == u'.' || line.charAt(i) == u'-'))
        ++i;
    return i - start >= kMinAssignedNameLength && i + 1 < end && line.charAt(i) == u'=' && line.charAt(i + 1) != u'=';
}

// A word that starts anew whatever stands before it: a link
// ("https://api.example/v1"), or a host or file name of small dotted words
// ("registry.example.com", "app.tar.gz").
bool startsAnew(const icu::UnicodeString& line, int32_t start, int32_t end) {
    const icu::UnicodeString word = line.tempSubStringBetween(start, end);
    const int32_t scheme = word.indexOf(icu::UnicodeString(u"://"));
    if (scheme >= 2) {
        bool letters = true;
        for (int32_t i = 0; i < scheme; ++i) letters = letters && u_isalpha(word.charAt(i));
        if (letters) return true;
    }
    bool dotted = false;
    for (int32_t i = 0; i < word.length(); ++i) {
        const UChar c = word.charAt(i);
        if (c == u'.' && i > 0 && i + 1 < word.length() && word.charAt(i - 1) != u'.') {
            dotted = true;
            continue;
        }
        if (!((c >= u'a' && c <= u'z') || (u_isdigit(c) && i > 0) || c == u'-')) return false;
    }
    return dotted;
}

bool isQuoteMark(UChar c) { return u_strchr(u"\"'\u2018\u2019\u201c\u201d", c) != nullptr; }

// Whether a word ends with a closing quote, perhaps with the signs that
// follow one in a list ("'…',", "\"…\"}").
bool endsQuoted(const icu::UnicodeString& line, int32_t start, int32_t end) {
    while (end > start && u_strchr(u",;)]}", line.charAt(end - 1))) --end;
    return end - 1 > start && isQuoteMark(line.charAt(end - 1));
}

bool joinsAtJoiner(const icu::UnicodeString& line, int32_t leftEnd, int32_t rightStart) {
    const UChar before = line.charAt(leftEnd - 1);
    const UChar after = line.charAt(rightStart);
    return (u_isalnum(before) && isJoiner(after)) || (isJoiner(before) && u_isalnum(after));
}

std::optional<char16_t> digitFor(UChar c) {
    for (const auto& standIn : kDigitStandIns)
        if (standIn.read == c) return standIn.digit;
    return std::nullopt;
}

bool isAsciiDigit(UChar c) { return c >= u'0' && c <= u'9'; }

// Whether [.., end) ends with a phone's label and its sign ("phone: ",
// "ONCALL_PHONE=", "'mobile': '", "Tel. ").
bool followsPhoneLabel(const icu::UnicodeString& line, int32_t end) {
    while (end > 0 && u_strchr(u" :=.'\"", line.charAt(end - 1))) --end;
    int32_t start = end;
    while (start > 0 && ((line.charAt(start - 1) < 0x80 && u_isalpha(line.charAt(start - 1))))) --start;
    icu::UnicodeString word = line.tempSubStringBetween(start, end);
    word.toLower();
    for (const char16_t* label : kPhoneLabels)
        if (word.endsWith(icu::UnicodeString(label))) return true;
    return false;
}

// Whether the groups of digits apart by the commas at `commas` (from the
// run's start at `start`) read as a phone's rather than as a number's
// thousands ("+12,345,678": every group after a comma of three digits) or
// a list of numbers ("+1,2,3,4,5,6,7,8": more than one group of one digit).
bool readsAsPhoneGroups(const icu::UnicodeString& line, int32_t start, const std::vector<int32_t>& commas) {
    auto groupFrom = [&](int32_t at) {
        int32_t end = at;
        while (end < line.length() && isAsciiDigit(line.charAt(end))) ++end;
        return end - at;
    };
    bool thousands = true;
    int single = groupFrom(start) == 1;
    for (const int32_t comma : commas) {
        const int32_t length = groupFrom(comma + 1);
        thousands = thousands && length == kThousandsGroupDigits;
        single += length == 1;
    }
    return !commas.empty() && !thousands && single <= 1;
}

} // namespace

LineView digitView(const icu::UnicodeString& line) {
    LineView view = asRead(line);
    const int32_t n = line.length();
    for (int32_t i = 0; i < n;) {
        // A run of digits, stand-ins and group signs that starts with a digit.
        if (!isAsciiDigit(line.charAt(i))) {
            ++i;
            continue;
        }
        int32_t end = i;
        int digits = 0;
        std::vector<int32_t> standIns;
        // After a "+" the run is a phone's: any letter between its digits, or
        // alone in brackets ("+49 (M)1554 5M15794"), stands for a digit.
        const bool international = i > 0 && line.charAt(i - 1) == u'+';
        auto standInAt = [&](int32_t at) -> std::optional<char16_t> {
            const UChar c = line.charAt(at);
            // An "@" between two digits joins a name and a host ("20260706@3"), at a group's edge it is a "0".
            if (c == kLeadingZeroStandIn && at > 0 && at + 1 < n && u_isalnum(line.charAt(at - 1)) &&
                u_isalnum(line.charAt(at + 1)))
                return std::nullopt;
            if (const auto digit = digitFor(c)) return digit;
            if (international && c < 0x80 && u_isalpha(c)) return u'0';
            return std::nullopt;
        };
        // And a bracket read as a brace or a square one ("+49 {0)1554 …").
        auto bracketFor = [&](UChar c) -> std::optional<char16_t> {
            if (!international) return std::nullopt;
            if (c == u'{' || c == u'[') return u'(';
            if (c == u'}' || c == u']') return u')';
            return std::nullopt;
        };
        // And a dot between two digits read as a comma, as small bitmap fonts draw it ("+1,800,555,0132").
        auto readDot = [&](int32_t at) {
            return international && line.charAt(at) == u',' && at > 0 && at + 1 < n &&
                   isAsciiDigit(line.charAt(at - 1)) && isAsciiDigit(line.charAt(at + 1));
        };
        std::vector<int32_t> readDots;
        auto groupSign = [&](UChar c) { return containsChar(kDigitGroupSigns, c) || bracketFor(c).has_value(); };
        auto bracketed = [&](int32_t at) {
            return international && at > 0 && at + 1 < n && u_strchr(u"({[", line.charAt(at - 1)) &&
                   u_strchr(u")}]", line.charAt(at + 1));
        };
        // Two stand-ins may stand side by side at a group's edge ("+62 BI2-…"): each is next to a digit or
        // to a stand-in that is.
        auto digitAt = [&](int32_t at) { return at >= 0 && at < n && isAsciiDigit(line.charAt(at)); };
        auto nearDigit = [&](int32_t at) {
            return digitAt(at - 1) || digitAt(at + 1) || (at + 2 < n && standInAt(at + 1) && digitAt(at + 2)) ||
                   (at >= 2 && standInAt(at - 1) && digitAt(at - 2));
        };
        std::vector<int32_t> brackets;
        // A stand-in that starts the number, after a sign or the line's start.
        if (i > 0 && (digitFor(line.charAt(i - 1)) || line.charAt(i - 1) == kLeadingZeroStandIn) &&
            (i == 1 || !(u_isalnum(line.charAt(i - 2)) || line.charAt(i - 2) == u'@')))
            standIns.push_back(i - 1);
        while (end < n) {
            const UChar c = line.charAt(end);
            if (isAsciiDigit(c)) {
                ++digits;
            } else if (standInAt(end) && (nearDigit(end) || bracketed(end))) {
                standIns.push_back(end);
            } else if (readDot(end)) {
                readDots.push_back(end);
            } else if (!(groupSign(c) && end + 1 < n &&
                         (isAsciiDigit(line.charAt(end + 1)) || groupSign(line.charAt(end + 1)) ||
                          (standInAt(end + 1) && (nearDigit(end + 1) || bracketed(end + 1)))))) {
                break;
            }
            if (bracketFor(c)) brackets.push_back(end);
            ++end;
        }
        // A stand-in that ends the run is a letter after a number ("12s").
        while (!standIns.empty() && standIns.back() == end - 1) {
            standIns.pop_back();
            --end;
        }
        const bool digitsEnough = digits + static_cast<int>(standIns.size()) >= kMinDigitsAroundStandIns;
        if (digits >= kMinDigitsAroundStandIns && readsAsPhoneGroups(line, i, readDots))
            for (const int32_t at : readDots) view.text.setCharAt(at, u'.');
        if (digits >= kMinDigitsAroundStandIns)
            for (const int32_t at : brackets)
                if (at < end) view.text.setCharAt(at, *bracketFor(line.charAt(at)));
        // After a "+" the glyph vote may name every cell of one digit's glyph
        // as one letter ("+27 8O 14O OO21"): any number of one stand-in, if
        // fewer than the digits read as digits.
        const bool oneGlyph = international && digitsEnough && static_cast<int>(standIns.size()) < digits &&
                              std::all_of(standIns.begin(), standIns.end(),
                                          [&](int32_t at) { return line.charAt(at) == line.charAt(standIns.front()); });
        if (!standIns.empty() &&
            ((digits >= kMinDigitsAroundStandIns && static_cast<int>(standIns.size()) <= kMaxDigitStandIns) ||
             oneGlyph))
            for (const int32_t at : standIns)
                view.text.setCharAt(at, line.charAt(at) == kLeadingZeroStandIn ? u'0' : *standInAt(at));
        // A phone's "+" read as a sign after its label ("phone: *49 1538 …",
        // "phone: $39 307 …"), perhaps with a "4" read beside it ("\"mobile\":\"4#55 82 …").
        if (digitsEnough && i > 0 && containsChar(kPlusStandIns, line.charAt(i - 1))) {
            const bool withFour = i > 1 && line.charAt(i - 2) == u'4';
            if (followsPhoneLabel(line, withFour ? i - 2 : i - 1)) {
                view.text.setCharAt(i - 1, u'+');
                if (withFour) view.text.setCharAt(i - 2, u' ');
            }
        }
        i = std::max(end, i + 1);
    }
    return view;
}

bool startsNewArgument(const icu::UnicodeString& line, int32_t start, int32_t end) {
    return end > start && (isOption(line, start, end) || startsAnew(line, start, end) || line.charAt(start) == u'(' ||
                           isShellOperator(line, start, end) || readsAsFilePath(line, start, end) ||
                           startsAssignment(line, start, end));
}

bool readsAsFilePath(const icu::UnicodeString& line, int32_t start, int32_t end) {
    icu::UnicodeString word(line, start, end - start);
    const int32_t root = word.startsWith(icu::UnicodeString(u"~/")) ? 2 : word.startsWith(icu::UnicodeString(u"/"));
    if (root == 0 || word.indexOf(u'/', root) <= root) return false;
    // Recognition reads a terminal font's small "l" as a capital "L" or "I".
    word.findAndReplace(icu::UnicodeString(u"L"), icu::UnicodeString(u"l"));
    word.findAndReplace(icu::UnicodeString(u"I"), icu::UnicodeString(u"l"));
    return valueClass(word) == ValueClass::link;
}

bool endsArgument(const icu::UnicodeString& line, int32_t start, int32_t end) { return endsQuoted(line, start, end); }

std::pair<int32_t, int32_t> LineView::lineRange(int32_t start, int32_t end) const {
    return {origin[static_cast<std::size_t>(start)], origin[static_cast<std::size_t>(end - 1)] + 1};
}

LineView asRead(const icu::UnicodeString& line) {
    LineView view{line, std::vector<int32_t>(static_cast<std::size_t>(line.length()))};
    for (int32_t i = 0; i < line.length(); ++i) view.origin[static_cast<std::size_t>(i)] = i;
    return view;
}

LineView joinerView(const icu::UnicodeString& line) {
    return withoutGaps(line, [&](int32_t, int32_t leftEnd, int32_t rightStart, int32_t rightEnd) {
        return joinsAtJoiner(line, leftEnd, rightStart) && !isOption(line, rightStart, rightEnd) &&
               !startsAnew(line, rightStart, rightEnd);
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
        // A closing quote ends a token, and a link or host name after a gap is a word of its own; so are
        // the argument after a bare option ("--set name=…") and an assignment ("path name=…"): a flag or
        // a path names what follows, it is no piece of it; nor is a path after a value (a
        // command after its environment's "NAME=value").
        const bool apart = isOption(line, rightStart, rightEnd) || isBareOption(line, leftStart, leftEnd) ||
                           readsAsFilePath(line, rightStart, rightEnd) || endsQuoted(line, leftStart, leftEnd) ||
                           startsAssignment(line, rightStart, rightEnd) ||
                           (!atDot && startsAnew(line, rightStart, rightEnd));
        const bool join =
            !apart && (joinsAtJoiner(line, leftEnd, rightStart) || atDot ||
                       (isTokenLike(line, tokenStart, leftEnd) && isTokenLike(line, rightStart, rightEnd)));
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
    collectAtSignStandIns(view, edits);
    collectCommasReadForDots(view.text, edits);
    collectUnderlinedHostDots(view.text, edits);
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
        if (edit.start < cursor) continue; // overlapping repairs: the first one stands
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

icu::UnicodeString withMisreadSignsRepaired(const icu::UnicodeString& line) {
    static const auto prompt = compile(kPromptHomeExpression);
    icu::UnicodeString out(line);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(prompt->matcher(line, status));
    if (U_FAILURE(status) || !matcher) return out;
    while (matcher->find(status) && U_SUCCESS(status)) out.setCharAt(matcher->start(status), u'~');
    return out;
}

icu::UnicodeString withPlainLatinLetters(const icu::UnicodeString& line) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* decompose = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString out(line);
    for (int32_t i = 0; i < out.length(); ++i) {
        const UChar c = out.charAt(i);
        // Latin-1 Supplement and Latin Extended-A and -B.
        if (c < 0xc0 || c >= 0x250 || containsChar(kAtSignMailLetters, c)) continue;
        if (c == u'\u0131') {
            out.setCharAt(i, u'i');
            continue;
        }
        icu::UnicodeString parts;
        if (U_SUCCESS(status) && decompose->getDecomposition(c, parts) && !parts.isEmpty() && parts.charAt(0) < 0x80 &&
            u_isalpha(parts.charAt(0)))
            out.setCharAt(i, parts.charAt(0));
    }
    return out;
}

bool namesMailOutside(const icu::UnicodeString& line, int32_t start, int32_t end) {
    return hasMailHint(line, start, end);
}

bool changesANumbersSign(const icu::UnicodeString& read, const icu::UnicodeString& revised) {
    const int32_t n = read.length();
    if (revised.length() != n) return false;
    auto isSign = [](UChar c) { return c > u' ' && c < 0x7f && !u_isalnum(c); };
    for (int32_t i = 0; i + 1 < n; ++i) {
        const UChar was = read.charAt(i), now = revised.charAt(i);
        if (was == now || !isSign(was) || isAsciiDigit(now) || u_isUWhiteSpace(now) ||
            !isAsciiDigit(read.charAt(i + 1)))
            continue;
        if (was == u'+' || (i > 0 && isAsciiDigit(read.charAt(i - 1)))) return true;
    }
    return false;
}

} // namespace glimra::privacy
