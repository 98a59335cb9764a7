#pragma once
// The Qt application a command runs in, on the offscreen platform: the screen
// and the clipboard are reached through connections of their own, so no
// command needs Qt on the display, and those that need no display at all work
// over SSH or in CI. Main thread only.

#include <memory>
#include <string>

class QGuiApplication;

namespace platform {
class Clipboard;
}

namespace glimra::cli {

class CLIApplication {
public:
    // Checks the display first: throws CLIFailure when `needsDisplay` and no X
    // display can be opened. Creates no Qt application unless `startsQt`
    // (a command that only grabs and writes pixels needs none).
    CLIApplication(const std::string& command, bool needsDisplay, bool startsQt = true);
    ~CLIApplication();
    CLIApplication(const CLIApplication&) = delete;
    CLIApplication& operator=(const CLIApplication&) = delete;

private:
    std::unique_ptr<QGuiApplication> app_;
};

// The clipboard the commands copy to. It holds the copy until
// keepClipboardAfterExit() hands it to the clipboard keeper, which alone
// replaces the desktop clipboard.
platform::Clipboard& commandClipboard();

// Hands the last copy of this run to the clipboard keeper so that it can still
// be pasted after the tool has exited; when that fails, the desktop clipboard
// keeps what it held. Throws GlimraError (clipboardFailed).
void keepClipboardAfterExit();

} // namespace glimra::cli
