#include "GlimraCore/Privacy/SecretValueShape.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "GlimraCore/Privacy/BuiltInPattern.hpp"

namespace glimra::privacy {

namespace {

// What random text looks like, by how long it is: which of capitals, small
// letters and digits it mixes, how often it changes between them (runs per
// character), and how little of it lies in words ("Company", "services").
// Names, words and camel case change rarely and are mostly words. The
// shortest tier takes one unbroken run only: names joined by signs
// ("web-7d4b9c6f5-x2kqp", "vpc-0a1b2c3d4e5f6") name things.
struct RandomTier {
    int minCharacters;
    bool needsCapitals, needsSmalls;
    int minDigits;
    double minRunsPerCharacter, maxWordShare;
    bool unbroken = false;
    // Vowels among the letters: random letters hold about one in five,
    // words and names about two in five.
    double maxVowelShare = 1.0;
};
constexpr RandomTier kRandomTiers[] = {
    {16, true, true, 1, 0.3, 0.5},         // all three mixed
    {20, true, true, 0, 0.45, 0.3},        // both cases, no digits
    {24, false, false, 3, 0.2, 0.5},       // letters of one case and digits
    {20, false, false, 3, 0.3, 0.5},       // shorter, changing more often ("k3v9q2xw7m4tz8bn5c1d")
    {16, false, true, 3, 0.3, 0.55, true}, // shortest, small letters and digits ("844oa1wprnnxhz9sr9")
    {32, false, false, 4, 0.15, 0.4},      // long, with digit groups ("xoxp-1043…-2659…-BYw…")
    // long, one case and many digits: the letter runs of random small
    // letters and digits read as words one time in four
    {32, false, false, 6, 0.25, 0.75},
    // shorter ones whose letter runs read as words by their length but
    // not by their vowels ("zjrzddskjimab")
    {24, false, true, 3, 0.15, 1.0, true, 0.28},
};
constexpr int kMinEncodedCharacters = 16;
// Letters in a row, with at least one fewer small letters, that make a word.
constexpr int kMinWordLetters = 5;
// Recognition puts up to this many gaps in one token.
constexpr int kMaxTokenGaps = 2;
// Short words and plain values under a secret's name.
constexpr int kMaxShortWordCharacters = 12;
constexpr int kMaxSignsBetweenWords = 2;
constexpr int kMaxDigitsInsideWord = 2;
// Capitalised words in one part ("ChaCha20"): letters of each, and digits after them.
constexpr int kMinCapitalisedWordLetters = 3;
constexpr int kMaxNumberAfterWords = 4;
// Values without a shape, by length.
constexpr int kMinLongCharacters = 8;
constexpr int kMinShortCharacters = 4;
// Prose: at least this many words of at least this many letters.
constexpr int kMinProseWords = 2;
constexpr int kMinProseWordLetters = 2;
constexpr int kMinHexHashCharacters = 7;
constexpr int kMinMisreadHashCharacters = 32;
// A mask: this many of one sign ("***") or of one letter (a "*" misread as
// "K"), the value or a token's body after a prefix of at most this many
// characters, with a few other characters recognition misread in the run.
constexpr const char16_t* kMaskSigns = u"*#\u2022\u25CF\u2219\u00B7";
constexpr int kMinMaskSigns = 3;
constexpr int kMinMaskLetters = 8;
constexpr int kMaxMaskedTokenPrefix = 8;
// The most characters a placeholder keeps before its ellipsis ("sk-proj-...").
constexpr int kMaxElidedPrefix = 12;
constexpr int kMaxMaskMisreads = 2;
constexpr int kMaskCharactersPerMisread = 10;
// Or a run this long of one distinct character per this many.
constexpr int kMinMaskedGlyphRun = 16;
constexpr int kMaskCharactersPerGlyph = 6;
constexpr int kMaxMisreadHashCharacters = 2;
constexpr int kMaxMisreadLongHashCharacters = 4;
constexpr int kMaxMisreadShortHashCharacters = 1;
// A hex run this long, a digest a row's end cut short of its 32 characters,
// may hold kMaxMisreadHashCharacters: random text of its length holds
// many times as many characters past "f".
constexpr int kMinMisreadCutHashCharacters = 24;
// A long hash named by its algorithm may hold one misread character in this
// many ("s" for "5", "h" for "b", "o" for "c"): the name says what it is, and
// random text has several times as many letters past "f".
constexpr int kCharactersPerMisreadNamedHashCharacter = 8;
// A UUID's grouping (8-4-4-4-12 hex digits) says what it is, so more of its
// digits may be misread ("S68cf73f-béd2-43b5-a8fc-ebaSfecaf?f6"), and a
// group read a character long or short.
constexpr int kMaxMisreadUuidCharacters = 6;
constexpr int kMaxUuidGroupSlip = 1;
// A UUID cut by a row's end keeps this many of its groups or more; its
// inner groups are this long.
constexpr int kMinCutUuidGroups = 3;
constexpr int kMaxInnerUuidGroup = 4;
// What recognition reads for hex digits, lower-cased: "l", "i" for "1", "o"
// for "0", "s" for "5", "g" for "9", "z" for "2", "t" for "f", and any sign
// outside ASCII ("?" once lower-cased; "€" for "e").
constexpr const char* kHexMisreadings = "lioszgt?";
// A SHA algorithm's number: "1", "224", "256", "384", "512".
constexpr std::size_t kMaxShaNumberCharacters = 3;
// Names of capitals and numbers ("AES-256-GCM"): parts, characters of each
// and of the whole (a licence key's "ABCD-1234-EFGH-5678" is longer).
constexpr int kMaxCodeParts = 3;
constexpr int kMaxCodePartCharacters = 4;
constexpr int kMinCodeLetters = 2;
constexpr int kMaxCodeCharacters = 12;
// A link's port or short number as recognition reads it: up to this many
// characters, its "0" perhaps read as "O" and its "1" as "l" or "I" ("8O8O").
constexpr int kMaxMisreadNumberCharacters = 5;
constexpr int kMinCardDigits = 13;
constexpr int kMaxCardDigits = 19;
constexpr int kMinCardGroups = 3;
constexpr int kMaxCardGroups = 5;

bool isAsciiAlnum(UChar c) { return c < 0x80 && u_isalnum(c); }
bool isSmall(UChar c) { return c >= u'a' && c <= u'z'; }
bool isCapital(UChar c) { return c >= u'A' && c <= u'Z'; }
bool isDigit(UChar c) { return c >= u'0' && c <= u'9'; }
bool isSpace(UChar c) { return u_isUWhiteSpace(c); }
// A sign recognition reads for a thin glyph or a "_" inside a token.
bool isInsertedSign(UChar c) { return c == u'|'; }

// Letters and digits of a token and how they run.
struct TokenMeasure {
    int characters = 0, runs = 0, inWords = 0;
    int capitals = 0, smalls = 0, digits = 0;
    int notHex = 0; // characters other than digits and small hex letters
    int signs = 0;
    int vowels = 0;
};

TokenMeasure measure(const icu::UnicodeString& text) {
    TokenMeasure m;
    int previous = -1; // 0 capital, 1 small, 2 digit
    int32_t i = 0;
    while (i < text.length()) {
        const UChar c = text.charAt(i);
        // A sign between parts is no change of its own: words and numbers
        // joined by signs ("acme/ledger:sha-c7ceb75") change where their
        // kinds do, as a random run does inside its parts.
        if (!isAsciiAlnum(c)) {
            ++m.signs;
            ++i;
            continue;
        }
        // A word starts here: a capital or not, then small letters.
        const bool afterLetter = i > 0 && (isSmall(text.charAt(i - 1)) || isCapital(text.charAt(i - 1)));
        if (isCapital(c) || (isSmall(c) && !afterLetter)) {
            int32_t end = i + (isCapital(c) ? 1 : 0);
            while (end < text.length() && isSmall(text.charAt(end))) ++end;
            const int letters = end - i;
            if (letters >= kMinWordLetters && (end - i - (isCapital(c) ? 1 : 0)) >= kMinWordLetters - 1)
                m.inWords += letters;
        }
        const int kind = isCapital(c) ? 0 : isSmall(c) ? 1 : 2;
        if (kind != previous) ++m.runs;
        previous = kind;
        ++m.characters;
        m.capitals += kind == 0;
        m.smalls += kind == 1;
        m.digits += kind == 2;
        m.notHex += !(isDigit(c) || (c >= u'a' && c <= u'f'));
        m.vowels += u_strchr(u"aeiouAEIOU", c) != nullptr;
        ++i;
    }
    return m;
}

// A lower-case hex hash, a few of its characters misread ("l" for "1",
// "F" for "f"), is no random text.
bool readsHex(const TokenMeasure& m) {
    const int misread = m.characters >= kMinMisreadHashCharacters      ? kMaxMisreadLongHashCharacters
                        : m.characters >= kMinMisreadCutHashCharacters ? kMaxMisreadHashCharacters
                        : m.characters >= kMinHexHashCharacters        ? kMaxMisreadShortHashCharacters
                                                                       : 0;
    return m.notHex <= misread;
}

bool readsRandom(const TokenMeasure& m) {
    const bool letters = m.capitals > 0 || m.smalls > 0;
    if (!letters || m.characters == 0 || readsHex(m)) return false;
    const double runs = double(m.runs) / m.characters, words = double(m.inWords) / m.characters;
    const double vowels = double(m.vowels) / (m.capitals + m.smalls);
    return std::any_of(std::begin(kRandomTiers), std::end(kRandomTiers), [&](const RandomTier& tier) {
        return m.characters >= tier.minCharacters && (!tier.needsCapitals || m.capitals > 0) &&
               (!tier.needsSmalls || m.smalls > 0) && m.digits >= tier.minDigits && runs >= tier.minRunsPerCharacter &&
               words <= tier.maxWordShare && (!tier.unbroken || m.signs == 0) && vowels <= tier.maxVowelShare;
    });
}

// Whether a token or one of the parts a link or list splits it into reads random.
// Encoded data: base64 padded to whole groups of four with "=", both
// cases, kMinEncodedCharacters or more ("MDMwIDEyMjYgMDMyMA==", what
// `kubectl get secret -o yaml` shows of a short value).
bool isPaddedBase64(const icu::UnicodeString& token) {
    const int32_t n = token.length();
    if (n < kMinEncodedCharacters || n % 4 != 0 || token.charAt(n - 1) != u'=') return false;
    int32_t end = n;
    while (end > n - 2 && token.charAt(end - 1) == u'=') --end;
    bool capital = false, small = false;
    for (int32_t i = 0; i < end; ++i) {
        const UChar c = token.charAt(i);
        if (!(isAsciiAlnum(c) || c == u'+' || c == u'/')) return false;
        capital = capital || isCapital(c);
        small = small || isSmall(c);
    }
    return capital && small;
}

// A list of fields ("tcp:db,1433;Database=app;User") is read by its parts
// only: the signs between its words would read as random changes.
bool holdsRandom(const icu::UnicodeString& token) {
    if (isPaddedBase64(token)) return true;
    int32_t end = token.length();
    while (end > 0 && token.charAt(end - 1) == u'=') --end;
    const bool list = token.tempSubStringBetween(0, end).indexOf(u';') >= 0 ||
                      token.tempSubStringBetween(0, end).indexOf(u'&') >= 0 ||
                      token.tempSubStringBetween(0, end).indexOf(u'=') >= 0;
    if (!list && readsRandom(measure(token))) return true;
    int32_t start = 0;
    for (int32_t i = 0; i <= token.length(); ++i) {
        if (i < token.length() && !u_strchr(u"/:@?&#;,=.", token.charAt(i))) continue;
        if (i - start > 0 && readsRandom(measure(token.tempSubStringBetween(start, i)))) return true;
        start = i + 1;
    }
    return false;
}

bool isNumber(const std::string& t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const std::size_t digitsFrom = i;
    while (i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '.' || t[i] == ',')) ++i;
    if (i == digitsFrom || !std::isdigit(static_cast<unsigned char>(t[digitsFrom]))) return false;
    // A unit: "30s", "25mb", "80%".
    const std::size_t unit = t.size() - i;
    if (unit > 3) return false;
    for (; i < t.size(); ++i)
        if (!std::isalpha(static_cast<unsigned char>(t[i])) && t[i] != '%') return false;
    return true;
}

// Digits and the signs of dates, times and versions ("2026-12-18",
// "2026-12-18t10:30:00z", "12:30", "v1.4.2", "1.4.2-rc1", "1.4.2+build.7"),
// lower-cased.
bool isDateOrVersion(const std::string& t) {
    std::size_t i = t.size() > 1 && t[0] == 'v' ? 1 : 0;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
        return i > from;
    };
    if (!digits()) return false;
    int groups = 0;
    while (i < t.size() && std::strchr(".-/:", t[i]) && i + 1 < t.size() &&
           std::isdigit(static_cast<unsigned char>(t[i + 1]))) {
        ++i;
        digits();
        ++groups;
    }
    // A time after a date.
    if (i < t.size() && t[i] == 't' && i + 1 < t.size() && std::isdigit(static_cast<unsigned char>(t[i + 1]))) {
        ++i;
        while (i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == ':' || t[i] == '.')) ++i;
        if (i < t.size() && t[i] == 'z') ++i;
    }
    if (groups == 0) return false;
    // A pre-release or build tag.
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        ++i;
        while (i < t.size() && (std::isalnum(static_cast<unsigned char>(t[i])) || std::strchr(".-+", t[i]))) ++i;
    }
    return i == t.size();
}

