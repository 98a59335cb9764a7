#include "Glimra/App/AppDesktopOpener.hpp"

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include "Glimra/Overlays/ShareMenu.hpp"
#include "Platform/Desktop.hpp"

AppDesktopOpener::AppDesktopOpener(platform::Clipboard& clipboard, LanguageFn language)
    : shareMenu_(std::make_unique<ShareMenu>(clipboard, *this)), language_(std::move(language)) {}

AppDesktopOpener::~AppDesktopOpener() = default;

bool AppDesktopOpener::openURL(const std::string& url) { return platform::Desktop::shared().openWebLink(url); }

void AppDesktopOpener::showInFolder(const std::filesystem::path& file) {
    platform::Desktop::shared().showItems({file});
}

void AppDesktopOpener::share(const std::filesystem::path& file) {
    shareMenu_->popUp(QApplication::activeWindow(), QCursor::pos(), file, QImage(), language_());
}

void AppDesktopOpener::hideApplication() {
    // As the menu's "Hide Glimra": normal windows go to the taskbar.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowType() == Qt::Window) widget->showMinimized();
}
