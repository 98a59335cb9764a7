#pragma once
// The privacy detectors' fixed regular expressions, compiled once where
// they are kept. Pure; any thread.

#include <memory>

#include <unicode/regex.h>

namespace glimra::privacy {

// Throws std::logic_error when `expression` does not compile: the
// expressions are built in, so that is a programming error.
std::unique_ptr<icu::RegexPattern> compileBuiltInPattern(const char* expression);

// Whether `pattern` finds a match anywhere in `text`.
bool matchesIn(const icu::RegexPattern& pattern, const icu::UnicodeString& text);

} // namespace glimra::privacy