// Lower-cased. Recognition may misread a few of its hex digits as any
// letter or sign ("?" for one outside ASCII, "@" for "0", "%" for "9"), and
// read a group a character long or short ("5s66cf73f-b8d2-43b5-amfc-ema3fecaf?f6",
// "4%a6a855-d6b2-…-b33b-@1553fa1abc9"); the five groups apart by "-" still
// say what it is. Random letters in the grouping are no UUID.
bool isUUID(const std::string& t) {
    static constexpr std::array<int, 5> groups{8, 4, 4, 4, 12};
    std::size_t i = 0;
    int misread = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::size_t start = i;
        for (; i < t.size() && t[i] != '-'; ++i) {
            if (std::isxdigit(static_cast<unsigned char>(t[i]))) continue;
            if (!(std::isalpha(static_cast<unsigned char>(t[i])) || std::ispunct(static_cast<unsigned char>(t[i]))) ||
                ++misread > kMaxMisreadUuidCharacters)
                return false;
        }
        if (std::abs(static_cast<int>(i - start) - groups[g]) > kMaxUuidGroupSlip) return false;
        if (g + 1 < groups.size() && (i >= t.size() || t[i++] != '-')) return false;
    }
    return i == t.size();
}

// Lower-cased. A UUID a row's end or a pane's edge cut: three or more of
// its groups in order, hex digits only, the first shorter where the cut
// took its start and the last where it took its end, and one of the two
// long end groups (the first's 8, the last's 12) in it long enough that
// no other group could be it ("5a-3f46-4a53-a296-18663df85e6c" of a wrapped
// value's second row). Runs of four-character groups stay random.
bool isCutUUID(const std::string& t) {
    static constexpr std::array<int, 5> groups{8, 4, 4, 4, 12};
    std::vector<int> lengths{0};
    for (const char c : t) {
        if (c == '-') {
            lengths.push_back(0);
        } else if (std::isxdigit(static_cast<unsigned char>(c))) {
            ++lengths.back();
        } else {
            return false;
        }
    }
    const int k = static_cast<int>(lengths.size());
    if (k < kMinCutUuidGroups || k > static_cast<int>(groups.size())) return false;
    for (int from = 0; from + k <= static_cast<int>(groups.size()); ++from) {
        bool fits = lengths.front() >= 1 && lengths.front() <= groups[static_cast<std::size_t>(from)] &&
                    lengths.back() >= 1 && lengths.back() <= groups[static_cast<std::size_t>(from + k - 1)];
        for (int g = 1; g + 1 < k && fits; ++g)
            fits = lengths[static_cast<std::size_t>(g)] == groups[static_cast<std::size_t>(from + g)];
        const bool longStart = from == 0 && lengths.front() > kMaxInnerUuidGroup;
        const bool longEnd = from + k == static_cast<int>(groups.size()) && lengths.back() > kMaxInnerUuidGroup;
        if (fits && (longStart || longEnd)) return true;
    }
    return false;
}

