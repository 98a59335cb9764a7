// The tray item of the real Glimra as a panel sees it: registered at the
// session's StatusNotifierWatcher (a fake one here), its menu read and
// clicked over the dbusmenu protocol. The menu is built again at each
// opening and a click runs the row's command.

#include "DBusTrayMenu.hpp"
#include "RunningGlimra.hpp"
#include "support/fakes/FakeStatusNotifierWatcher.hpp"

namespace {

using namespace testsupport;
using TrayMenu = DBusTrayMenu;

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

    std::vector<MenuNode> rows;
    ASSERT_TRUE(waitFor([&] { return !(rows = menu.open()).empty(); })) << "the menu has no rows";
    auto labels = TrayMenu::labels(rows);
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

// Another program on the session bus reaches the menu's object too: it may
// neither read the rows (capture titles among them) nor run one.
TEST(GlimraTrayX11, TheMenuAnswersOnlyTheTrayHost) {
    FakeStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());
    TempDir home;
    RunningGlimra app(home);
    ASSERT_TRUE(waitFor([&] { return !watcher.registeredItems().isEmpty(); })) << "no tray item registered";
    const QString item = watcher.registeredItems().front();
    TrayMenu host(watcher.connection(), item);
    ASSERT_TRUE(host.valid());
    std::optional<int> download;
    ASSERT_TRUE(waitFor([&] { return (download = TrayMenu::idOf(host.open(), "   Download to Folder")).has_value(); }));

    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "not-the-tray-host");
    ASSERT_TRUE(other.isConnected());
    {
        TrayMenu intruder(other, item);
        ASSERT_TRUE(intruder.valid());
        EXPECT_TRUE(intruder.open().empty());
        QDBusMessage click = QDBusMessage::createMethodCall(item, "/MenuBar", "com.canonical.dbusmenu", "Event");
        click << *download << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
        const QDBusMessage reply = other.call(click);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    }
    // A click that ran would show at the host's next opening, which the
    // application handles after it.
    auto labels = TrayMenu::labels(host.open());
    EXPECT_TRUE(contains(labels, "✓ Copy to Clipboard (Ctrl+V)"));
    EXPECT_TRUE(contains(labels, "   Download to Folder"));
    QDBusConnection::disconnectFromBus("not-the-tray-host");

    const auto quit = TrayMenu::idOf(host.open(), "Quit Glimra");
    ASSERT_TRUE(quit.has_value());
    host.click(*quit);
    EXPECT_TRUE(app.waitForExit(0));
}
