/*
 * Shows files through the file manager's D-Bus service and falls back to opening a folder when
 * that gets no proper reply. The fallback is the same public call that opens folders directly,
 * which picks Qt or xdg-open by the kind of application running. No state is kept between calls.
 */
#include "Platform/FileManager.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace platform {
namespace {

// Upper limit on how long showItems holds its calling thread for the reply.
constexpr int kShowItemsTimeoutMilliseconds = 3000;

QString toQString(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

} // namespace

bool FileManager::showItems(const std::vector<std::filesystem::path>& items) {
    if (items.empty()) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QStringList uris;
        // The service takes URIs, not paths, so special characters are percent-encoded: "a b.txt"
        // ends in "a%20b.txt".
        for (const auto& item : items) uris << QUrl::fromLocalFile(toQString(item)).toString(QUrl::FullyEncoded);
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << uris << QString();
        const QDBusMessage reply = bus.call(call, QDBus::Block, kShowItemsTimeoutMilliseconds);
        // An error reply and a timeout both come back as another message type and fall through to
        // the folder.
        if (reply.type() == QDBusMessage::ReplyMessage) return true;
    }
    // Only the first item counts here: for /a/x and /b/y this opens /a, with nothing selected.
    return openFolder(items.front().parent_path());
}

bool FileManager::openFolder(const std::filesystem::path& folder) {
    const QUrl url = QUrl::fromLocalFile(toQString(folder));
    // QDesktopServices needs a GUI application; tools without one use xdg-open.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QDesktopServices::openUrl(url);
    // True means xdg-open started, not that it opened the folder. The URL is passed as one
    // argument, so no shell interprets it.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

} // namespace platform