bool isBoolean(const std::string& t) {
    return t == "true" || t == "false" || t == "yes" || t == "no" || t == "on" || t == "off";
}

// Whether every run of three or more letters holds a vowel, as words do
// ("argon" of "argon2id"; not "zwvrtpl").
bool lettersSpeakable(const icu::UnicodeString& part) {
    int run = 0;
    bool vowel = false;
    for (int32_t i = 0; i <= part.length(); ++i) {
        const UChar c = i < part.length() ? static_cast<UChar>(u_tolower(part.charAt(i))) : u'0';
        if (c >= u'a' && c <= u'z') {
            ++run;
            vowel = vowel || u_strchr(u"aeiouy", c) != nullptr;
            continue;
        }
        if (run >= 3 && !vowel) return false;
        run = 0;
        vowel = false;
    }
    return true;
}

// Words that each start with a capital and go on in small letters, then a
// number, as algorithms and products are named ("ChaCha20", "Poly1305",
// "GitHub"); every run of letters speakable.
bool isCapitalisedWords(const icu::UnicodeString& part) {
    int32_t i = 0;
    const int32_t n = part.length();
    while (i < n && isCapital(part.charAt(i))) {
        int32_t end = i + 1;
        while (end < n && isSmall(part.charAt(end))) ++end;
        if (end - i < kMinCapitalisedWordLetters) return false;
        i = end;
    }
    if (i == 0) return false;
    const int32_t letters = i;
    while (i < n && isDigit(part.charAt(i))) ++i;
    return i == n && i - letters <= kMaxNumberAfterWords && lettersSpeakable(part);
}

// Small words joined by "-", "_", ".", "/" or ":", each a word or a word
// and a number ("bert-base-uncased", "eu-west-1", "oauth2", "ed25519").
bool isPlainWords(const icu::UnicodeString& value) {
    int32_t i = 0;
    const int32_t n = value.length();
    // A path or a name may start with signs ("/connect/token", "__host-sid"),
    // and a "=" may be read twice.
    while (i < n && u_strchr(u"/._-~=", value.charAt(i))) ++i;
    if (i == n) return false;
    while (i < n) {
        const int32_t start = i;
        while (i < n && isAsciiAlnum(value.charAt(i))) ++i;
        const icu::UnicodeString part = value.tempSubStringBetween(start, i);
        if (part.isEmpty()) return false;
        const TokenMeasure m = measure(part);
        const bool firstCapital = isCapital(part.charAt(0));
        if (!isCapitalisedWords(part)) {
            if (m.capitals > (firstCapital ? 1 : 0)) return false;
            // A word may carry a variant's number inside it ("argon2id").
            const bool numbered = m.runs == (firstCapital ? 4 : 3) && m.digits <= kMaxDigitsInsideWord &&
                                  m.characters <= kMaxShortWordCharacters && !isDigit(part.charAt(0)) &&
                                  lettersSpeakable(part);
            if (m.runs > (firstCapital ? 3 : 2) && !numbered) return false;
        }
        if (m.characters > kMaxShortWordCharacters && m.digits > 0 && m.smalls > 0) return false;
        if (i == n) break;
        // One sign between words, or two where recognition read a gap as "_" ("cache:_v2").
        for (int signs = 0; i < n && !isAsciiAlnum(value.charAt(i)); ++signs, ++i)
            if (signs == kMaxSignsBetweenWords || !u_strchr(u"-_./:,", value.charAt(i))) return false;
    }
    return true;
}

