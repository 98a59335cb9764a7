/*
 * Collects bytes in pending_ until a separator arrives and then hands the line on; finish delivers
 * an unfinished rest.
 */
#include "VeskKit/AI/VeskStreamLineSplitter.hpp"

bool VeskStreamLineSplitter::feed(std::string_view chunk, const LineHandler& onLine) {
    for (const char c : chunk) {
        // For pieces "a\r" and "\nb" the line "a" is already out, so this LF is skipped instead of
        // producing an empty line.
        if (afterCR_) {
            afterCR_ = false;
            if (c == '\n') continue;
        }
        if (c == '\n' || c == '\r') {
            afterCR_ = c == '\r';
            const std::string line = std::move(pending_);
            pending_.clear();
            onLine(line);
            continue;
        }
        if (pending_.size() >= maxLineBytes_) return false;
        pending_.push_back(c);
    }
    return true;
}

void VeskStreamLineSplitter::finish(const LineHandler& onLine) {
    if (pending_.empty()) return;
    const std::string line = std::move(pending_);
    pending_.clear();
    onLine(line);
}
