#pragma once
// The desktop clipboard through QClipboard. GUI thread only: from any other
// thread, or without a QGuiApplication, writes are refused and reads are empty.

#include <QMimeData>
#include <QPointer>

#include "Platform/Clipboard/Clipboard.hpp"

namespace platform {

class QtClipboard final : public Clipboard {
public:
    void clear() override;
    bool write(const ClipboardContents& contents) override;
    std::vector<std::string> formats() const override;
    std::optional<QByteArray> read(const std::string& mimeType) const override;
    // Hands what this process has on the clipboard to the keeper helper while
    // it still owns it (the contents last written here, or what other Qt code
    // of the process copied since); nothing to do when another program has
    // taken it.
    void keepAfterExit() override;

private:
    ClipboardContents lastWritten_;
    QPointer<QMimeData> lastData_;
};

} // namespace platform
