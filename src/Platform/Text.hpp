#pragma once
// Text helpers with the semantics the product needs everywhere: user-perceived
// characters, locale-independent case mapping, canonical equivalence.

#include <string>
#include <string_view>
#include <vector>

namespace platform::text {

// Number of extended grapheme clusters.
std::size_t characterCount(std::string_view utf8);
// The first / last `n` grapheme clusters (the whole text when shorter).
std::string prefix(std::string_view utf8, std::size_t n);
std::string suffix(std::string_view utf8, std::size_t n);
std::vector<std::string> graphemes(std::string_view utf8);

std::string toLower(std::string_view utf8); // locale-independent
std::string toUpper(std::string_view utf8); // locale-independent
std::string nfc(std::string_view utf8);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
// Trims Unicode white space and line breaks at both ends.
std::string trimmed(std::string_view utf8);
// Replaces invalid UTF-8 sequences with U+FFFD.
std::string sanitizeUtf8(std::string_view bytes);

} // namespace platform::text
