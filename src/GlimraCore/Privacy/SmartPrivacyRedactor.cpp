#include "GlimraCore/Privacy/SmartPrivacyRedactor.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "GlimraCore/Model/AnnotationColor.hpp"
#include "GlimraCore/Privacy/AssignmentSyntax.hpp"
#include "GlimraCore/Privacy/Base64Payload.hpp"
#include "GlimraCore/Privacy/BlockValues.hpp"
#include "GlimraCore/Privacy/BuiltInPattern.hpp"
#include "GlimraCore/Privacy/CutRowStarts.hpp"
#include "GlimraCore/Privacy/KeyBlockLines.hpp"
#include "GlimraCore/Privacy/LineNumberGutter.hpp"
#include "GlimraCore/Privacy/LineWords.hpp"
#include "GlimraCore/Privacy/LoginScriptRows.hpp"
#include "GlimraCore/Privacy/NationalPhone.hpp"
#include "GlimraCore/Privacy/NextRowValue.hpp"
#include "GlimraCore/Privacy/PageInk.hpp"
#include "GlimraCore/Privacy/PixelBox.hpp"
#include "GlimraCore/Privacy/RemoteLoginTarget.hpp"
#include "GlimraCore/Privacy/SecretRule.hpp"
#include "GlimraCore/Privacy/SecretValueShape.hpp"
#include "GlimraCore/Privacy/SensitiveLineGate.hpp"
#include "GlimraCore/Privacy/SensitiveLineInk.hpp"
#include "GlimraCore/Privacy/SensitiveLineLayout.hpp"
#include "GlimraCore/Privacy/SensitiveLineRereading.hpp"
#include "GlimraCore/Privacy/SensitiveLineViews.hpp"
#include "GlimraCore/Privacy/SensitivePatterns.hpp"
#include "GlimraCore/Privacy/ShellPrompt.hpp"
#include "GlimraCore/Privacy/TerminalGlyphs.hpp"
#include "GlimraCore/Privacy/TerminalGrid.hpp"
#include "GlimraCore/Privacy/TerminalGridReading.hpp"
#include "GlimraCore/Privacy/TerminalPageCovers.hpp"
#include "GlimraCore/Privacy/TextRegions.hpp"
#include "GlimraCore/Privacy/WireGuardOutput.hpp"
#include "Platform/Text.hpp"
#include "VeskKit/Vision/VeskVisionServices.hpp"

namespace {

using glimra::privacy::matchesIn;
using glimra::privacy::trimmedRange;

const std::vector<std::string> kRecognitionLanguages{"tr-TR", "en-US", "de-DE", "es-ES"};

// Padding around a finding, as fractions of the image width and height.
constexpr double kHorizontalPadding = 0.008;
constexpr double kVerticalPadding = 0.006;
constexpr double kMinFindingSide = 0.015;
// On small images the fixed padding is a pixel or two; a cover also reaches
// this share of the line's height beyond its text on every side, so no
// glyph edge stays outside it.
constexpr double kLineHeightPadding = 0.3;
constexpr double kMinLineSide = 0.01;
// Two lines of one row whose boxes are less than this many characters apart
// (or overlap by no more than this many) are the pieces of one line; a box
// shares a row with another when this share of its height overlaps it.
constexpr double kTouchingPieceGap = 0.5;
constexpr double kTouchingPieceOverlap = 0.3;
constexpr double kSameRowShare = 0.6;
// Where a match starts inside a word, the padding reaches this many
// characters before the share of the word its characters take: a glyph's
// edge may lie past its share, a separator's ink ("," or ";") keeps clear.
constexpr double kInWordCutSlack = 0.3;
// How far inside a whole pixel row a fitted cover edge lies, in pixels.
constexpr double kPixelEdgeInset = 0.001;
// A region lies in another when at least this share of its area does.
constexpr double kMinHeldRegionShare = 0.5;

constexpr AnnotationColor kRedactionColor{0.1, 0.09, 0.14, 1};
constexpr double kRedactionStrokeWidth = 4;
constexpr double kRedactionLoupeMagnification = 2;

constexpr int kMinCardDigits = 13;
constexpr int kMaxCardDigits = 19;
constexpr int kMinIbanCharacters = 15;
constexpr int kMaxIbanCharacters = 34;
// Dots in an address's name part ("ana.maria.silva@…" has two).
constexpr int kMaxAddressNameDots = 3;
constexpr int kMinPhoneDigits = 10;
constexpr int kMaxPhoneDigits = 15;
// Seconds since 1970, from 2001 to 2033.
constexpr int kUnixTimeDigits = 10;
constexpr int kMinInternationalPhoneDigits = 8;
constexpr int kIpv4Groups = 4;
constexpr int kMaxIpv4GroupDigits = 3;
constexpr int kTurkishIDDigits = 11;

// Masked previews: shorter matches show fewer of their characters, so a
// short secret is never shown almost whole.
constexpr std::size_t kMinMaskedCharacters = 7;
constexpr std::size_t kMediumMaskedCharacters = 12;
constexpr std::size_t kLongMaskedCharacters = 16;
constexpr std::string_view kFullMask = "••••";
constexpr std::string_view kInnerMask = "•••";

// Lines whose median height is below this many pixels are read again at
// kSmallTextScale times the size, unless that image would exceed the limit.
constexpr double kSmallTextLinePixels = 20;
constexpr int kSmallTextScale = 2;
constexpr qint64 kMaxEnlargedPixels = 40'000'000;
// A line that needs no closer reading is erased this much beyond its box,
// where the recogniser's box leaves the edges of its glyphs out.
constexpr int kErasedMarginPx = 1;
// Only a line read with this confidence is taken to say what its ink
// shows; a less sure one may hide a name or value in misread letters.
constexpr float kMinSureLineConfidence = 0.9f;

// Lines read a second time on their own, at most, and the rows around each
// that go with it.
constexpr std::size_t kMaxRereadLines = 12;
constexpr int kRereadMarginPx = 1;
// Words that may be addresses read again on their own, at most, and the
// pixels beside each that go with it.
constexpr std::size_t kMaxAddressRereads = 4;
constexpr int kAddressMarginPx = 4;

// A "line" of at least this many characters taller than wide was read down a column.
constexpr int kMinColumnReadCharacters = 3;

// Gaps the recogniser may put in the rest of a token on a wrapped row.
constexpr int kMaxTokenTailGaps = 2;
// Gaps recognition may put in a quoted key a row's end cut.
constexpr int kMaxQuotedKeyGaps = 2;
// Rows of a wrapped line read again as one line, at most.
constexpr std::size_t kMaxJoinedRows = 8;
// Rows a command that prints a secret may print before the next prompt.
constexpr std::size_t kMaxPrintedRows = 8;
// Rows a file of secrets printed whole may take: a seed, its options and ten scratch codes.
constexpr std::size_t kMaxSecretFileRows = 16;

double clampUnit(double v) { return std::clamp(v, 0.0, 1.0); }

int numericCount(const icu::UnicodeString& text) {
    int count = 0;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const auto type = u_charType(text.char32At(i));
        if (type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER) ++count;
    }
    return count;
}

