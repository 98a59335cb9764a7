#pragma once
// The Qt application a command runs in. Commands that touch the screen or the
// clipboard run on the X display; every other command runs on the offscreen
// platform, so it works with no display at all. Main thread only.

#include <memory>
#include <string>

class QGuiApplication;

namespace platform {
class Clipboard;
}

namespace glimracli {

class CLIApplication {
public:
    // Picks the platform before the application exists. Throws CLIFailure
    // when `needsDisplay` and no X display can be opened.
    CLIApplication(const std::string& command, bool needsDisplay);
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

} // namespace glimracli
