#pragma once
// The system clipboard as the engine sees it: an ordered set of formats, each a
// MIME type with its bytes. Backends: QtClipboard (the desktop, GUI thread
// only) and MemoryClipboard (tests and headless use).

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QByteArray>

namespace platform {

class ClipboardError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ClipboardFormat {
    std::string mimeType;
    QByteArray bytes;
};
using ClipboardContents = std::vector<ClipboardFormat>;

class Clipboard {
public:
    virtual ~Clipboard() = default;

    virtual void clear() = 0;
    // Replaces the contents with these formats; false when the system refused.
    virtual bool write(const ClipboardContents& contents) = 0;
    // The MIME types offered right now, by whichever program owns the clipboard.
    virtual std::vector<std::string> formats() const = 0;
    // The bytes of one format; nothing when it is not offered or can't be read.
    virtual std::optional<QByteArray> read(const std::string& mimeType) const = 0;
    // Makes the last contents written here outlive this process. Programs that
    // exit right after copying (the command-line tool) call it before exiting.
    // Throws ClipboardError when the contents could not be handed on.
    virtual void keepAfterExit() {}

    // The desktop clipboard of this process (a QtClipboard).
    static Clipboard& general();
};

} // namespace platform
