/*
 * Writes results to standard output and failures to standard error, and makes foreign text
 * printable. Both JSON printers go through printLine, which turns a failed write into an
 * exception. LibraryMessagesSilenced and writeFatalMessage share gToolStandardError, the
 * descriptor through which the tool reaches the real standard error while descriptor 2 points at
 * /dev/null.
 */
#include "GlimraCLI/CLIOutput.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

#include "GlimraCLI/CLIArguments.hpp"

namespace glimra::cli {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The tool's own standard error while libraries are silenced; -1 otherwise.
int gToolStandardError = -1;

// Appends the high half of the byte, then the low half: 0x1B with the prefix "\x" becomes "\x1B".
void appendHexByte(std::string& out, std::string_view prefix, unsigned byte) {
    out += prefix;
    out += kHexDigits[(byte >> 4) & 0xF];
    out += kHexDigits[byte & 0xF];
}

// Length of the valid UTF-8 sequence at `i` (with its code point), or 0.
std::size_t validSequence(std::string_view s, std::size_t i, std::uint32_t& codePoint) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned lead = byte(i);
    std::size_t length = 0;
    // The range allowed for the second byte, narrowed below for some lead bytes; later bytes
    // always use 0x80 to 0xBF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        // After 0xE0 and 0xF0 a smaller second byte would be an overlong form; after 0xED a larger
        // one would be a surrogate, and after 0xF4 a value above U+10FFFF.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char c = byte(i + k);
        const unsigned char lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xBF;
        if (c < lo || c > hi) return 0;
        // Each further byte adds six bits: E2 82 AC starts at 0x2, becomes 0x82 and ends as
        // 0x20AC. On a return of 0 the code point may be half built and must not be used.
        codePoint = (codePoint << 6) | (c & 0x3F);
    }
    return length;
}

} // namespace

void printLine(std::string_view line) {
    // Cleared so that an old error code is not reported as the reason for this write.
    errno = 0;
    std::cout << line << '\n';
    // Flushed here because a full disk may show only when the buffer is written out.
    std::cout.flush();
    if (!std::cout) {
        const int error = errno;
        throw CLIFailure(std::string("Cannot write to standard output: ") +
                         (error ? std::strerror(error) : "write failed"));
    }
}

void printJSON(const platform::JSON& object) {
    std::string encoded;
    try {
        encoded = platform::json::write(object, platform::json::Style::compact);
    } catch (const std::exception& error) {
        throw CLIFailure(std::string("Could not encode the result as JSON: ") + error.what());
    }
    printLine(encoded);
}

void printError(const std::string& message, bool jsonOutput) {
    if (jsonOutput) {
        try {
            printLine(platform::json::write(platform::JSON{{"error", message}, {"ok", false}, {"summary", message}},
                                            platform::json::Style::compact));
            return;
        } catch (const std::exception&) {
            // Fall through: the error must be told somewhere.
        }
    }
    std::cerr << "error: " << message << '\n';
    std::cerr.flush();
}

LibraryMessagesSilenced::LibraryMessagesSilenced() {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    // Sends text already buffered to the real standard error before the descriptor changes.
    std::cerr.flush();
    std::fflush(stderr);
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0 && ::dup2(null, STDERR_FILENO) < 0) {
        ::close(saved_);
        // Back to -1 when the switch failed, so the destructor restores nothing and standard error
        // stays as it was.
        saved_ = -1;
    }
    ::close(null);
    gToolStandardError = saved_;
}

LibraryMessagesSilenced::~LibraryMessagesSilenced() {
    if (saved_ < 0) return;
    // Flushed while the descriptor still points at /dev/null, so leftover library text is dropped
    // rather than shown after the restore.
    std::cerr.flush();
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    gToolStandardError = -1;
}

void writeFatalMessage(std::string_view message) {
    const std::string line = "error: " + std::string(message) + "\n";
    const int fd = gToolStandardError >= 0 ? gToolStandardError : STDERR_FILENO;
    // write may take only part of the line, so the loop goes on from what was written. An
    // interrupted call is repeated; any other failure ends the attempt quietly.
    for (std::size_t written = 0; written < line.size();) {
        const ssize_t n = ::write(fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        written += static_cast<std::size_t>(n);
    }
}

std::string forTerminal(std::string_view text) {
    // Asked once and kept for the life of the process.
    static const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    return terminal ? escapeControlCharacters(text) : std::string(text);
}

std::string escapeControlCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F)
                appendHexByte(out, "\\x", c);
            else
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        std::uint32_t codePoint = 0;
        const std::size_t length = validSequence(text, i, codePoint);
        if (length == 0) {
            appendHexByte(out, "\\x", c);
            // Skips just the one bad byte, so a valid character right behind it is still
            // recognised.
            ++i;
        } else if (codePoint >= 0x80 && codePoint <= 0x9F) {
            appendHexByte(out, "\\u00", codePoint);
            i += length;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

} // namespace glimra::cli
