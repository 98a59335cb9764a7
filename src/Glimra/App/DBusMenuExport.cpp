/*
 * Serves a QMenu to a tray host as numbered rows. Two maps link ids and actions: layouts and
 * properties are built from them on request, and clicks are resolved through them. Opening the
 * root rebuilds the menu, renumbers its rows, raises the revision and announces the new layout,
 * which the host then fetches. Slots that arrive over the bus pass the caller check before they
 * read or change anything.
 */
#include "Glimra/App/DBusMenuExport.hpp"

#include <QAction>
#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QMenu>

// A D-Bus signature cannot contain itself, so children travel as an array of variants, each
// wrapping a further item. Wrapping a child leads back into this operator for the next level.
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayoutItem& item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    for (const DBusMenuLayoutItem& child : item.children) argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayoutItem& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.beginArray();
    item.children.clear();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        DBusMenuLayoutItem childItem;
        // A nested structure comes out of its variant still marshalled, as a QDBusArgument, so it
        // is read by calling this operator again.
        child.variant().value<QDBusArgument>() >> childItem;
        item.children.append(childItem);
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemProperties& item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemProperties& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event) {
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event) {
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

namespace {

// Zero stands for the menu itself, which has no QAction. Row ids start at 1 and so cannot collide
// with it.
constexpr int kRootId = 0;

// An empty name list asks for all properties. Names the row does not have are left out of the
// result.
QVariantMap filtered(const QVariantMap& properties, const QStringList& names) {
    if (names.isEmpty()) return properties;
    QVariantMap kept;
    for (const QString& name : names)
        if (properties.contains(name)) kept.insert(name, properties.value(name));
    return kept;
}

} // namespace

DBusMenuExport::DBusMenuExport(QMenu* menu, std::function<void()> rebuild, CallerCheck isTrayHost, QObject* parent)
    : QObject(parent), menu_(menu), rebuild_(std::move(rebuild)), isTrayHost_(std::move(isTrayHost)) {
    registerTypes();
    // Numbers the rows now, so a host can read the layout before it first announces opening the
    // menu.
    renumber();
}

void DBusMenuExport::registerTypes() {
    qDBusRegisterMetaType<DBusMenuLayoutItem>();
    qDBusRegisterMetaType<DBusMenuItemProperties>();
    qDBusRegisterMetaType<QList<DBusMenuItemProperties>>();
    qDBusRegisterMetaType<DBusMenuEvent>();
    qDBusRegisterMetaType<QList<DBusMenuEvent>>();
}

// Both toolkits double their mnemonic mark to show it literally, so a real underscore must be
// doubled here: "&Save_as" becomes "_Save__as", and "&&" becomes a plain "&".
QString DBusMenuExport::label(const QString& qtText) {
    QString text;
    for (qsizetype i = 0; i < qtText.size(); ++i) {
        const QChar c = qtText.at(i);
        if (c == QLatin1Char('&')) {
            if (i + 1 < qtText.size() && qtText.at(i + 1) == QLatin1Char('&')) {
                text += c;
                ++i;
            } else {
                text += QLatin1Char('_');
            }
        } else if (c == QLatin1Char('_')) {
            text += QStringLiteral("__");
        } else {
            text += c;
        }
    }
    return text;
}

// Direct calls within the process pass. A bus caller is refused when the check rejects it or when
// no check was given. Once the error is sent, the value the slot returns does not reach the
// caller.
bool DBusMenuExport::callerAllowed() {
    if (!calledFromDBus()) return true;
    if (isTrayHost_ && isTrayHost_(message().service())) return true;
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Only the tray host may use this menu."));
    return false;
}

// Must run after each change to the menu, since clicks and layouts look rows up here. The old
// pointers serve as lookup keys and are not dereferenced, as a rebuild may have deleted their
// actions.
void DBusMenuExport::renumber() {
    std::map<QAction*, int> previous;
    previous.swap(ids_);
    actions_.clear();
    if (!menu_) return;
    // Rows that are still there keep their ids; new rows get new ones.
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            const auto known = previous.find(action);
            const int id = known != previous.end() ? known->second : nextId_++;
            ids_[action] = id;
            actions_[id] = action;
            // Numbering is depth first: in a new menu with rows A, B holding B1, and C, they get
            // 1, 2, 3 and 4.
            if (action->menu()) walk(action->menu());
        }
    };
    walk(menu_);
}

