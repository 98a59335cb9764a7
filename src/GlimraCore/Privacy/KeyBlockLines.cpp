#include "GlimraCore/Privacy/KeyBlockLines.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <unicode/regex.h>
#include <unicode/uchar.h>

#include "GlimraCore/Privacy/Base64Payload.hpp"
#include "GlimraCore/Privacy/BuiltInPattern.hpp"
#include "GlimraCore/Privacy/LineWords.hpp"
#include "GlimraCore/Privacy/SensitivePatterns.hpp"
#include "GlimraCore/Privacy/TerminalGlyphs.hpp"

namespace {

using glimra::privacy::kUnknownCharacter;
using glimra::privacy::lineWords;
using glimra::privacy::matchesIn;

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
// Lines of a block this long may hold up to kMaxMisreadKeyCharacters others,
// or one in kCharactersPerMisreadKeyCharacter, and any number of "_" (a cell
// of thin ink, or a row's own ground read as a rule), as long as at least
// kMinKeyCharacterShare of the line is base64.
constexpr int kMinMisreadKeyLineCharacters = 40;
constexpr int kMaxMisreadKeyCharacters = 2;
constexpr int kCharactersPerMisreadKeyCharacter = 16;
constexpr double kMinKeyCharacterShare = 0.5;
// Going up from an END line, a line this long may hold them too.
constexpr int kMinMisreadKeyLineAboveEnd = 16;
// Base64 draws half its letters from the capitals; a line of a hash and
// a camel-case name ("ImageSha512sha256…") has a few capitals among many
// small letters, and so is no key material on its own.
constexpr double kMinFullKeyLineCapitalShare = 0.2;
// A line with this many word-sized pieces is a command, not a misread row.
constexpr int kMinProseWords = 2;

// An armour line as read with letters lost: at least this many dashes at
// either end, a first word this few letters off "BEGIN" or "END" and a last
// this few off "KEY" (a cell the glyph vote could not name matches any letter).
// A sign or two read beside the dashes ("7----BEGIN", "KEY----- _") are no
// part of it.
constexpr int kMinArmourDashes = 3;
constexpr int kMaxArmourStray = 2;
constexpr int kMaxBeginLettersOff = 2;
constexpr int kMaxEndLettersOff = 1;
constexpr int kMaxKeyLettersOff = 1;

// A body's last line ends in at most this many "=".
constexpr int32_t kMaxPaddingSigns = 2;
// A pager's or `cat -n`'s line number before a body row has at most this many digits.
constexpr int kMaxLineNumberDigits = 6;

// The most lines between a key block's BEGIN and END lines (a 4096-bit RSA
// key has about 50).
constexpr std::size_t kMaxKeyBlockLines = 120;

// How much a recognised line reads like base64 key material.
struct KeyMaterial {
    int visible = 0, pieces = 0;
    int other = 0;          // characters base64 never has, or "=" before the end
    int thin = 0;           // "_": a cell of thin ink, or ground read as a rule
    int base64 = 0;         // letters, digits, "+", "/" and cells the vote could not name
    int unnamed = 0;        // cells the vote could not name
    bool padded = false;    // ends in "="
    bool wordSized = false; // a piece as long as a word of prose
    int words = 0;          // such pieces
    bool capital = false, small = false, digit = false;
    int capitals = 0, smalls = 0;

