#include "GlimraCore/Privacy/Base64Payload.hpp"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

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

// The opening armour lines of blocks anyone may read.
constexpr std::string_view kPublicArmourLines[] = {
    "-----BEGIN CERTIFICATE-----", "-----BEGIN TRUSTED CERTIFICATE-----", "-----BEGIN CERTIFICATE REQUEST-----",
    "-----BEGIN PUBLIC KEY-----",  "-----BEGIN RSA PUBLIC KEY-----",      "-----BEGIN PGP PUBLIC KEY BLOCK-----",
    "-----BEGIN X509 CRL-----"};
// The fewest signs of a value compared (past "-----BEGIN " into the type),
// and the most signs lost, added or changed beyond look-alikes.
constexpr int32_t kMinArmourSigns = 32;
constexpr int kMaxArmourEdits = 4;
constexpr int kBytesPerGroup = 3;

std::string base64Of(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Whole groups only: a last group's signs depend on what follows.
    for (std::size_t i = 0; i + kBytesPerGroup <= bytes.size(); i += kBytesPerGroup) {
        const unsigned group = (static_cast<unsigned char>(bytes[i]) << 16) |
                               (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                               static_cast<unsigned char>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= kBitsPerSign) out.push_back(kAlphabet[(group >> shift) & 0x3Fu]);
    }
    return out;
}

// Signs recognition takes for each other in a monospace font.
bool lookAlike(UChar read, char sign) {
    static constexpr std::string_view kGroups[] = {"0Oo", "1Il|J", "5S", "2Z", "8B"};
    if (read == static_cast<UChar>(sign)) return true;
    if (read > 0x7f) return false;
    return std::any_of(std::begin(kGroups), std::end(kGroups), [&](std::string_view group) {
        return group.find(static_cast<char>(read)) != std::string_view::npos &&
               group.find(sign) != std::string_view::npos;
    });
}

// The fewest signs lost, added or changed (look-alikes free) that make
// `armour` of the start of `value`; a value shorter than it is compared
// with as much of it.
int armourEdits(const icu::UnicodeString& value, int32_t start, std::string_view armour) {
    const auto n = armour.size();
    const auto m =
        static_cast<std::size_t>(std::min<int32_t>(value.length() - start, static_cast<int32_t>(n) + kMaxArmourEdits));
    // d[i][j]: edits between armour's first i signs and value's first j.
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
    for (std::size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j) {
            const bool same = lookAlike(value.charAt(start + static_cast<int32_t>(j) - 1), armour[i - 1]);
            d[i][j] = std::min({d[i - 1][j - 1] + (same ? 0 : 1), d[i - 1][j] + 1, d[i][j - 1] + 1});
        }
    int best = d[n][0] + static_cast<int>(m);
    for (std::size_t j = 0; j <= m; ++j) best = std::min(best, d[n][j]);
    // A value cut short: all of it against as much of the armour.
    if (m < n)
        for (std::size_t i = 0; i <= n; ++i) best = std::min(best, d[i][m]);
    return best;
}

} // namespace

bool opensPublicBlock(const icu::UnicodeString& value) {
    static const std::vector<std::string> encoded = [] {
        std::vector<std::string> out;
        for (const auto line : kPublicArmourLines) out.push_back(base64Of(line));
        return out;
    }();
    int32_t start = 0;
    while (start < value.length() && (value.charAt(start) == u'"' || value.charAt(start) == u'\'')) ++start;
    if (value.length() - start < kMinArmourSigns) return false;
    return std::any_of(encoded.begin(), encoded.end(),
                       [&](const std::string& armour) { return armourEdits(value, start, armour) <= kMaxArmourEdits; });
}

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