std::vector<int> asciiDigits(std::string_view text) {
    std::vector<int> digits;
    for (const char c : text)
        if (c >= '0' && c <= '9') digits.push_back(c - '0');
    return digits;
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// A part [start, end) of a match that a detector accepts, and the category
// it is found as when not the detector's own.
struct AcceptedPart {
    int32_t start = 0, end = 0;
    std::optional<SensitiveDataCategory> category;
};
// The parts of a match that a detector accepts; none to reject it.
using Acceptance = std::function<std::vector<AcceptedPart>(const icu::UnicodeString&)>;

// A check that accepts one part of a match, or none.
template <typename Check> Acceptance onePart(Check check) {
    return [check](const icu::UnicodeString& match) -> std::vector<AcceptedPart> {
        const std::optional<std::pair<int32_t, int32_t>> part = check(match);
        if (!part) return {};
        return {{part->first, part->second, std::nullopt}};
    };
}

// A yes/no check that accepts a match whole.
template <typename Check> Acceptance whole(Check check) {
    return [check](const icu::UnicodeString& match) -> std::vector<AcceptedPart> {
        if (!check(match)) return {};
        return {{0, match.length(), std::nullopt}};
    };
}

bool isCardGroupSeparator(UChar c) { return c == u' ' || c == u'-' || c == u'_'; }

// The longest run of whole digit groups of a card candidate that is a card
// (the leftmost of equal length), so digits written after a card number
// ("… 4242 12/27", "… 4444 123") don't hide it.
std::optional<std::pair<int32_t, int32_t>> cardWithin(const icu::UnicodeString& match) {
    struct Group {
        int32_t start, end;
        int digits;
    };
    std::vector<Group> groups;
    for (int32_t i = 0; i < match.length();) {
        if (isCardGroupSeparator(match.charAt(i))) {
            ++i;
            continue;
        }
        Group g{i, i, 0};
        while (i < match.length() && !isCardGroupSeparator(match.charAt(i))) ++i, ++g.digits;
        g.end = i;
        groups.push_back(g);
    }
    for (std::size_t count = groups.size(); count >= 1; --count) {
        for (std::size_t first = 0; first + count <= groups.size(); ++first) {
            int digits = 0;
            for (std::size_t k = first; k < first + count; ++k) digits += groups[k].digits;
            if (digits < kMinCardDigits || digits > kMaxCardDigits) continue;
            const int32_t start = groups[first].start, end = groups[first + count - 1].end;
            const icu::UnicodeString part = match.tempSubStringBetween(start, end);
            if (numericCount(part) == digits && SmartPrivacyRedactor::passesLuhnCheck(utf8(part)))
                return std::pair<int32_t, int32_t>{start, end};
        }
    }
    return std::nullopt;
}

// The phone number in a match. A national one has kMinPhoneDigits to
// kMaxPhoneDigits digits. An international one ("+…") has at least
// kMinInternationalPhoneDigits in groups apart by one sign or a bracket;
// it ends where two signs stand between groups (the next column) or before
// the group that would take it past kMaxPhoneDigits. Ten digits written
// together that start with "1" are a Unix time in seconds: no national
// area code starts with "1" in the groupings read here. Groups apart by dots
// only that read as a decimal number or an IPv4 address are none.
std::optional<std::pair<int32_t, int32_t>> phoneWithin(const icu::UnicodeString& match) {
    if (!match.startsWith(icu::UnicodeString(u"+"))) {
        const int digits = numericCount(match);
        if (digits == kUnixTimeDigits && match.length() == kUnixTimeDigits && match.charAt(0) == u'1')
            return std::nullopt;
        if (digits < kMinPhoneDigits || digits > kMaxPhoneDigits) return std::nullopt;
        return std::pair<int32_t, int32_t>{0, match.length()};
    }
    struct Group {
        int32_t start, end;
        bool afterDot;
    };
    std::vector<Group> groups;
    bool afterDot = false;
    for (int32_t i = 1; i < match.length();) {
        const int32_t start = i;
        while (i < match.length() && u_isdigit(match.charAt(i))) ++i;
        groups.push_back({start, i, afterDot});
        const int32_t separator = i;
        int opens = 0, closes = 0, signs = 0;
        for (; i < match.length() && !u_isdigit(match.charAt(i)); ++i) {
            const UChar c = match.charAt(i);
            opens += c == u'(';
            closes += c == u')';
            signs += c != u'(' && c != u')';
        }
        if (opens > 1 || closes > 1 || signs > 1) break;
        afterDot = i - separator == 1 && match.charAt(separator) == u'.';
    }
    int digits = 0;
    std::size_t taken = 0;
    for (; taken < groups.size(); ++taken) {
        const int length = groups[taken].end - groups[taken].start;
        if (digits + length > kMaxPhoneDigits) break;
        digits += length;
    }
    if (digits < kMinInternationalPhoneDigits) return std::nullopt;
    const bool dotted =
        taken > 1 && std::all_of(groups.begin() + 1, groups.begin() + taken, [](const Group& g) { return g.afterDot; });
    const bool shortGroups = std::all_of(groups.begin(), groups.begin() + taken,
                                         [](const Group& g) { return g.end - g.start <= kMaxIpv4GroupDigits; });
    if (dotted && (taken == 2 || (taken == kIpv4Groups && shortGroups))) return std::nullopt;
    return std::pair<int32_t, int32_t>{0, groups[taken - 1].end};
}

// Whether the value from `start` on is a call ("os.environ.get(\"X\", …"):
// the assignments read it by its arguments.
bool startsWithCall(const icu::UnicodeString& text, int32_t start) {
    while (start < text.length() && u_isUWhiteSpace(text.charAt(start))) ++start;
    int32_t end = start;
    while (end < text.length() && ((text.charAt(end) < 0x80 && u_isalnum(text.charAt(end))) ||
                                   text.charAt(end) == u'_' || text.charAt(end) == u'.'))
        ++end;
    return end > start && end < text.length() && text.charAt(end) == u'(' && u_isalpha(text.charAt(start));
}

// Whether a line's name, "export" aside, is words apart by spaces with small
// letters in them: prose or source code ("private static final String KEY"),
// not a variable's name whose "_" recognition read as a space ("SLACK BOT TOKEN").
bool namesInWords(const icu::UnicodeString& name) {
    int32_t start = 0, end = name.length();
    while (start < end && u_isUWhiteSpace(name.charAt(start))) ++start;
    while (end > start && u_isUWhiteSpace(name.charAt(end - 1))) --end;
    if (name.tempSubStringBetween(start, end).startsWith(icu::UnicodeString(u"export ")))
        for (start += 7; start < end && u_isUWhiteSpace(name.charAt(start));) ++start;
    bool space = false, small = false;
    for (int32_t i = start; i < end; ++i) {
        space = space || u_isUWhiteSpace(name.charAt(i));
        small = small || (name.charAt(i) >= u'a' && name.charAt(i) <= u'z');
    }
    return space && small;
}

bool isStraightQuote(UChar c) { return c == u'\'' || c == u'"'; }

// Where a match's value starts after its sign at `sign`: a hash's "=>" is
// one sign, and recognition reads the space after a ":" as "_".
int32_t afterSign(const icu::UnicodeString& match, int32_t sign) {
    const UChar after = sign + 1 < match.length() ? match.charAt(sign + 1) : u'\0';
    const bool twoSigns =
        (match.charAt(sign) == u':' && after == u'_') || (match.charAt(sign) == u'=' && after == u'>');
    return sign + (twoSigns ? 2 : 1);
}

// The value of a `NAME=value` line whose name says it is secret, to the
// line's end, when the rule table takes it for one ("4096", "2026-12-18",
// "ed25519" are none).
std::optional<std::pair<int32_t, int32_t>> namedSecretValueWithin(const icu::UnicodeString& match) {
    const int32_t sign = match.indexOf(u'=');
    int32_t start = afterSign(match, sign);
    int32_t end = match.length();
    while (start < end && u_isUWhiteSpace(match.charAt(start))) ++start;
    // A comment after the value is none of it ("… # ask ops").
    if (const int32_t comment = match.indexOf(icu::UnicodeString(u" #"), start); comment > start) end = comment;
    while (end > start && u_isUWhiteSpace(match.charAt(end - 1))) --end;
    // The quotes around a value are no part of it, nor the "," or ";" after them.
    if (end - start > 3 && isStraightQuote(match.charAt(start)) && u_strchr(u",;", match.charAt(end - 1)) &&
        match.charAt(end - 2) == match.charAt(start))
        --end;
    if (end - start > 2 && isStraightQuote(match.charAt(start)) && match.charAt(end - 1) == match.charAt(start))
        ++start, --end;
    const icu::UnicodeString name = match.tempSubStringBetween(0, std::max(sign, 0));
    const auto kind = glimra::privacy::nameKind(name);
    if (start >= end || !glimra::privacy::isSecretValue(kind, match.tempSubStringBetween(start, end)) ||
        startsWithCall(match, start) || namesInWords(name))
        return std::nullopt;
    return std::pair<int32_t, int32_t>{start, end};
}

// Where the name before `sign` starts: after the digits of a line number
// ("3 | ADMIN_PASSWORD", its rule perhaps read as "_"; `cat -n`'s "1" read
// joined to "BACKUP_PASSWORD") and the rule after them, as no name starts
// with a digit.
int32_t nameAfterLineNumber(const icu::UnicodeString& match, int32_t sign) {
    int32_t start = 0;
    while (start < sign && u_isdigit(match.charAt(start))) ++start;
    if (start == 0) return 0;
    while (start < sign && (u_isUWhiteSpace(match.charAt(start)) || u_strchr(u"|_\u2502", match.charAt(start))))
        ++start;
    const UChar first = start < sign ? match.charAt(start) : u'\0';
    return first < 0x80 && u_isalpha(first) ? start : 0;
}

// Where the name goes on to its "=" when the ":" after its key word is a
// "_" recognition misread ("PASSWORD:MIN_LENGTH=12"): the rest of a
// variable's name, a "_" in it, then "=" and a value; `sign` otherwise.
int32_t nameRestAfterColon(const icu::UnicodeString& match, int32_t sign) {
    if (match.charAt(sign) != u':') return sign;
    bool joined = false;
    int32_t k = sign + 1;
    for (; k < match.length(); ++k) {
        const UChar c = match.charAt(k);
        if (c == u'_')
            joined = true;
        else if (!((c < 0x80 && u_isalnum(c)) || c == u'-' || c == u'\uFFFD'))
            break;
    }
    const bool pair = k > sign + 1 && k + 1 < match.length() && match.charAt(k) == u'=' && match.charAt(k + 1) != u'=';
    return joined && pair ? k : sign;
}

// A match of a secret's key word with its sign and value, when the value
// is what the name leads one to expect of a secret: "SECRET_SANTA_DATE=2026-12-18"
// and "SSH_KEY_TYPE=ed25519" name no secret.
std::optional<std::pair<int32_t, int32_t>> secretAssignmentWithin(const icu::UnicodeString& match) {
    int32_t sign = 0;
    while (sign < match.length() && match.charAt(sign) != u'=' && match.charAt(sign) != u':') ++sign;
    if (sign >= match.length()) return std::nullopt;
    if (const int32_t rest = nameRestAfterColon(match, sign); rest > sign) sign = rest;
    const int32_t name = nameAfterLineNumber(match, sign);
    const auto kind = glimra::privacy::nameKind(match.tempSubStringBetween(name, sign));
    int32_t value = afterSign(match, sign);
    while (value < match.length() && u_isUWhiteSpace(match.charAt(value))) ++value;
    // A bare value ends at the quote that closes the string the pair is
    // written in, and the brackets after it ("[\"DB_PASS=pw\"]").
    int32_t end = match.length();
    while (end > value && u_strchr(u")]}", match.charAt(end - 1))) --end;
    if (end > value + 1 && isStraightQuote(match.charAt(end - 1)) && !isStraightQuote(match.charAt(value)) &&
        match.tempSubStringBetween(value, end - 1).indexOf(match.charAt(end - 1)) < 0)
        --end;
    else
        end = match.length();
    if (value >= end || !glimra::privacy::isSecretValue(kind, match.tempSubStringBetween(value, end)) ||
        startsWithCall(match, value))
        return std::nullopt;
    return std::pair<int32_t, int32_t>{name, end};
}

// The values of the line's assignments, in every syntax, that the rule
// table takes for secrets: found by their shape alone as tokens, by their
// name as secret assignments.
std::vector<AcceptedPart> assignedSecretsWithin(const icu::UnicodeString& line) {
    std::vector<AcceptedPart> parts;
    auto assignments = glimra::privacy::assignmentsIn(line);
    for (const auto& misread : glimra::privacy::passwordOptionsReadWithDash(line)) assignments.push_back(misread);
    for (const auto& found : assignments) {
        const auto assignment = glimra::privacy::passwordPartOf(line, found);
        const icu::UnicodeString value = line.tempSubStringBetween(assignment.valueStart, assignment.valueEnd);
        const auto kind = glimra::privacy::nameKind(line, assignment);
        auto part = glimra::privacy::secretPartOf(kind, value);
        // A quoted string set as a password by its place is one password,
        // words apart by spaces too: a passphrase, or gaps recognition put
        // in it ("= 'blue. pixel 56';").
        if (!part && assignment.passwordByPlace && assignment.valueStart > 0 &&
            !u_isalnum(line.charAt(assignment.valueStart - 1)) &&
            !u_isUWhiteSpace(line.charAt(assignment.valueStart - 1)) &&
            glimra::privacy::valueClass(value) == glimra::privacy::ValueClass::prose)
            part = trimmedRange(value);
        if (!part) continue;
        // A value of one token is covered whole, across the gaps recognition put in it.
        std::pair<int32_t, int32_t> range = *part;
        if (assignment.gapsAreRecognitions) range = {0, value.length()};
        const bool byShape = glimra::privacy::valueClass(value) == glimra::privacy::ValueClass::random;
        parts.push_back({assignment.valueStart + range.first, assignment.valueStart + range.second,
                         byShape ? SensitiveDataCategory::apiKeyToken : SensitiveDataCategory::secretAssignment});
    }
    // A password hash after its user, in a syntax of its own (htpasswd, /etc/shadow).
    if (const auto field = glimra::privacy::passwordHashFieldIn(line))
        parts.push_back({field->first, field->second, SensitiveDataCategory::apiKeyToken});
    else if (const auto hash = glimra::privacy::passwordHashIn(line))
        parts.push_back({hash->first, hash->second, SensitiveDataCategory::apiKeyToken});
    return parts;
}

// Whether an address is the host's loopback or the all-zero one, also as
// read from a font whose "0" has a dot or a slash in it ("127.8.8.1"): its
// first group as written, a "0" after it perhaps read as "8", and a
// character recognition could not name standing for any one digit.
bool isTheHostsOwnAddress(const icu::UnicodeString& match) {
    for (const std::u16string_view own : {std::u16string_view(u"127.0.0.1"), std::u16string_view(u"0.0.0.0")}) {
        if (match.length() != int32_t(own.size())) continue;
        const auto firstGroup = own.find(u'.');
        bool same = true;
        for (std::size_t i = 0; i < own.size() && same; ++i) {
            const UChar c = match.charAt(int32_t(i));
            same = c == own[i] || (i > firstGroup && own[i] == u'0' && c == u'8') ||
                   (c == glimra::privacy::kUnknownCharacter && own[i] != u'.');
        }
        if (same) return true;
    }
    return false;
}

// An address whose first group runs on to the left through a character
// recognition could not name ("1\uFFFD7.0.0.1"): the whole number is the
// address, and the match only its tail.
bool continuesTheHostsOwnAddress(const icu::UnicodeString& line, int32_t start, int32_t end) {
    int32_t from = start;
    bool unnamed = false;
    while (from > 0 &&
           (u_isdigit(line.charAt(from - 1)) || line.charAt(from - 1) == glimra::privacy::kUnknownCharacter)) {
        unnamed = unnamed || line.charAt(from - 1) == glimra::privacy::kUnknownCharacter;
        --from;
    }
    return unnamed && isTheHostsOwnAddress(line.tempSubStringBetween(from, end));
}

// A host name with a letter or digit read as an "@" is no address: its
// name part holds more dots than an address's does
// ("123456789012.dkr.ecr.us-east-2.a@azon\uFFFDws.com") or ends in a
// dash ("redis-@2.internal"). A remote login is none either.
bool refusesAddress(const icu::UnicodeString& line, int32_t start, int32_t end) {
    if (glimra::privacy::isRemoteLoginTarget(line, start, end)) return true;
    const int32_t at = line.indexOf(u'@', start);
    if (at <= start || at >= end) return false;
    int dots = 0;
    for (int32_t i = start; i < at; ++i) dots += line.charAt(i) == u'.';
    return line.charAt(at - 1) == u'-' || dots > kMaxAddressNameDots;
}

// An address cut short after its "@" counts only on a line that names mail
// or a person to reach, and never as a remote login.
bool refusesCutAddress(const icu::UnicodeString& line, int32_t start, int32_t end) {
    return refusesAddress(line, start, end) || !glimra::privacy::namesMailOutside(line, start, end);
}

// A token of a vendor's shape whose body is one repeated character is the
// mask a tool prints in its place ("gho_****…", its "*" perhaps read as a letter).
bool refusesMask(const icu::UnicodeString& line, int32_t start, int32_t end) {
    return glimra::privacy::isMaskedValue(line.tempSubStringBetween(start, end));
}

struct Detector {
    SensitiveDataCategory category;
    const icu::RegexPattern& pattern;
    Acceptance accepts;       // empty: every match whole
    bool onTokenView;         // also run on the line with split tokens joined
    bool asRead = false;      // run on the line as read instead, its gaps before a "-" kept ("-u root -pS3")
    bool onDigitView = false; // also run with the letters read for digits put right ("+7 9®5 …")
    // A match the line around it says is something else; none when empty.
    bool (*refuses)(const icu::UnicodeString& line, int32_t start, int32_t end) = nullptr;
};

const std::vector<Detector>& detectors() {
    static const std::vector<Detector> list = [] {
        const auto& p = SensitivePatterns::shared();
        using C = SensitiveDataCategory;
        return std::vector<Detector>{
            {C::apiKeyToken, p.apiKey, {}, true, false, false, refusesMask},
            {C::secretAssignment, p.secretAssignment, onePart(secretAssignmentWithin), true},
            {C::secretAssignment, p.urlCredentials, {}, true},
            {C::email, p.email, {}, true, false, false, refusesAddress},
            {C::email, p.cutAddress, {}, false, false, false, refusesCutAddress},
            {C::iban, p.iban, whole([](const icu::UnicodeString& match) {
                 icu::UnicodeString compact(match);
                 compact.findAndReplace(icu::UnicodeString(u' '), icu::UnicodeString());
                 compact.findAndReplace(icu::UnicodeString(u'_'), icu::UnicodeString());
                 const int characters = compact.countChar32();
                 return characters >= kMinIbanCharacters && characters <= kMaxIbanCharacters;
             }),
             false},
            {C::creditCard, p.creditCardCandidate, onePart(cardWithin), false},
            {C::turkishID, p.tcknCandidate,
             whole([](const icu::UnicodeString& match) { return SmartPrivacyRedactor::isValidTurkishID(utf8(match)); }),
             false},
            {C::phoneNumber, p.phone, onePart(phoneWithin), false, false, true},
            // A mobile written without a trunk prefix, on a contact's row only.
            {C::phoneNumber,
             glimra::privacy::nationalPhoneCandidate(),
             {},
             false,
             false,
             true,
             glimra::privacy::refusesNationalPhone},
            {C::ipAddress, p.ip, whole([](const icu::UnicodeString& match) { return !isTheHostsOwnAddress(match); }),
             false, false, false, continuesTheHostsOwnAddress},
            // Last: a value under a secret's name that no shape above knows.
            {C::secretAssignment, p.namedSecretValue, onePart(namedSecretValueWithin), false},
            // Then the value of any assignment, in any syntax, that the rule table takes for a secret.
            {C::apiKeyToken, p.assignmentLine, assignedSecretsWithin, false, true},
        };
    }();
    return list;
}

struct Candidate {
    int32_t start = 0;
    int32_t end = 0; // exclusive, UTF-16 units of the line
    SensitiveDataCategory category;
    icu::UnicodeString text;
};

// Adds [from, to) of `view` to `out`. With `grow`, a match that contains
// earlier ones of the same category takes their place (unless it cuts into
// another of them), so a token the line split is covered whole rather than
// from its last piece.
void add(const glimra::privacy::LineView& view, int32_t from, int32_t to, SensitiveDataCategory category,
         std::vector<Candidate>& out, bool grow) {
    const icu::UnicodeString& line = view.text;
    const auto [lineStart, lineEnd] = view.lineRange(from, to);
    // A copy: the view goes before the candidate does.
    Candidate candidate{lineStart, lineEnd, category, icu::UnicodeString(line, from, to - from)};
    auto sameDetector = [&](const Candidate& c) { return c.category == category; };
    if (std::any_of(out.begin(), out.end(),
                    [&](const Candidate& c) { return sameDetector(c) && c.start == lineStart && c.end == lineEnd; }))
        return;
    auto inside = [&](const Candidate& c) { return sameDetector(c) && c.start >= lineStart && c.end <= lineEnd; };
    auto cutsInto = [&](const Candidate& c) {
        return sameDetector(c) && !inside(c) && c.start < lineEnd && lineStart < c.end;
    };
    const auto first = std::find_if(out.begin(), out.end(), inside);
    if (grow && first != out.end() && std::none_of(out.begin(), out.end(), cutsInto)) {
        *first = std::move(candidate);
        out.erase(std::remove_if(first + 1, out.end(), inside), out.end());
    } else {
        out.push_back(std::move(candidate));
    }
}

// Adds the detector's matches in `view` to `out` (see `add`).
void collect(const Detector& detector, const glimra::privacy::LineView& view, std::vector<Candidate>& out,
             bool grow = false) {
    const icu::UnicodeString& line = view.text;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(detector.pattern.matcher(line, status));
    if (U_FAILURE(status) || !matcher) return;
    while (matcher->find(status) && U_SUCCESS(status)) {
        const int32_t start = matcher->start(status);
        const int32_t end = matcher->end(status);
        if (U_FAILURE(status) || end <= start) break;
        if (detector.refuses && detector.refuses(line, start, end)) continue;
        const std::vector<AcceptedPart> parts = detector.accepts
                                                    ? detector.accepts(line.tempSubStringBetween(start, end))
                                                    : std::vector<AcceptedPart>{{0, end - start, std::nullopt}};
        for (const AcceptedPart& part : parts)
            add(view, start + part.start, start + part.end, part.category.value_or(detector.category), out, grow);
    }
}

// Where an address joined across gaps (an address the recogniser split,
// "alice. johnson@…") starts in `text`: after a gap that no dot or joiner
// touches, where the words before it hold a capital ("README.md", the
// label "Contact"): names and hosts are written small, labels and file
// names are not.
int32_t addressStartAfterLabels(const icu::UnicodeString& text, int32_t start, int32_t end) {
    auto joins = [](UChar c) { return c == u'.' || c == u'@' || c == u'_' || c == u'-'; };
    int32_t piece = start;
    for (int32_t i = start; i < end; ++i) {
        if (!u_isUWhiteSpace(text.charAt(i))) continue;
        int32_t gapEnd = i;
        while (gapEnd < end && u_isUWhiteSpace(text.charAt(gapEnd))) ++gapEnd;
        const icu::UnicodeString before(text, piece, i - piece);
        if (before.indexOf(u'@') >= 0 || gapEnd == end) break;
        bool capital = false;
        for (int32_t k = 0; k < before.length() && !capital; ++k) capital = u_isupper(before.charAt(k));
        if (i > start && !joins(text.charAt(i - 1)) && !joins(text.charAt(gapEnd)) && capital) start = gapEnd;
        piece = gapEnd;
        i = gapEnd - 1;
    }
    return start;
}

// Every detector's candidates in `text`, in detector order: each reads the
// line first as recognised, then with split tokens joined and look-alikes
// repaired, or with digits put right; the first reading wins an overlap,
// but a later reading's match that holds earlier ones takes their place.
std::vector<Candidate> candidatesIn(const icu::UnicodeString& text,
                                    const std::set<SensitiveDataCategory>& enabledCategories) {
    const glimra::privacy::LineView view = glimra::privacy::joinerView(text);
    const glimra::privacy::LineView tokens = glimra::privacy::tokenView(text);
    const glimra::privacy::LineView read = glimra::privacy::asRead(text);
    const glimra::privacy::LineView digits = glimra::privacy::digitView(text);
    // Look-alikes repaired on the words as read: joining a token to the next
    // word ("….org / +41 …") may hide what makes it one.
    const glimra::privacy::LineView repaired = glimra::privacy::withLookalikesRepaired(read);
    std::vector<Candidate> candidates;
    for (const auto& detector : detectors()) {
        if (!enabledCategories.count(detector.category)) continue;
        collect(detector, detector.asRead ? read : view, candidates);
        if (detector.onTokenView) collect(detector, tokens, candidates, true);
        if (detector.onTokenView && repaired.text != text) collect(detector, repaired, candidates, true);
        if (detector.onDigitView && digits.text != text) collect(detector, digits, candidates, true);
    }
    // An address read on a view that joined words may hold a file's name
    // after its "@" as read ("rows@export.csv dry_run:=true").
    std::erase_if(candidates, [&](const Candidate& candidate) {
        if (candidate.category != SensitiveDataCategory::email) return false;
        const int32_t at = text.indexOf(u'@', candidate.start);
        if (at < 0 || at >= candidate.end) return false;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> file(SensitivePatterns::shared().fileAfterAt.matcher(text, status));
        if (U_FAILURE(status)) return false;
        file->region(at, text.length(), status);
        return U_SUCCESS(status) && file->lookingAt(status) && U_SUCCESS(status);
    });
    for (Candidate& candidate : candidates) {
        if (candidate.category != SensitiveDataCategory::email) continue;
        const int32_t start = addressStartAfterLabels(text, candidate.start, candidate.end);
        if (start == candidate.start) continue;
        candidate.start = start;
        candidate.text = icu::UnicodeString(text, start, candidate.end - start);
    }
    return candidates;
}

bool hasSmallText(const VeskOCRResult& result, QSize imageSize) {
    if (result.lines.empty() || imageSize.isEmpty()) return false;
    const qint64 enlargedPixels = qint64(imageSize.width()) * imageSize.height() * kSmallTextScale * kSmallTextScale;
    if (enlargedPixels > kMaxEnlargedPixels) return false;
    std::vector<double> heights;
    for (const auto& line : result.lines) heights.push_back(line.boundingBox.height() * imageSize.height());
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    return heights[heights.size() / 2] < kSmallTextLinePixels;
}

// The lines of a reading read surely that no rule could fire on, and their boxes
// (pixels, a pixel wider each way than read) where no other line's box lies.
struct ErasedLines {
    std::vector<VeskOCRLine> lines;
    std::vector<QRect> boxes;
};

// `line` put into `lines` before the first line that starts lower on the page.
void insertInReadingOrder(std::vector<VeskOCRLine>& lines, const VeskOCRLine& line) {
    const double top = 1.0 - line.boundingBox.bottom();
    const auto at = std::find_if(lines.begin(), lines.end(),
                                 [&](const VeskOCRLine& other) { return 1.0 - other.boundingBox.bottom() > top; });
    lines.insert(at, line);
}

ErasedLines linesNeedingNoCloserReading(const VeskOCRResult& reading, QSize size) {
    const std::vector<bool> could = glimra::privacy::linesARuleCouldFireOn(reading);
    std::vector<QRect> kept;
    for (std::size_t i = 0; i < reading.lines.size(); ++i)
        if (could[i]) kept.push_back(glimra::privacy::pixelBox(reading.lines[i].boundingBox, size));
    ErasedLines erased;
    for (std::size_t i = 0; i < reading.lines.size(); ++i) {
        const VeskOCRLine& line = reading.lines[i];
        if (could[i] || line.text.empty() || line.confidence < kMinSureLineConfidence) continue;
        const QRect box = glimra::privacy::pixelBox(line.boundingBox, size)
                              .adjusted(-kErasedMarginPx, -kErasedMarginPx, kErasedMarginPx, kErasedMarginPx);
        if (std::any_of(kept.begin(), kept.end(), [&](const QRect& other) { return other.intersects(box); })) continue;
        erased.lines.push_back(line);
        erased.boxes.push_back(box);
    }
    return erased;
}

// The closer reading with what it read inside the erased boxes left out;
// when anything is left, the erased lines are put back as first read, each
// before the first line that starts lower.
void withLinesKept(VeskOCRResult& closer, const ErasedLines& erased, QSize size) {
    auto inErased = [&](const VeskOCRLine& line) {
        const QRect box = glimra::privacy::pixelBox(line.boundingBox, size);
        return std::any_of(erased.boxes.begin(), erased.boxes.end(),
                           [&](const QRect& e) { return e.contains(box.center()); });
    };
    closer.lines.erase(std::remove_if(closer.lines.begin(), closer.lines.end(), inErased), closer.lines.end());
    if (closer.lines.empty()) return;
    for (const VeskOCRLine& line : erased.lines) insertInReadingOrder(closer.lines, line);
}

// A word of the line with the UTF-16 range its text takes in the line.
struct PlacedWord {
    int32_t start = 0;
    int32_t end = 0;
    QRectF box; // normalised, bottom-left origin
};

// Places the words in the line text in order; nothing when one is missing.
std::optional<std::vector<PlacedWord>> placeWords(const icu::UnicodeString& line,
                                                  const std::vector<VeskOCRWord>& words) {
    if (words.empty()) return std::nullopt;
    std::vector<PlacedWord> placed;
    int32_t cursor = 0;
    for (const auto& word : words) {
        const icu::UnicodeString text = icu::UnicodeString::fromUTF8(word.text);
        if (text.isEmpty()) return std::nullopt;
        const int32_t at = line.indexOf(text, cursor);
        if (at < 0) return std::nullopt;
        placed.push_back({at, at + text.length(), word.boundingBox});
        cursor = at + text.length();
    }
    return placed;
}

// Where a key block's row starts on the page: its box's left, or the left
// of its first word of key material when a line number stands before it.
double keyMaterialLeft(const icu::UnicodeString& text, const VeskOCRLine& line) {
    const int32_t start = glimra::privacy::keyRowStart(text);
    const auto body = trimmedRange(text);
    if (body && start > body->first)
        if (const auto words = placeWords(text, line.words))
            for (const PlacedWord& word : *words)
                if (word.start >= start) return word.box.left();
    return line.boundingBox.left();
}

struct Span {
    double left, top, right, bottom; // top-left space, before padding
    // How far padding may take the cover sideways: half-way to the ink of
    // the words beside it, or a little way where the match starts inside a
    // word, so a neighbour's characters keep their ink.
    double leftLimit = 0, rightLimit = 1;
};

// The union of the words a match touches, provided every visible character
// of the match lies in one of them. On a terminal's grid, of a word that
// holds a character per cell only the cells of the match's characters;
// elsewhere, for a contact item (an address or a phone, a field of a row
// written without spaces), of a word the match starts inside of
// ("Chen,kofi@…") the word from that character's share of its width on.
std::optional<Span> wordSpan(const icu::UnicodeString& line, const std::vector<PlacedWord>& words, int32_t start,
                             int32_t end, const glimra::privacy::TerminalGrid* grid, QSize imageSize,
                             bool startsInsideWords) {
    std::optional<Span> span;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const PlacedWord& word = words[k];
        if (word.end <= start || word.start >= end) continue;
        const int32_t from = std::max(start, word.start) - word.start;
        const int32_t to = std::min(end, word.end) - word.start;
        const int32_t length = word.end - word.start;
        QRectF part = word.box;
        double leftLimit = 0, rightLimit = 1;
        if (grid) {
            part = glimra::privacy::charactersOnGrid(*grid, imageSize, word.box, length, from, to).value_or(word.box);
        } else if (from > 0 && startsInsideWords) {
            // Only what stands before the match is left out: a character
            // read more or fewer, or narrower letters (a "," after a key in
            // a proportional font), would cut the match's own end short.
            const double pitch = word.box.width() / length;
            part.setLeft(word.box.left() + from * pitch);
            leftLimit = part.left() - kInWordCutSlack * pitch;
        }
        if ((grid || from == 0 || !startsInsideWords) && k > 0 && words[k - 1].box.right() <= word.box.left())
            leftLimit = (words[k - 1].box.right() + word.box.left()) / 2;
        if (k + 1 < words.size() && words[k + 1].box.left() >= word.box.right())
            rightLimit = (word.box.right() + words[k + 1].box.left()) / 2;
        const Span box{part.left(), 1.0 - part.bottom(), part.right(), 1.0 - part.top(), leftLimit, rightLimit};
        if (!span) {
            span = box;
            continue;
        }
        const bool leftmost = box.left < span->left;
        const bool rightmost = box.right > span->right;
        span = Span{std::min(span->left, box.left),
                    std::min(span->top, box.top),
                    std::max(span->right, box.right),
                    std::max(span->bottom, box.bottom),
                    leftmost ? box.leftLimit : span->leftLimit,
                    rightmost ? box.rightLimit : span->rightLimit};
    }
    if (!span) return std::nullopt;
    for (int32_t i = start; i < end; ++i) {
        if (u_isUWhiteSpace(line.charAt(i))) continue;
        const bool inWord =
            std::any_of(words.begin(), words.end(), [i](const PlacedWord& w) { return i >= w.start && i < w.end; });
        if (!inWord) return std::nullopt;
    }
    return span;
}

