/*
 * Asks a tray item once, at construction, for the object path of its menu and sends each later
 * call there. Opening the menu turns the nested layout reply into a tree of nodes, and the top
 * rows of that tree can be listed or searched by label. A click sends back only a row's id, so a
 * caller needs a layout before it can click.
 */
#pragma once
// The tray menu of a registered StatusNotifierItem as a panel reads and
// clicks it over the dbusmenu protocol.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStringList>

namespace testsupport {

struct MenuNode {
    int id = 0;
    QVariantMap properties;
    std::vector<MenuNode> children;
};

inline const QDBusArgument& operator>>(const QDBusArgument& argument, MenuNode& node) {
    argument.beginStructure();
    argument >> node.id >> node.properties;
    argument.beginArray();
    // Each child arrives wrapped in a variant that holds its own argument stream, so the recursion
    // reads from that inner stream while this loop moves the outer one on.
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        MenuNode childNode;
        child.variant().value<QDBusArgument>() >> childNode;
        node.children.push_back(childNode);
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

// The tray menu of one registered item, over the watcher's bus connection.
class DBusTrayMenu {
public:
    DBusTrayMenu(QDBusConnection& connection, QString service) : connection_(connection), service_(std::move(service)) {
        QDBusMessage get =
            QDBusMessage::createMethodCall(service_, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get");
        get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Menu");
        const QDBusMessage reply = connection_.call(get);
        // An error reply leaves the path empty, which valid() reports as false.
        if (reply.type() == QDBusMessage::ReplyMessage)
            path_ = reply.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
    }
    bool valid() const { return !path_.isEmpty(); }

    // What a panel does when the user opens the menu: AboutToShow, then the layout.
    std::vector<MenuNode> open() {
        call("AboutToShow", {0});
        // Parent 0 is the root, depth -1 asks for all levels, and the empty list asks for all
        // properties.
        const QDBusMessage reply = call("GetLayout", {0, -1, QStringList()});
        MenuNode root;
        // A good reply holds the revision and then the layout. With any other count the root stays
        // empty and the caller gets no rows.
        if (reply.arguments().size() == 2) reply.arguments().at(1).value<QDBusArgument>() >> root;
        return root.children;
    }
    // The trailing 0u is the timestamp; it must be unsigned to match the protocol's signature.
    void click(int id) { call("Event", {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u}); }

    // Opens the menu and clicks the row with `label`; false when there is none.
    bool clickRow(const std::string& label) {
        const auto id = idOf(open(), label);
        if (!id) return false;
        click(*id);
        return true;
    }

    static std::vector<std::string> labels(const std::vector<MenuNode>& rows) {
        std::vector<std::string> result;
        for (const auto& row : rows)
            if (row.properties.value("type").toString() != QLatin1String("separator"))
                result.push_back(row.properties.value("label").toString().toStdString());
        return result;
    }
    // Looks at the given rows only, not their children, and the first match wins.
    static std::optional<int> idOf(const std::vector<MenuNode>& rows, const std::string& label) {
        for (const auto& row : rows)
            if (row.properties.value("label").toString().toStdString() == label) return row.id;
        return std::nullopt;
    }

private:
    QDBusMessage call(const char* method, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(service_, path_, "com.canonical.dbusmenu", method);
        message.setArguments(arguments);
        return connection_.call(message);
    }

    // Held by reference, so the connection must outlive this object.
    QDBusConnection& connection_;
    QString service_;
    QString path_;
};

} // namespace testsupport
