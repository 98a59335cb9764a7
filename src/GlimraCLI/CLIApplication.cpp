#include "GlimraCLI/CLIApplication.hpp"

#include <cstdlib>

#include <QGuiApplication>
#include <QtGlobal>

#include "GlimraCLI/CLIArguments.hpp"
#include "GlimraCLI/CLIOutput.hpp"
#include "GlimraCore/Model/GlimraError.hpp"
#include "Platform/Clipboard/Clipboard.hpp"
#include "Platform/Clipboard/KeeperClipboard.hpp"
#include "Platform/X11/X11DisplayProbe.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace glimra::cli {

namespace {

// Qt's own warnings would mix into the tool's output, which scripts read byte
// for byte; only a fatal message is let through before Qt aborts.
void quietMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) writeFatalMessage(message.toStdString());
}

std::string displayName() {
    const char* display = std::getenv("DISPLAY");
    return display ? display : "";
}

// Qt takes its own options (-platform, -display, ...) out of argv; the tool's
// arguments were read before and the application sees only the program name.
int gArgc = 1;
char gProgramName[] = "glimra-cli";
char* gArgv[] = {gProgramName, nullptr};

} // namespace

CLIApplication::CLIApplication(const std::string& command, bool needsDisplay, bool startsQt) {
    qInstallMessageHandler(quietMessageHandler);
    if (needsDisplay) {
        const std::string display = displayName();
        if (display.empty())
            throw CLIFailure(vesk::veskText(
                "No X display: '" + command + "' needs an X11 session. Set DISPLAY or run it in your desktop session.",
                "X ekran\u0131 yok: '" + command +
                    "' bir X11 oturumu gerektirir. DISPLAY de\u011Fi\u015Fkenini ayarlay\u0131n veya komutu "
                    "masa\u00FCst\u00FC oturumunuzda \u00E7al\u0131\u015Ft\u0131r\u0131n."));
        if (!platform::X11DisplayProbe::canConnect(display))
            throw CLIFailure(vesk::veskText("Cannot open the X display '" + display + "': '" + command +
                                                "' needs a running X11 session.",
                                            "X ekran\u0131 '" + display + "' a\u00E7\u0131lam\u0131yor: '" + command +
                                                "' \u00E7al\u0131\u015Fan bir X11 oturumu gerektirir."));
    }
    if (!startsQt) return;
    // The screen is grabbed and the clipboard handed over on connections of
    // their own; Qt never draws on the display, so it needs no window system.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app_ = std::make_unique<QGuiApplication>(gArgc, gArgv);
    QGuiApplication::setOrganizationName("tavrel");
    QGuiApplication::setApplicationName("glimra-cli");
}

CLIApplication::~CLIApplication() = default;

platform::Clipboard& commandClipboard() {
    static platform::KeeperClipboard clipboard;
    return clipboard;
}

void keepClipboardAfterExit() {
    try {
        commandClipboard().keepAfterExit();
    } catch (const platform::ClipboardError& error) {
        throw GlimraError::clipboardFailed(error.what());
    }
}

} // namespace glimra::cli
