#pragma once
// Cuts a byte stream into lines as it arrives: a line ends at LF, CR or CRLF
// (also when the CR and the LF come in different pieces); the separator is
// not part of the line. Bytes are kept as they come, so a UTF-8 character
// split between pieces is whole again in its line. One thread.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class VeskStreamLineSplitter {
public:
    using LineHandler = std::function<void(std::string_view line)>;

    explicit VeskStreamLineSplitter(std::size_t maxLineBytes) : maxLineBytes_(maxLineBytes) {}

    // Hands every finished line to `onLine`. Returns false (and drops the
    // rest) once a line grows past the limit.
    bool feed(std::string_view chunk, const LineHandler& onLine);
    // The last line when the stream ends without a separator.
    void finish(const LineHandler& onLine);

private:
    std::size_t maxLineBytes_;
    std::string pending_;
    bool afterCR_ = false;
};
