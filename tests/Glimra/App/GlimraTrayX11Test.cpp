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
