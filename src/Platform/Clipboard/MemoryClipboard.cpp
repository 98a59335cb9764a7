/*
 * Keeps one list of formats that an accepted write replaces whole; a refused or empty write leaves
 * the earlier contents readable.
 */
#include "Platform/Clipboard/MemoryClipboard.hpp"

namespace platform {

bool MemoryClipboard::write(const ClipboardContents& contents) {
    if (refusesWrites_ || contents.empty()) return false;
    contents_ = contents;
    return true;
}

std::vector<std::string> MemoryClipboard::formats() const {
    std::vector<std::string> result;
    for (const auto& format : contents_) result.push_back(format.mimeType);
    return result;
}

// If a type occurs twice, the first entry wins.
std::optional<QByteArray> MemoryClipboard::read(const std::string& mimeType) const {
    for (const auto& format : contents_)
        if (format.mimeType == mimeType) return format.bytes;
    return std::nullopt;
}

} // namespace platform
