#include "GlimraCore/Privacy/Base64Payload.hpp"

#include <cctype>
#include <string>

namespace glimra::privacy {

namespace {

// Fewer signs than this (padding too) say too little to tell text from chance.
constexpr int32_t kMinEncodedCharacters = 8;
// The least decoded bytes that make text ("true").
constexpr std::size_t kMinTextBytes = 4;
constexpr int kBitsPerSign = 6;
constexpr int kBitsPerByte = 8;

// The six bits a sign stands for; -1 for a sign of neither alphabet.
int sextetOf(UChar c) {
    if (c >= u'A' && c <= u'Z') return c - u'A';
    if (c >= u'a' && c <= u'z') return c - u'a' + 26;
    if (c >= u'0' && c <= u'9') return c - u'0' + 52;
    if (c == u'+' || c == u'-') return 62;
    if (c == u'/' || c == u'_') return 63;
    return -1;
}

// A byte of text: printable ASCII, a tab or a line's end.
bool isTextByte(unsigned char b) { return (b >= 0x20 && b < 0x7f) || b == '\t' || b == '\n' || b == '\r'; }

} // namespace

std::optional<icu::UnicodeString> base64Text(const icu::UnicodeString& value) {
    if (value.length() < kMinEncodedCharacters) return std::nullopt;
    int32_t end = value.length();
    // Padding, at most two signs, ends the value.
    for (int32_t padding = 0; end > 0 && value.charAt(end - 1) == u'=' && padding < 2; ++padding) --end;
    std::string bytes;
    unsigned bits = 0;
    int pending = 0;
    bool letter = false;
    for (int32_t i = 0; i < end; ++i) {
        const int sextet = sextetOf(value.charAt(i));
        if (sextet < 0) return std::nullopt;
        bits = (bits << kBitsPerSign) | static_cast<unsigned>(sextet);
        pending += kBitsPerSign;
        if (pending < kBitsPerByte) continue;
        pending -= kBitsPerByte;
        const auto byte = static_cast<unsigned char>((bits >> pending) & 0xFFu);
        bits &= (1u << pending) - 1u;
        if (!isTextByte(byte)) return std::nullopt;
        letter = letter || std::isalpha(byte);
        bytes.push_back(static_cast<char>(byte));
    }
    if (bytes.size() < kMinTextBytes || !letter) return std::nullopt;
    return icu::UnicodeString::fromUTF8(bytes);
}

} // namespace glimra::privacy