// Capitals and numbers in short parts, as algorithms, modes and tickets are
// named ("AES-256-GCM", "RSA-OAEP-256", "SHA-512", "PROJ-1234"): a few parts
// joined by one sign each, every part a few capitals or a few digits, both
// kinds among them.
bool isCapitalsAndNumbers(const icu::UnicodeString& value) {
    if (value.length() > kMaxCodeCharacters) return false;
    int parts = 0, letterParts = 0, numberParts = 0;
    for (int32_t i = 0; i <= value.length(); ++i) {
        int32_t end = i;
        while (end < value.length() && isCapital(value.charAt(end))) ++end;
        const bool letters = end > i;
        if (!letters)
            while (end < value.length() && isDigit(value.charAt(end))) ++end;
        const int32_t length = end - i;
        if (length > kMaxCodePartCharacters || (letters && length < kMinCodeLetters) || length == 0) return false;
        ++parts;
        letterParts += letters;
        numberParts += !letters;
        if (end == value.length()) break;
        if (!u_strchr(u"-_/.", value.charAt(end))) return false;
        i = end;
    }
    return parts <= kMaxCodeParts && letterParts > 0 && numberParts > 0;
}

// Lower-cased; a long hash may hold a few letters recognition reads for a
// digit or a small letter ("l" for "1", "o" for "0", "t" for "f").
bool isHexHash(const std::string& t, int misreadAllowed) {
    if (static_cast<int>(t.size()) < kMinHexHashCharacters) return false;
    int misread = 0;
    for (const char c : t) {
        if (std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f')) continue;
        if (!std::strchr(kHexMisreadings, c)) return false;
        ++misread;
    }
    return misread == 0 || (static_cast<int>(t.size()) >= kMinMisreadHashCharacters && misread <= misreadAllowed);
}

// Whether `t` is a long hash named by a SHA algorithm, however recognition
// read its number and hex in a tiny font ("shazs?:9fic3eoa8b7d…" for
// "sha256:9f1c3e0a8b7d…"): "sha", up to three digits or their look-alikes, ":",
// then one run of letters and digits whose characters are hex digits or
// read for them but for one in kCharactersPerMisreadNamedHashCharacter;
// random text holds several times as many others.
bool isMisreadShaDigest(const std::string& t) {
    if (t.compare(0, 3, "sha") != 0) return false;
    auto readsAsHex = [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f') || std::strchr(kHexMisreadings, c);
    };
    std::size_t i = 3;
    while (i < t.size() && i - 3 < kMaxShaNumberCharacters && readsAsHex(t[i])) ++i;
    if (i == 3 || i >= t.size() || t[i] != ':') return false;
    int characters = 0, others = 0;
    for (++i; i < t.size(); ++i, ++characters) {
        if (!std::isalnum(static_cast<unsigned char>(t[i])) && t[i] != '?') return false;
        others += !readsAsHex(t[i]);
    }
    return characters >= kMinMisreadHashCharacters && others <= characters / kCharactersPerMisreadNamedHashCharacter;
}

// A digest named by its algorithm ("sha256:43db0ab8588f"), lower-cased; its
// hex may hold as many misread characters as `readsHex` allows, a long one
// more.
bool isDigest(const std::string& t) {
    static constexpr std::array<std::string_view, 8> algorithms{"md5",    "sha1",   "sha224",  "sha256",
                                                                "sha384", "sha512", "blake2b", "blake3"};
    if (isMisreadShaDigest(t)) return true;
    for (const std::string_view algorithm : algorithms) {
        if (t.size() <= algorithm.size() || t.compare(0, algorithm.size(), algorithm) != 0) continue;
        std::size_t i = algorithm.size();
        if (!std::strchr(":=-", t[i])) continue;
        while (i < t.size() && std::strchr(":=-_", t[i])) ++i;
        const TokenMeasure hex = measure(icu::UnicodeString::fromUTF8(t.substr(i)));
        const bool longHash = hex.characters >= kMinMisreadHashCharacters &&
                              hex.notHex <= hex.characters / kCharactersPerMisreadNamedHashCharacter;
        return hex.characters >= kMinHexHashCharacters && (readsHex(hex) || longHash);
    }
    return false;
}

// A hex hash in small letters; a few of its letters may read as capitals.
bool isLowerHexHash(const icu::UnicodeString& compact, const std::string& lower) {
    const int misreadAllowed = static_cast<int>(lower.size()) >= kMinMisreadHashCharacters
                                   ? kMaxMisreadLongHashCharacters
                                   : kMaxMisreadHashCharacters;
    int capitals = 0;
    for (int32_t i = 0; i < compact.length(); ++i) capitals += isCapital(compact.charAt(i));
    return capitals <= misreadAllowed && isHexHash(lower, misreadAllowed);
}

// A UUID or hash of small hex letters and digits only, with the signs
// recognition put in it ("a2fc3a72-e3f0-47/85-a32f-/7/a862deffc06").
bool isSplitHash(const icu::UnicodeString& compact) {
    for (int32_t i = 0; i < compact.length(); ++i)
        if (!isAsciiAlnum(compact.charAt(i)) && !u_strchr(u"-/.:", compact.charAt(i))) return false;
    const TokenMeasure m = measure(compact);
    return m.characters >= kMinMisreadHashCharacters && m.notHex == 0;
}

// Digits in groups, as a card number is written ("5117 0444 3155 5801",
// "3782 822463 10005"), whatever its check digit reads.
bool isCardShaped(const icu::UnicodeString& value) {
    int digits = 0, groups = 0;
    bool inGroup = false;
    for (int32_t i = 0; i < value.length(); ++i) {
        const UChar c = value.charAt(i);
        if (isDigit(c)) {
            digits += 1;
            groups += inGroup ? 0 : 1;
            inGroup = true;
        } else if (isSpace(c) || c == u'-' || c == u'_') {
            inGroup = false;
        } else {
            return false;
        }
    }
    return digits >= kMinCardDigits && digits <= kMaxCardDigits && groups >= kMinCardGroups && groups <= kMaxCardGroups;
}

// A password hash in crypt's or LDAP's notation: the scheme's mark ("$6$",
// "$apr1$", "$2y$", "$argon2id$", "{SSHA}") and the salt and hash after it,
// as an /etc/shadow row, an htpasswd file or a database column holds it. The
// user before it (and a shadow row's fields after it) are not part of it.
constexpr const char* kPasswordHashExpression =
    R"((?:^|(?<=[\s:=,;'"(\[]))(?:\$(?:1|5|6|7|y|gy|apr1|md5|sha1|2[abxy]|argon2(?:id|i|d)|scrypt|pbkdf2(?:-sha\d+)?)\$)"
    R"(|\{(?:S?SHA(?:256|384|512)?|S?MD5|CRYPT|PBKDF2(?:-SHA\d+)?|ARGON2)\})[A-Za-z0-9./+=$,-]{16,})";