struct Padding {
    double x = kHorizontalPadding;
    double y = kVerticalPadding;
};

Padding paddingFor(double lineHeight, QSize imageSize) {
    Padding padding;
    if (imageSize.width() < 1 || imageSize.height() < 1) return padding;
    const double pixels = kLineHeightPadding * lineHeight * imageSize.height();
    padding.x = std::max(padding.x, pixels / imageSize.width());
    padding.y = std::max(padding.y, pixels / imageSize.height());
    return padding;
}

// The cover stays within `room`, so the lines above and below keep their ink.
// Sideways it stays within [leftLimit, rightLimit] where that leaves the text's own box whole.
GlimraRect paddedRect(double left, double top, double right, double bottom, Padding padding,
                      glimra::privacy::VerticalRoom room, double leftLimit = 0, double rightLimit = 1) {
    const double l = std::max({left - padding.x, std::min(leftLimit, left), 0.0});
    const double r = std::min({right + padding.x, std::max(rightLimit, right), 1.0});
    const double t = std::max({top - padding.y, room.top, 0.0});
    const double b = std::min({bottom + padding.y, room.bottom, 1.0});
    const double height = std::max(b - t, std::min(kMinFindingSide, room.bottom - t));
    return {l, t, std::max(r - l, kMinFindingSide), height};
}

bool overlapsAny(const std::vector<Candidate>& accepted, int32_t start, int32_t end) {
    return std::any_of(accepted.begin(), accepted.end(),
                       [&](const Candidate& c) { return start < c.end && c.start < end; });
}

// The earlier detector wins an overlap, but where the accepted match stops
// at a space another detector's match reads across, it goes on to that
// match's end: "SECRET=DE64" stops where the IBAN's groups go on.
void accept(std::vector<Candidate>& accepted, Candidate candidate, const icu::UnicodeString& text) {
    const auto first = std::find_if(accepted.begin(), accepted.end(), [&](const Candidate& c) {
        return candidate.start < c.end && c.start < candidate.end;
    });
    if (first == accepted.end()) {
        accepted.push_back(std::move(candidate));
        return;
    }
    const bool readsOnAcrossASpace = candidate.category != first->category && candidate.start >= first->start &&
                                     candidate.end > first->end && u_isspace(text.charAt(first->end));
    if (!readsOnAcrossASpace) return;
    first->end = candidate.end;
    first->text = icu::UnicodeString(text, first->start, first->end - first->start);
}

// The "=" or ":" between a name and its value.
bool isAssignmentSign(UChar c) { return c == u'=' || c == u':'; }

bool isQuoteSign(UChar c) { return c == u'\'' || c == u'"'; }

// Where the rest of a quoted key at `start` ends ("uth_id': …"): name
// characters, its closing quote, then the ":" or "=" (its position); -1
// when the text starts otherwise.
int32_t restOfQuotedKey(const icu::UnicodeString& text, int32_t start, int32_t end) {
    int32_t i = start;
    while (i < end && ((text.charAt(i) < 0x80 && u_isalnum(text.charAt(i))) || u_strchr(u"_-.", text.charAt(i)))) ++i;
    if (i == start || i >= end || !isQuoteSign(text.charAt(i))) return -1;
    int32_t sign = i + 1;
    while (sign < end && u_isUWhiteSpace(text.charAt(sign))) ++sign;
    return sign < end && isAssignmentSign(text.charAt(sign)) ? sign : -1;
}

// Whether [start, end) ends with the quote that opens a key: the first of
// the row, or one after an object's or list's sign ("{\"", "…\",\"", "…', '").
bool opensKeyAtEnd(const icu::UnicodeString& text, int32_t start, int32_t end) {
    if (end <= start || !isQuoteSign(text.charAt(end - 1))) return false;
    int32_t before = end - 1;
    while (before > start && u_isUWhiteSpace(text.charAt(before - 1))) --before;
    return before == start || u_strchr(u",{[", text.charAt(before - 1)) != nullptr;
}

// Whether the row ends with a whole quoted key and leaves the rest of its
// pair to the next row: the key's sign there (`…,"checkout-master"` /
// `:"pmVj…"`), or, after the sign, its value's opening quote (`…,"checkout-master":`
// / `"pmVj…"`).
bool leavesKeyedValueToNextRow(const icu::UnicodeString& text, const icu::UnicodeString& next) {
    const auto body = trimmedRange(text);
    const auto rest = trimmedRange(next);
    if (!body || !rest) return false;
    int32_t close = body->second - 1;
    const bool withSign = isAssignmentSign(text.charAt(close));
    if (withSign)
        for (--close; close > body->first && u_isUWhiteSpace(text.charAt(close));) --close;
    if (close <= body->first || !isQuoteSign(text.charAt(close))) return false;
    int32_t name = close;
    while (name > body->first && ((text.charAt(name - 1) < 0x80 && u_isalnum(text.charAt(name - 1))) ||
                                  u_strchr(u"_-.", text.charAt(name - 1))))
        --name;
    if (name == close || !opensKeyAtEnd(text, body->first, name)) return false;
    return withSign ? isQuoteSign(next.charAt(rest->first)) : isAssignmentSign(next.charAt(rest->first));
}

