/*
 * Serves the tray watcher interface over a private session bus connection. After start() has
 * exported the object and claimed the name, each item registration is stored, announced as a D-Bus
 * signal and passed to the test's hook. The stored list is what clients read back as a property.
 */
#include "support/fakes/FakeStatusNotifierWatcher.hpp"

#include <QDBusConnectionInterface>

namespace testsupport {

namespace {
constexpr const char* kService = "org.kde.StatusNotifierWatcher";
constexpr const char* kPath = "/StatusNotifierWatcher";
constexpr const char* kConnectionName = "fake-status-notifier-watcher";
} // namespace

FakeStatusNotifierWatcher::FakeStatusNotifierWatcher()
    : connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QString::fromLatin1(kConnectionName))) {}

FakeStatusNotifierWatcher::~FakeStatusNotifierWatcher() {
    if (connection_.isConnected()) {
        // Withdrawn explicitly, since connection_ keeps the bus connection open past the
        // disconnect by name.
        connection_.unregisterObject(QString::fromLatin1(kPath));
        connection_.unregisterService(QString::fromLatin1(kService));
    }
    QDBusConnection::disconnectFromBus(QString::fromLatin1(kConnectionName));
}

bool FakeStatusNotifierWatcher::start() {
    if (!connection_.isConnected()) return false;
    // Properties and signals are exported besides the slots, because clients read the host flag
    // and item list and listen for registrations.
    if (!connection_.registerObject(QString::fromLatin1(kPath), this,
                                    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                                        QDBusConnection::ExportAllSignals))
        return false;
    return connection_.registerService(QString::fromLatin1(kService));
}

void FakeStatusNotifierWatcher::RegisterStatusNotifierItem(const QString& service) {
    // Stored first, so a listener or hook that reads registeredItems() already finds the item. A
    // service that registers twice is listed twice.
    items_ << service;
    emit StatusNotifierItemRegistered(service);
    if (onItemRegistered) onItemRegistered(service);
}

// The host name is not kept: isHostRegistered() is true from the start, so a registration changes
// no state.
void FakeStatusNotifierWatcher::RegisterStatusNotifierHost(const QString&) { emit StatusNotifierHostRegistered(); }

} // namespace testsupport

#include "moc_FakeStatusNotifierWatcher.cpp"
