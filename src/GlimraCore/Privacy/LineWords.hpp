#pragma once
// The words of a line read by the recogniser: [start, end) spans apart by
// white space, and the line's extent without the white space around it.
// Pure; any thread.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace glimra::privacy {

inline std::vector<std::pair<int32_t, int32_t>> lineWords(const icu::UnicodeString& line) {
    std::vector<std::pair<int32_t, int32_t>> words;
    for (int32_t i = 0; i < line.length();) {
        if (u_isUWhiteSpace(line.charAt(i))) {
            ++i;
            continue;
        }
        int32_t end = i;
        while (end < line.length() && !u_isUWhiteSpace(line.charAt(end))) ++end;
        words.push_back({i, end});
        i = end;
    }
    return words;
}

// The text without its leading and trailing white space; nothing when blank.
inline std::optional<std::pair<int32_t, int32_t>> trimmedRange(const icu::UnicodeString& text) {
    int32_t start = 0, end = text.length();
    while (start < end && u_isUWhiteSpace(text.charAt(start))) ++start;
    while (end > start && u_isUWhiteSpace(text.charAt(end - 1))) --end;
    if (start == end) return std::nullopt;
    return std::pair<int32_t, int32_t>{start, end};
}

} // namespace glimra::privacy
