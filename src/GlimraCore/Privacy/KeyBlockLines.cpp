#include "GlimraCore/Privacy/KeyBlockLines.hpp"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <unicode/regex.h>
#include <unicode/uchar.h>

#include "GlimraCore/Privacy/SensitivePatterns.hpp"
#include "GlimraCore/Privacy/TerminalGlyphs.hpp"

namespace {

using glimra::privacy::kUnknownCharacter;

// Lines inside a private key block that still read as key material.
// A line on its own is key material with at least kMinFullKeyLineCharacters
// of them, capitals, small letters and digits mixed (a hex hash has no
// capitals). Recognition splits such lines in up to kMaxKeyLinePieces.
constexpr int kMinKeyLineCharacters = 4;
constexpr int kMinFullKeyLineCharacters = 40;
constexpr int kMaxKeyLinePieces = 4;
// Pieces of a split full line: long runs, or a fragment of one or two.
constexpr int kMinKeyPiece = 8;
constexpr int kMaxKeyFragment = 2;
// Lines of a block this long may hold up to kMaxMisreadKeyCharacters others.
constexpr int kMinMisreadKeyLineCharacters = 40;
constexpr int kMaxMisreadKeyCharacters = 2;
// Going up from an END line, a line this long may hold them too.
constexpr int kMinMisreadKeyLineAboveEnd = 16;
// A line with this many word-sized pieces is a command, not a misread row.
constexpr int kMinProseWords = 2;

// An armour line as read with letters lost: at least this many dashes at
// either end, a first word this few letters off "BEGIN" or "END" and a last
// this few off "KEY" (a cell the glyph vote could not name matches any letter).
constexpr int kMinArmourDashes = 3;
constexpr int kMaxBeginLettersOff = 2;
constexpr int kMaxEndLettersOff = 1;
constexpr int kMaxKeyLettersOff = 1;

// The most lines between a key block's BEGIN and END lines (a 4096-bit RSA
// key has about 50).
constexpr std::size_t kMaxKeyBlockLines = 120;

bool matchesIn(const icu::RegexPattern& pattern, const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(text, status));
    return U_SUCCESS(status) && matcher && matcher->find(status) && U_SUCCESS(status);
}

// How much a recognised line reads like base64 key material.
struct KeyMaterial {
    int visible = 0, pieces = 0;
    int other = 0;          // characters base64 never has, or "=" before the end
    bool wordSized = false; // a piece as long as a word of prose
    int words = 0;          // such pieces
    bool capital = false, small = false, digit = false;

    // Only base64, at least a few characters, in few pieces; a long line
    // may hold a couple of misread characters ("*" for "+", ")" for "J").
    bool plausible(int minMisreadLine = kMinMisreadKeyLineCharacters) const {
        const int misread = visible >= minMisreadLine ? kMaxMisreadKeyCharacters : 0;
        return visible >= kMinKeyLineCharacters && pieces <= kMaxKeyLinePieces && other <= misread;
    }
    // A full body line, key material even without the armour around it.
    bool fullLine() const {
        return plausible() && other == 0 && !wordSized && visible >= kMinFullKeyLineCharacters && capital && small &&
               digit;
    }
};

KeyMaterial keyMaterialOf(const icu::UnicodeString& text) {
    KeyMaterial k;
    bool padding = false;
    for (int32_t i = 0; i < text.length(); ++i) {
        const UChar c = text.charAt(i);
        if (u_isUWhiteSpace(c)) continue;
        if (i == 0 || u_isUWhiteSpace(text.charAt(i - 1))) {
            ++k.pieces;
            int32_t end = i;
            while (end < text.length() && !u_isUWhiteSpace(text.charAt(end))) ++end;
            if (end - i > kMaxKeyFragment && end - i < kMinKeyPiece) k.wordSized = true, ++k.words;
        }
        ++k.visible;
        const bool ascii = c < 0x80;
        if (c == u'=') {
            padding = true;
            continue;
        }
        // A cell the glyph vote could not name is a key character it misread.
        if (c == kUnknownCharacter) continue;
        if (padding || !((ascii && u_isalnum(c)) || c == u'+' || c == u'/')) ++k.other;
        k.capital = k.capital || (ascii && u_isupper(c));
        k.small = k.small || (ascii && u_islower(c));
        k.digit = k.digit || (ascii && u_isdigit(c));
    }
    return k;
}

bool isDash(UChar c) { return c == u'-' || c == u'_' || c == u'\u2013' || c == u'\u2014' || c == u'\u2212'; }

// Letters `read` is off `word` by (edits), a cell the vote could not name matching any.
int lettersOff(const icu::UnicodeString& read, const char16_t* word) {
    const icu::UnicodeString want(word);
    const int n = read.length(), m = want.length();
    std::vector<int> previous(std::size_t(m + 1)), current(std::size_t(m + 1));
    for (int j = 0; j <= m; ++j) previous[std::size_t(j)] = j;
    for (int i = 1; i <= n; ++i) {
        current[0] = i;
        for (int j = 1; j <= m; ++j) {
            const UChar c = read.charAt(i - 1);
            const bool same = c == kUnknownCharacter || u_toupper(c) == want.charAt(j - 1);
            current[std::size_t(j)] = std::min({previous[std::size_t(j - 1)] + (same ? 0 : 1),
                                                previous[std::size_t(j)] + 1, current[std::size_t(j - 1)] + 1});
        }
        std::swap(previous, current);
    }
    return previous[std::size_t(m)];
}