// A row of an htpasswd or shadow file: the user, its ":", then the hash's
// mark and its field up to the next ":" (group 1), a line number perhaps
// before the row. A mark's "1" may read as a letter or a sign like it, or
// as a character recognition could not name.
constexpr const char* kPasswordHashRowExpression =
    R"(^\s*(?:\d+\s+)?[A-Za-z0-9_.@-]+:((?:\$(?:[1lIi|\]\x{FFFD}]|5|6|7|y|gy|apr[1lIi|\]\x{FFFD}]|md5)"
    R"(|sha[1lIi|\]\x{FFFD}]|2[abxy]|argon2(?:id|i|d)|scrypt)"
    R"(|pbkdf2(?:-sha\d+)?)\$|\{(?:S?SHA(?:256|384|512)?|S?MD5|CRYPT|PBKDF2(?:-SHA\d+)?|ARGON2)\})[^:]*))";
// A row of an htdigest file: the user, the realm (words, no path), then
// the MD5 of the user, realm and password as 32 hex digits (group 1). A
// first field that names a digest's algorithm makes a checksum's row.
constexpr const char* kDigestRowExpression =
    R"(^\s*(?!(?i:md5|sha\d*|crc\d*|blake\w*|xxh\w*):)[A-Za-z][A-Za-z0-9_.@-]*:[^:/\\]{1,64}:([0-9a-fA-F]{32})\s*$)";
// What such a field holds at least after its mark, and the most gaps
// recognition may put in it.
constexpr int kMinHashFieldAlnum = 16;
constexpr int kMaxHashFieldGaps = 3;

// Straight quotes, and the curly ones recognition reads for them.
bool isQuote(UChar c) { return u_strchr(u"\"'\u2018\u2019\u201c\u201d\u201e", c) != nullptr; }

// The value without the white space and quotes around it.
icu::UnicodeString withoutQuotes(const icu::UnicodeString& value) {
    int32_t start = 0, end = value.length();
    while (start < end && (isQuote(value.charAt(start)) || isSpace(value.charAt(start)))) ++start;
    while (end > start && (isQuote(value.charAt(end - 1)) || isSpace(value.charAt(end - 1)))) --end;
    return value.tempSubStringBetween(start, end);
}

// The value with the gaps and signs recognition puts in a token taken out.
icu::UnicodeString compacted(const icu::UnicodeString& value) {
    icu::UnicodeString out;
    for (int32_t i = 0; i < value.length(); ++i) {
        const UChar c = value.charAt(i);
        if (!isSpace(c) && !isInsertedSign(c)) out.append(c);
    }
    return out;
}

struct Word {
    int32_t start, end;
};

std::vector<Word> wordsOf(const icu::UnicodeString& text) {
    std::vector<Word> words;
    for (int32_t i = 0; i < text.length();) {
        if (isSpace(text.charAt(i)) || isInsertedSign(text.charAt(i))) {
            ++i;
            continue;
        }
        const int32_t start = i;
        while (i < text.length() && !isSpace(text.charAt(i)) && !isInsertedSign(text.charAt(i))) ++i;
        words.push_back({start, i});
    }
    return words;
}

// Hex digits only, no sign between them; a character outside ASCII is one
// recognition read for a digit ("€" for "e", "®" for "0"), not a sign.
bool isHexRun(const icu::UnicodeString& compact) {
    for (int32_t i = 0; i < compact.length(); ++i)
        if (!isAsciiAlnum(compact.charAt(i)) && compact.charAt(i) < 0x80) return false;
    return true;
}

// "scheme://" at the start of a word ("https://", "postgres://").
bool startsLink(const icu::UnicodeString& word) {
    const int32_t at = word.indexOf(icu::UnicodeString(u"://"));
    if (at < 2) return false;
    for (int32_t i = 0; i < at; ++i) {
        const UChar c = word.charAt(i);
        if (!(isSmall(c) || isCapital(c) || (i > 0 && (isDigit(c) || c == u'+' || c == u'.' || c == u'-'))))
            return false;
    }
    return true;
}

// Whether a short part of a link is a number read with look-alike letters:
// digits, at least one, and letters recognition reads for "0" and "1".
bool isMisreadNumber(const icu::UnicodeString& part) {
    if (part.length() > kMaxMisreadNumberCharacters) return false;
    bool digit = false;
    for (int32_t i = 0; i < part.length(); ++i) {
        const UChar c = part.charAt(i);
        digit = digit || isDigit(c);
        if (!isDigit(c) && !u_strchr(u"OolI", c)) return false;
    }
    return digit;
}

// A URL or a path ("https://sso.example/oauth2/token", "/connect/token",
// "~/.ssh/id_ed25519") whose every part is a word, a number, a version or a
// hash, and which holds no "user:password@".
bool isPlainLink(const icu::UnicodeString& value) {
    const bool path = value.startsWith(icu::UnicodeString(u"/")) || value.startsWith(icu::UnicodeString(u"~/")) ||
                      value.startsWith(icu::UnicodeString(u"./")) || value.startsWith(icu::UnicodeString(u"../"));
    if (!path && !startsLink(value)) return false;
    if (const int32_t at = value.indexOf(u'@'); at >= 0) {
        const int32_t colon = value.indexOf(u':', std::max<int32_t>(value.indexOf(icu::UnicodeString(u"://")) + 3, 0));
        if (colon >= 0 && colon < at) return false;
    }
    int32_t start = 0;
    for (int32_t i = 0; i <= value.length(); ++i) {
        if (i < value.length()) {
            const UChar c = value.charAt(i);
            if (isSpace(c)) return false;
            if (!u_strchr(u"/?&=#:@,;", c)) continue;
        }
        // A character recognition could not name stands for a letter of a word ("auth.nam\uFFFDle.org").
        icu::UnicodeString part = value.tempSubStringBetween(start, i);
        part.findAndReplace(icu::UnicodeString(u'\uFFFD'), icu::UnicodeString(u'e'));
        start = i + 1;
        if (part.isEmpty() || part == icu::UnicodeString(u"~") || part == icu::UnicodeString(u".") ||
            part == icu::UnicodeString(u".."))
            continue;
        const std::string lower = lowerAscii(part);
        if (!(isPlainWords(part) || isNumber(lower) || isMisreadNumber(part) || isDateOrVersion(lower) ||
              isUUID(lower) || isLowerHexHash(part, lower)))
            return false;
    }
    return true;
}