// Whether the row's end cuts the name of a pair in two: the row ends in
// letters after a ";", "&" or "?" ("…;User ID=app;Passwo"), after an
// option's dashes ("… --pass") or a dotted key's "." ("--set secrets.pas"),
// and the next row starts with the rest of the name and its "=" ("rd=…",
// "word=…", "swd=…"); or the row ends in a quoted key's first characters
// ("…, 'a", "…, \"checkout-admin-passwo"), or in its opening quote alone
// ("…,\""), and the next starts with the rest of the key ("uth_request_id': …");
// or a flow map's bare key is cut ("- {name: X, v" / "alue: \"…\"}").
bool cutsAPairName(const icu::UnicodeString& text, const icu::UnicodeString& next) {
    const auto body = trimmedRange(text);
    const auto rest = trimmedRange(next);
    if (!body || !rest) return false;
    auto isLetter = [](UChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    int32_t start = body->second;
    while (start > body->first && (isLetter(text.charAt(start - 1)) || text.charAt(start - 1) == u'_')) --start;
    if (start == body->second)
        return opensKeyAtEnd(text, body->first, body->second) && restOfQuotedKey(next, rest->first, rest->second) >= 0;
    if (start == body->first) return false;
    // A quoted key's name may hold signs and the gaps recognition put in it ("checkout -admin-passwo").
    int32_t quote = start;
    for (int gaps = 0; quote > body->first && !isQuoteSign(text.charAt(quote - 1)); --quote) {
        const UChar c = text.charAt(quote - 1);
        const bool gap = u_isUWhiteSpace(c) && !u_isUWhiteSpace(text.charAt(quote));
        if (!(isLetter(c) || u_isdigit(c) || u_strchr(u"_-.", c) || u_isUWhiteSpace(c)) ||
            (gap && ++gaps > kMaxQuotedKeyGaps))
            break;
    }
    if (quote > body->first && isQuoteSign(text.charAt(quote - 1)))
        return restOfQuotedKey(next, rest->first, rest->second) >= 0;
    // A flow map's bare key after its "{" or ", " ("- {name: X, v" / "alue: …").
    if (start - 2 >= body->first && text.charAt(start - 1) == u' ' && u_strchr(u",{", text.charAt(start - 2))) {
        int32_t end = rest->first;
        while (end < rest->second && (isLetter(next.charAt(end)) || next.charAt(end) == u'_')) ++end;
        return end > rest->first && end + 1 < rest->second && next.charAt(end) == u':' &&
               u_isUWhiteSpace(next.charAt(end + 1));
    }
    if (!u_strchr(u";&?.-", text.charAt(start - 1))) return false;
    int32_t end = rest->first;
    while (end < rest->second &&
           (isLetter(next.charAt(end)) || u_isdigit(next.charAt(end)) || next.charAt(end) == u'_'))
        ++end;
    return end > rest->first && end < rest->second && next.charAt(end) == u'=';
}

// Whether [start, end) of a line reads as the rest of a token the
// recogniser broke: token characters and signs read for thin glyphs, with
// at most kMaxTokenTailGaps gaps.
// Where the argument that starts at `start` ends before `end`: at the first
// gap after a closing quote or before an option, a link, a host name or a
// bracket (a token's misread gaps are none of these); `end` when none is.
int32_t argumentEnd(const icu::UnicodeString& text, int32_t start, int32_t end) {
    int32_t wordStart = start;
    for (int32_t i = start; i < end; ++i) {
        if (!u_isUWhiteSpace(text.charAt(i))) continue;
        const int32_t wordEnd = i;
        while (i < end && u_isUWhiteSpace(text.charAt(i))) ++i;
        int32_t next = i;
        while (next < end && !u_isUWhiteSpace(text.charAt(next))) ++next;
        if ((wordEnd > wordStart && glimra::privacy::endsArgument(text, wordStart, wordEnd)) ||
            glimra::privacy::startsNewArgument(text, i, next))
            return wordEnd;
        wordStart = i--;
    }
    return end;
}

bool readsAsTokenTail(const icu::UnicodeString& text, int32_t start, int32_t end) {
    if (argumentEnd(text, start, end) < end) return false;
    int gaps = 0;
    for (int32_t i = start; i < end; ++i) {
        const UChar c = text.charAt(i);
        if (u_isUWhiteSpace(c)) {
            if ((i == start || !u_isUWhiteSpace(text.charAt(i - 1))) && ++gaps > kMaxTokenTailGaps) return false;
            continue;
        }
        const bool tokenCharacter = (c < 0x80 && u_isalnum(c)) || u_strchr(u"_-+/=.~%|\\!'`", c) != nullptr;
        if (!tokenCharacter) return false;
    }
    return true;
}

// Where the last word of [start, end), after a gap, starts when it is the
// start of a name the next row carries on with its sign ("…TCcX TOKEN_I" /
// "NTROSPECTION_ENDPOINT=https://…"): an assignment of its own, no part of
// a token before it; -1 when it is not.
int32_t nextRowsNameStart(const icu::UnicodeString& text, int32_t start, int32_t end, const icu::UnicodeString& next) {
    int32_t word = end;
    while (word > start && !u_isUWhiteSpace(text.charAt(word - 1))) --word;
    if (word == start || word == end) return -1;
    for (int32_t i = word; i < end; ++i)
        if (!((text.charAt(i) < 0x80 && u_isalnum(text.charAt(i))) || text.charAt(i) == u'_')) return -1;
    const auto rest = trimmedRange(next);
    if (!rest) return -1;
    icu::UnicodeString name(text, word, end - word);
    name.append(next, rest->first, rest->second - rest->first);
    return matchesIn(SensitivePatterns::shared().assignmentStart, name) ? word : -1;
}

// A name the row's end cut, its rest, sign and quoted value starting the
// next row ("… env subscr" / "iption-id='1fb8…"; "=" perhaps read as "-"):
// the whole name and where the value in [start, end) of `next` lies.
struct ValueAfterCutName {
    icu::UnicodeString name;
    int32_t valueStart = 0;
    int32_t valueEnd = 0;
};

std::optional<ValueAfterCutName> valueAfterCutName(const icu::UnicodeString& text, const icu::UnicodeString& next,
                                                   int32_t start, int32_t end) {
    auto nameCharacter = [](UChar c) { return (c < 0x80 && u_isalnum(c)) || u_strchr(u"_-.", c) != nullptr; };
    int32_t quote = start;
    while (quote < end && nameCharacter(next.charAt(quote))) ++quote;
    if (quote - start < 2 || quote + 1 >= end || !isQuoteSign(next.charAt(quote)) ||
        !u_strchr(u"=:-", next.charAt(quote - 1)))
        return std::nullopt;
    int32_t last = text.length();
    while (last > 0 && u_isUWhiteSpace(text.charAt(last - 1))) --last;
    int32_t head = last;
    while (head > 0 && nameCharacter(text.charAt(head - 1))) --head;
    if (head == last) return std::nullopt;
    ValueAfterCutName found{icu::UnicodeString(text, head, last - head), quote + 1, end};
    found.name.append(next, start, quote - 1 - start);
    if (next.charAt(end - 1) == next.charAt(quote)) --found.valueEnd;
    if (found.valueEnd <= found.valueStart) return std::nullopt;
    return found;
}

std::optional<std::pair<int32_t, int32_t>> continuedValue(const icu::UnicodeString& text);

// The value after a name the row's end cut, where the next row starts with
// the name's rest, its "=" or ":" and the value (quoted, or up to a "," or
// ";"), so that it reads as an assignment of its own: covered when the
// whole name holds a secret there. An unquoted value that runs to the row's
// end and goes on at the start of `after` is judged whole.
void coverValueAfterCutName(const icu::UnicodeString& text, const icu::UnicodeString& next,
                            std::vector<Candidate>& accepted, const icu::UnicodeString* after = nullptr) {
    auto nameCharacter = [](UChar c) { return (c < 0x80 && u_isalnum(c)) || u_strchr(u"_-.", c) != nullptr; };
    const auto body = trimmedRange(next);
    if (!body) return;
    int32_t sign = body->first;
    while (sign < body->second && nameCharacter(next.charAt(sign))) ++sign;
    if (sign == body->first || sign + 1 >= body->second || !u_strchr(u"=:", next.charAt(sign))) return;
    int32_t last = text.length();
    while (last > 0 && u_isUWhiteSpace(text.charAt(last - 1))) --last;
    int32_t head = last;
    while (head > 0 && nameCharacter(text.charAt(head - 1))) --head;
    if (head == last) return;
    icu::UnicodeString name(text, head, last - head);
    name.append(next, body->first, sign - body->first);
    int32_t start = sign + 1, stop = start;
    if (isQuoteSign(next.charAt(start))) {
        const UChar quote = next.charAt(start++);
        stop = next.indexOf(quote, start);
        if (stop < 0) stop = body->second;
    } else {
        while (stop < body->second && !u_strchr(u",; ", next.charAt(stop))) ++stop;
    }
    if (stop <= start) return;
    icu::UnicodeString value = next.tempSubStringBetween(start, stop);
    if (after && stop == body->second && !isQuoteSign(next.charAt(sign + 1)))
        if (const auto rest = continuedValue(*after)) value.append(*after, rest->first, rest->second - rest->first);
    const auto secret = glimra::privacy::secretPartOf(glimra::privacy::nameKind(name), value);
    if (!secret || secret->first >= stop - start) return;
    stop = start + std::min(secret->second, stop - start);
    start += secret->first;
    if (overlapsAny(accepted, start, stop)) return;
    accepted.insert(accepted.begin(), Candidate{start, stop, SensitiveDataCategory::secretAssignment,
                                                next.tempSubStringBetween(start, stop)});
}

// Whether line `index` fills its grid row and the row below holds ink from
// its first cell on that no line was read on: the rest of a line that
// wrapped, too short for the recogniser to return ("… 96 7" / "7").
bool restLeftUnread(const glimra::privacy::TerminalGrid& grid, const std::vector<int>& gridRowOf, std::size_t index,
                    const glimra::privacy::PlacedLine& line) {
    const int row = gridRowOf[index];
    if (row < 0 || row + 1 >= grid.rows() || !line.fillsItsRow.value_or(false) || !grid.inked(row + 1, 0)) return false;
    return std::find(gridRowOf.begin(), gridRowOf.end(), row + 1) == gridRowOf.end();
}

// A phone number the row's end cut whose last digits the row below holds
// unread: the row's part is covered when, with a digit or a group more,
// it reads as a phone ("079-987 96 7" of "079-987 96 77").
void coverPhoneHeadAtRowEnd(const icu::UnicodeString& text, std::vector<Candidate>& found) {
    constexpr int kMinHeadDigits = 7;
    const auto body = trimmedRange(text);
    if (!body || !u_isdigit(text.charAt(body->second - 1))) return;
    const icu::UnicodeString head = text.tempSubStringBetween(0, body->second);
    for (const char16_t* rest : {u"0", u" 00"}) {
        icu::UnicodeString whole(head);
        whole.append(icu::UnicodeString(rest));
        for (const Candidate& c : candidatesIn(whole, {SensitiveDataCategory::phoneNumber})) {
            if (c.end <= head.length() || c.start >= head.length()) continue;
            int digits = 0;
            for (int32_t k = c.start; k < head.length(); ++k) digits += u_isdigit(head.charAt(k)) ? 1 : 0;
            if (digits < kMinHeadDigits) continue;
            found.push_back(
                {c.start, head.length(), c.category, icu::UnicodeString(head, c.start, head.length() - c.start)});
            return;
        }
    }
}

// The family of a quote sign, straight or curly as recognition reads it: '"' or '\'', else 0.
UChar quoteFamily(UChar c) {
    if (c == u'"' || c == u'\u201c' || c == u'\u201d' || c == u'\u201e') return u'"';
    if (c == u'\'' || c == u'\u2018' || c == u'\u2019') return u'\'';
    return 0;
}

// A value in quotes whose row ends before its closing quote goes on at the
// start of the row below, up to that quote ("…tb1" / "lnsw…21v\","), where
// the line did not fill its row (an editor that broke it short of its
// window): the part covered as the row's value was.
void coverQuotedValueRest(const icu::UnicodeString& text, const Candidate& value, const icu::UnicodeString& below,
                          std::vector<Candidate>& accepted) {
    // The quote that opens the value: the last one before it, left open.
    UChar open = 0;
    int32_t opened = 0;
    for (int32_t k = 0; k < value.start; ++k)
        if (const UChar family = quoteFamily(text.charAt(k))) {
            if (open == family) {
                open = 0;
            } else if (!open) {
                open = family;
                opened = k;
            }
        }
    if (!open || value.start - opened > 1) return;
    for (int32_t k = value.start; k < text.length(); ++k)
        if (quoteFamily(text.charAt(k)) == open) return;
    const auto body = trimmedRange(below);
    if (!body) return;
    // A token of the value's characters up to that quote, then the end or a separator.
    int32_t close = body->first;
    while (close < body->second && !quoteFamily(below.charAt(close)) && !u_isUWhiteSpace(below.charAt(close)) &&
           !u_strchr(u",;=:", below.charAt(close)))
        ++close;
    if (close == body->first || close >= body->second || quoteFamily(below.charAt(close)) != open) return;
    if (close + 1 < body->second && !u_strchr(u",;)]} ", below.charAt(close + 1))) return;
    if (overlapsAny(accepted, body->first, close)) return;
    accepted.insert(accepted.begin(),
                    Candidate{body->first, close, value.category, below.tempSubStringBetween(body->first, close)});
}

// Whether a long option's name starts at `start` ("--region eu-west-1",
// "--dry-run", "--env=…"): a token's rest holds no "--" and a name after it.
bool startsLongOption(const icu::UnicodeString& text, int32_t start, int32_t end) {
    if (end - start < 3 || text.charAt(start) != u'-' || text.charAt(start + 1) != u'-') return false;
    int32_t i = start + 2;
    if (!(text.charAt(i) >= u'a' && text.charAt(i) <= u'z')) return false;
    while (i < end && ((text.charAt(i) >= u'a' && text.charAt(i) <= u'z') || text.charAt(i) == u'-')) ++i;
    return i == end || u_isUWhiteSpace(text.charAt(i)) || text.charAt(i) == u'=';
}

// Whether a query's or form's next pair starts at `at`: "&", a name and "=" ("…Q9x&state=…").
bool startsNextQueryPair(const icu::UnicodeString& text, int32_t at, int32_t end) {
    if (at >= end || text.charAt(at) != u'&') return false;
    int32_t i = at + 1;
    while (i < end && ((text.charAt(i) < 0x80 && u_isalnum(text.charAt(i))) || u_strchr(u"_-.", text.charAt(i)))) ++i;
    return i > at + 1 && i < end && text.charAt(i) == u'=';
}

// The start of a line that carries on a wrapped value, up to "," or ";"
// (the next field of a connection string), a query's next pair, the end
// of its argument or the line's end; other spaces in it are the
// recogniser's. Nothing when the line starts with a name and "=" or ":" (a
// new assignment), with the rest of a quoted key, or with a character no
// token starts with (a prompt, a comment). A sign that joins a token's
// parts may start its rest when a letter or digit follows it
// ("$58ece…" of "access_token$production$…$58ece…").
std::optional<std::pair<int32_t, int32_t>> continuedValue(const icu::UnicodeString& text) {
    auto body = trimmedRange(text);
    if (!body || matchesIn(SensitivePatterns::shared().assignmentStart, text)) return std::nullopt;
    // The rest of a quoted key the row before cut ("uth_request_id': '…'") starts no value.
    if (restOfQuotedKey(text, body->first, body->second) >= 0) return std::nullopt;
    // The "=" or ":" of a name that ended the row before.
    if (isAssignmentSign(text.charAt(body->first)) && body->first + 1 < body->second) ++body->first;
    if (startsLongOption(text, body->first, body->second)) return std::nullopt;
    const UChar first = text.charAt(body->first);
    const UChar second = body->first + 1 < body->second ? text.charAt(body->first + 1) : u' ';
    const bool joinsParts = u_strchr(u"$.~%!*@", first) && second < 0x80 && u_isalnum(second);
    if (!((first < 0x80 && u_isalnum(first)) || first == u'+' || first == u'/' || first == u'-' || first == u'_' ||
          joinsParts))
        return std::nullopt;
    int32_t end = body->first;
    while (end < body->second && text.charAt(end) != u',' && text.charAt(end) != u';' &&
           !startsNextQueryPair(text, end, body->second))
        ++end;
    end = argumentEnd(text, body->first, end);
    while (end > body->first && u_isUWhiteSpace(text.charAt(end - 1))) --end;
    return std::pair<int32_t, int32_t>{body->first, end};
}

// The rest of a password hash's field that the row's end cut (a shadow
// row's "ana:$y$j9T$…"), where the next row starts: up to the ":" before
// the row's ageing fields ("XsnzcnA60J6:19364:0:99999:7:::"). Nothing
// when `row`'s hash field ends before its end, `rowEnd`.
std::optional<std::pair<int32_t, int32_t>> passwordHashFieldRest(const icu::UnicodeString& row, int32_t rowEnd,
                                                                 const icu::UnicodeString& next) {
    const auto field = glimra::privacy::passwordHashFieldIn(row);
    const auto body = trimmedRange(next);
    if (!field || field->second < rowEnd || !body) return std::nullopt;
    int32_t end = body->first;
    while (end < body->second && next.charAt(end) < 0x80 &&
           (u_isalnum(next.charAt(end)) || u_strchr(u"./+=$", next.charAt(end))))
        ++end;
    if (end == body->first || end >= body->second || next.charAt(end) != u':') return std::nullopt;
    return std::pair<int32_t, int32_t>{body->first, end};
}

// Whether the first word of `next` from `start` carries on the last word
// of `text` into a file's path ("… >> /v" / "ar/log/app.log").
bool carriesOnAPath(const icu::UnicodeString& text, const icu::UnicodeString& next, int32_t start) {
    int32_t end = text.length();
    while (end > 0 && u_isUWhiteSpace(text.charAt(end - 1))) --end;
    int32_t head = end;
    while (head > 0 && !u_isUWhiteSpace(text.charAt(head - 1))) --head;
    int32_t tail = start;
    while (tail < next.length() && !u_isUWhiteSpace(next.charAt(tail))) ++tail;
    icu::UnicodeString word(text, head, end - head);
    word.append(next, start, tail - start);
    return glimra::privacy::readsAsFilePath(word, 0, word.length());
}

// Whether the first word of `next` from `start` carries on a long option's
// name the row's end cut ("… --ar" / "mor B5E3…"): the value after it is
// that option's, judged by its whole name when the rows are read as one.
bool carriesOnAnOptionName(const icu::UnicodeString& text, const icu::UnicodeString& next, int32_t start) {
    int32_t end = text.length();
    while (end > 0 && u_isUWhiteSpace(text.charAt(end - 1))) --end;
    int32_t head = end;
    while (head > 0 && !u_isUWhiteSpace(text.charAt(head - 1))) --head;
    if (!startsLongOption(text, head, end)) return false;
    int32_t tail = start;
    while (tail < next.length() &&
           ((next.charAt(tail) >= u'a' && next.charAt(tail) <= u'z') || next.charAt(tail) == u'-'))
        ++tail;
    return tail > start && (tail == next.length() || u_isUWhiteSpace(next.charAt(tail)));
}

// Whether `next` from `start` carries on a public key that a word of `text`
// starts ("ssh-ed25519 AAAAC3Nz…" / "…9Gu ana@host"): the key read whole
// is one, though its rest alone reads as a token.
bool carriesOnAPublicKey(const icu::UnicodeString& text, const icu::UnicodeString& next, int32_t start) {
    for (int32_t head = 0; head < text.length(); ++head) {
        if (u_isUWhiteSpace(text.charAt(head)) || (head > 0 && !u_isUWhiteSpace(text.charAt(head - 1)))) continue;
        icu::UnicodeString key(text, head);
        key.append(next, start, next.length() - start);
        if (glimra::privacy::valueClass(key) == glimra::privacy::ValueClass::publicKey) return true;
    }
    return false;
}

// Whether the last word of `text` opens a certificate or a public key in
// base64 ("certificate-authority-data: LS0tLS1CRUdJTiBDRVJU…"), so the next
// row carries on no secret.
bool endsOnAPublicBlock(const icu::UnicodeString& text) {
    const auto body = trimmedRange(text);
    if (!body) return false;
    int32_t word = body->second;
    while (word > body->first && !u_isUWhiteSpace(text.charAt(word - 1))) --word;
    return glimra::privacy::opensPublicBlock(text.tempSubStringBetween(word, body->second));
}

// Whether a row that carries on a command line holds the shell's syntax
// (an option, a pipe, a ";"), so is the command's, not what it printed.
bool readsAsCommand(const icu::UnicodeString& text) {
    for (const char16_t* sign : {u" -", u" |", u"; ", u"|_", u"_-"})
        if (text.indexOf(icu::UnicodeString(sign)) >= 0) return true;
    return false;
}

// Fits a cover's top and bottom to the ink of the line it lies on: boxes
// and padding may miss a "_" below the text, or reach a neighbour's ink
// where rows sit close.
void fitToLineInk(const glimra::privacy::PageInk& ink, const VeskOCRResult& result, SensitiveFinding& finding) {
    const double w = ink.size().width(), h = ink.size().height();
    const GlimraRect r = finding.normalizedTopLeftRect.standardized();
    const double middle = (r.minY() + r.maxY()) / 2;
    const QRectF* own = nullptr;
    for (const auto& line : result.lines) {
        const QRectF& box = line.boundingBox;
        const double top = 1.0 - box.bottom(), bottom = 1.0 - box.top();
        if (middle < top || middle > bottom || box.right() < r.minX() || box.left() > r.maxX()) continue;
        auto distance = [&](const QRectF& b) { return std::abs(1.0 - b.center().y() - middle); };
        if (!own || distance(box) < distance(*own)) own = &box;
    }
    if (!own) return;
    auto pixels = [&](const QRectF& box) { return glimra::privacy::pixelBox(box, ink.size()); };
    const QRect cover(QPoint(int(std::floor(r.minX() * w)), int(std::floor(r.minY() * h))),
                      QPoint(int(std::ceil(r.maxX() * w)) - 1, int(std::ceil(r.maxY() * h)) - 1));
    std::vector<QRect> neighbours;
    for (const auto& line : result.lines)
        if (&line.boundingBox != own) neighbours.push_back(pixels(line.boundingBox));
    const QRect kept = glimra::privacy::fitToLineInk(ink, cover, pixels(*own), neighbours);
    // Just inside the pixel edges, so rounding back to pixels can't reach past them.
    const double top = kept.top() != cover.top() ? (kept.top() + kPixelEdgeInset) / h : r.minY();
    const double bottom = kept.bottom() != cover.bottom() ? (kept.bottom() + 1 - kPixelEdgeInset) / h : r.maxY();
    if (bottom > top) finding.normalizedTopLeftRect = GlimraRect{r.minX(), top, r.maxX() - r.minX(), bottom - top};
}

// Whether another finding's cover already holds all of `finding`'s.
bool coveredByAny(const std::vector<SensitiveFinding>& findings, const SensitiveFinding& finding) {
    constexpr double tolerance = 1e-6;
    const GlimraRect& r = finding.normalizedTopLeftRect;
    return std::any_of(findings.begin(), findings.end(), [&](const SensitiveFinding& other) {
        const GlimraRect& o = other.normalizedTopLeftRect;
        return o.minX() <= r.minX() + tolerance && o.maxX() >= r.maxX() - tolerance &&
               o.minY() <= r.minY() + tolerance && o.maxY() >= r.maxY() - tolerance;
    });
}

// A row the recogniser returned as two lines that touch, with less than
// half a character between them ("on-call: kofi" and ".silva@…"), is one
// line: the word cut between them is joined again.
VeskOCRResult withTouchingPiecesJoined(VeskOCRResult reading) {
    auto& lines = reading.lines;
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t a = 0; a < lines.size() && !joined; ++a) {
            const QRectF& left = lines[a].boundingBox;
            const int32_t characters = icu::UnicodeString::fromUTF8(lines[a].text).length();
            if (lines[a].text.empty() || characters < 1) continue;
            const double pitch = left.width() / characters;
            for (std::size_t b = 0; b < lines.size() && !joined; ++b) {
                const QRectF& right = lines[b].boundingBox;
                if (b == a || lines[b].text.empty() || right.left() <= left.left()) continue;
                const double gap = right.left() - left.right();
                const double overlap = std::min(left.bottom(), right.bottom()) - std::max(left.top(), right.top());
                if (gap < -kTouchingPieceOverlap * pitch || gap >= kTouchingPieceGap * pitch ||
                    overlap < kSameRowShare * std::min(left.height(), right.height()))
                    continue;
                lines[a] = glimra::privacy::joinedPieces(lines[a], lines[b], false);
                lines.erase(lines.begin() + std::ptrdiff_t(b));
                joined = true;
            }
        }
    }
    return reading;
}

