#pragma once
// The desktop as the view model reaches it: alerts, file choosers, opening
// and revealing files, sharing, and the capture sound. Implemented by the
// application; GUI thread only.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>
#include <QImage>
#include <QRect>
#include <QSize>

class AlertsPort {
public:
    struct Alert {
        std::string title;
        std::string message;
        std::vector<std::string> buttons; // first is the default
    };
    virtual ~AlertsPort() = default;
    // The index of the button pressed.
    virtual QCoro::Task<int> present(Alert alert) = 0;
};

class FileChooserPort {
public:
    virtual ~FileChooserPort() = default;
    virtual QCoro::Task<std::optional<std::filesystem::path>> chooseFolder(std::filesystem::path startFolder) = 0;
    // `extensions` without dots; the first one is the default.
    virtual QCoro::Task<std::optional<std::filesystem::path>> chooseSaveFile(std::string suggestedName,
                                                                             std::vector<std::string> extensions) = 0;
    virtual QCoro::Task<std::vector<std::filesystem::path>> chooseOpenFiles(std::vector<std::string> extensions,
                                                                            bool multiple) = 0;
};

// What the share menu offers, and where it opens.
struct ShareRequest {
    enum class Anchor {
        studioShareButton, // below studioShareButtonRect() of the studio's content
        pointer,           // at the pointer, in the studio window
    };
    std::optional<std::filesystem::path> file; // an existing file, else
    QImage image;                              // a picture without a file
    Anchor anchor = Anchor::studioShareButton;

    // The square the studio's share menu hangs from, in the content's
    // top-left coordinates.
    static QRect studioShareButtonRect(QSize contentSize) { return QRect(contentSize.width() - 180, 28, 24, 24); }
};

class DesktopOpenerPort {
public:
    virtual ~DesktopOpenerPort() = default;
    // http(s) links and local files only.
    virtual bool openURL(const std::string& url) = 0;
    virtual void showInFolder(const std::filesystem::path& file) = 0;
    // Pops the share menu; false when there is no studio window to hold it.
    virtual bool share(const ShareRequest& request) = 0;
    // Hides this application's windows (focus goes back to the one below).
    virtual void hideApplication() = 0;
};

// Tells the user of a failure or a confirmation where they are when the
// studio is not on the screen: a notification of the desktop.
class NotifierPort {
public:
    virtual ~NotifierPort() = default;
    // Whether the studio window shows on the screen now.
    virtual bool studioOnScreen() const = 0;
    // Whether a tray host shows our tray item now, so a text may send the
    // user to its menu.
    virtual bool trayMenuShown() const = 0;
    // Posts a desktop notification, urgent for a failure; false when none
    // could be sent.
    virtual bool notify(const std::string& summary, const std::string& body, bool urgent) = 0;
};

class SoundPort {
public:
    virtual ~SoundPort() = default;
    // Called on the GUI thread during a capture: starts the sound and returns
    // without waiting for the sound system.
    virtual void playCaptureSound() = 0;
};
