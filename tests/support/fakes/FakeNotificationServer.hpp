#pragma once
// Stands in for the desktop's notification server on a session bus: owns
// org.freedesktop.Notifications and records every notification it is asked
// to show. Lives on the thread that made it, on a bus connection of its own;
// the calls reach it while that thread runs its event loop.

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace testsupport {

class FakeNotificationServer final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown {
        QString appName, summary, body;
        QVariantMap hints;
    };

    FakeNotificationServer();
    ~FakeNotificationServer() override;
    // False when the name is taken or there is no session bus.
    bool start();
    const QList<Shown>& shown() const { return shown_; }

public slots:
    uint Notify(const QString& appName, uint replacesID, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);
    QStringList GetCapabilities();
    void CloseNotification(uint id);
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);

private:
    QDBusConnection connection_;
    QList<Shown> shown_;
};

} // namespace testsupport