// A reading without the lines read down a column of glyphs (a gutter of
// line numbers read as one word): boxes of a few characters or more that
// are taller than wide.
VeskOCRResult withoutColumns(VeskOCRResult reading, QSize size) {
    std::erase_if(reading.lines, [&](const VeskOCRLine& line) {
        const QRectF& box = line.boundingBox;
        return QString::fromStdString(line.text).trimmed().size() >= kMinColumnReadCharacters &&
               box.height() * size.height() > box.width() * size.width();
    });
    return reading;
}

// A reading with its marked Latin letters plain.
VeskOCRResult withPlainLetters(VeskOCRResult reading) {
    auto plain = [](std::string& text) {
        std::string out;
        glimra::privacy::withPlainLatinLetters(icu::UnicodeString::fromUTF8(text)).toUTF8String(out);
        text = std::move(out);
    };
    for (auto& line : reading.lines) {
        plain(line.text);
        for (auto& word : line.words) plain(word.text);
    }
    return reading;
}

// The grid row a finding's cover lies on.
int rowOf(const glimra::privacy::TerminalGrid& grid, QSize size, const SensitiveFinding& finding) {
    const GlimraRect& r = finding.normalizedTopLeftRect;
    return grid.rowAt((r.minY() + r.maxY()) / 2 * size.height());
}

// The grid rows of the lines holding a character the page's ink could not
// name, or fewer digits than the line as read held (a digit voted into a
// sign: "+852" read "+8>2" where the page's "5"s are read as ">"), or less
// than half its letters and digits (a row on a ground of its own whose
// cells the page's ground shows no ink in), or fewer "@"s, or a number's
// sign voted into another or a letter ("074-999" as "074.999" or
// "074c999"), and the rows after them, where
// a wrapped value goes on. `voted` holds `reading`'s lines in the same order.
std::set<int> rowsTheVoteIsUnsureOf(const glimra::privacy::TerminalGrid& grid, QSize size, const VeskOCRResult& voted,
                                    const VeskOCRResult& reading) {
    const std::string unknown = QString(QChar(glimra::privacy::kUnknownCharacter)).toStdString();
    auto digits = [](const std::string& text) {
        return std::count_if(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
    };
    auto alphanumerics = [](const std::string& text) {
        return std::count_if(text.begin(), text.end(), [](unsigned char c) { return c < 0x80 && std::isalnum(c); });
    };
    auto signs = [](const std::string& text) {
        return std::count_if(text.begin(), text.end(), [](unsigned char c) { return c < 0x80 && std::ispunct(c); });
    };
    auto atSigns = [](const std::string& text) { return std::count(text.begin(), text.end(), '@'); };
    std::set<int> rows;
    for (std::size_t l = 0; l < voted.lines.size(); ++l) {
        const auto& line = voted.lines[l];
        // A digit read as a letter and voted back ("O" for "0") is no loss.
        const bool lostDigits = l < reading.lines.size() && digits(line.text) < digits(reading.lines[l].text) &&
                                signs(line.text) > signs(reading.lines[l].text);
        const bool lostText =
            l < reading.lines.size() && 2 * alphanumerics(line.text) < alphanumerics(reading.lines[l].text);
        // An address's "@" voted into a letter ("doe@corp" as "doeGoorp"), its
        // dots into commas besides, is an address no stand-in brings back.
        const bool lostAtSign = l < reading.lines.size() && atSigns(line.text) < atSigns(reading.lines[l].text);
        const bool lostNumberSign = l < reading.lines.size() && glimra::privacy::changesANumbersSign(
                                                                    icu::UnicodeString::fromUTF8(reading.lines[l].text),
                                                                    icu::UnicodeString::fromUTF8(line.text));
        if (line.text.find(unknown) == std::string::npos && !lostDigits && !lostText && !lostAtSign && !lostNumberSign)
            continue;
        const int row = grid.rowAt((1.0 - line.boundingBox.center().y()) * size.height());
        rows.insert({row, row + 1});
    }
    return rows;
}

// A cover kept inside the region (pixels) its text lies in, so it never
// reaches another window's text; one wholly outside it stays as it is. A
// side where the region meets the image's edge is left as it was.
void clipTo(const QRect& bounds, QSize size, SensitiveFinding& finding) {
    const double w = size.width(), h = size.height();
    const GlimraRect r = finding.normalizedTopLeftRect.standardized();
    const double left = bounds.left() > 0 ? std::max(r.minX(), bounds.left() / w) : r.minX();
    const double right = bounds.right() + 1 < size.width() ? std::min(r.maxX(), (bounds.right() + 1) / w) : r.maxX();
    const double top = bounds.top() > 0 ? std::max(r.minY(), bounds.top() / h) : r.minY();
    const double bottom =
        bounds.bottom() + 1 < size.height() ? std::min(r.maxY(), (bounds.bottom() + 1) / h) : r.maxY();
    if (right > left && bottom > top) finding.normalizedTopLeftRect = GlimraRect{left, top, right - left, bottom - top};
}

// A cover kept out of the regions (pixels) that lie in its own: their text
// is another window's or pane's, however close to it its own text ends. It
// keeps the largest part beside such a region that holds its middle; one
// whose middle lies inside it stays as it is.
void keepOutOf(const std::vector<QRect>& others, QSize size, SensitiveFinding& finding) {
    const double w = size.width(), h = size.height();
    for (const QRect& other : others) {
        const GlimraRect r = finding.normalizedTopLeftRect.standardized();
        const double left = other.left() / w, right = (other.right() + 1) / w;
        const double top = other.top() / h, bottom = (other.bottom() + 1) / h;
        if (r.maxX() <= left || r.minX() >= right || r.maxY() <= top || r.minY() >= bottom) continue;
        const double x = (r.minX() + r.maxX()) / 2, y = (r.minY() + r.maxY()) / 2;
        const GlimraRect sides[] = {
            {r.minX(), r.minY(), r.maxX() - r.minX(), top - r.minY()},
            {r.minX(), bottom, r.maxX() - r.minX(), r.maxY() - bottom},
            {r.minX(), r.minY(), left - r.minX(), r.maxY() - r.minY()},
            {right, r.minY(), r.maxX() - right, r.maxY() - r.minY()},
        };
        std::optional<GlimraRect> kept;
        for (const GlimraRect& side : sides) {
            if (side.width <= 0 || side.height <= 0 || x < side.minX() || x > side.maxX() || y < side.minY() ||
                y > side.maxY())
                continue;
            if (!kept || side.width * side.height > kept->width * kept->height) kept = side;
        }
        if (kept) finding.normalizedTopLeftRect = *kept;
    }
}

} // namespace

SmartPrivacyRedactor& SmartPrivacyRedactor::shared() {
    static SmartPrivacyRedactor redactor;
    return redactor;
}

std::set<SensitiveDataCategory> SmartPrivacyRedactor::allCategories() {
    const auto cases = platform::allCases<SensitiveDataCategory>();
    return {cases.begin(), cases.end()};
}

PrivacyRedactionReport
SmartPrivacyRedactor::scanAndCreateRedactions(const QImage& image, AnnotationTool tool, double blurIntensity,
                                              const std::set<SensitiveDataCategory>& enabledCategories) const {
    return scan(image, tool, blurIntensity, enabledCategories, [](const QImage& picture) {
        return VeskVisionServices::recognizeText(picture, kRecognitionLanguages, true);
    });
}

PrivacyRedactionReport
SmartPrivacyRedactor::scanAndCreateRedactions(const QImage& image, AnnotationTool tool, double blurIntensity,
                                              const std::set<SensitiveDataCategory>& enabledCategories,
                                              VeskTextRecognitionBackend& backend) const {
    return scan(image, tool, blurIntensity, enabledCategories, [&](const QImage& picture) {
        return VeskVisionServices::recognizeText(picture, kRecognitionLanguages, true, backend);
    });
}