// Words apart by spaces, each letters only (a capital first, a sign after)
// or a number ("Deploy the New Version 2 Today").
bool isProse(const icu::UnicodeString& value) {
    int words = 0;
    int32_t i = 0;
    const int32_t n = value.length();
    while (i < n) {
        while (i < n && isSpace(value.charAt(i))) ++i;
        if (i == n) break;
        const int32_t start = i;
        while (i < n && !isSpace(value.charAt(i))) ++i;
        int32_t end = i;
        while (end > start && u_strchr(u".,;:!?)", value.charAt(end - 1))) --end;
        const icu::UnicodeString word = value.tempSubStringBetween(start, end);
        const TokenMeasure m = measure(word);
        if (m.characters != word.length() || m.characters == 0) return false;
        const bool number = m.digits == m.characters;
        const bool letters = m.digits == 0 && m.capitals <= 1 && (m.capitals == 0 || isCapital(word.charAt(0)));
        if (!number && !letters) return false;
        words += letters && m.characters >= kMinProseWordLetters;
    }
    return words >= kMinProseWords;
}

// A reference to a value kept elsewhere: one that opens a substitution or
// template ("$(cat …", "${…", "{{ …", read up to white space), or, whole, a variable ("$DB_PASSWORD",
// "$env:API_KEY", "%API_KEY%", its braces perhaps misread: "$£DB_PASS?"), a source's name ("env:MONGO_PASSWORD",
// "file:/run/secrets/db"), a placeholder ("<your-api-key>"), a
// setting or environment lookup ("process.env.API_KEY",
// "os.environ[\"API_KEY\"]"), or a call whose arguments are such names
// ("os.getenv(\"API_KEY\")", "decrypt(blob)").
constexpr const char* kWholeReferenceExpression =
    // A template's tag that reads a value ("<%= ENV['SECRET_KEY_BASE'] %>"), not one that writes a string.
    R"(^(?:\$\{[#!]?[A-Za-z_{]|\$\([\sA-Za-z_]|\{\{|<%[=\-]?\s*[A-Za-z_@$]).*|^(?:\$(?:env:)?[A-Za-z_][A-Za-z0-9_]*|%[A-Za-z_][A-Za-z0-9_]*%|<[A-Za-z][A-Za-z0-9 _\-]*>)"
    R"(|env:[A-Za-z_][A-Za-z0-9_]*|file:(?:/|~/|\./)\S*)"
    // An environment variable's name in braces, whatever its braces read as
    // ("$£DB_PASS?", "$ZAMQP_PASSWORD}", "$2API_KEY3").
    R"(|\$\S?[A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+\S?)"
    // A tool's note in angle brackets that says where the value is kept,
    // perhaps cut after its first word ("<set to the key 'api-key' in
    // secret 'web-secrets'>", "<set").
    R"(|<[a-z]{2,}(?:\s+[^<>\s]+)*>?)"
    // An object as an interpreter prints it, its memory address last
    // ("<app.client.Client object at 0x7fe9…>", "#<User:0x000055d4…>").
    R"(|<[A-Za-z_][A-Za-z0-9_.\-]*(?:\s+[A-Za-z_][A-Za-z0-9_.\-]*){0,3}\s+at\s+0x[0-9A-Fa-f]{4,16}>)"
    R"(|#<[A-Z][A-Za-z0-9_:]*:0x[0-9A-Fa-f]{4,16}(?:\s[^>]*)?>)"
    R"(|[a-z_][a-z0-9_]*(?:\.[A-Za-z_][A-Za-z0-9_]*)*\.[A-Z][A-Z0-9_]*)"
    // The names in quotes of any kind, their "_" perhaps read as spaces
    // ("os.environ['DJANGO SECRET KEY']"); a keyword's default that is no
    // literal ("default=None") reads nothing either.
    R"(|[A-Za-z_][A-Za-z0-9_]*(?:\.[A-Za-z_][A-Za-z0-9_]*)*\[[\x{22}'\x{2018}\x{2019}\x{201C}\x{201D}])"
    R"([A-Za-z_][A-Za-z0-9_]*(?: [A-Z][A-Z0-9_]*)*[\x{22}'\x{2018}\x{2019}\x{201C}\x{201D}]\])"
    R"(|[A-Za-z_][A-Za-z0-9_.]*\((?:\s*(?:[\x{22}'\x{2018}\x{2019}\x{201C}\x{201D}][A-Z][A-Z0-9_]*(?: [A-Z][A-Z0-9_]*)*)"
    R"([\x{22}'\x{2018}\x{2019}\x{201C}\x{201D}]|[A-Za-z_][A-Za-z0-9_.]*)\s*)"
    R"((?:,\s*(?:[\x{22}'\x{2018}\x{2019}\x{201C}\x{201D}][A-Z][A-Z0-9_]*(?: [A-Z][A-Z0-9_]*)*)"
    R"([\x{22}'\x{2018}\x{2019}\x{201C}\x{201D}]|[A-Za-z_][A-Za-z0-9_]*\s*=\s*[A-Za-z_][A-Za-z0-9_.]*)"
    R"(|[A-Za-z_][A-Za-z0-9_.]*)\s*)*)?\))[;,]?$)";
// Placeholders inside a value: "${NAME}" (perhaps with an expansion's
// operator: "${NAME:-x}", "${#NAME}"), "{{ … }}", "$(…)", "%(name)s" and an
// f-string's "{name}".
constexpr const char* kPlaceholderExpression =
    R"(\$\{[#!]?[A-Za-z_{][A-Za-z0-9_.\s]*(?:[:/%#^,@\[\-+=?][^}]*)?\}|\{\{[^}]*\}\}|\$\([\sA-Za-z_][^)]*\)|%\([A-Za-z_][A-Za-z0-9_]*\)[sd]|\{[A-Za-z_][A-Za-z0-9_.]*\})";

constexpr auto* compile = &glimra::privacy::compileBuiltInPattern;

// What a generated key or salt holds at least of different signs.
constexpr int kMinSignsOfSalt = 8;

// Whether the value is a reference, or holds placeholders and, without
// them, nothing of a secret's shape ("Bearer {token}",
// "postgres://app:${DB_PASSWORD}@db/app").
bool isReference(const icu::UnicodeString& value) {
    static const auto whole = compile(kWholeReferenceExpression);
    static const auto placeholder = compile(kPlaceholderExpression);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(whole->matcher(value, status));
    if (U_SUCCESS(status) && matcher && matcher->matches(status) && U_SUCCESS(status)) return true;
    status = U_ZERO_ERROR;
    matcher.reset(placeholder->matcher(value, status));
    if (U_FAILURE(status) || !matcher) return false;
    const icu::UnicodeString rest = matcher->replaceAll(icu::UnicodeString(), status);
    return U_SUCCESS(status) && rest != value && !secretWithin(rest) && !isFullOfSigns(rest);
}

