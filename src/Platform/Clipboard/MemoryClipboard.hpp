#pragma once
// A clipboard held in memory, for tests and programs without a desktop. It can
// be told to refuse writes, the way a desktop clipboard sometimes does.

#include "Platform/Clipboard/Clipboard.hpp"

namespace platform {

class MemoryClipboard final : public Clipboard {
public:
    void clear() override { contents_.clear(); }
    bool write(const ClipboardContents& contents) override;
    std::vector<std::string> formats() const override;
    std::optional<QByteArray> read(const std::string& mimeType) const override;

    const ClipboardContents& contents() const { return contents_; }
    void setRefusesWrites(bool refuses) { refusesWrites_ = refuses; }

private:
    ClipboardContents contents_;
    bool refusesWrites_ = false;
};

} // namespace platform
