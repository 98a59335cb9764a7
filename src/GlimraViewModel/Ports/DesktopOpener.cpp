/*
 * Sorts what it is asked to open by the form of the text: web links go to the desktop's link
 * handling, and other text must first resolve to an existing absolute local path. Sharing and
 * hiding do not depend on that sorting.
 */
#include "GlimraViewModel/Ports/DesktopOpener.hpp"

#include <system_error>

#include <QGuiApplication>
#include <QWindow>

namespace {

bool isWebScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

std::optional<std::filesystem::path> existingLocalFile(const std::string& text) {
    std::filesystem::path path;
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    if (url.isValid() && url.isLocalFile())
        path = url.toLocalFile().toStdString();
    else if (url.scheme().isEmpty())
        path = text;
    if (path.empty() || !path.is_absolute()) return std::nullopt;
    std::error_code error;
    // With the error code this overload does not throw; a path that cannot be examined counts as
    // absent.
    if (!std::filesystem::exists(path, error)) return std::nullopt;
    return path;
}

} // namespace

DesktopOpener::DesktopOpener(platform::Desktop& desktop, FileOpener fileOpener)
    : desktop_(desktop), fileOpener_(std::move(fileOpener)) {}

bool DesktopOpener::openURL(const std::string& url) {
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    // The desktop checks the host and refuses what is not a web link.
    if (isWebScheme(parsed)) return desktop_.openWebLink(parsed);
    const auto file = existingLocalFile(url);
    if (!file) return false;
    if (!fileOpener_) return desktop_.openFile(*file);
    return fileOpener_(QUrl::fromLocalFile(QString::fromStdString(file->string())));
}

void DesktopOpener::showInFolder(const std::filesystem::path& file) { desktop_.showItems({file}); }

bool DesktopOpener::share(const ShareRequest& request) {
    // A request needs a file or a non-null picture before the menu callback is tried.
    if (!request.file && request.image.isNull()) return false;
    return presentShareMenu && presentShareMenu(request);
}

void DesktopOpener::hideApplication() {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible()) window->hide();
    }
}