    // Only base64, at least a few characters, in few pieces; a long line
    // may hold a couple of misread characters ("*" for "+", ")" for "J").
    bool plausible(int minMisreadLine = kMinMisreadKeyLineCharacters) const {
        const int misread = visible >= minMisreadLine ? kMaxMisreadKeyCharacters : 0;
        const bool longLine = visible >= kMinMisreadKeyLineCharacters;
        const int allowed = longLine ? std::max(misread, visible / kCharactersPerMisreadKeyCharacter) : misread;
        return visible >= kMinKeyLineCharacters && pieces <= kMaxKeyLinePieces &&
               other + (longLine ? 0 : thin) <= allowed && base64 >= kMinKeyCharacterShare * visible;
    }
    // A full body line, key material even without the armour around it. A
    // row the vote could not name much of (drawn unlike the page's other
    // cells: underlined, inverse) says nothing on its own; the recogniser's
    // own reading of it is judged too.
    bool fullLine() const {
        return plausible() && other + thin == 0 && !wordSized && visible >= kMinFullKeyLineCharacters && capital &&
               small && digit && unnamed <= visible / kCharactersPerMisreadKeyCharacter &&
               capitals >= kMinFullKeyLineCapitalShare * (capitals + smalls);
    }
};

bool isDash(UChar c) { return c == u'-' || c == u'_' || c == u'\u2013' || c == u'\u2014' || c == u'\u2212'; }

// Where the dashes ending a line right after key material start, up to
// kMaxPaddingSigns of them ("…x6w\u2014": a last line's "=" read as a
// dash); the line's length when it ends otherwise.
int32_t paddingReadAsDashes(const icu::UnicodeString& text) {
    int32_t end = text.length();
    while (end > 0 && u_isUWhiteSpace(text.charAt(end - 1))) --end;
    int32_t start = end;
    while (start > 0 && end - start < kMaxPaddingSigns && isDash(text.charAt(start - 1)) &&
           text.charAt(start - 1) != u'_')
        --start;
    if (start == end || start == 0 || isDash(text.charAt(start - 1))) return text.length();
    const UChar before = text.charAt(start - 1);
    const bool afterKey = before < 0x80 && (u_isalnum(before) || before == u'+' || before == u'/');
    return afterKey ? start : text.length();
}

// `dashPadding`: a line inside a block, whose last line's "=" may read as a dash.
KeyMaterial keyMaterialOf(const icu::UnicodeString& text, bool dashPadding = false) {
    KeyMaterial k;
    bool padding = false;
    const int32_t paddingFrom = dashPadding ? paddingReadAsDashes(text) : text.length();
    for (int32_t i = 0; i < text.length(); ++i) {
        const UChar c = i >= paddingFrom && !u_isUWhiteSpace(text.charAt(i)) ? u'=' : text.charAt(i);
        if (u_isUWhiteSpace(c)) continue;
        if (i == 0 || u_isUWhiteSpace(text.charAt(i - 1))) {
            ++k.pieces;
            int32_t end = i;
            while (end < text.length() && !u_isUWhiteSpace(text.charAt(end))) ++end;
            if (end - i > kMaxKeyFragment && end - i < kMinKeyPiece) k.wordSized = true, ++k.words;
        }
        ++k.visible;
        const bool ascii = c < 0x80;
        k.padded = c == u'=';
        if (c == u'=') {
            padding = true;
            continue;
        }
        // A cell the glyph vote could not name is a key character it misread.
        if (c == kUnknownCharacter) {
            ++k.base64;
            ++k.unnamed;
            continue;
        }
        const bool keyCharacter = (ascii && u_isalnum(c)) || c == u'+' || c == u'/';
        if (padding)
            ++k.other;
        else if (keyCharacter)
            ++k.base64;
        else if (c == u'_')
            ++k.thin;
        else
            ++k.other;
        k.capitals += ascii && u_isupper(c);
        k.smalls += ascii && u_islower(c);
        k.capital = k.capitals > 0;
        k.small = k.smalls > 0;
        k.digit = k.digit || (ascii && u_isdigit(c));
    }
    return k;
}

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

// The words between an armour line's dashes, as read.
struct ArmourWords {
    icu::UnicodeString first, second, last;
    bool dashesBefore = false, dashesAfter = false;
    int count = 0;
};

// The run of dashes at one end of text[start, end) going inwards (step +1 or
// -1), past up to kMaxArmourStray signs and a space read beside them; the
// index just past the dashes, or `from` itself when there are too few.
int32_t pastDashes(const icu::UnicodeString& text, int32_t from, int32_t limit, int step) {
    auto at = [&](int32_t i) { return step > 0 ? text.charAt(i) : text.charAt(i - 1); };
    for (int stray = 0; stray <= kMaxArmourStray; ++stray) {
        int32_t i = from;
        for (int k = 0; k < stray && i != limit && !isDash(at(i)) && !u_isUWhiteSpace(at(i)); ++k) i += step;
        if (stray > 0 && i == from) break;
        while (i != limit && u_isUWhiteSpace(at(i))) i += step;
        int32_t dashes = i;
        while (dashes != limit && isDash(at(dashes))) dashes += step;
        if ((dashes - i) * step >= kMinArmourDashes) return dashes;
    }
    return from;
}

ArmourWords armourWordsOf(const icu::UnicodeString& text) {
    ArmourWords words;
    int32_t start = 0, end = text.length();
    while (start < end && u_isUWhiteSpace(text.charAt(start))) ++start;
    while (end > start && u_isUWhiteSpace(text.charAt(end - 1))) --end;
    const int32_t inner = pastDashes(text, start, end, 1);
    const int32_t innerEnd = std::max(inner, pastDashes(text, end, inner, -1));
    words.dashesBefore = inner != start;
    words.dashesAfter = innerEnd != end;
    for (int32_t i = inner; i < innerEnd;) {
        if (u_isUWhiteSpace(text.charAt(i))) {
            ++i;
            continue;
        }
        int32_t wordEnd = i;
        while (wordEnd < innerEnd && !u_isUWhiteSpace(text.charAt(wordEnd))) ++wordEnd;
        const icu::UnicodeString word = text.tempSubStringBetween(i, wordEnd);
        if (words.count == 0) words.first = word;
        if (words.count == 1) words.second = word;
        words.last = word;
        ++words.count;
        i = wordEnd;
    }
    return words;
}

// The key types an armour line names after BEGIN or END.
constexpr const char16_t* kKeyTypes[] = {u"RSA", u"EC", u"DSA", u"OPENSSH", u"ENCRYPTED", u"PRIVATE"};

// Whether every word of `text` after its first is a private key's type or
// "KEY", the last perhaps cut short ("-----BEGIN OPENSSH PRIV").
bool namesAKeyAfterItsFirstWord(const icu::UnicodeString& text) {
    std::vector<icu::UnicodeString> words;
    for (const auto& [start, end] : lineWords(text)) words.push_back(text.tempSubStringBetween(start, end));
    for (std::size_t w = 1; w < words.size(); ++w) {
        const bool last = w + 1 == words.size();
        auto names = [&](const char16_t* type) -> bool {
            const icu::UnicodeString whole(type);
            if (last && words[w].length() < whole.length()) {
                icu::UnicodeString cut(words[w]);
                return whole.startsWith(cut.toUpper());
            }
            return lettersOff(words[w], type) <= kMaxKeyLettersOff;
        };
        if (!names(u"KEY") && std::none_of(std::begin(kKeyTypes), std::end(kKeyTypes), names)) return false;
    }
    return words.size() > 1;
}

// Whether a line is a private key's BEGIN or END line, also as read with
// letters lost or unnamed ("-----END R\uFFFDA PRIVATE KEY-----",
// "\u2014---BEGIN R\uFFFDA PRIVEE \uFFFDEY-----"); never a public block's. A
// BEGIN line a narrow pane's edge cut ("-----BEGIN OPENSSH PRIVATE", its
// "KEY-----" on the next row) is one too.
Armour armourOf(const icu::UnicodeString& text) {
    const auto& patterns = SensitivePatterns::shared();
    if (matchesIn(patterns.publicBlock, text)) return Armour::none;
    if (matchesIn(patterns.keyBlockBegin, text)) return Armour::begin;
    if (matchesIn(patterns.keyBlockEnd, text)) return Armour::end;
    const ArmourWords words = armourWordsOf(text);
    if (words.dashesBefore && !words.dashesAfter && words.count > 1 &&
        lettersOff(words.first, u"BEGIN") <= kMaxBeginLettersOff) {
        int32_t start = 0;
        while (start < text.length() && (u_isUWhiteSpace(text.charAt(start)) || isDash(text.charAt(start)))) ++start;
        if (namesAKeyAfterItsFirstWord(text.tempSubStringBetween(start))) return Armour::begin;
    }
    if (!words.dashesBefore || !words.dashesAfter || words.count == 0) return Armour::none;
    if (lettersOff(words.last, u"KEY") > kMaxKeyLettersOff) return Armour::none;
    if (lettersOff(words.first, u"BEGIN") <= kMaxBeginLettersOff) return Armour::begin;
    if (lettersOff(words.first, u"END") <= kMaxEndLettersOff) return Armour::end;
    return Armour::none;
}

// Whether a word read is a key type's name, a letter off at most, with
// more of its letters named than not (cells the vote could not name match
// any type, "\uFFFD\uFFFDP" of "PGP" would read as "RSA").
bool namesAKeyType(const icu::UnicodeString& word) {
    int unnamed = 0;
    for (int32_t i = 0; i < word.length(); ++i) unnamed += word.charAt(i) == kUnknownCharacter ? 1 : 0;
    if (2 * unnamed >= word.length()) return false;
    return std::any_of(std::begin(kKeyTypes), std::end(kKeyTypes),
                       [&](const char16_t* type) { return lettersOff(word, type) <= kMaxKeyLettersOff; });
}

// A line that can only be a key block's END line read with more lost: dashes
// at one end at least and words between ("-----ELS RSA PRIVATE KEY-----",
// "EXD RSA PRIVATE KEY-----", "\u2014\u2014\u2014\u2014_ND PR VA_==="), or
// END and a key type without dashes ("END RSA PRIV"). Not a BEGIN line.
bool readsAsEnd(const icu::UnicodeString& text) {
    const Armour armour = armourOf(text);
    if (armour != Armour::none) return armour == Armour::end;
    if (matchesIn(SensitivePatterns::shared().publicBlock, text)) return false;
    const ArmourWords words = armourWordsOf(text);
    if (words.count == 0 || lettersOff(words.first, u"BEGIN") <= kMaxBeginLettersOff) return false;
    const bool endFirst = lettersOff(words.first, u"END") <= kMaxEndLettersOff;
    if (!words.dashesBefore && !words.dashesAfter) {
        if (!endFirst || words.count < 2) return false;
        return std::any_of(std::begin(kKeyTypes), std::end(kKeyTypes),
                           [&](const char16_t* type) { return lettersOff(words.second, type) <= kMaxKeyLettersOff; });
    }
    return endFirst || lettersOff(words.last, u"KEY") <= kMaxKeyLettersOff ||
           (words.count > 1 && namesAKeyType(words.second));
}

bool isBegin(const icu::UnicodeString& text) { return armourOf(text) == Armour::begin; }

// The rest of an armour line a narrow pane's edge cut, on the row after it:
// its last dashes ("--"), perhaps after its last words ("KEY-----").
bool endsACutArmourLine(const icu::UnicodeString& text) {
    int32_t end = text.length();
    while (end > 0 && u_isUWhiteSpace(text.charAt(end - 1))) --end;
    int32_t dashes = end;
    while (dashes > 0 && isDash(text.charAt(dashes - 1))) --dashes;
    if (dashes == end) return false;
    const icu::UnicodeString words = text.tempSubStringBetween(0, dashes);
    for (const auto& [start, wordEnd] : lineWords(words)) {
        const icu::UnicodeString word = words.tempSubStringBetween(start, wordEnd);
        if (lettersOff(word, u"KEY") > kMaxKeyLettersOff && !namesAKeyType(word)) return false;
    }
    return true;
}
bool isEnd(const icu::UnicodeString& text) { return armourOf(text) == Armour::end; }
bool isEndLike(const icu::UnicodeString& text) { return readsAsEnd(text); }

} // namespace

