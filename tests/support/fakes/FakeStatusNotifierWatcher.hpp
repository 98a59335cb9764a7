#pragma once
// Stands in for the panel's tray host on a session bus: owns
// org.kde.StatusNotifierWatcher, says a host is there, and records the tray
// items that register. Lives on the thread that made it; its bus connection
// is its own, so the process may also hold tray items of its own.

#include <functional>

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

namespace testsupport {

class FakeStatusNotifierWatcher final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)

public:
    FakeStatusNotifierWatcher();
    ~FakeStatusNotifierWatcher() override;

    // False when the name is taken or there is no session bus.
    bool start();
    QDBusConnection& connection() { return connection_; }

    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const { return items_; }

    // Each registration: the item's bus name (or path, as the item gave it).
    std::function<void(const QString&)> onItemRegistered;

public slots:
    void RegisterStatusNotifierItem(const QString& service);
    void RegisterStatusNotifierHost(const QString& service);

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    QDBusConnection connection_;
    QStringList items_;
};

} // namespace testsupport
