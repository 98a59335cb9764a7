#pragma once
// Where a command's printed rows end: at the next prompt, or at a pager's
// prompt. Pure; any thread.

#include <cstdint>

#include <unicode/unistr.h>

namespace glimra::privacy {

// The first word of the prompt before a command ("billing" of "billing %
// kubectl …", "ana@build-07:~/app$", "$"); empty when the command, which
// starts at `commandStart`, starts the line.
icu::UnicodeString promptWordOf(const icu::UnicodeString& line, int32_t commandStart);

// Whether a row starts the next command: with the prompt word of the
// command before (`promptWord`, perhaps empty), or with a shell's prompt.
bool startsNextCommand(const icu::UnicodeString& text, const icu::UnicodeString& promptWord);

// Whether the row is a pager's prompt at the end of what it shows: `less`'s
// "(END)", perhaps after the file's name or the lines shown, or `more`'s
// "--More--": the output ends there.
bool isPagerPrompt(const icu::UnicodeString& text);

} // namespace glimra::privacy
