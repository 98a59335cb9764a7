#pragma once
// The tray menu on the dbusmenu protocol (com.canonical.dbusmenu), as a
// status-notifier host reads and clicks it. It shows a QMenu: opening the root
// runs `rebuild` first, as opening the menu on screen does, and a click
// triggers the row's action once the reply is sent. Only callers that
// `isTrayHost` accepts are answered; any other program on the session bus gets
// an access error, so it can neither run a row nor read the capture titles.
// Ids are never reused, so a click on a row of an older layout does nothing.
// GUI thread only.

#include <functional>
#include <map>

#include <QDBusContext>
#include <QDBusVariant>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class QAction;
class QMenu;

// One row and its rows below: (ia{sv}av).
struct DBusMenuLayoutItem {
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayoutItem> children;
};

// (ia{sv})
struct DBusMenuItemProperties {
    int id = 0;
    QVariantMap properties;
};

// (isvu)
struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};

class QDBusArgument;
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayoutItem& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayoutItem& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemProperties& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemProperties& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event);

Q_DECLARE_METATYPE(DBusMenuLayoutItem)
Q_DECLARE_METATYPE(DBusMenuItemProperties)
Q_DECLARE_METATYPE(DBusMenuEvent)

class DBusMenuExport final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

public:
    using CallerCheck = std::function<bool(const QString& sender)>;

    DBusMenuExport(QMenu* menu, std::function<void()> rebuild, CallerCheck isTrayHost, QObject* parent = nullptr);

    // Registers the D-Bus types; call before the object is exported.
    static void registerTypes();

    uint version() const { return kProtocolVersion; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

    // Qt's text ("&File", "a && b") in dbusmenu's ("_File", "a & b").
    static QString label(const QString& qtText);

public slots:
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames, DBusMenuLayoutItem& layout);
    QList<DBusMenuItemProperties> GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    QList<int> EventGroup(const QList<DBusMenuEvent>& events);

signals:
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    static constexpr uint kProtocolVersion = 3;

    // False, with an access error sent, when the caller is not the tray host.
    bool callerAllowed();
    void renumber();
    void number(QMenu* menu);
    DBusMenuLayoutItem layoutOf(int id, int depth) const;
    QVariantMap propertiesOf(int id) const;
    bool run(int id, const QString& eventId);

    QPointer<QMenu> menu_;
    std::function<void()> rebuild_;
    CallerCheck isTrayHost_;
    uint revision_ = 1;
    int nextId_ = 1;
    std::map<int, QPointer<QAction>> actions_;
    std::map<QAction*, int> ids_;
};
