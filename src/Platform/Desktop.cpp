#include "Platform/Desktop.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QtGlobal>

namespace platform {

namespace {

constexpr int kShowItemsTimeoutMilliseconds = 3000;

// A file manager resolves no relative paths: ours are made absolute first.
std::filesystem::path absolutePath(const std::filesystem::path& path) {
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return (absolute.empty() ? path : absolute).lexically_normal();
}

QUrl fileURL(const std::filesystem::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(absolutePath(path).string()));
}

// QDesktopServices needs a GUI application; tools without one start xdg-open
// themselves, with the URL as its one argument.
bool openWithSystemHandler(const QUrl& url) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return QDesktopServices::openUrl(url);
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

bool isWebLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace

Desktop& Desktop::shared() {
    static Desktop desktop(openWithSystemHandler);
    return desktop;
}

Desktop::Desktop(Opener opener) : opener_(std::move(opener)) {}

Desktop::Opener Desktop::setOpener(Opener opener) {
    std::lock_guard lock(mutex_);
    std::swap(opener_, opener);
    return opener;
}

bool Desktop::open(const QUrl& url) {
    Opener opener;
    {
        std::lock_guard lock(mutex_);
        opener = opener_;
    }
    return opener && opener(url);
}

bool Desktop::openWebLink(const QUrl& url) {
    if (!isWebLink(url)) {
        // The scheme only: the rest of a link may carry a token.
        qWarning("Desktop: refused to open a link with scheme \"%s\"; only http(s) links with a host are opened",
                 qUtf8Printable(url.scheme().left(32)));
        return false;
    }
    return open(url);
}

bool Desktop::openWebLink(const std::string& url) {
    return openWebLink(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

bool Desktop::showItems(const std::vector<std::filesystem::path>& items) {
    if (items.empty()) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QStringList uris;
        for (const auto& item : items) uris << fileURL(item).toString(QUrl::FullyEncoded);
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << uris << QString();
        const QDBusMessage reply = bus.call(call, QDBus::Block, kShowItemsTimeoutMilliseconds);
        if (reply.type() == QDBusMessage::ReplyMessage) return true;
    }
    return openFolder(absolutePath(items.front()).parent_path());
}

bool Desktop::openFolder(const std::filesystem::path& folder) { return open(fileURL(folder)); }

} // namespace platform