namespace glimra::privacy {

namespace {

// The rows of a value that opens a certificate or a public key in base64
// (`certificate-authority-data: LS0tLS1CRUdJTiBDRVJU…`): the row whose last
// word it is and the single words of key material carrying it on below.
std::vector<bool> publicValueRows(const std::vector<icu::UnicodeString>& texts) {
    std::vector<bool> rows(texts.size(), false);
    for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
        icu::UnicodeString line(texts[i]);
        line.trim();
        const int32_t space = std::max(line.lastIndexOf(u' '), line.lastIndexOf(u'\t'));
        if (line.isEmpty() || !opensPublicBlock(line.tempSubString(space + 1))) continue;
        rows[i] = true;
        for (std::size_t k = i + 1; k < texts.size() && keyMaterialOf(texts[k], true).plausible(); ++k) {
            icu::UnicodeString word(texts[k]);
            if (word.trim().indexOf(u' ') >= 0) break;
            rows[k] = true;
            i = k;
        }
    }
    return rows;
}

} // namespace

std::vector<bool> keyBlockBodyLines(const std::vector<icu::UnicodeString>& texts) {
    const std::size_t count = texts.size();
    std::vector<bool> body(count, false);
    bool inKeyBlock = false;
    // Whether the last body line was shorter than the one before it: the
    // body's last, which only the END line follows.
    bool afterLastLine = false;
    int previousVisible = -1;
    bool afterBegin = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (texts[i].isEmpty()) {
            // Ink read as nothing after the last line is the END line.
            if (afterLastLine) inKeyBlock = false;
            continue;
        }
        if (afterBegin && endsACutArmourLine(texts[i])) {
            afterBegin = false;
            continue;
        }
        afterBegin = isBegin(texts[i]);
        const KeyMaterial material = keyMaterialOf(texts[i]);
        body[i] = material.fullLine() ||
                  (inKeyBlock && !afterLastLine && keyMaterialOf(texts[i], true).plausible() && !isEndLike(texts[i]));
        inKeyBlock = body[i] || isBegin(texts[i]);
        // The last line is the shorter one or the one padded with "=".
        afterLastLine = body[i] && ((previousVisible >= 0 && material.visible + kMinKeyPiece <= previousVisible) ||
                                    material.padded);
        previousVisible = body[i] ? material.visible : -1;
    }
    const std::vector<bool> publicRows = publicValueRows(texts);
    for (std::size_t i = 0; i < count; ++i) body[i] = body[i] && !publicRows[i];
    // A command typed at a prompt, no row of key material.
    auto promptedCommand = [&](std::size_t i) {
        return matchesIn(SensitivePatterns::shared().shellPrompt, texts[i]) && !keyMaterialOf(texts[i]).plausible();
    };
    // Up from an END line the same way: the BEGIN line often reads as
    // nothing, or as one with more lost, which takes no command above it.
    bool aboveEnd = false;
    for (std::size_t i = count; i-- > 0;) {
        if (texts[i].isEmpty()) continue;
        if (isEndLike(texts[i])) {
            aboveEnd = true;
            continue;
        }
        // Signs misread in a row, not words (a prompt: "deploy % cat certs/tls.key"),
        // nor a command after a prompt sign ("$ cat certs/tls.key" above a BEGIN
        // line misread as an END one).
        const KeyMaterial material = keyMaterialOf(texts[i]);
        if (aboveEnd && !isBegin(texts[i]) && material.plausible(kMinMisreadKeyLineAboveEnd) &&
            material.words < kMinProseWords && !promptedCommand(i))
            body[i] = true;
        aboveEnd = aboveEnd && body[i];
    }
    auto nextText = [&](std::size_t i) {
        while (i < count && texts[i].isEmpty()) ++i;
        return i;
    };
    // A long line of key material with a misread sign or two right before the
    // body is its first line, whose BEGIN line may have read as nothing; a
    // command typed at a prompt is none, its token as long as it may be
    // ("$ vault login hvs.CAESI…").
    for (std::size_t i = count; i-- > 0;) {
        if (body[i] || texts[i].isEmpty()) continue;
        const std::size_t next = nextText(i + 1);
        const KeyMaterial material = keyMaterialOf(texts[i]);
        const bool typedCommand = material.words > 0 && matchesIn(SensitivePatterns::shared().shellPrompt, texts[i]);
        if (next < count && body[next] && material.plausible() && material.visible >= kMinMisreadKeyLineCharacters &&
            !typedCommand)
            body[i] = true;
    }
    // Ink read as nothing between two of them is body too, and so is a row
    // read as something else, but a command at a prompt that reads as no
    // key material (the BEGIN line after it read as nothing).
    for (std::size_t i = 0, previous = count; i < count; ++i) {
        const std::size_t next = nextText(i + 1);
        if (!body[i] && previous < count && body[previous] && next < count && body[next] &&
            (texts[i].isEmpty() || (!isEndLike(texts[i]) && !isBegin(texts[i]) && !promptedCommand(i))))
            body[i] = true;
        if (!texts[i].isEmpty()) previous = i;
    }
    // A key's block does not take in a public value beside it.
    for (std::size_t i = 0; i < count; ++i) body[i] = body[i] && !publicRows[i];
    // Between a BEGIN line and its END line, however they read; an END line
    // read with more lost only after lines that read as no words. A command
    // at a prompt between them says the BEGIN line's own END was lost, and
    // the END found later closes another block: this one ends before the
    // command, its rows those that read as no words.
    for (std::size_t i = 0; i < count; ++i) {
        if (texts[i].isEmpty() || !isBegin(texts[i])) continue;
        std::size_t end = i + 1;
        bool words = false;
        std::size_t command = count;
        while (end < count && end - i <= kMaxKeyBlockLines && !isEndLike(texts[end]) && !isBegin(texts[end])) {
            words = words || keyMaterialOf(texts[end]).words >= kMinProseWords;
            if (command == count && !texts[end].isEmpty() && promptedCommand(end)) command = end;
            ++end;
        }
        if (end == count || end - i > kMaxKeyBlockLines || !isEndLike(texts[end]) || (words && !isEnd(texts[end])))
            continue;
        if (command < end) {
            for (std::size_t k = i + 1; k < command; ++k)
                body[k] = body[k] || keyMaterialOf(texts[k]).words < kMinProseWords;
            i = command - 1;
            continue;
        }
        for (std::size_t k = i + 1; k < end; ++k) body[k] = true;
        i = end;
    }
    return body;
}

