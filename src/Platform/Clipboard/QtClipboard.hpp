#pragma once
// The desktop clipboard through QClipboard. GUI thread only: from any other
// thread, or without a QGuiApplication, writes are refused and reads are empty.

#include "Platform/Clipboard/Clipboard.hpp"

namespace platform {

class QtClipboard final : public Clipboard {
public:
    void clear() override;
    bool write(const ClipboardContents& contents) override;
    std::vector<std::string> formats() const override;
    std::optional<QByteArray> read(const std::string& mimeType) const override;
    // Hands the last contents written here to the keeper helper while this
    // process still owns the clipboard; nothing to do when another program
    // has taken it since.
    void keepAfterExit() override;

private:
    ClipboardContents lastWritten_;
};

} // namespace platform
