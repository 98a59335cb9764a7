#pragma once
// What the tool writes: result lines and JSON objects on standard output,
// failures on standard error (or as a JSON error object on standard output).

#include <string>
#include <string_view>

#include "Platform/Json.hpp"

namespace glimracli {

// One line on standard output; throws CLIFailure when it can't be written
// (a full disk, a closed descriptor).
void printLine(std::string_view line);

// One compact JSON object with sorted keys on one line. Throws CLIFailure when
// the object can't be encoded; nothing is printed then.
void printJSON(const platform::Json& object);

// "error: <message>" on standard error, or in JSON mode
// {"error":message,"ok":false,"summary":message} on standard output (on
// standard error when standard output can't be written).
void printError(const std::string& message, bool jsonOutput);

// Text read from an image (OCR lines, code payloads) as it may be printed:
// on a terminal its control characters are shown escaped so that they can't
// drive the terminal; into a pipe or file it goes through unchanged.
std::string forTerminal(std::string_view text);

// Line feeds and tabs stay; other C0 controls, DEL and invalid bytes become
// "\xNN", C1 controls "\u00NN".
std::string escapeControlCharacters(std::string_view text);

} // namespace glimracli
