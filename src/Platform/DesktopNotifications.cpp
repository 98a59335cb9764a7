/*
 * Sends a desktop notification as one Notify call on the session bus. The factory at the end hands
 * the implementation out behind the abstract interface, so callers never deal with Qt's D-Bus
 * types. Name and desktop entry are converted once at construction and reused by each post, which
 * keeps nothing about what it sent.
 */
#include "Platform/DesktopNotifications.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace platform {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr std::uint8_t kUrgencyNormal = 1;
constexpr std::uint8_t kUrgencyCritical = 2;
constexpr int kServerDefaultTimeout = -1;

class SessionDesktopNotifications final : public DesktopNotifications {
public:
    SessionDesktopNotifications(std::string appName, std::string desktopEntry)
        : appName_(QString::fromStdString(appName)), desktopEntry_(QString::fromStdString(desktopEntry)) {}

    // True means the message was queued on the connection, not that a bubble appeared: the
    // server's reply, an error included, is not looked at.
    bool post(const DesktopNotification& notification) override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return false;
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
        QVariantMap hints;
        // The urgency hint has to travel as a D-Bus byte, which is what Qt makes of uchar; a plain
        // int would go out as a 32-bit integer.
        hints.insert(QStringLiteral("urgency"),
                     QVariant::fromValue<uchar>(notification.critical ? kUrgencyCritical : kUrgencyNormal));
        hints.insert(QStringLiteral("desktop-entry"), desktopEntry_);
        // Servers commonly read the body as markup: escaped, it shows as written.
        QString body = QString::fromStdString(notification.body).toHtmlEscaped();
        // The order and integer widths here form the call's signature, susssasa{sv}i, so changing
        // either makes a different call. Id 0 asks for a new bubble instead of replacing one, the
        // empty icon and action list leave both out, and -1 lets the server choose how long to
        // show it.
        call << appName_ << quint32(0) << QString() << QString::fromStdString(notification.summary) << body
             << QStringList() << hints << qint32(kServerDefaultTimeout);
        // Sent without waiting: a missing or slow server never holds the caller.
        return bus.send(call);
    }

private:
    QString appName_;
    QString desktopEntry_;
};

} // namespace

std::unique_ptr<DesktopNotifications> makeSessionDesktopNotifications(std::string appName, std::string desktopEntry) {
    return std::make_unique<SessionDesktopNotifications>(std::move(appName), std::move(desktopEntry));
}

} // namespace platform