PrivacyRedactionReport
SmartPrivacyRedactor::scan(const QImage& image, AnnotationTool tool, double blurIntensity,
                           const std::set<SensitiveDataCategory>& enabledCategories,
                           const std::function<VeskOCRResult(const QImage&)>& recognizeText) const {
    const auto started = std::chrono::steady_clock::now();
    const QSize imageSize = image.size();
    const std::function<VeskOCRResult(const QImage&)> recognize = [&](const QImage& picture) {
        return withoutColumns(withPlainLetters(recognizeText(picture)), picture.size());
    };
    VeskOCRResult result = recognize(image);
    // Small text (terminals at 11 px) loses digits and letters; the image is
    // read again enlarged and that reading is used. Its boxes are normalised,
    // so they fit the original image unchanged.
    // Only rows a rule could fire on are read again: the others are erased
    // from the enlarged picture and keep their first reading. Rows the
    // first reading left out are not erased, so they are read again too.
    std::optional<VeskOCRResult> firstReading;
    if (hasSmallText(result, imageSize)) {
        const ErasedLines erased = linesNeedingNoCloserReading(result, imageSize);
        const QImage source = erased.boxes.empty() ? image : glimra::privacy::withBoxesErased(image, erased.boxes);
        const QImage enlarged =
            source.scaled(imageSize * kSmallTextScale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        VeskOCRResult closer = recognize(enlarged);
        withLinesKept(closer, erased, imageSize);
        if (!closer.lines.empty()) {
            firstReading = std::move(result);
            result = std::move(closer);
        }
    }
    // Each region of one ground around its text (a terminal's inside, or a
    // pane of it beside a divider) is read on its own ground, grid and lines,
    // and its covers stay inside it; text on no such ground is read with the
    // rest of the picture.
    // A row on a ground of its own stays with its page: only its ink is
    // measured from that ground.
    VeskOCRResult bothReadings = result;
    if (firstReading)
        bothReadings.lines.insert(bothReadings.lines.end(), firstReading->lines.begin(), firstReading->lines.end());
    // Lines as recognised: one read across two regions is split below but counts once.
    const auto scannedLines = std::count_if(result.lines.begin(), result.lines.end(),
                                            [](const VeskOCRLine& line) { return !line.text.empty(); });
    const auto grounds = glimra::privacy::findTextGrounds(image, bothReadings);
    const auto& regions = grounds.regions;
    glimra::privacy::PageInk ink(image, grounds.all(), grounds.cells);
    // The rule between panes is no text: no cell, no cover, nothing to read again.
    if (!grounds.rules.empty()) ink = ink.without(grounds.rules);
    result = glimra::privacy::splitAtRegionEdges(result, regions, ink, grounds.rules);
    if (firstReading) firstReading = glimra::privacy::splitAtRegionEdges(*firstReading, regions, ink, grounds.rules);
    PrivacyRedactionReport report;
    for (std::size_t index = 0; index <= regions.size(); ++index) {
        const int region = index < regions.size() ? int(index) : -1;
        VeskOCRResult lines = glimra::privacy::linesInRegion(result, regions, region, imageSize);
        std::optional<VeskOCRResult> firstLines;
        if (firstReading) firstLines = glimra::privacy::linesInRegion(*firstReading, regions, region, imageSize);
        if (lines.lines.empty() && (!firstLines || firstLines->lines.empty())) continue;
        const QRect bounds = region < 0 ? image.rect() : regions[index].bounds;
        // A region holds no ink of the regions inside it (a terminal on a
        // desktop of its ground), nor the rest of the picture any region's:
        // those are read on their own.
        const std::vector<QRect> inside = glimra::privacy::regionsInside(regions, region);
        const glimra::privacy::PageInk regionInk = inside.empty() ? ink : ink.without(inside);
        // A pane's rows wrap at its known edge, however narrow it is.
        std::optional<glimra::privacy::PaneEdge> pane;
        if (region >= 0 && regions[index].paneOf >= 0) {
            pane.emplace();
            if (regions[index].ruleAfter >= 0) pane->ruleLeft = regions[index].ruleAfter;
        }
        auto found = scanRegion(regionInk, bounds, pane, lines, firstLines, enabledCategories, recognize);
        // A window's inside whose rows another window's edge cuts (a pane's edge is its rule).
        if (region >= 0 && regions[index].paneOf < 0 &&
            enabledCategories.count(SensitiveDataCategory::secretAssignment)) {
            const auto cut = glimra::privacy::secretsAtCutRowStarts(regionInk, bounds, lines);
            found.insert(found.end(), cut.begin(), cut.end());
        }
        std::vector<QRect> held;
        for (const QRect& other : inside) {
            const QRect common = other.intersected(bounds);
            if (double(common.width()) * common.height() >= kMinHeldRegionShare * other.width() * other.height())
                held.push_back(other);
        }
        for (auto finding : found) {
            clipTo(bounds, imageSize, finding);
            keepOutOf(held, imageSize, finding);
            report.findings.push_back(std::move(finding));
        }
    }
    const AnnotationTool redaction =
        tool == AnnotationTool::solidRedact ? AnnotationTool::solidRedact : AnnotationTool::blurRedact;
    for (const auto& finding : report.findings) {
        const GlimraRect& r = finding.normalizedTopLeftRect;
        report.annotations.emplace_back(
            QUuid::createUuid(), redaction, GlimraPoint{clampUnit(r.minX()), clampUnit(r.minY())},
            GlimraPoint{clampUnit(r.maxX()), clampUnit(r.maxY())}, std::vector<GlimraPoint>{}, kRedactionColor,
            kRedactionStrokeWidth, std::string(), 1, blurIntensity, kRedactionLoupeMagnification);
    }
    report.scannedLineCount = scannedLines;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    report.elapsedMs = std::max<std::int64_t>(std::llround(ms), 1);
    return report;
}

std::vector<SensitiveFinding>
SmartPrivacyRedactor::scanRegion(const glimra::privacy::PageInk& regionInk, const QRect& regionBounds,
                                 const std::optional<glimra::privacy::PaneEdge>& pane, VeskOCRResult& result,
                                 const std::optional<VeskOCRResult>& regionFirstReading,
                                 const std::set<SensitiveDataCategory>& enabledCategories,
                                 const std::function<VeskOCRResult(const QImage&)>& recognize) const {
    const QSize imageSize = regionInk.size();
    // A terminal page is read on its grid of cells, and its covers go on
    // whole cells; elsewhere they are fitted to the ink of their line.
    auto grid = glimra::privacy::TerminalGrid::find(regionInk, result, regionBounds, pane);
    // A band of line numbers down the page's left is no part of its text:
    // the page after it is read, gridded and covered on its own.
    glimra::privacy::PageInk ink = regionInk;
    QRect bounds = regionBounds;
    std::optional<VeskOCRResult> firstReading = regionFirstReading;
    if (grid)
        if (const auto text = glimra::privacy::lineNumberGutter(
                *grid, imageSize, glimra::privacy::readOnGrid(*grid, imageSize, result))) {
            const int textLeft = grid->area().left() + *text * grid->cellSize().width();
            VeskOCRResult lines = glimra::privacy::withoutGutter(result, regionInk, regionBounds, textLeft);
            const glimra::privacy::PageInk textInk =
                regionInk.without({glimra::privacy::gutterBand(regionBounds, textLeft)});
            const QRect textBounds(QPoint(textLeft, regionBounds.top()), regionBounds.bottomRight());
            if (auto textGrid = glimra::privacy::TerminalGrid::find(textInk, lines, textBounds, pane)) {
                if (const auto edge = glimra::privacy::numberedRowsWrapEdge(*grid, *text))
                    textGrid = textGrid->wrappingBefore(*edge);
                grid = std::move(textGrid);
                result = std::move(lines);
                ink = textInk;
                bounds = textBounds;
                if (firstReading)
                    firstReading = glimra::privacy::withoutGutter(*firstReading, regionInk, regionBounds, textLeft);
            }
        }
    auto onGrid = [&](const VeskOCRResult& reading) {
        return grid ? glimra::privacy::readOnGrid(*grid, imageSize, reading) : reading;
    };
    result = grid ? onGrid(result) : withTouchingPiecesJoined(std::move(result));
    std::vector<SensitiveFinding> findings;
    const std::vector<SensitiveFinding> blind =
        rereadLines(ink, bounds, result, enabledCategories, recognize, grid ? &*grid : nullptr);
    result = onGrid(result);
    if (grid) {
        // Each reading misreads other characters. Both are read again cell
        // by cell as the page's cells drawn alike read, and what the first
        // finds that the closer one missed is covered too.
        std::vector<VeskOCRResult> readings{result};
        if (firstReading) readings.push_back(onGrid(*firstReading));
        const auto voted = glimra::privacy::readByGlyphs(*grid, ink, readings);
        auto findingsOf = [&](const VeskOCRResult& reading, bool withBlind) {
            auto found = detectSensitiveRegions(reading, enabledCategories, imageSize, &*grid);
            if (withBlind) found.insert(found.end(), blind.begin(), blind.end());
            return glimra::privacy::placeOnGrid(*grid, ink, reading, found);
        };
        auto join = [&](const std::vector<SensitiveFinding>& more, const std::set<int>* onlyRows) {
            const std::vector<SensitiveFinding> placed = findings;
            for (const auto& finding : more)
                if ((!onlyRows || onlyRows->count(rowOf(*grid, imageSize, finding))) && !coveredByAny(placed, finding))
                    findings.push_back(finding);
        };
        for (std::size_t i = 0; i < voted.size(); ++i) {
            join(findingsOf(voted[i], i == 0), nullptr);
            // Where a cell could not be named or a digit became a sign, the reading as it was counts too.
            const std::set<int> unsure = rowsTheVoteIsUnsureOf(*grid, imageSize, voted[i], readings[i]);
            if (!unsure.empty()) join(findingsOf(readings[i], i == 0), &unsure);
        }
    } else {
        findings = detectSensitiveRegions(result, enabledCategories, imageSize);
        findings.insert(findings.end(), blind.begin(), blind.end());
        for (auto& finding : findings) fitToLineInk(ink, result, finding);
    }
    return findings;
}

std::vector<SensitiveFinding>
SmartPrivacyRedactor::rereadLines(const glimra::privacy::PageInk& ink, const QRect& bounds, VeskOCRResult& result,
                                  const std::set<SensitiveDataCategory>& enabledCategories,
                                  const std::function<VeskOCRResult(const QImage&)>& recognize,
                                  const glimra::privacy::TerminalGrid* grid) const {
    if (!enabledCategories.count(SensitiveDataCategory::secretAssignment)) return {};
    const QSize size = ink.size();
    const auto& patterns = SensitivePatterns::shared();
    auto findsSomething = [&](const VeskOCRLine& line) {
        return !detectSensitiveRegions(VeskOCRResult({line}), enabledCategories, size).empty();
    };
    // Rows of ink the recogniser returned nothing for, and lines that start
    // with a secret's name but whose value gave no finding.
    struct Reread {
        QRect band;
        std::optional<std::size_t> line;
        bool address = false; // a word that may be an address with its "@" misread
        bool gridRow = false; // a row of the grid no line lies on
    };
    std::vector<Reread> rereads;
    for (const QRect& band : glimra::privacy::unreadInkBands(ink, bounds, result))
        rereads.push_back({band, std::nullopt});
    if (grid)
        for (const QRect& row : glimra::privacy::unreadGridRows(*grid, size, result)) {
            // Half its height in a band of unread ink: read with that band.
            const bool inABand = std::any_of(rereads.begin(), rereads.end(), [&](const Reread& r) {
                const int common = std::min(r.band.bottom(), row.bottom()) - std::max(r.band.top(), row.top()) + 1;
                return 2 * common > row.height();
            });
            if (!inABand && rereads.size() < kMaxRereadLines) rereads.push_back({row, std::nullopt, false, true});
        }
    int columnLeft = size.width(), columnRight = 0;
    for (const auto& line : result.lines) {
        columnLeft = std::min(columnLeft, int(std::floor(line.boundingBox.left() * size.width())));
        columnRight = std::max(columnRight, int(std::ceil(line.boundingBox.right() * size.width())));
    }
    const bool coverAddresses = enabledCategories.count(SensitiveDataCategory::email) > 0;
    std::size_t addressRereads = 0;
    for (std::size_t i = 0; i < result.lines.size() && rereads.size() < kMaxRereadLines; ++i) {
        const VeskOCRLine& line = result.lines[i];
        const icu::UnicodeString text = icu::UnicodeString::fromUTF8(line.text);
        const int top = int(std::floor((1.0 - line.boundingBox.bottom()) * size.height()));
        const int bottom = int(std::ceil((1.0 - line.boundingBox.top()) * size.height()));
        // A word that may be an address is read again on its own.
        const auto word = std::find_if(line.words.begin(), line.words.end(), [&](const VeskOCRWord& w) {
            return coverAddresses && matchesIn(patterns.unsureAddress, icu::UnicodeString::fromUTF8(w.text));
        });
        if (word != line.words.end() && addressRereads < kMaxAddressRereads) {
            ++addressRereads;
            const QRectF& box = word->boundingBox;
            const int left = int(std::floor(box.left() * size.width())) - kAddressMarginPx;
            const int right = int(std::ceil(box.right() * size.width())) + kAddressMarginPx;
            rereads.push_back({QRect(left, top, right - left, bottom - top), i, true});
            continue;
        }
        if (!matchesIn(patterns.secretNameStart, text) || findsSomething(line)) continue;
        // A value that reads as a date, a number or a plain word is one.
        if (const auto assignment = glimra::privacy::assignmentIn(text);
            assignment && glimra::privacy::valueShape(text.tempSubStringBetween(
                              assignment->valueStart, assignment->valueEnd)) == glimra::privacy::ValueShape::harmless)
            continue;
        rereads.push_back({QRect(columnLeft, top, columnRight - columnLeft, bottom - top), i});
    }

    std::vector<SensitiveFinding> blind;
    for (const Reread& reread : rereads) {
        const QRect band = reread.band.adjusted(0, -kRereadMarginPx, 0, kRereadMarginPx).intersected(bounds);
        const auto picture = glimra::privacy::bandPicture(ink, band);
        const auto read = glimra::privacy::placeInImage(recognize(picture.page), picture, size);
        // The line read nearest the band's middle.
        const double middle = 1.0 - (band.top() + band.height() / 2.0) / size.height();
        const VeskOCRLine* best = nullptr;
        for (const auto& line : read)
            if (!line.text.empty() && (!best || std::abs(line.boundingBox.center().y() - middle) <
                                                    std::abs(best->boundingBox.center().y() - middle)))
                best = &line;
        if (reread.address) {
            // The addresses read this time, beside whatever the line held.
            if (best)
                for (auto& finding :
                     detectSensitiveRegions(VeskOCRResult({*best}), {SensitiveDataCategory::email}, size))
                    blind.push_back(std::move(finding));
            continue;
        }
        VeskOCRLine line = reread.line ? result.lines[*reread.line] : VeskOCRLine();
        if (best && (!reread.line || findsSomething(*best))) line = *best;
        // A grid row read as nothing may be a neighbour's line boxed over it.
        if (reread.gridRow && line.text.empty()) continue;
        if (!reread.line && line.text.empty()) {
            // Unreadable ink still bounds the covers of the lines around it.
            line.boundingBox =
                QRectF(double(band.left()) / size.width(), 1.0 - double(band.bottom() + 1) / size.height(),
                       double(band.width()) / size.width(), double(band.height()) / size.height());
        }
        if (reread.line) {
            result.lines[*reread.line] = line;
        } else {
            insertInReadingOrder(result.lines, line);
        }
        if (line.text.empty()) continue;
        // A value under a secret's name that read as nothing, or as something
        // no detector knows but no plain setting either: cover what follows the "=".
        const icu::UnicodeString text = icu::UnicodeString::fromUTF8(line.text);
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> name(patterns.secretNameStart.matcher(text, status));
        if (U_FAILURE(status) || !name || !name->find(status) || findsSomething(line)) continue;
        const int32_t valueStart = name->end(status);
        // A value that reads as something is covered only when it reads as a secret.
        const auto kind = glimra::privacy::nameKind(text.tempSubStringBetween(0, valueStart));
        const icu::UnicodeString value = text.tempSubStringBetween(valueStart);
        if (trimmedRange(value) && !glimra::privacy::isSecretValue(kind, value)) continue;
        const QRectF& box = line.boundingBox;
        const double from = box.left() + box.width() * valueStart / std::max<int32_t>(text.length(), 1);
        const double to = double(glimra::privacy::inkRight(ink, band)) / size.width();
        if (to <= from) continue;
        const double top = double(band.top()) / size.height(), bottom = double(band.bottom() + 1) / size.height();
        blind.push_back({QUuid::createUuid(), SensitiveDataCategory::secretAssignment, std::string(kFullMask),
                         GlimraRect{from, top, std::min(to + kHorizontalPadding, 1.0) - from, bottom - top}});
    }
    return blind;
}

std::vector<SensitiveFinding> SmartPrivacyRedactor::detectSensitiveRegions(
    const VeskOCRResult& result, const std::set<SensitiveDataCategory>& enabledCategories, QSize imageSize) const {
    return detectSensitiveRegions(result, enabledCategories, imageSize, nullptr);
}

namespace {

// Whether the row is a notice a command writes around what it prints: a
// CLI's "›" mark (perhaps read as ">" or "»") and a "Warning:" label.
bool isToolNotice(const icu::UnicodeString& text) {
    static const auto notice = glimra::privacy::compileBuiltInPattern(
        R"(^\s*(?:\x{203A}|[>\x{00BB}](?=\s+(?i:warning|note|notice):)|(?i:warning|note|notice):\s))");
    return matchesIn(*notice, text);
}

// What a command that prints a secret prints, up to the next prompt, is
// its value: each row whole, whatever its shape ("… | base64 -d" and the
// decoded value), or judged by the variable's name ("echo $BUILD").
void coverPrintedValues(const std::vector<icu::UnicodeString>& texts,
                        const std::vector<glimra::privacy::PlacedLine>& placed,
                        std::vector<std::vector<Candidate>>& accepted) {
    const std::size_t count = texts.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (texts[i].isEmpty()) continue;
        icu::UnicodeString command(texts[i]);
        auto printed = glimra::privacy::printedValueOf(command);
        std::size_t last = i;
        // A command that wrapped: its rows are joined until it reads as one,
        // and then while they hold the shell's syntax.
        for (std::size_t rows = 1; rows < kMaxJoinedRows; ++rows) {
            const auto next = glimra::privacy::wrappedContinuation(placed, last);
            if (!next || *next <= last || (printed && !readsAsCommand(texts[*next]))) break;
            last = *next;
            command.append(texts[last]);
            if (!printed) printed = glimra::privacy::printedValueOf(command);
        }
        if (!printed) continue;
        icu::UnicodeString prompt = glimra::privacy::promptWordOf(command, printed->commandStart);
        // An interpreter's prompt counts its inputs ("irb(main):013:0>", "In [4]:").
        if (printed->interpreter)
            for (int32_t k = 0; k < prompt.length(); ++k)
                if (u_isdigit(prompt.charAt(k))) {
                    prompt.truncate(k);
                    break;
                }
        const bool secretKind = glimra::privacy::namesASecret(printed->kind);
        bool seenRow = false;
        const std::size_t maxRows = printed->secretFile ? kMaxSecretFileRows : kMaxPrintedRows;
        for (std::size_t row = last + 1; row < count && row <= last + maxRows; ++row) {
            const icu::UnicodeString& text = texts[row];
            // A tool's notice before the value ("›   Warning: token will
            // expire …", its mark perhaps read as a prompt's ">") is none of it.
            if (isToolNotice(text)) continue;
            // A command that prints one row: what comes after that row is none of it.
            if (printed->oneRow && seenRow) break;
            seenRow = true;
            // After the first row, an assignment is something new the rules read on its own.
            if (glimra::privacy::startsNextCommand(text, prompt) || glimra::privacy::isPagerPrompt(text) ||
                (printed->secretFile && glimra::privacy::endsSecretFile(text)) ||
                (row > last + 1 && matchesIn(SensitivePatterns::shared().assignmentStart, text)))
                break;
            auto body = trimmedRange(text);
            if (body && printed->interpreter)
                body->first = std::max(body->first, glimra::privacy::printedResultStart(text));
            if (body && body->first >= body->second) body.reset();
            if (!body) {
                // Ink read as nothing is covered whole.
                if (secretKind) accepted[row] = {Candidate{0, 0, SensitiveDataCategory::secretAssignment, {}}};
                continue;
            }
            // Without a line break after the value, the next prompt follows it on its row.
            if (const int32_t at = prompt.isEmpty() ? -1 : text.indexOf(prompt, body->first + 1); at > body->first)
                for (body->second = at; u_isUWhiteSpace(text.charAt(body->second - 1));) --body->second;
            const icu::UnicodeString value = text.tempSubStringBetween(body->first, body->second);
            if (!glimra::privacy::isSecretPrintedValue(*printed, value)) continue;
            auto& found = accepted[row];
            found.erase(
                std::remove_if(found.begin(), found.end(),
                               [&](const Candidate& c) { return c.start < body->second && body->first < c.end; }),
                found.end());
            found.insert(found.begin(),
                         Candidate{body->first, body->second, SensitiveDataCategory::secretAssignment, value});
        }
        i = last;
    }
}

// A value continued on the rows below with a backslash at the end of each row
// but its last (Java `.properties`): each row's piece, a word alone on its
// row, is judged under the name the first row gives.
void coverContinuedValues(const std::vector<icu::UnicodeString>& texts, std::vector<std::vector<Candidate>>& accepted) {
    constexpr std::size_t kMaxContinuedRows = 12;
    auto continues = [](const icu::UnicodeString& text, const std::pair<int32_t, int32_t>& body) {
        return body.second - body.first > 1 && text.charAt(body.second - 1) == u'\\' &&
               text.charAt(body.second - 2) != u'\\';
    };
    for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
        const auto head = trimmedRange(texts[i]);
        if (!head || !continues(texts[i], *head)) continue;
        const auto assignment = glimra::privacy::assignmentIn(texts[i]);
        if (!assignment || assignment->valueEnd <= assignment->valueStart) continue;
        const auto kind = glimra::privacy::nameKind(texts[i], *assignment);
        if (!glimra::privacy::namesASecret(kind)) continue;
        std::size_t row = i + 1;
        for (; row < texts.size() && row <= i + kMaxContinuedRows; ++row) {
            const icu::UnicodeString& text = texts[row];
            auto body = trimmedRange(text);
            if (!body) break;
            const bool more = continues(text, *body);
            if (more) --body->second;
            bool oneWord = true;
            for (int32_t k = body->first; k < body->second && oneWord; ++k) oneWord = !u_isUWhiteSpace(text.charAt(k));
            if (!oneWord) break;
            const icu::UnicodeString piece = text.tempSubStringBetween(body->first, body->second);
            if (glimra::privacy::isSecretValue(kind, piece))
                accept(accepted[row],
                       Candidate{body->first, body->second, SensitiveDataCategory::secretAssignment, piece}, text);
            if (!more) break;
        }
        i = std::max(i, std::min(row, texts.size() - 1) - 1);
    }
}

