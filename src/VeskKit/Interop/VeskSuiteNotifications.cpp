/*
 * Carries named notifications between processes as one signal on the D-Bus session bus. Posting
 * sends the signal with a name and an object string. Observing creates a receiver, subscribes it
 * with the name as a filter, and hands it back only if the subscription worked. From then on the
 * bus calls the receiver's slot, which passes the object string to the handler until the receiver
 * is destroyed.
 */
#include "VeskKit/Interop/VeskSuiteNotifications.hpp"

#include <QDBusConnection>
#include <QDBusMessage>

namespace {

// Connecting and disconnecting share this one argument list because a disconnect has to repeat
// what its connect was given. The empty service name accepts any sender.
bool connectObserver(bool attach, const std::string& name, QObject* receiver) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    const QStringList match{QString::fromStdString(name)};
    const char* slot = SLOT(post(QString, QString));
    return attach ? bus.connect(QString(), VeskSuiteNotifications::kPath, VeskSuiteNotifications::kInterface,
                                VeskSuiteNotifications::kMember, match, QString(), receiver, slot)
                  : bus.disconnect(QString(), VeskSuiteNotifications::kPath, VeskSuiteNotifications::kInterface,
                                   VeskSuiteNotifications::kMember, match, QString(), receiver, slot);
}

} // namespace

VeskSuiteNotificationObserver::VeskSuiteNotificationObserver(std::string name,
                                                             std::function<void(const std::string&)> handler)
    : name_(std::move(name)), handler_(std::move(handler)) {}

VeskSuiteNotificationObserver::~VeskSuiteNotificationObserver() {
    if (connected_) connectObserver(false, name_, this);
}

void VeskSuiteNotificationObserver::post(const QString& name, const QString& object) {
    // The bus matches on the first argument; check again for a peer that ignores it.
    if (name.toStdString() != name_ || !handler_) return;
    handler_(object.toStdString());
}

bool VeskSuiteNotifications::post(const std::string& name, const std::string& object) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    auto signal = QDBusMessage::createSignal(kPath, kInterface, kMember);
    signal << QString::fromStdString(name) << QString::fromStdString(object);
    return bus.send(signal);
}

std::unique_ptr<VeskSuiteNotificationObserver>
VeskSuiteNotifications::observe(const std::string& name, std::function<void(const std::string&)> handler) {
    // The constructor is private and open to this class only as a friend, so std::make_unique
    // could not call it.
    std::unique_ptr<VeskSuiteNotificationObserver> observer(
        new VeskSuiteNotificationObserver(name, std::move(handler)));
    // On failure connected_ stays false, and the destructor then has nothing to disconnect.
    observer->connected_ = connectObserver(true, name, observer.get());
    if (!observer->connected_) return nullptr;
    return observer;
}
