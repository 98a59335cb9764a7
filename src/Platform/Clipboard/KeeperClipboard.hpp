#pragma once
// The clipboard of a program that exits right after copying (the command-line
// tool). It holds what is written and hands it straight to the keeper helper,
// so the desktop clipboard changes only once the keeper has taken it: when the
// hand-off fails, the clipboard keeps what it held before. One thread.

#include <filesystem>

#include "Platform/Clipboard/Clipboard.hpp"

namespace platform {

class KeeperClipboard final : public Clipboard {
public:
    explicit KeeperClipboard(std::filesystem::path keeper = {});

    // Drops what this process wrote; the desktop clipboard is not touched.
    void clear() override { contents_.clear(); }
    bool write(const ClipboardContents& contents) override;
    // What this process wrote, not yet the desktop's.
    std::vector<std::string> formats() const override;
    std::optional<QByteArray> read(const std::string& mimeType) const override;
    // Hands the contents to the keeper; throws ClipboardError when it fails.
    void keepAfterExit() override;

private:
    std::filesystem::path keeper_;
    ClipboardContents contents_;
};

} // namespace platform
