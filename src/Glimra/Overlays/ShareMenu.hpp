#pragma once
// The share menu the HUD's and the studio's share buttons open at their
// anchor: for a file Copy File, Open, Show in Folder and, when xdg-email is
// installed, Send by E-mail…; for a picture without a file Copy Image.
// GUI thread only.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QPoint>

#include "GlimraViewModel/Ports/DesktopPorts.hpp"
#include "Platform/Clipboard/Clipboard.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class QMenu;
class QWidget;

class ShareMenu {
public:
    enum class Action { copyFile, open, showInFolder, email, copyImage };
    struct Item {
        Action action;
        std::string title;
    };

    ShareMenu(platform::Clipboard& clipboard, DesktopOpenerPort& desktop);

    // What the menu offers for an existing file, else for a picture.
    static std::vector<Item> items(const std::optional<std::filesystem::path>& file, bool hasImage, bool emailAvailable,
                                   VeskLanguage language);
    // Does `action` for the file or the picture.
    void perform(Action action, const std::optional<std::filesystem::path>& file, const QImage& image);
    // Builds the menu (owned by `parent`) and pops it up at `globalAnchor`;
    // nothing when there is nothing to share.
    QMenu* popUp(QWidget* parent, QPoint globalAnchor, const std::optional<std::filesystem::path>& file,
                 const QImage& image, VeskLanguage language);

    static bool isEmailAvailable();

private:
    platform::Clipboard& clipboard_;
    DesktopOpenerPort& desktop_;
};
