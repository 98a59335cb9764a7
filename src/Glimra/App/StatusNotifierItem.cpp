/*
 * Puts two objects on the session bus, the item and its menu, announces the item to the watcher
 * and follows the watcher's name from then on. The constructor's order matters: types are
 * registered, objects exported and the watch started before the first registration goes out. Its
 * result arrives later through setShown, which tells the owner about changes. Incoming slot calls
 * pass callerAllowed, which applies isTrayHost, the same test handed to the menu export. Without a
 * bus connection or a complete export the item stays unshown.
 */
#include "Glimra/App/StatusNotifierItem.hpp"

#include <QCursor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QImage>
#include <QMenu>
#include <QtEndian>

#include "Glimra/App/DBusMenuExport.hpp"

namespace {

constexpr const char* kWatcherService = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kHostPrefixes[] = {"org.kde.StatusNotifierHost-", "org.freedesktop.StatusNotifierHost-"};
constexpr int kPixmapSizes[] = {16, 22, 24, 32, 48, 64};

// Resolves a well-known name to its owner's unique name, such as ":1.42", the form in which
// message senders appear. An unowned name or a failed call gives an empty string.
QString owner(QDBusConnectionInterface* bus, const QString& name) {
    const QDBusReply<QString> reply = bus->serviceOwner(name);
    return reply.isValid() ? reply.value() : QString();
}

// The conversion comes first so that each pixel is one 32-bit word with alpha that is not
// premultiplied, whatever format the picture had.
StatusNotifierPixmap pixmapOf(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    StatusNotifierPixmap pixmap{image.width(), image.height(), {}};
    // Four bytes a pixel: a 22 by 22 picture takes 1936 bytes.
    pixmap.argb.resize(qsizetype(image.width()) * image.height() * 4);
    auto* out = reinterpret_cast<quint32*>(pixmap.argb.data());
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        // Big-endian order puts alpha first in memory on every host: 0xFF102030 is stored as FF 10
        // 20 30.
        for (int x = 0; x < image.width(); ++x) *out++ = qToBigEndian(line[x]);
    }
    return pixmap;
}

} // namespace

// The order of the fields is the wire signature, so it must stay in step with the reading operator
// below.
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap) {
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.argb;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap) {
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.argb;
    argument.endStructure();
    return argument;
}

// The pixmap list goes between the two names as an array of structures; a reordering here changes
// the signature that hosts expect.
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& tip) {
    argument.beginStructure();
    argument << tip.iconName << tip.pixmaps << tip.title << tip.description;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& tip) {
    argument.beginStructure();
    argument >> tip.iconName >> tip.pixmaps >> tip.title >> tip.description;
    argument.endStructure();
    return argument;
}

StatusNotifierItem::StatusNotifierItem(QString id, QString title, QMenu* menu, std::function<void()> rebuild,
                                       QObject* parent)
    : QObject(parent), id_(std::move(id)), title_(std::move(title)), menu_(menu), rebuild_(std::move(rebuild)) {
    // Qt can marshal the IconPixmap and ToolTip properties only once these types are registered,
    // so this precedes the export.
    qDBusRegisterMetaType<StatusNotifierPixmap>();
    qDBusRegisterMetaType<StatusNotifierPixmaps>();
    qDBusRegisterMetaType<StatusNotifierToolTip>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    menuExport_ = std::make_unique<DBusMenuExport>(menu_, rebuild_, &StatusNotifierItem::isTrayHost);
    const auto everything =
        QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties | QDBusConnection::ExportAllSignals;
    exported_ = bus.registerObject(QString::fromLatin1(kItemPath), this, everything) &&
                bus.registerObject(QString::fromLatin1(kMenuPath), menuExport_.get(), everything);
    // With no complete export nothing is watched or registered, and onAvailabilityChanged is never
    // called.
    if (!exported_) return;
    // The watch starts before the first registration, so a watcher that appears in between is not
    // missed.
    watcher_ = new QDBusServiceWatcher(QString::fromLatin1(kWatcherService), bus,
                                       QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                // An empty owner means the watcher is gone. A new owner, even after a direct
                // hand-over, does not know the item yet and needs a fresh registration.
                if (newOwner.isEmpty())
                    setShown(false);
                else
                    registerAtWatcher();
            });
    // Sent without asking whether a watcher exists: if none does, the call fails and shown_ stays
    // false. The reply needs the event loop, which leaves the owner time to set
    // onAvailabilityChanged.
    registerAtWatcher();
}

