/*
 * Decides through ownership of a bus name whether this process is the running instance. A claim
 * exports the object, then asks for the name; success keeps both, failure withdraws the object
 * and, if wanted, calls the owner's method. In the owner that call arrives at the adaptor, which
 * looks up the sender's user and hands it to the instance, where the callback runs for the same
 * user only. The registered flag links claim and destructor: just a successful claim is undone.
 */
#include "VeskKit/App/VeskSingleInstance.hpp"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>

#include "VeskKit/Feedback/VeskFeedbackService.hpp"

// The object exported on the bus; its one method forwards to the instance.
class VeskSingleInstanceAdaptor : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.tavrel.Application")
public:
    explicit VeskSingleInstanceAdaptor(VeskSingleInstance* owner) : QObject(owner), owner_(owner) {}

public slots:
    void Activate() {
        // The bus itself is asked who owns the sender's connection, so the caller can't state its
        // own user id. A failed lookup becomes the largest unsigned value, which is no real user's
        // id, and the call is then ignored.
        const QDBusReply<uint> uid = connection().interface()->serviceUid(message().service());
        owner_->handleActivate(uid.isValid() ? uid.value() : static_cast<unsigned>(-1));
    }

private:
    VeskSingleInstance* owner_;
};

std::string VeskSingleInstance::serviceName(const std::string& appName) {
    return "com.tavrel." + VeskFeedbackService::normalizedAppSlug(appName);
}

std::string VeskSingleInstance::objectPath(const std::string& serviceName) {
    std::string path = "/" + serviceName;
    // Bus object paths may not contain dots, so each one becomes a separator.
    for (char& c : path)
        if (c == '.') c = '/';
    return path;
}

struct VeskSingleInstance::Bus {
    QDBusConnection connection = QDBusConnection::sessionBus();
};

VeskSingleInstance::VeskSingleInstance(std::string serviceName, QObject* parent)
    : QObject(parent), serviceName_(std::move(serviceName)), bus_(std::make_unique<Bus>()) {}

VeskSingleInstance::~VeskSingleInstance() {
    // An instance that lost the claim has already withdrawn its object and never owned the name,
    // so there is nothing to release.
    if (!registered_) return;
    bus_->connection.unregisterObject(QString::fromStdString(objectPath(serviceName_)));
    bus_->connection.unregisterService(QString::fromStdString(serviceName_));
}

VeskSingleInstance::Outcome VeskSingleInstance::claim(bool activateOther) {
    QDBusConnection& bus = bus_->connection;
    // A repeated claim by the owner ends here; exporting again on the same path would fail and be
    // reported as noBus.
    if (registered_) return Outcome::primary;
    if (!bus.isConnected() || !bus.interface()) return Outcome::noBus;
    const QString service = QString::fromStdString(serviceName_);
    const QString path = QString::fromStdString(objectPath(serviceName_));
    {
        // Export before owning the name, so no caller finds the name without the method.
        auto* adaptor = new VeskSingleInstanceAdaptor(this);
        if (!bus.registerObject(path, adaptor, QDBusConnection::ExportAllSlots)) {
            delete adaptor;
            return Outcome::noBus;
        }
        // Without queueing, a lost claim is final: this process can't become the owner later when
        // the other one exits. Refusing replacement keeps a later launch from taking the name
        // away.
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
            service, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
        if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
            registered_ = true;
            return Outcome::primary;
        }
        bus.unregisterObject(path);
        delete adaptor;
        // An invalid reply means the request itself failed, which says nothing about another
        // owner, so it counts as noBus. A valid reply other than ServiceRegistered goes on to the
        // activation below.
        if (!reply.isValid()) return Outcome::noBus;
    }
    if (!activateOther) return Outcome::otherRunning;
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, QString::fromLatin1(kInterface), QStringLiteral("Activate"));
    // Blocks the calling thread for up to 5000 ms. An error reply and a timeout both come back as
    // a message that is not a reply, giving activationFailed.
    const QDBusMessage answer = bus.call(call, QDBus::Block, kActivateTimeoutMilliseconds);
    return answer.type() == QDBusMessage::ReplyMessage ? Outcome::activatedOther : Outcome::activationFailed;
}

void VeskSingleInstance::handleActivate(unsigned callerUID) {
    // The session bus is the user's own, but a bus shared more widely must not
    // let another account raise our windows.
    if (callerUID != static_cast<unsigned>(getuid())) return;
    // The callback is optional; without one the caller still gets its normal reply.
    if (onActivate) onActivate();
}

#include "VeskSingleInstance.moc"