// An SSH public key as `authorized_keys` and "*.pub" files hold it: the
// key's type ("ssh-ed25519", "ssh-rsa", "ecdsa-sha2-nistp256",
// "sk-ssh-ed25519@openssh.com"), then its blob, which starts with the length
// of that type's name ("AAAA"), then perhaps a comment. The blob may read
// with misread characters; the type and the length say what it is. Or an
// age recipient: "age1" and 58 small letters and digits (its secret key is
// "AGE-SECRET-KEY-1…" in capitals).
constexpr const char* kPublicKeyExpression =
    R"(^(?:(?:sk-)?(?:ssh|ecdsa)-[a-z0-9][A-Za-z0-9.\-]*(?:@openssh\.com)?[\s_]+AAAA\S*(?:\s.*)?|age1[0-9a-z]{58})$)";

bool isPublicKey(const icu::UnicodeString& value) {
    static const auto pattern = compileBuiltInPattern(kPublicKeyExpression);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(value, status));
    return U_SUCCESS(status) && matcher && matcher->matches(status) && U_SUCCESS(status);
}

// A character recognition could not name between two small letters taken
// for a small letter ("osx\uFFFDeychain"), as a word's is.
icu::UnicodeString withUnnamedLettersGuessed(const icu::UnicodeString& compact) {
    icu::UnicodeString out(compact);
    for (int32_t i = 1; i + 1 < out.length(); ++i)
        if (out.charAt(i) == u'\uFFFD' && isSmall(out.charAt(i - 1)) && isSmall(out.charAt(i + 1)))
            out.setCharAt(i, u'e');
    return out;
}

// Whether a word after a token reads as a piece of it that recognition
// split off ("ipdhVFQ7Ay", "FFT"): token characters, and no option, comment,
// number or plain word ("psql", "registry.example.com", "--region").
bool readsAsTokenPiece(const icu::UnicodeString& word) {
    if (word.isEmpty() || word.charAt(0) == u'-') return false;
    for (int32_t i = 0; i < word.length(); ++i)
        if (!isAsciiAlnum(word.charAt(i)) && !u_strchr(u"_-+/=.", word.charAt(i))) return false;
    return !isPlainWords(word);
}

} // namespace

// A cloud resource's id that names its kind and realm before the unique
// part, and so is no secret: Oracle's OCID ("ocid1.user.oc1..aaaa…",
// "ocid1.instance.oc1.eu-frankfurt-1.an2g…"), an AWS ARN
// ("arn:aws:secretsmanager:eu-west-1:123456789012:secret:prod-db-AbCdEf").
bool isCloudResourceId(const std::string& lower) {
    static const auto ocid = compileBuiltInPattern(R"(^ocid1\.[a-z0-9_]+\.oc[0-9]+\.[a-z0-9-]*\.[a-z0-9]{20,}$)"
                                                   R"(|^arn:aws[a-z\-]*:[a-z0-9\-]+:[a-z0-9\-]*:[0-9]{0,12}:\S+$)");
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(lower);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(ocid->matcher(text, status));
    return U_SUCCESS(status) && matcher && matcher->matches(status) && U_SUCCESS(status);
}

bool isMaskedValue(const icu::UnicodeString& rawValue) {
    const icu::UnicodeString value = withoutQuotes(rawValue);
    int32_t start = 0;
    int32_t end = value.length();
    while (start < end && u_isUWhiteSpace(value.charAt(start))) ++start;
    while (end > start && u_isUWhiteSpace(value.charAt(end - 1))) --end;
    // A token's prefix and an ellipsis: a placeholder in docs or a comment ("sk-...", "ghp_…").
    // Its string's quotes and the call's brackets after it are none of it ("'sk-...')").
    int32_t elidedStart = start, elidedEnd = end;
    while (elidedStart < elidedEnd && u_strchr(u"\"'", value.charAt(elidedStart))) ++elidedStart;
    while (elidedEnd > elidedStart && u_strchr(u"\"')]},;", value.charAt(elidedEnd - 1))) --elidedEnd;
    for (const char16_t* ellipsis : {u"...", u"\u2026"}) {
        const icu::UnicodeString dots(ellipsis);
        if (elidedEnd - elidedStart <= dots.length() ||
            value.compare(elidedEnd - dots.length(), dots.length(), dots) != 0)
            continue;
        const int32_t prefixEnd = elidedEnd - dots.length();
        if (prefixEnd - elidedStart > kMaxElidedPrefix) continue;
        bool plain = true;
        for (int32_t i = elidedStart; i < prefixEnd && plain; ++i) {
            const UChar c = value.charAt(i);
            plain = isAsciiAlnum(c) || c == u'_' || c == u'-';
        }
        if (plain) return true;
    }
    // A token's prefix names its issuer ("gho_", "sk-proj-"): the mask is what follows.
    for (int32_t i = start, part = start; i < end && i - part <= kMaxMaskedTokenPrefix; ++i) {
        const UChar c = value.charAt(i);
        if ((c == u'_' || c == u'-') && i > part) {
            if (end - i - 1 < kMinMaskLetters) break;
            start = part = i + 1;
        } else if (!isAsciiAlnum(c)) {
            break;
        }
    }
    // The body's characters but the joiners recognition may put in a run.
    std::map<UChar, int32_t> counts;
    int32_t length = 0;
    int32_t digits = 0;
    for (int32_t i = start; i < end; ++i) {
        const UChar c = value.charAt(i);
        if (u_isUWhiteSpace(c)) return false;
        if (c == u'_' || c == u'-') continue;
        ++counts[c];
        ++length;
        digits += c >= u'0' && c <= u'9';
    }
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    if (most == counts.end()) return false;
    // A mask's own signs say so in a few.
    const bool signs = std::all_of(counts.begin(), counts.end(),
                                   [](const auto& c) { return u_strchr(kMaskSigns, c.first) != nullptr; });
    if (signs) return length >= kMinMaskSigns;
    // Else a long run of one letter or sign, a few others misread in it, or
    // a longer one of a handful of characters: the glyphs a mask's signs
    // read as. No secret has so few; a number is judged as one.
    const bool letterOrSign = (most->first < 0x80 && u_isalpha(most->first)) ||
                              u_strchr(kMaskSigns, most->first) != nullptr || most->first == u'\uFFFD';
    if (!letterOrSign || most->second < kMinMaskLetters || digits * kMaskCharactersPerMisread > length) return false;
    const int32_t others = length - most->second;
    const auto distinct = static_cast<int32_t>(counts.size());
    return others <= std::max(kMaxMaskMisreads, length / kMaskCharactersPerMisread) ||
           (length >= kMinMaskedGlyphRun && distinct * kMaskCharactersPerGlyph <= length);
}

