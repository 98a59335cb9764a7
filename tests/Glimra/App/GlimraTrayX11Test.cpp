// The tray item of the real Glimra as a panel sees it: registered at the
// session's StatusNotifierWatcher (a fake one here), its menu read and
// clicked over the dbusmenu protocol. The menu is built again at each
// opening and a click runs the row's command.

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include "RunningGlimra.hpp"
#include "support/fakes/FakeStatusNotifierWatcher.hpp"

namespace {

using namespace testsupport;

constexpr const char* kMenuInterface = "com.canonical.dbusmenu";

struct MenuNode {
    int id = 0;
    QVariantMap properties;
    std::vector<MenuNode> children;
};

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuNode& node) {
    argument.beginStructure();
    argument >> node.id >> node.properties;
    argument.beginArray();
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
class TrayMenu {
public:
    TrayMenu(QDBusConnection& connection, QString service) : connection_(connection), service_(std::move(service)) {
        QDBusMessage get =
            QDBusMessage::createMethodCall(service_, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get");
        get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Menu");
        const QDBusMessage reply = connection_.call(get);
        if (reply.type() == QDBusMessage::ReplyMessage)
            path_ = reply.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
    }
    bool valid() const { return !path_.isEmpty(); }

    // What a panel does when the user opens the menu: AboutToShow, then the layout.
    std::vector<MenuNode> open() {
        call("AboutToShow", {0});
        const QDBusMessage reply = call("GetLayout", {0, -1, QStringList()});
        MenuNode root;
        if (reply.arguments().size() == 2) reply.arguments().at(1).value<QDBusArgument>() >> root;
        return root.children;
    }
    void click(int id) { call("Event", {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u}); }

    static std::vector<std::string> labels(const std::vector<MenuNode>& rows) {
        std::vector<std::string> result;
        for (const auto& row : rows)
            if (row.properties.value("type").toString() != QLatin1String("separator"))
                result.push_back(row.properties.value("label").toString().toStdString());
        return result;
    }
    static std::optional<int> idOf(const std::vector<MenuNode>& rows, const std::string& label) {
        for (const auto& row : rows)
            if (row.properties.value("label").toString().toStdString() == label) return row.id;
        return std::nullopt;
    }

private:
    QDBusMessage call(const char* method, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(service_, path_, kMenuInterface, method);
        message.setArguments(arguments);
        return connection_.call(message);
    }

    QDBusConnection& connection_;
    QString service_;
    QString path_;
};

bool contains(const std::vector<std::string>& labels, const std::string& label) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

} // namespace

TEST(GlimraTrayX11, TheMenuIsBuiltAtEachOpeningAndItsRowsRun) {
    FakeStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());
    TempDir home;
    RunningGlimra app(home);
    ASSERT_TRUE(waitFor([&] { return !watcher.registeredItems().isEmpty(); })) << "no tray item registered";
    TrayMenu menu(watcher.connection(), watcher.registeredItems().front());
    ASSERT_TRUE(menu.valid());

    auto rows = menu.open();
    auto labels = TrayMenu::labels(rows);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front(), "Capture Bar — Area (Ctrl+Alt+Space)");
    EXPECT_TRUE(contains(labels, "✓ Copy to Clipboard (Ctrl+V)"));
    EXPECT_TRUE(contains(labels, "Quit Glimra"));

    // A click runs the row's command; the next opening shows the new state.
    const auto download = TrayMenu::idOf(rows, "   Download to Folder");
    ASSERT_TRUE(download.has_value());
    menu.click(*download);
    ASSERT_TRUE(waitFor([&] { return contains(TrayMenu::labels(menu.open()), "✓ Download to Folder"); }))
        << "the check mark did not move";

    // The capture bar row opens the bar.
    rows = menu.open();
    menu.click(rows.front().id);
    ASSERT_TRUE(waitFor([] { return windowVisible("Glimra Capture Bar"); }));
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor([] { return !windowVisible("Glimra Capture Bar"); }));

    // Quit with nothing running ends the application.
    rows = menu.open();
    const auto quit = TrayMenu::idOf(rows, "Quit Glimra");
    ASSERT_TRUE(quit.has_value());
    menu.click(*quit);
    EXPECT_TRUE(app.waitForExit(0));
}
