/*
 * Hooks itself into opener_ as the presenter of share menus, and minimises the application's
 * windows on request.
 */
#include "Glimra/App/AppDesktopOpener.hpp"

#include <QApplication>
#include <QCursor>

#include "Glimra/Overlays/ShareMenu.hpp"

AppDesktopOpener::AppDesktopOpener(platform::Clipboard& clipboard, LanguageFn language, StudioContentFn studioContent)
    : shareMenu_(std::make_unique<ShareMenu>(clipboard, *this)), language_(std::move(language)),
      studioContent_(std::move(studioContent)) {
    opener_.presentShareMenu = [this](const ShareRequest& request) { return presentShareMenu(request); };
}

// Defined here, where ShareMenu is a complete type for unique_ptr to delete.
AppDesktopOpener::~AppDesktopOpener() = default;

bool AppDesktopOpener::presentShareMenu(const ShareRequest& request) {
    QWidget* content = studioContent_ ? studioContent_() : nullptr;
    // Without a visible studio no menu opens, even at the pointer.
    if (!content || !content->isVisible()) return false;
    QPoint anchor = QCursor::pos();
    // The button's rectangle is in the content's coordinates; popUp gets a global point.
    if (request.anchor == ShareRequest::Anchor::studioShareButton)
        anchor = content->mapToGlobal(ShareRequest::studioShareButtonRect(content->size()).bottomLeft());
    return shareMenu_->popUp(content, anchor, request.file, request.image, language_()) != nullptr;
}

void AppDesktopOpener::hideApplication() {
    // As the menu's "Hide Glimra": normal windows go to the taskbar.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowType() == Qt::Window) widget->showMinimized();
}
