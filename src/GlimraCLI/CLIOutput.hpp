#pragma once
// What the tool writes: result lines and JSON objects on standard output,
// failures on standard error (or as a JSON error object on standard output).

#include <string>
#include <string_view>

#include "Platform/JSON.hpp"

namespace glimra::cli {

// One line on standard output; throws CLIFailure when it can't be written
// (a full disk, a closed descriptor).
void printLine(std::string_view line);

// One compact JSON object with sorted keys on one line. Throws CLIFailure when
// the object can't be encoded; nothing is printed then.
void printJSON(const platform::JSON& object);

// "error: <message>" on standard error, or in JSON mode
// {"error":message,"ok":false,"summary":message} on standard output (on
// standard error when standard output can't be written).
void printError(const std::string& message, bool jsonOutput);

// Keeps the libraries a command uses (the image codecs under Qt's readers
// and our own, FFmpeg, Tesseract) off standard error while it lives: their
// messages ("libpng error: ...") go nowhere, the tool tells each failure in
// its own words. Standard error is pointed at /dev/null and put back after;
// a fatal message of the tool's own still reaches the real one
// (writeFatalMessage). One at a time, main thread.
class LibraryMessagesSilenced {
public:
    LibraryMessagesSilenced();
    ~LibraryMessagesSilenced();
    LibraryMessagesSilenced(const LibraryMessagesSilenced&) = delete;
    LibraryMessagesSilenced& operator=(const LibraryMessagesSilenced&) = delete;

private:
    int saved_ = -1;
};

// "error: <message>" on the tool's standard error, also while libraries are
// silenced; for a failure the process will not survive.
void writeFatalMessage(std::string_view message);

// Text read from an image (OCR lines, code payloads) as it may be printed:
// on a terminal its control characters are shown escaped so that they can't
// drive the terminal; into a pipe or file it goes through unchanged.
std::string forTerminal(std::string_view text);

// Line feeds and tabs stay; other C0 controls, DEL and invalid bytes become
// "\xNN", C1 controls "\u00NN".
std::string escapeControlCharacters(std::string_view text);

} // namespace glimra::cli
