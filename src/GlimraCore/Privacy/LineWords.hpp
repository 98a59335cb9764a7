#pragma once
// The words of a line read by the recogniser: [start, end) spans apart by
// white space. Pure; any thread.

#include <cstdint>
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

} // namespace glimra::privacy