enum class Armour { none, begin, end };

// Whether a line is a private key's BEGIN or END line, also as read with
// letters lost or unnamed ("-----END R\uFFFDA PRIVATE KEY-----",
// "\u2014---BEGIN R\uFFFDA PRIVEE \uFFFDEY-----"); never a public block's.
Armour armourOf(const icu::UnicodeString& text) {
    const auto& patterns = SensitivePatterns::shared();
    if (matchesIn(patterns.publicBlock, text)) return Armour::none;
    if (matchesIn(patterns.keyBlockBegin, text)) return Armour::begin;
    if (matchesIn(patterns.keyBlockEnd, text)) return Armour::end;
    int32_t start = 0, end = text.length();
    while (start < end && u_isUWhiteSpace(text.charAt(start))) ++start;
    while (end > start && u_isUWhiteSpace(text.charAt(end - 1))) --end;
    int32_t inner = start, innerEnd = end;
    while (inner < end && isDash(text.charAt(inner))) ++inner;
    while (innerEnd > inner && isDash(text.charAt(innerEnd - 1))) --innerEnd;
    if (inner - start < kMinArmourDashes || end - innerEnd < kMinArmourDashes || inner == innerEnd) return Armour::none;
    int32_t wordEnd = inner;
    while (wordEnd < innerEnd && !u_isUWhiteSpace(text.charAt(wordEnd))) ++wordEnd;
    const icu::UnicodeString first = text.tempSubStringBetween(inner, wordEnd);
    int32_t lastStart = innerEnd;
    while (lastStart > inner && !u_isUWhiteSpace(text.charAt(lastStart - 1))) --lastStart;
    if (lettersOff(text.tempSubStringBetween(lastStart, innerEnd), u"KEY") > kMaxKeyLettersOff) return Armour::none;
    if (lettersOff(first, u"BEGIN") <= kMaxBeginLettersOff) return Armour::begin;
    if (lettersOff(first, u"END") <= kMaxEndLettersOff) return Armour::end;
    return Armour::none;
}

bool isBegin(const icu::UnicodeString& text) { return armourOf(text) == Armour::begin; }
bool isEnd(const icu::UnicodeString& text) { return armourOf(text) == Armour::end; }

} // namespace

namespace glimra::privacy {

std::vector<bool> keyBlockBodyLines(const std::vector<icu::UnicodeString>& texts) {
    const std::size_t count = texts.size();
    std::vector<bool> body(count, false);
    bool inKeyBlock = false;
    // Whether the last body line was shorter than the one before it: the
    // body's last, which only the END line follows.
    bool afterLastLine = false;
    int previousVisible = -1;
    for (std::size_t i = 0; i < count; ++i) {
        if (texts[i].isEmpty()) {
            // Ink read as nothing after the last line is the END line.
            if (afterLastLine) inKeyBlock = false;
            continue;
        }
        const KeyMaterial material = keyMaterialOf(texts[i]);
        body[i] = material.fullLine() || (inKeyBlock && material.plausible() && !isEnd(texts[i]));
        inKeyBlock = body[i] || isBegin(texts[i]);
        afterLastLine = body[i] && previousVisible >= 0 && material.visible + kMinKeyPiece <= previousVisible;
        previousVisible = body[i] ? material.visible : -1;
    }
    // Up from an END line the same way: the BEGIN line often reads as nothing.
    bool aboveEnd = false;
    for (std::size_t i = count; i-- > 0;) {
        if (texts[i].isEmpty()) continue;
        if (isEnd(texts[i])) {
            aboveEnd = true;
            continue;
        }
        // Signs misread in a row, not words (a prompt: "deploy % cat certs/tls.key").
        const KeyMaterial material = keyMaterialOf(texts[i]);
        if (aboveEnd && !isBegin(texts[i]) && material.plausible(kMinMisreadKeyLineAboveEnd) &&
            material.words < kMinProseWords)
            body[i] = true;
        aboveEnd = aboveEnd && body[i];
    }
    auto nextText = [&](std::size_t i) {
        while (i < count && texts[i].isEmpty()) ++i;
        return i;
    };
    // A long line of key material with a misread sign or two right before the
    // body is its first line, whose BEGIN line may have read as nothing.
    for (std::size_t i = count; i-- > 0;) {
        if (body[i] || texts[i].isEmpty()) continue;
        const std::size_t next = nextText(i + 1);
        const KeyMaterial material = keyMaterialOf(texts[i]);
        if (next < count && body[next] && material.plausible() && material.visible >= kMinMisreadKeyLineCharacters)
            body[i] = true;
    }
    // Ink read as nothing between two of them is body too.
    for (std::size_t i = 0, previous = count; i < count; ++i) {
        const std::size_t next = nextText(i + 1);
        if (!body[i] && previous < count && body[previous] && next < count && body[next] &&
            (texts[i].isEmpty() || (!isEnd(texts[i]) && !isBegin(texts[i]))))
            body[i] = true;
        if (!texts[i].isEmpty()) previous = i;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (texts[i].isEmpty() || !isBegin(texts[i])) continue;
        std::size_t end = i + 1;
        while (end < count && end - i <= kMaxKeyBlockLines && !isEnd(texts[end]) && !isBegin(texts[end])) ++end;
        if (end == count || end - i > kMaxKeyBlockLines || !isEnd(texts[end])) continue;
        for (std::size_t k = i + 1; k < end; ++k) body[k] = true;
        i = end;
    }
    return body;
}

} // namespace glimra::privacy