StatusNotifierItem::~StatusNotifierItem() {
    if (!exported_) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(QString::fromLatin1(kMenuPath));
    bus.unregisterObject(QString::fromLatin1(kItemPath));
}

bool StatusNotifierItem::isTrayHost(const QString& sender) {
    // An empty sender must be refused first: owner returns an empty string for an unowned name,
    // and the two would compare equal.
    if (sender.isEmpty()) return false;
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus) return false;
    if (owner(bus, QString::fromLatin1(kWatcherService)) == sender) return true;
    // The watcher costs one lookup; only when it does not match are all names on the bus listed
    // and the hosts' owners compared.
    const QDBusReply<QStringList> names = bus->registeredServiceNames();
    if (!names.isValid()) return false;
    for (const QString& name : names.value())
        for (const char* prefix : kHostPrefixes)
            if (name.startsWith(QLatin1String(prefix)) && owner(bus, name) == sender) return true;
    return false;
}

QDBusObjectPath StatusNotifierItem::menuPath() const { return QDBusObjectPath(QString::fromLatin1(kMenuPath)); }

// Rebuilds the whole list, skipping sizes for which the icon yields nothing. Before a successful
// export there is nobody to signal; hosts read the property later.
void StatusNotifierItem::setIcon(const QIcon& icon) {
    pixmaps_.clear();
    for (const int size : kPixmapSizes) {
        const QPixmap picture = icon.pixmap(size, size);
        if (!picture.isNull()) pixmaps_.append(pixmapOf(picture.toImage()));
    }
    if (exported_) emit NewIcon();
}

void StatusNotifierItem::registerAtWatcher() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kWatcherService), QString::fromLatin1(kWatcherPath), QString::fromLatin1(kWatcherService),
        QStringLiteral("RegisterStatusNotifierItem"));
    // Passes the connection's unique name instead of a path, so the host looks for the item at the
    // protocol's standard path, which kItemPath must match.
    call << QDBusConnection::sessionBus().baseService();
    // Asynchronous, so a slow watcher does not stall the GUI. As a child of this item the pending
    // call goes away with it.
    auto* pending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        setShown(!done->isError());
        done->deleteLater();
    });
}

void StatusNotifierItem::setShown(bool shown) {
    // Only changes are reported: two successful registrations in a row, as after a watcher
    // hand-over, call back once.
    if (shown == shown_) return;
    shown_ = shown;
    if (onAvailabilityChanged) onAvailabilityChanged(shown_);
}

bool StatusNotifierItem::callerAllowed() {
    // calledFromDBus is tested first because message() is meaningful only during a D-Bus call;
    // calls from within the process pass. A refusal sends its own error reply, so callers need
    // only return.
    if (!calledFromDBus() || isTrayHost(message().service())) return true;
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Only the tray host may use this item."));
    return false;
}

void StatusNotifierItem::popUpMenu() {
    if (!menu_) return;
    // A queued call: the popup must not open inside the D-Bus reply.
    QMetaObject::invokeMethod(
        menu_, [menu = menu_] { menu->popup(QCursor::pos()); }, Qt::QueuedConnection);
}

void StatusNotifierItem::Activate(int, int) {
    if (callerAllowed()) popUpMenu();
}

void StatusNotifierItem::ContextMenu(int, int) {
    if (callerAllowed()) popUpMenu();
}

// No action belongs to this call; the check is made for the error reply that other senders get.
void StatusNotifierItem::SecondaryActivate(int, int) { callerAllowed(); }

void StatusNotifierItem::Scroll(int, const QString&) { callerAllowed(); }
