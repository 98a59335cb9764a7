/*
 * Holds the last accepted write in memory and answers formats and read from that copy; a write
 * reaches the helper only through keepAfterExit.
 */
#include "Platform/Clipboard/KeeperClipboard.hpp"

#include "Platform/Clipboard/ClipboardKeeperLauncher.hpp"

namespace platform {

KeeperClipboard::KeeperClipboard(std::filesystem::path keeper)
    : keeper_(keeper.empty() ? ClipboardKeeperLauncher::defaultExecutable() : std::move(keeper)) {}

bool KeeperClipboard::write(const ClipboardContents& contents) {
    if (contents.empty()) return false;
    contents_ = contents;
    return true;
}

std::vector<std::string> KeeperClipboard::formats() const {
    std::vector<std::string> result;
    for (const auto& format : contents_) result.push_back(format.mimeType);
    return result;
}

std::optional<QByteArray> KeeperClipboard::read(const std::string& mimeType) const {
    for (const auto& format : contents_)
        if (format.mimeType == mimeType) return format.bytes;
    return std::nullopt;
}

// The contents stay held after a hand-off, so a second call hands them over again. With nothing
// held, no helper is started.
void KeeperClipboard::keepAfterExit() {
    if (contents_.empty()) return;
    ClipboardKeeperLauncher::handOff(contents_, keeper_);
}

} // namespace platform
