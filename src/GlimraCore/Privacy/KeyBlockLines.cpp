#include "GlimraCore/Privacy/KeyBlockLines.hpp"

#include <memory>

#include <unicode/regex.h>
#include <unicode/uchar.h>

#include "GlimraCore/Privacy/SensitivePatterns.hpp"

namespace {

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
            if (end - i > kMaxKeyFragment && end - i < kMinKeyPiece) k.wordSized = true;
        }
        ++k.visible;
        const bool ascii = c < 0x80;
        if (c == u'=') {
            padding = true;
            continue;
        }
        if (padding || !((ascii && u_isalnum(c)) || c == u'+' || c == u'/')) ++k.other;
        k.capital = k.capital || (ascii && u_isupper(c));
        k.small = k.small || (ascii && u_islower(c));
        k.digit = k.digit || (ascii && u_isdigit(c));
    }
    return k;
}

} // namespace

namespace glimra::privacy {

std::vector<bool> keyBlockBodyLines(const std::vector<icu::UnicodeString>& texts) {
    const auto& patterns = SensitivePatterns::shared();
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
        body[i] =
            material.fullLine() || (inKeyBlock && material.plausible() && !matchesIn(patterns.keyBlockEnd, texts[i]));
        inKeyBlock = body[i] || matchesIn(patterns.keyBlockBegin, texts[i]);
        afterLastLine = body[i] && previousVisible >= 0 && material.visible + kMinKeyPiece <= previousVisible;
        previousVisible = body[i] ? material.visible : -1;
    }
    // Up from an END line the same way: the BEGIN line often reads as nothing.
    bool aboveEnd = false;
    for (std::size_t i = count; i-- > 0;) {
        if (texts[i].isEmpty()) continue;
        if (matchesIn(patterns.keyBlockEnd, texts[i])) {
            aboveEnd = true;
            continue;
        }
        if (aboveEnd && !matchesIn(patterns.keyBlockBegin, texts[i]) &&
            keyMaterialOf(texts[i]).plausible(kMinMisreadKeyLineAboveEnd))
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
    for (std::size_t i = 0, previous = count; i < count; ++i) {
        if (texts[i].isEmpty()) continue;
        const std::size_t next = nextText(i + 1);
        if (!body[i] && previous < count && body[previous] && next < count && body[next] &&
            !matchesIn(patterns.keyBlockEnd, texts[i]) && !matchesIn(patterns.keyBlockBegin, texts[i]))
            body[i] = true;
        previous = i;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (texts[i].isEmpty() || !matchesIn(patterns.keyBlockBegin, texts[i])) continue;
        std::size_t end = i + 1;
        while (end < count && end - i <= kMaxKeyBlockLines && !matchesIn(patterns.keyBlockEnd, texts[end]) &&
               !matchesIn(patterns.keyBlockBegin, texts[end]))
            ++end;
        if (end == count || end - i > kMaxKeyBlockLines || !matchesIn(patterns.keyBlockEnd, texts[end])) continue;
        for (std::size_t k = i + 1; k < end; ++k) body[k] = true;
        i = end;
    }
    return body;
}

} // namespace glimra::privacy