// The secret part of an assignment's value, judged under `kind` rather than
// under the assignment's own name.
void acceptSecretPart(std::vector<Candidate>& accepted, const icu::UnicodeString& text,
                      const glimra::privacy::Assignment& assignment, glimra::privacy::NameKind kind) {
    const auto part =
        glimra::privacy::secretPartOf(kind, text.tempSubStringBetween(assignment.valueStart, assignment.valueEnd));
    if (!part) return;
    const int32_t start = assignment.valueStart + part->first, end = assignment.valueStart + part->second;
    accept(accepted,
           Candidate{start, end, SensitiveDataCategory::secretAssignment, text.tempSubStringBetween(start, end)}, text);
}

// The row that gives the name of the entry whose value row `i` opens,
// written after it ("- value: 7b9c…" / "  name: GITHUB_TOKEN"): the next
// row below in its column, past the rows the value wrapped onto, when it
// names the entry and starts no entry of its own.
std::optional<std::size_t> entryNameRowBelow(const std::vector<icu::UnicodeString>& texts,
                                             const std::vector<glimra::privacy::PlacedLine>& placed, std::size_t i) {
    std::size_t last = i;
    for (std::size_t rows = 1; rows < kMaxJoinedRows; ++rows) {
        const auto next = glimra::privacy::wrappedContinuation(placed, last);
        if (!next || *next <= last) break;
        last = *next;
    }
    const QRectF& box = placed[i].box;
    const double cell = box.width() / std::max(texts[i].length(), 1);
    for (std::size_t j = last + 1; j < texts.size() && j <= last + 2; ++j) {
        const QRectF& at = placed[j].box;
        if (at.top() < placed[last].box.center().y() || at.left() < box.left() - cell || at.left() > box.right())
            continue;
        const auto body = trimmedRange(texts[j]);
        if (!body || texts[j].charAt(body->first) == u'-' || texts[j].charAt(body->first) == u'{') return std::nullopt;
        return j;
    }
    return std::nullopt;
}

// A list entry's value under the name the entry gives on the row above
// ("- name: GITHUB_TOKEN" / "  value: 7b9c…") or on the row after it, as
// the rule table judges it there; the value's own name ("value") says
// nothing.
void coverEntryValues(const std::vector<icu::UnicodeString>& texts,
                      const std::vector<glimra::privacy::PlacedLine>& placed,
                      std::vector<std::vector<Candidate>>& accepted) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::optional<std::pair<int32_t, int32_t>> name;
        std::size_t nameRow = 0;
        const auto body = trimmedRange(texts[i]);
        if (!body) continue;
        // A row that opens an entry ("- value: …", "{\"value\": …") is no
        // field of the entry above.
        const bool opensEntry = texts[i].charAt(body->first) == u'-' || texts[i].charAt(body->first) == u'{';
        // The row above: its middle above this row's top.
        if (i > 0 && !opensEntry && placed[i - 1].box.center().y() < placed[i].box.top()) {
            name = glimra::privacy::entryNameIn(texts[i - 1]);
            nameRow = i - 1;
        }
        if (!name)
            if (const auto below = entryNameRowBelow(texts, placed, i)) {
                name = glimra::privacy::entryNameIn(texts[*below]);
                nameRow = *below;
            }
        if (!name) continue;
        const auto kind = glimra::privacy::nameKind(texts[nameRow].tempSubStringBetween(name->first, name->second));
        const icu::UnicodeString& text = texts[i];
        for (const auto& assignment : glimra::privacy::assignmentsIn(text)) {
            if (!glimra::privacy::isEntryValue(text, assignment)) continue;
            acceptSecretPart(accepted[i], text, assignment, kind);
        }
    }
}

// A block's values under the name its label gives on the row that opens it,
// or under the key that opens a JSON object of credentials keyed by host.
// The block's rows are those below the label in its column.
void coverBlockValues(const std::vector<icu::UnicodeString>& texts,
                      const std::vector<glimra::privacy::PlacedLine>& placed,
                      std::vector<std::vector<Candidate>>& accepted) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const bool label = glimra::privacy::blockLabelIn(texts[i]).has_value();
        const auto body = trimmedRange(texts[i]);
        if (!body || (!label && !u_strchr(u"{(", texts[i].charAt(body->second - 1)))) continue;
        const QRectF& box = placed[i].box;
        const double cell = box.width() / std::max(texts[i].length(), 1);
        std::vector<std::size_t> lines;
        std::vector<std::vector<icu::UnicodeString>> rows;
        for (std::size_t j = i + 1; j < texts.size() && rows.size() < glimra::privacy::kMaxBlockRows; ++j) {
            const QRectF& at = placed[j].box;
            // A line in another column, or beside the label.
            if (at.top() < box.center().y() || at.left() < box.left() - cell || at.left() > box.right()) continue;
            lines.push_back(j);
            rows.push_back({texts[j]});
        }
        const auto block = label ? glimra::privacy::blockValuesBelow(texts[i], rows)
                                 : glimra::privacy::keyedValuesBelow(texts[i], rows);
        if (!block) continue;
        for (const auto& value : block->values) {
            const std::size_t j = lines[value.row];
            acceptSecretPart(accepted[j], texts[j], value.assignment, block->kind);
        }
    }
}

// What `wg` printed goes by its columns: the private and preshared keys
// are covered; its public keys, masks, ports and counters no rule covers.
void coverWireGuardKeys(const std::vector<icu::UnicodeString>& texts,
                        const std::vector<glimra::privacy::PlacedLine>& placed,
                        std::vector<std::vector<Candidate>>& accepted) {
    const auto parts = glimra::privacy::wireGuardOutput(texts, placed);
    auto clear = [&](const glimra::privacy::RowPart& part) {
        std::erase_if(accepted[part.row], [&](const Candidate& c) {
            return (c.category == SensitiveDataCategory::secretAssignment ||
                    c.category == SensitiveDataCategory::apiKeyToken) &&
                   c.start < part.end && part.start < c.end;
        });
    };
    for (const auto& part : parts.harmless) clear(part);
    for (const auto& part : parts.secrets) {
        clear(part);
        accepted[part.row].insert(accepted[part.row].begin(),
                                  Candidate{part.start, part.end, SensitiveDataCategory::secretAssignment,
                                            texts[part.row].tempSubStringBetween(part.start, part.end)});
    }
}

} // namespace