std::vector<bool> keyBodyOnThePage(const std::vector<icu::UnicodeString>& texts,
                                   const std::vector<PlacedLine>& placed) {
    const std::size_t count = texts.size();
    auto sharesWidth = [&](std::size_t a, std::size_t b) {
        return placed[a].box.left() < placed[b].box.right() && placed[b].box.left() < placed[a].box.right();
    };
    std::vector<std::size_t> column(count);
    for (std::size_t i = 0; i < count; ++i) column[i] = i;
    std::function<std::size_t(std::size_t)> root = [&](std::size_t i) {
        return column[i] == i ? i : column[i] = root(column[i]);
    };
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t j = i + 1; j < count; ++j)
            if (!texts[i].isEmpty() && !texts[j].isEmpty() && sharesWidth(i, j)) column[root(i)] = root(j);
    std::vector<bool> body(count, false), blankSeen(count, false);
    for (std::size_t c = 0; c < count; ++c) {
        if (texts[c].isEmpty() || root(c) != c) continue;
        std::vector<std::size_t> lines;
        for (std::size_t i = 0; i < count; ++i)
            if (!texts[i].isEmpty() && root(i) == c) lines.push_back(i);
        std::vector<std::size_t> withBlanks = lines;
        for (std::size_t i = 0; i < count; ++i)
            if (texts[i].isEmpty() &&
                std::any_of(lines.begin(), lines.end(), [&](std::size_t k) { return sharesWidth(i, k); }))
                withBlanks.push_back(i);
        std::stable_sort(withBlanks.begin(), withBlanks.end(), [&](std::size_t a, std::size_t b) {
            return placed[a].box.center().y() < placed[b].box.center().y();
        });
        std::vector<icu::UnicodeString> inColumn;
        for (const std::size_t i : withBlanks) inColumn.push_back(texts[i]);
        std::vector<bool> columnBody = keyBlockBodyLines(inColumn);
        // A pane narrower than a key's lines wraps each over rows of its
        // own: the rows of one line are judged as the line they make.
        std::vector<icu::UnicodeString> joined;
        std::vector<std::size_t> lineOf(withBlanks.size());
        for (std::size_t k = 0; k < withBlanks.size(); ++k) {
            const std::size_t i = withBlanks[k];
            const bool carriesOn = k > 0 && !texts[i].isEmpty() && !texts[withBlanks[k - 1]].isEmpty() &&
                                   wrappedContinuation(placed, withBlanks[k - 1]) == i;
            if (carriesOn) {
                joined.back().append(texts[i]);
            } else {
                joined.push_back(texts[i]);
            }
            lineOf[k] = joined.size() - 1;
        }
        if (joined.size() < withBlanks.size()) {
            const std::vector<bool> joinedBody = keyBlockBodyLines(joined);
            for (std::size_t k = 0; k < withBlanks.size(); ++k) columnBody[k] = columnBody[k] || joinedBody[lineOf[k]];
        }
        for (std::size_t k = 0; k < withBlanks.size(); ++k) {
            const std::size_t i = withBlanks[k];
            if (!texts[i].isEmpty()) {
                body[i] = columnBody[k];
            } else {
                body[i] = (blankSeen[i] ? body[i] : true) && columnBody[k];
                blankSeen[i] = true;
            }
        }
    }
    return body;
}

int32_t keyRowStart(const icu::UnicodeString& text) {
    int32_t start = 0;
    while (start < text.length() && u_isUWhiteSpace(text.charAt(start))) ++start;
    int32_t digits = start;
    while (digits < text.length() && digits - start < kMaxLineNumberDigits && u_isdigit(text.charAt(digits)) &&
           text.charAt(digits) < 0x80)
        ++digits;
    if (digits == start || digits == text.length() || !u_isUWhiteSpace(text.charAt(digits))) return start;
    int32_t rest = digits;
    while (rest < text.length() && u_isUWhiteSpace(text.charAt(rest))) ++rest;
    const KeyMaterial material = keyMaterialOf(text.tempSubStringBetween(rest));
    return material.plausible() && material.pieces == 1 && material.visible >= kMinKeyPiece ? rest : start;
}

} // namespace glimra::privacy
