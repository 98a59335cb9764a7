#pragma once
// Our tray item on the status-notifier protocol (org.kde.StatusNotifierItem
// at /StatusNotifierItem on the session bus, its menu exported at /MenuBar by
// DBusMenuExport). It registers at the session's StatusNotifierWatcher, and
// again whenever a watcher takes the name. The menu and the item answer only
// the tray host: the owner of the watcher's name or of a
// StatusNotifierHost-* name. `onAvailabilityChanged` says whether a watcher
// shows the item, so the owner can fall back to an XEmbed icon. GUI thread
// only.

#include <functional>
#include <memory>

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QIcon>
#include <QList>
#include <QObject>

class DBusMenuExport;
class QDBusServiceWatcher;
class QMenu;

// (iiay): one picture of the icon, ARGB32 in network byte order.
struct StatusNotifierPixmap {
    int width = 0;
    int height = 0;
    QByteArray argb;
};
using StatusNotifierPixmaps = QList<StatusNotifierPixmap>;

// (sa(iiay)ss)
struct StatusNotifierToolTip {
    QString iconName;
    StatusNotifierPixmaps pixmaps;
    QString title;
    QString description;
};

class QDBusArgument;
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& tip);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& tip);

Q_DECLARE_METATYPE(StatusNotifierPixmap)
Q_DECLARE_METATYPE(StatusNotifierToolTip)

class StatusNotifierItem final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(StatusNotifierPixmaps IconPixmap READ iconPixmap)
    Q_PROPERTY(StatusNotifierToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menuPath)

public:
    // `rebuild` fills `menu` as it is about to open.
    StatusNotifierItem(QString id, QString title, QMenu* menu, std::function<void()> rebuild,
                       QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    // Whether a watcher is there to show the item.
    bool isShown() const { return shown_; }
    std::function<void(bool shown)> onAvailabilityChanged;

    void setIcon(const QIcon& icon);

    // The rule of both objects: the watcher's owner or a host's.
    static bool isTrayHost(const QString& sender);

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return id_; }
    QString title() const { return title_; }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString iconName() const { return {}; }
    StatusNotifierPixmaps iconPixmap() const { return pixmaps_; }
    StatusNotifierToolTip toolTip() const { return {{}, {}, title_, {}}; }
    bool itemIsMenu() const { return true; }
    QDBusObjectPath menuPath() const;

public slots:
    // For hosts that ignore ItemIsMenu: the menu opens at the pointer.
    void Activate(int x, int y);
    void ContextMenu(int x, int y);
    void SecondaryActivate(int x, int y);
    void Scroll(int delta, const QString& orientation);

signals:
    void NewTitle();
    void NewIcon();
    void NewToolTip();
    void NewStatus(const QString& status);

private:
    bool callerAllowed();
    void registerAtWatcher();
    void setShown(bool shown);
    void popUpMenu();

    QString id_;
    QString title_;
    QMenu* menu_;
    std::function<void()> rebuild_;
    std::unique_ptr<DBusMenuExport> menuExport_;
    QDBusServiceWatcher* watcher_ = nullptr;
    StatusNotifierPixmaps pixmaps_;
    bool exported_ = false;
    bool shown_ = false;
};