std::vector<SensitiveFinding>
SmartPrivacyRedactor::detectSensitiveRegions(const VeskOCRResult& result,
                                             const std::set<SensitiveDataCategory>& enabledCategories, QSize imageSize,
                                             const glimra::privacy::TerminalGrid* grid) const {
    const std::size_t count = result.lines.size();
    std::vector<icu::UnicodeString> texts;
    std::vector<glimra::privacy::PlacedLine> placed;
    // The lines again, a row whose last cell holds a space also taken to reach
    // its row's end: a line that wrapped between two words.
    std::vector<glimra::privacy::PlacedLine> placedToALastSpace;
    // The grid row each line lies on (-1 off the grid or without a grid).
    std::vector<int> gridRowOf;
    for (const auto& line : result.lines) {
        texts.push_back(glimra::privacy::withMisreadSignsRepaired(icu::UnicodeString::fromUTF8(line.text)));
        const QRectF& box = line.boundingBox;
        glimra::privacy::PlacedLine& at = placed.emplace_back();
        at.box = QRectF(box.left(), 1.0 - box.bottom(), box.width(), box.height());
        at.characters = texts.back().length();
        glimra::privacy::PlacedLine& loose = placedToALastSpace.emplace_back(at);
        gridRowOf.push_back(-1);
        if (grid && !line.text.empty()) {
            const auto cells = grid->cellsUnder(box, imageSize);
            if (cells) gridRowOf.back() = cells->row;
            at.fillsItsRow = cells && grid->wraps(cells->last);
            at.minWrapCharacters = grid->minWrappedColumns();
            at.opensOnABlank = cells && cells->first > 0 && !grid->inked(cells->row, 0);
            loose = at;
            // The space is a cell no reading holds.
            const bool lastCellBlank = cells && !grid->wraps(cells->last) && grid->wraps(cells->last + 1);
            loose.fillsItsRow = cells && (grid->wraps(cells->last) || lastCellBlank);
            if (lastCellBlank) loose.minWrapCharacters = grid->minWrappedColumns() - 1;
        }
    }

    const std::vector<bool> keyBody = glimra::privacy::keyBodyOnThePage(texts, placed);
    const bool coverSecrets = enabledCategories.count(SensitiveDataCategory::secretAssignment) > 0;
    // A line that wrapped is read again whole, its rows joined: a name, a
    // quote or a token cut by a row's end reads as written.
    std::vector<std::vector<Candidate>> joined(count);
    {
        std::vector<bool> continues(count, false);
        for (std::size_t i = 0; i < count; ++i) {
            if (continues[i] || texts[i].isEmpty()) continue;
            std::vector<std::size_t> rows{i};
            // Whether a row's last cell held the space before the next row's text.
            std::vector<bool> spaceBefore{false};
            // The rows read as one so far.
            auto readSoFar = [&] {
                icu::UnicodeString text;
                for (std::size_t k = 0; k < rows.size(); ++k) {
                    if (spaceBefore[k]) text.append(u' ');
                    text.append(texts[rows[k]]);
                }
                return text;
            };
            // The rest of the line from row `n` on, as far as it wraps: a
            // command's password item may stand rows below the command.
            auto restFrom = [&](std::size_t n) {
                icu::UnicodeString text(texts[n]);
                for (std::size_t row = n, taken = rows.size() + 1; taken < kMaxJoinedRows; ++taken) {
                    auto below = glimra::privacy::wrappedContinuation(placed, row);
                    bool spaced = below && placed[*below].opensOnABlank;
                    if (!below) {
                        below = glimra::privacy::wrappedContinuation(placedToALastSpace, row);
                        spaced = true;
                    }
                    if (!below || *below <= row || texts[*below].isEmpty()) break;
                    if (spaced) text.append(u' ');
                    text.append(texts[*below]);
                    row = *below;
                }
                return text;
            };
            while (rows.size() < kMaxJoinedRows) {
                const std::size_t row = rows.back();
                const icu::UnicodeString soFar = readSoFar();
                // A password by its place after a word the row's end cut
                // from it, the space between them in the row's last cell
                // or lost with it ("… IDENTIFIED BY " / "'…';").
                auto afterSpace = [&](std::size_t n) {
                    return glimra::privacy::leavesPasswordToNextRow(soFar + u' ', restFrom(n));
                };
                auto next = glimra::privacy::wrappedContinuation(placed, row);
                bool spaced = false;
                if (next) {
                    if (*next <= row) break;
                    const bool goesOn = continuedValue(texts[*next]) || cutsAPairName(texts[row], texts[*next]) ||
                                        leavesKeyedValueToNextRow(texts[row], texts[*next]) ||
                                        glimra::privacy::leavesPasswordToNextRow(soFar, restFrom(*next));
                    // A row that opens on a space carries on after one.
                    spaced = goesOn ? placed[*next].opensOnABlank : afterSpace(*next);
                    if (!goesOn && !spaced) break;
                } else {
                    next = glimra::privacy::wrappedContinuation(placedToALastSpace, row);
                    if (!next || *next <= row || !afterSpace(*next)) break;
                    spaced = true;
                }
                rows.push_back(*next);
                spaceBefore.push_back(spaced);
                continues[*next] = true;
            }
            if (rows.size() < 2) continue;
            icu::UnicodeString whole;
            std::vector<int32_t> starts;
            for (std::size_t k = 0; k < rows.size(); ++k) {
                if (spaceBefore[k]) whole.append(u' ');
                starts.push_back(whole.length());
                whole.append(texts[rows[k]]);
            }
            for (const Candidate& c : candidatesIn(whole, enabledCategories))
                for (std::size_t k = 0; k < rows.size(); ++k) {
                    const int32_t from = std::max(c.start, starts[k]);
                    const int32_t to = std::min(c.end, starts[k] + texts[rows[k]].length());
                    if (to <= from || !trimmedRange(whole.tempSubStringBetween(from, to))) continue;
                    // A copy: the joined text goes before the candidate does.
                    joined[rows[k]].push_back(
                        {from - starts[k], to - starts[k], c.category, icu::UnicodeString(whole, from, to - from)});
                }
        }
    }

    // A contact item the row's end cut goes on at the start of the row that
    // carries its line on: an address cut anywhere ("li.ortega@exam" /
    // "ple.com", "lars.yilmaz@example" / ".org / …"), a phone between its
    // groups, the space between two of them perhaps in the row's last cell
    // ("+420 691 " / "260 426"), a host's IPv4 address ("10.0.9" / ".49").
    // The two rows are read as one, without a space between them and, where
    // that reads no item across the seam, with one; an item read across it
    // is covered on both.
    std::set<SensitiveDataCategory> contacts;
    for (const auto category :
         {SensitiveDataCategory::email, SensitiveDataCategory::phoneNumber, SensitiveDataCategory::ipAddress})
        if (enabledCategories.count(category)) contacts.insert(category);
    for (std::size_t i = 0; i < count && !contacts.empty(); ++i) {
        const auto next = glimra::privacy::wrappedContinuation(placedToALastSpace, i);
        if (!next && contacts.count(SensitiveDataCategory::phoneNumber) && grid &&
            restLeftUnread(*grid, gridRowOf, i, placed[i]))
            coverPhoneHeadAtRowEnd(texts[i], joined[i]);
        if (!next || *next <= i || texts[i].isEmpty() || texts[*next].isEmpty()) continue;
        bool readAcross = false;
        for (const char16_t* seam : {u"", u" "}) {
            if (readAcross) break;
            icu::UnicodeString whole(texts[i]);
            const int32_t headEnd = whole.length();
            whole.append(icu::UnicodeString(seam));
            const int32_t tailStart = whole.length();
            whole.append(texts[*next]);
            for (const Candidate& c : candidatesIn(whole, contacts)) {
                if (c.start >= headEnd || c.end <= tailStart) continue;
                joined[i].push_back(
                    {c.start, headEnd, c.category, icu::UnicodeString(whole, c.start, headEnd - c.start)});
                joined[*next].push_back(
                    {0, c.end - tailStart, c.category, icu::UnicodeString(whole, tailStart, c.end - tailStart)});
                readAcross = true;
            }
        }
    }

    // The accepted candidates of each line, left to right in acceptance order.
    std::vector<std::vector<Candidate>> accepted(count);
    for (std::size_t i = 0; i < count; ++i) {
        const icu::UnicodeString& text = texts[i];
        const bool keyBlockBody = keyBody[i];
        if (text.isEmpty()) {
            // Ink inside a key block that read as nothing is covered whole.
            if (keyBlockBody && coverSecrets)
                accepted[i].push_back({0, 0, SensitiveDataCategory::secretAssignment, icu::UnicodeString()});
            continue;
        }

        std::vector<Candidate> candidates = candidatesIn(text, enabledCategories);
        candidates.insert(candidates.end(), std::make_move_iterator(joined[i].begin()),
                          std::make_move_iterator(joined[i].end()));

        // Last, so a token the other detectors know keeps its own finding.
        if (keyBlockBody && coverSecrets)
            if (const auto body = trimmedRange(text)) {
                const int32_t start = glimra::privacy::keyRowStart(text);
                candidates.push_back({start, body->second, SensitiveDataCategory::secretAssignment,
                                      text.tempSubStringBetween(start, body->second)});
            }
        for (auto& candidate : candidates) accept(accepted[i], std::move(candidate), text);
    }

    // Such a mobile on a contact list's row whose own address was misread,
    // and a vCard's phone in any grouping.
    if (enabledCategories.count(SensitiveDataCategory::phoneNumber))
        for (const auto& found :
             {glimra::privacy::nationalPhonesBesideAddresses(texts, placed), glimra::privacy::vcardPhoneValues(texts)})
            for (const auto& part : found)
                accept(accepted[part.row],
                       Candidate{part.start, part.end, SensitiveDataCategory::phoneNumber,
                                 texts[part.row].tempSubStringBetween(part.start, part.end)},
                       texts[part.row]);

    if (coverSecrets) {
        coverPrintedValues(texts, placed, accepted);
        coverContinuedValues(texts, accepted);
        coverEntryValues(texts, placed, accepted);
        coverBlockValues(texts, placed, accepted);
        for (const auto& found :
             {glimra::privacy::valuesBelowNames(texts, placed), glimra::privacy::valuesUnderColumns(texts, placed),
              glimra::privacy::expectSentPasswords(texts), glimra::privacy::pppSecretFields(texts),
              glimra::privacy::secretManifestValues(texts, placed)})
            for (const auto& part : found)
                accept(accepted[part.row],
                       Candidate{part.start, part.end, SensitiveDataCategory::secretAssignment,
                                 texts[part.row].tempSubStringBetween(part.start, part.end)},
                       texts[part.row]);
        // A table's header holds names, none of which is the value of another.
        for (std::size_t row = 0; row < count; ++row)
            if (glimra::privacy::isTableHeader(texts, row))
                std::erase_if(accepted[row],
                              [](const Candidate& c) { return c.category == SensitiveDataCategory::secretAssignment; });
        coverWireGuardKeys(texts, placed, accepted);
    }

    // A value that runs to the end of a line that wrapped goes on at the
    // start of the next line, up to the end of its first token; so does one
    // whose secret's name and "=" end the line. A token whose match stopped
    // at a misread sign or gap runs to the end of such a line.
    for (std::size_t i = 0; i < count; ++i) {
        const auto body = trimmedRange(texts[i]);
        if (!body) continue;
        const auto next = glimra::privacy::wrappedContinuation(placed, i);
        const auto last = std::max_element(accepted[i].begin(), accepted[i].end(),
                                           [](const Candidate& a, const Candidate& b) { return a.end < b.end; });
        if (!next) {
            if (last != accepted[i].end() && last->end >= body->second)
                if (const auto below = glimra::privacy::lineRightBelow(placed, i); below && *below > i)
                    coverQuotedValueRest(texts[i], *last, texts[*below], accepted[*below]);
            continue;
        }
        if (last != accepted[i].end() && last->category == SensitiveDataCategory::apiKeyToken &&
            last->end < body->second && readsAsTokenTail(texts[i], last->end, body->second) &&
            nextRowsNameStart(texts[i], last->end, body->second, texts[*next]) < 0) {
            last->end = body->second;
            last->text = icu::UnicodeString(texts[i], last->start, last->end - last->start);
        }
        // A token read across a gap into the start of the next row's name ends before that gap.
        if (last != accepted[i].end() && last->category == SensitiveDataCategory::apiKeyToken &&
            last->end >= body->second)
            if (int32_t word = nextRowsNameStart(texts[i], last->start, body->second, texts[*next]);
                word > last->start) {
                while (word > last->start && u_isUWhiteSpace(texts[i].charAt(word - 1))) --word;
                last->end = word;
                last->text = icu::UnicodeString(texts[i], last->start, last->end - last->start);
                continue;
            }
        auto part = continuedValue(texts[*next]);
        if (!part && last != accepted[i].end() && last->end >= body->second)
            part = passwordHashFieldRest(texts[i], body->second, texts[*next]);
        if (!part) {
            // A row that starts with a name's rest, its sign and a quoted
            // value reads as an assignment of its own ("passwo" / "rd=\"…\";"):
            // its value is judged by the whole name.
            if (coverSecrets) {
                const auto after = glimra::privacy::wrappedContinuation(placed, *next);
                coverValueAfterCutName(texts[i], texts[*next], accepted[*next], after ? &texts[*after] : nullptr);
            }
            continue;
        }
        if (overlapsAny(accepted[*next], part->first, part->second)) continue;
        std::optional<SensitiveDataCategory> category;
        // A value that ends its row ends there when the next row opens on a space.
        if (last != accepted[i].end() && last->end >= body->second) {
            if (placed[*next].opensOnABlank) continue;
            category = last->category;
        } else if (const auto kind = glimra::privacy::secretNameEndingRow(texts[i], texts[*next]);
                   coverSecrets && kind &&
                   glimra::privacy::isSecretValue(*kind, texts[*next].tempSubStringBetween(part->first, part->second)))
            category = SensitiveDataCategory::secretAssignment;
        // The rest of a name before its value is none of it; the value is
        // judged by the whole name, not by its shape.
        if (!category)
            if (const auto named = valueAfterCutName(texts[i], texts[*next], part->first, part->second)) {
                const auto secret = glimra::privacy::secretPartOf(
                    glimra::privacy::nameKind(named->name),
                    texts[*next].tempSubStringBetween(named->valueStart, named->valueEnd));
                if (!coverSecrets || !secret) continue;
                category = SensitiveDataCategory::secretAssignment;
                part = {named->valueStart + secret->first, named->valueStart + secret->second};
            }
        // A token of a secret's shape carrying on a wrapped row is one,
        // whatever the row before read as ("…;A" / "ccountKey-M831Wk…"),
        // unless it carries on that row's last word into a file's path.
        if (!category && coverSecrets &&
            glimra::privacy::valueShape(texts[*next].tempSubStringBetween(part->first, part->second)) ==
                glimra::privacy::ValueShape::secret &&
            !carriesOnAPath(texts[i], texts[*next], part->first) &&
            !carriesOnAnOptionName(texts[i], texts[*next], part->first) &&
            !carriesOnAPublicKey(texts[i], texts[*next], part->first) && !endsOnAPublicBlock(texts[i]))
            category = SensitiveDataCategory::secretAssignment;
        if (!category) continue;
        accepted[*next].insert(accepted[*next].begin(),
                               Candidate{part->first, part->second, *category,
                                         texts[*next].tempSubStringBetween(part->first, part->second)});
    }

    std::vector<glimra::privacy::VerticalRoom> rooms = glimra::privacy::verticalRoom(placed);
    // Whole pixels: a cover edge inside a pixel row would blend into the
    // ink of a neighbour that touches it.
    if (imageSize.height() > 0)
        for (auto& room : rooms) {
            const double h = imageSize.height();
            room.top = std::round(room.top * h) / h;
            room.bottom = std::round(room.bottom * h) / h;
        }
    // A key block's rows all start at its left edge, where a row read short may not.
    std::vector<double> keyBlockLeft(count, 1.0);
    for (std::size_t i = 0; i < count;) {
        std::size_t end = i;
        double left = 1.0;
        for (; end < count && keyBody[end]; ++end)
            if (!texts[end].isEmpty()) left = std::min(left, keyMaterialLeft(texts[end], result.lines[end]));
        for (std::size_t k = i; k < end; ++k) keyBlockLeft[k] = left;
        i = std::max(end, i + 1);
    }
    std::vector<SensitiveFinding> findings;
    for (std::size_t i = 0; i < count; ++i) {
        if (accepted[i].empty()) continue;
        const icu::UnicodeString& text = texts[i];
        const double n = std::max<int32_t>(text.length(), 1);
        const QRectF& box = result.lines[i].boundingBox;
        const double x = clampUnit(box.left());
        const double y = clampUnit(1.0 - box.bottom());
        const double width = std::clamp(box.width(), kMinLineSide, 1.0);
        const double height = std::clamp(box.height(), kMinLineSide, 1.0);
        const Padding padding = paddingFor(height, imageSize);
        // On a grid the words' cells are the cover's: reaching sideways would take the next ones.
        const Padding onCells{grid ? 0.0 : padding.x, padding.y};
        const auto words = placeWords(text, result.lines[i].words);
        for (const auto& candidate : accepted[i]) {
            GlimraRect rect;
            const auto span = words ? wordSpan(text, *words, candidate.start, candidate.end, grid, imageSize,
                                               candidate.category == SensitiveDataCategory::email ||
                                                   candidate.category == SensitiveDataCategory::phoneNumber)
                                    : std::nullopt;
            if (span) {
                rect = paddedRect(span->left, std::min(span->top, y), span->right, std::max(span->bottom, y + height),
                                  onCells, rooms[i], span->leftLimit, span->rightLimit);
            } else {
                const double s = candidate.start / n;
                const double e = text.isEmpty() ? 1.0 : candidate.end / n;
                rect = paddedRect(x + s * width, y, x + e * width, y + height, padding, rooms[i]);
            }
            const double blockLeft = std::max(0.0, keyBlockLeft[i] - onCells.x);
            if (keyBody[i] && !text.isEmpty() && rect.minX() > blockLeft)
                rect = GlimraRect(blockLeft, rect.minY(), rect.maxX() - blockLeft, rect.maxY() - rect.minY());
            findings.push_back({QUuid::createUuid(), candidate.category, maskToken(utf8(candidate.text)), rect});
        }
    }
    return findings;
}

bool SmartPrivacyRedactor::passesLuhnCheck(std::string_view text) {
    const std::vector<int> digits = asciiDigits(text);
    const int count = static_cast<int>(digits.size());
    if (count < kMinCardDigits || count > kMaxCardDigits) return false;
    int sum = 0;
    bool doubled = false;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, doubled = !doubled) {
        int d = *it;
        if (doubled) {
            d *= 2;
            if (d > 9) d -= 9;
        }
        sum += d;
    }
    return sum % 10 == 0;
}

bool SmartPrivacyRedactor::isValidTurkishID(std::string_view text) {
    const std::vector<int> d = asciiDigits(text);
    if (static_cast<int>(d.size()) != kTurkishIDDigits || d[0] == 0) return false;
    const int odd = d[0] + d[2] + d[4] + d[6] + d[8];
    const int even = d[1] + d[3] + d[5] + d[7];
    const int tenth = ((7 * odd - even) % 10 + 10) % 10;
    if (d[9] != tenth) return false;
    int sum = 0;
    for (int i = 0; i < 10; ++i) sum += d[i];
    return d[10] == sum % 10;
}

std::string SmartPrivacyRedactor::maskToken(std::string_view text) {
    const std::string trimmed = platform::text::trimmed(text);
    const std::size_t count = platform::text::characterCount(trimmed);
    if (count < kMinMaskedCharacters) return std::string(kFullMask);
    std::size_t head = 1, tail = 1;
    if (count >= kLongMaskedCharacters)
        head = 3, tail = 2;
    else if (count >= kMediumMaskedCharacters)
        head = 2, tail = 1;
    return platform::text::prefix(trimmed, head) + std::string(kInnerMask) + platform::text::suffix(trimmed, tail);
}