ValueClass valueClass(const icu::UnicodeString& rawValue) {
    const icu::UnicodeString value = withoutQuotes(rawValue);
    if (isReference(value)) return ValueClass::reference;
    if (isMaskedValue(value)) return ValueClass::masked;
    if (isPublicKey(value)) return ValueClass::publicKey;
    const icu::UnicodeString compact = compacted(value);
    if (compact.countChar32() < kMinShortCharacters) return ValueClass::tiny;
    if (isCardShaped(value)) return ValueClass::random;
    if (const auto hash = passwordHashIn(value); hash && hash->first == 0 && hash->second == value.length())
        return ValueClass::random;
    const std::string lower = lowerAscii(compact);
    if (isNumber(lower) || isDateOrVersion(lower) || isBoolean(lower)) return ValueClass::setting;
    // It names a resource, as a reference names where a secret is kept.
    if (isCloudResourceId(lower)) return ValueClass::reference;
    if (isUUID(lower) || isCutUUID(lower)) return ValueClass::uuid;
    if (isLowerHexHash(compact, lower))
        return compact.length() >= kMinMisreadHashCharacters && isHexRun(compact) ? ValueClass::longHex
                                                                                  : ValueClass::digest;
    if (isSplitHash(compact) || isDigest(lower)) return ValueClass::digest;
    if (isPlainLink(value)) return ValueClass::link;
    if (isPlainWords(withUnnamedLettersGuessed(compact)))
        return wordsOf(value).size() > 1 ? ValueClass::prose : ValueClass::word;
    if (isCapitalsAndNumbers(compact)) return ValueClass::word;
    if (secretWithin(value)) return ValueClass::random;
    if (isProse(value)) return ValueClass::prose;
    const int32_t characters = compact.countChar32();
    return characters >= kMinLongCharacters    ? ValueClass::longOther
           : characters >= kMinShortCharacters ? ValueClass::shortOther
                                               : ValueClass::tiny;
}

ValueShape valueShape(const icu::UnicodeString& value) {
    switch (valueClass(value)) {
    case ValueClass::random: return ValueShape::secret;
    case ValueClass::longOther:
    case ValueClass::shortOther: return ValueShape::other;
    case ValueClass::tiny: return ValueShape::other;
    case ValueClass::reference:
    case ValueClass::masked:
    case ValueClass::publicKey:
    case ValueClass::longHex:
    case ValueClass::digest:
    case ValueClass::uuid:
    case ValueClass::setting:
    case ValueClass::link:
    case ValueClass::word:
    case ValueClass::prose: return ValueShape::harmless;
    }
    return ValueShape::other;
}

std::optional<std::pair<int32_t, int32_t>> secretWithin(const icu::UnicodeString& value) {
    std::vector<Word> words = wordsOf(value);
    // A link after the token is the next argument, not a piece of it.
    const auto link =
        std::find_if(words.begin() + std::min<std::size_t>(words.size(), 1), words.end(),
                     [&](const Word& w) { return startsLink(value.tempSubStringBetween(w.start, w.end)); });
    words.erase(link, words.end());
    if (words.empty()) return std::nullopt;
    // A password hash, in its own word or after the user it belongs to ("ci:$apr1$…").
    if (const auto hash = passwordHashIn(value); hash && hash->first < words.back().end) return hash;
    if (isCardShaped(value)) return std::pair<int32_t, int32_t>{words.front().start, words.back().end};
    auto span = [&](std::size_t first, std::size_t last) {
        return compacted(value.tempSubStringBetween(words[first].start, words[last].end));
    };
    // The whole value as one token, when recognition split it at most a few times.
    if (words.size() <= kMaxTokenGaps + 1 && holdsRandom(span(0, words.size() - 1)))
        return std::pair<int32_t, int32_t>{words.front().start, words.back().end};
    // Else the first word, or word split once, that reads as a secret, and
    // the pieces of it recognition split off after it.
    for (std::size_t i = 0; i < words.size(); ++i)
        for (std::size_t last = i; last < std::min(words.size(), i + kMaxTokenGaps + 1); ++last) {
            if (!holdsRandom(span(i, last))) continue;
            while (last + 1 < words.size() &&
                   readsAsTokenPiece(value.tempSubStringBetween(words[last + 1].start, words[last + 1].end)))
                ++last;
            return std::pair<int32_t, int32_t>{words[i].start, words[last].end};
        }
    return std::nullopt;
}

std::optional<std::pair<int32_t, int32_t>> passwordHashIn(const icu::UnicodeString& text) {
    static const auto pattern = compileBuiltInPattern(kPasswordHashExpression);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) return std::nullopt;
    const int32_t start = matcher->start(status), end = matcher->end(status);
    if (U_FAILURE(status)) return std::nullopt;
    return std::pair<int32_t, int32_t>{start, end};
}

std::optional<std::pair<int32_t, int32_t>> passwordHashFieldIn(const icu::UnicodeString& row) {
    static const auto pattern = compileBuiltInPattern(kPasswordHashRowExpression);
    static const auto digestRow = compileBuiltInPattern(kDigestRowExpression);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> digest(digestRow->matcher(row, status));
    if (U_SUCCESS(status) && digest->find(status) && U_SUCCESS(status)) {
        const int32_t start = digest->start(1, status), end = digest->end(1, status);
        if (U_SUCCESS(status)) return std::pair<int32_t, int32_t>{start, end};
    }
    status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(row, status));
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) return std::nullopt;
    const int32_t start = matcher->start(1, status);
    int32_t end = matcher->end(1, status);
    if (U_FAILURE(status)) return std::nullopt;
    while (end > start && u_isUWhiteSpace(row.charAt(end - 1))) --end;
    const int32_t mark = row.charAt(start) == u'{' ? row.indexOf(u'}', start) : row.indexOf(u'$', start + 1);
    int alnum = 0, gaps = 0;
    for (int32_t i = mark + 1; i < end; ++i) {
        const UChar c = row.charAt(i);
        if (c < 0x80 && u_isalnum(c)) ++alnum;
        if (u_isUWhiteSpace(c) && !u_isUWhiteSpace(row.charAt(i - 1))) ++gaps;
    }
    if (alnum < kMinHashFieldAlnum || gaps > kMaxHashFieldGaps) return std::nullopt;
    return std::pair<int32_t, int32_t>{start, end};
}

bool isFullOfSigns(const icu::UnicodeString& text) {
    std::u16string signs;
    for (int32_t i = 0; i < text.length(); ++i) {
        const UChar c = text.charAt(i);
        if (isSpace(c)) return false;
        if (c < 0x80 && !isAsciiAlnum(c) && signs.find(c) == std::u16string::npos) signs.push_back(c);
    }
    return static_cast<int>(signs.size()) >= kMinSignsOfSalt;
}

std::string lowerAscii(const icu::UnicodeString& text) {
    std::string out;
    for (int32_t i = 0; i < text.length(); ++i) {
        const UChar c = text.charAt(i);
        out.push_back(c < 0x80 ? static_cast<char>(u_tolower(c)) : '?');
    }
    return out;
}

} // namespace glimra::privacy
