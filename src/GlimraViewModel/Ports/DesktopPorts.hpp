#pragma once
// The desktop as the view model reaches it: alerts, file choosers, opening
// and revealing files, sharing, and the capture sound. Implemented by the
// application; GUI thread only.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

class AlertsPort {
public:
    struct Alert {
        std::string title;
        std::string message;
        std::vector<std::string> buttons;   // first is the default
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

class DesktopOpenerPort {
public:
    virtual ~DesktopOpenerPort() = default;
    // http(s) URLs and settings pages only.
    virtual bool openURL(const std::string& url) = 0;
    virtual void showInFolder(const std::filesystem::path& file) = 0;
    virtual void share(const std::filesystem::path& file) = 0;
    // Hides this application's windows (focus goes back to the one below).
    virtual void hideApplication() = 0;
};

class SoundPort {
public:
    virtual ~SoundPort() = default;
    virtual void playCaptureSound() = 0;
};