// Rows are enabled and visible by default in the protocol, so those two are sent just when false.
// An unknown id or a deleted action gives an empty map.
QVariantMap DBusMenuExport::propertiesOf(int id) const {
    QVariantMap properties;
    if (id == kRootId) {
        properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
        return properties;
    }
    const auto found = actions_.find(id);
    if (found == actions_.end() || !found->second) return properties;
    const QAction* action = found->second;
    if (action->isSeparator()) {
        properties.insert(QStringLiteral("type"), QStringLiteral("separator"));
        return properties;
    }
    properties.insert(QStringLiteral("label"), label(action->text()));
    if (!action->isEnabled()) properties.insert(QStringLiteral("enabled"), false);
    if (!action->isVisible()) properties.insert(QStringLiteral("visible"), false);
    if (action->menu()) properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    if (action->isCheckable()) {
        properties.insert(QStringLiteral("toggle-type"), QStringLiteral("checkmark"));
        properties.insert(QStringLiteral("toggle-state"), action->isChecked() ? 1 : 0);
    }
    return properties;
}

// A depth of 0 gives the row alone, 1 adds its direct children, and a negative depth is passed
// down unchanged to take in the whole tree.
DBusMenuLayoutItem DBusMenuExport::layoutOf(int id, int depth) const {
    DBusMenuLayoutItem item;
    item.id = id;
    item.properties = propertiesOf(id);
    QMenu* menu = nullptr;
    if (id == kRootId) {
        menu = menu_;
    } else if (const auto found = actions_.find(id); found != actions_.end() && found->second) {
        menu = found->second->menu();
    }
    if (!menu || depth == 0) return item;
    // An action added since the last renumbering has no id yet and is left out.
    for (QAction* action : menu->actions())
        if (const auto known = ids_.find(action); known != ids_.end())
            item.children.append(layoutOf(known->second, depth < 0 ? depth : depth - 1));
    return item;
}

// Submenus are rebuilt along with the root, so other ids report no change. Returning true tells
// the host to fetch the layout again.
bool DBusMenuExport::AboutToShow(int id) {
    if (!callerAllowed()) return false;
    if (id != kRootId || !rebuild_) return false;
    rebuild_();
    renumber();
    // Raised before the signal, so the number announced is the one GetLayout returns.
    ++revision_;
    emit LayoutUpdated(revision_, kRootId);
    return true;
}

// Ids are handled in order: once 0 has rebuilt the menu, later ids are checked against the new
// rows.
QList<int> DBusMenuExport::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    if (!callerAllowed()) return {};
    QList<int> updated;
    for (const int id : ids) {
        if (id != kRootId && actions_.find(id) == actions_.end()) {
            idErrors.append(id);
            continue;
        }
        if (AboutToShow(id)) updated.append(id);
    }
    return updated;
}

uint DBusMenuExport::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                               DBusMenuLayoutItem& layout) {
    if (!callerAllowed()) return 0;
    layout = layoutOf(parentId, recursionDepth);
    std::function<void(DBusMenuLayoutItem&)> keep = [&](DBusMenuLayoutItem& item) {
        item.properties = filtered(item.properties, propertyNames);
        for (DBusMenuLayoutItem& child : item.children) keep(child);
    };
    // The name filter applies to the whole subtree, not just the parent row.
    keep(layout);
    return revision_;
}

QList<DBusMenuItemProperties> DBusMenuExport::GetGroupProperties(const QList<int>& ids,
                                                                 const QStringList& propertyNames) {
    if (!callerAllowed()) return {};
    QList<DBusMenuItemProperties> result;
    // An unknown id still gets an entry, with no properties.
    for (const int id : ids) result.append({id, filtered(propertiesOf(id), propertyNames)});
    return result;
}

QDBusVariant DBusMenuExport::GetProperty(int id, const QString& name) {
    if (!callerAllowed()) return {};
    return QDBusVariant(propertiesOf(id).value(name));
}

// False means the id is unknown. A known row returns true even when nothing is triggered, as for a
// "hovered" event, a separator, a submenu or a disabled row.
bool DBusMenuExport::run(int id, const QString& eventId) {
    const auto found = actions_.find(id);
    if (found == actions_.end()) return false;
    QAction* action = found->second;
    if (!action || eventId != QLatin1String("clicked") || action->menu() || action->isSeparator() ||
        !action->isEnabled())
        return true;
    // After the reply: the action may open windows or rebuild this menu.
    QMetaObject::invokeMethod(
        action,
        [action = QPointer<QAction>(action)] {
            if (action) action->trigger();
        },
        Qt::QueuedConnection);
    return true;
}

// An unknown id is ignored here; EventGroup is the call that reports it.
void DBusMenuExport::Event(int id, const QString& eventId, const QDBusVariant&, uint) {
    if (!callerAllowed()) return;
    run(id, eventId);
}

// The caller is checked once for the whole batch. Valid clicks still run when other ids in it are
// unknown.
QList<int> DBusMenuExport::EventGroup(const QList<DBusMenuEvent>& events) {
    if (!callerAllowed()) return {};
    QList<int> idErrors;
    for (const DBusMenuEvent& event : events)
        if (!run(event.id, event.eventId)) idErrors.append(event.id);
    return idErrors;
}
