/*
 * Serves the notification interface over a private session bus connection, answering each call
 * from the test's own process. Construction only connects; start() then exports the slots and
 * claims the bus name, and from there each incoming Notify call is appended to the list that
 * shown() exposes. Nothing is drawn or expires, so entries stay until the object is destroyed.
 */
#include "support/fakes/FakeNotificationServer.hpp"

namespace testsupport {

namespace {
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kConnectionName = "fake-notification-server";
} // namespace

FakeNotificationServer::FakeNotificationServer()
    : connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QString::fromLatin1(kConnectionName))) {}

FakeNotificationServer::~FakeNotificationServer() {
    if (connection_.isConnected()) {
        // Disconnecting by name alone does not close the bus while connection_ still refers to it,
        // so the path and the name are given up first.
        connection_.unregisterObject(QString::fromLatin1(kPath));
        connection_.unregisterService(QString::fromLatin1(kService));
    }
    QDBusConnection::disconnectFromBus(QString::fromLatin1(kConnectionName));
}

bool FakeNotificationServer::start() {
    if (!connection_.isConnected()) return false;
    // The object is exported before the name is claimed, so a client that sees the name appear can
    // already call it.
    if (!connection_.registerObject(QString::fromLatin1(kPath), this, QDBusConnection::ExportAllSlots)) return false;
    return connection_.registerService(QString::fromLatin1(kService));
}

uint FakeNotificationServer::Notify(const QString& appName, uint, const QString&, const QString& summary,
                                    const QString& body, const QStringList&, const QVariantMap& hints, int) {
    // The replaced id is ignored: an update of an earlier notification adds another entry and gets
    // a new id.
    shown_.push_back({appName, summary, body, hints});
    // Ids follow the list: the first notification gets 1, the entry at index 0, so 0 is not handed
    // out.
    return uint(shown_.size());
}

QStringList FakeNotificationServer::GetCapabilities() {
    return {QStringLiteral("body"), QStringLiteral("body-markup")};
}

void FakeNotificationServer::CloseNotification(uint) {}

QString FakeNotificationServer::GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
    // Qt D-Bus sends non-const reference parameters as further output values after the returned
    // one.
    vendor = QStringLiteral("Glimra tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake-notification-server");
}

} // namespace testsupport
