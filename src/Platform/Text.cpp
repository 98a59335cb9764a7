/*
 * Runs UTF-8 text through ICU: each function decodes to UTF-16, works there and encodes the result
 * again. Counting and cutting share boundaries(), whose list of offsets holds one entry more than
 * there are characters. Where ICU data cannot be had, the functions fall back to a simpler result
 * instead of throwing.
 */
#include "Platform/Text.hpp"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace platform::text {
namespace {

icu::UnicodeString fromUtf8(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Grapheme boundaries of `text`, each as a UTF-16 offset, starting with 0.
std::vector<int32_t> boundaries(const icu::UnicodeString& text) {
    // Creating a break iterator is costly and one iterator cannot serve two threads at once, so
    // each thread makes its own on first use and keeps it.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(it) : nullptr;
    }();
    std::vector<int32_t> result{0};
    if (!iterator) {
        // Without an iterator each UTF-16 unit counts as a character, so an emoji outside the
        // basic plane counts as two.
        for (int32_t i = 1; i <= text.length(); ++i) result.push_back(i);
        return result;
    }
    iterator->setText(text);
    iterator->first();
    for (int32_t pos = iterator->next(); pos != icu::BreakIterator::DONE; pos = iterator->next()) result.push_back(pos);
    return result;
}

} // namespace

std::size_t characterCount(std::string_view utf8) {
    if (utf8.empty()) return 0;
    return boundaries(fromUtf8(utf8)).size() - 1;
}

std::vector<std::string> graphemes(std::string_view utf8) {
    const icu::UnicodeString text = fromUtf8(utf8);
    const auto b = boundaries(text);
    std::vector<std::string> result;
    for (std::size_t i = 1; i < b.size(); ++i) result.push_back(toUtf8(text.tempSubStringBetween(b[i - 1], b[i])));
    return result;
}

std::string prefix(std::string_view utf8, std::size_t n) {
    const icu::UnicodeString text = fromUtf8(utf8);
    const auto b = boundaries(text);
    // "abc" has the boundaries 0, 1, 2, 3: n = 3 returns the input as it came, n = 2 cuts at b[2]
    // = 2 and gives "ab".
    if (n + 1 >= b.size()) return std::string(utf8);
    return toUtf8(text.tempSubStringBetween(0, b[n]));
}

std::string suffix(std::string_view utf8, std::size_t n) {
    const icu::UnicodeString text = fromUtf8(utf8);
    const auto b = boundaries(text);
    if (n + 1 >= b.size()) return std::string(utf8);
    // For "abc" and n = 1 the cut is b[4 - 1 - 1] = 2, which leaves "c"; n = 0 starts at the end
    // and gives an empty string.
    return toUtf8(text.tempSubStringBetween(b[b.size() - 1 - n], text.length()));
}

std::string toLower(std::string_view utf8) {
    icu::UnicodeString text = fromUtf8(utf8);
    // The root locale keeps "I" mapping to "i" even where the user's language is Turkish.
    text.toLower(icu::Locale::getRoot());
    return toUtf8(text);
}

std::string toUpper(std::string_view utf8) {
    icu::UnicodeString text = fromUtf8(utf8);
    text.toUpper(icu::Locale::getRoot());
    return toUtf8(text);
}

std::string nfc(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::string(utf8);
    const icu::UnicodeString result = normalizer->normalize(fromUtf8(utf8), status);
    return U_SUCCESS(status) ? toUtf8(result) : std::string(utf8);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    icu::UnicodeString x = fromUtf8(a), y = fromUtf8(b);
    // Full case folding can change the length, so "ß" equals "ss". Nothing is normalized: a
    // composed and a decomposed "é" differ.
    return x.foldCase() == y.foldCase();
}

std::string trimmed(std::string_view utf8) {
    const icu::UnicodeString text = fromUtf8(utf8);
    int32_t start = 0, end = text.length();
    while (start < end && u_isUWhiteSpace(text.char32At(start))) start = text.moveIndex32(start, 1);
    while (end > start) {
        // Steps back by a whole code point, so a surrogate pair is never split.
        const int32_t prev = text.moveIndex32(end, -1);
        if (!u_isUWhiteSpace(text.char32At(prev))) break;
        end = prev;
    }
    return toUtf8(text.tempSubStringBetween(start, end));
}

} // namespace platform::text
