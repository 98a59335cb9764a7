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
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(it) : nullptr;
    }();
    std::vector<int32_t> result{0};
    if (!iterator) {
        for (int32_t i = 1; i <= text.length(); ++i) result.push_back(i);
        return result;
    }
    iterator->setText(text);
    iterator->first();
    for (int32_t pos = iterator->next(); pos != icu::BreakIterator::DONE; pos = iterator->next())
        result.push_back(pos);
    return result;
}

} // namespace

std::string sanitizeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) { out.push_back(static_cast<char>(c)); ++i; continue; }
        if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
        bool valid = len > 0 && i + len <= n;
        for (std::size_t k = 1; valid && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) valid = false;
            else cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (valid) {
            // Overlong forms, surrogates and values past U+10FFFF are invalid.
            if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                (cp >= 0xD800 && cp <= 0xDFFF))
                valid = false;
        }
        if (valid) {
            out.append(bytes.substr(i, len));
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

std::size_t characterCount(std::string_view utf8) {
    if (utf8.empty()) return 0;
    return boundaries(fromUtf8(utf8)).size() - 1;
}

std::vector<std::string> graphemes(std::string_view utf8) {
    const icu::UnicodeString text = fromUtf8(utf8);
    const auto b = boundaries(text);
    std::vector<std::string> result;
    for (std::size_t i = 1; i < b.size(); ++i)
        result.push_back(toUtf8(text.tempSubStringBetween(b[i - 1], b[i])));
    return result;
}

std::string prefix(std::string_view utf8, std::size_t n) {
    const icu::UnicodeString text = fromUtf8(utf8);
    const auto b = boundaries(text);
    if (n + 1 >= b.size()) return std::string(utf8);
    return toUtf8(text.tempSubStringBetween(0, b[n]));
}

std::string suffix(std::string_view utf8, std::size_t n) {
    const icu::UnicodeString text = fromUtf8(utf8);
    const auto b = boundaries(text);
    if (n + 1 >= b.size()) return std::string(utf8);
    return toUtf8(text.tempSubStringBetween(b[b.size() - 1 - n], text.length()));
}

std::string toLower(std::string_view utf8) {
    icu::UnicodeString text = fromUtf8(utf8);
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
    return x.foldCase() == y.foldCase();
}

std::string trimmed(std::string_view utf8) {
    const icu::UnicodeString text = fromUtf8(utf8);
    int32_t start = 0, end = text.length();
    while (start < end && u_isUWhiteSpace(text.char32At(start))) start = text.moveIndex32(start, 1);
    while (end > start) {
        const int32_t prev = text.moveIndex32(end, -1);
        if (!u_isUWhiteSpace(text.char32At(prev))) break;
        end = prev;
    }
    return toUtf8(text.tempSubStringBetween(start, end));
}

} // namespace platform::text
