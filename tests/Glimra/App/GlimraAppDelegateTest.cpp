// The delegate: what launch and reopen open, the studio window's life, the
// tray icon's state and the tray menu built at each opening.

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

#include "AppFixture.hpp"
#include "Glimra/App/GlimraStatusItem.hpp"
#include "Glimra/App/StudioWindow.hpp"
#include "Glimra/Studio/MainStudioView.hpp"

using namespace std::chrono_literals;
using testsupport::AppFixture;

namespace {

class GlimraAppDelegateTest : public AppFixture {
protected:
    // Emits aboutToShow by hand, since no panel opens the menu here, and returns the rows present
    // afterwards. The status item is not checked for null, so a test calls
    // applicationDidFinishLaunching() first. After a state change, call this again for a current
    // list.
    QList<QAction*> openStatusMenu() {
        QMenu* menu = delegate->statusItem()->menu();
        emit menu->aboutToShow();
        return menu->actions();
    }
    // Compares the whole text, including leading spaces and check marks. Null means no such row,
    // which the tests also use to show that a row is absent.
    QAction* action(const QList<QAction*>& actions, const QString& text) {
        for (QAction* a : actions)
            if (a->text() == text) return a;
        return nullptr;
    }
};

TEST_F(GlimraAppDelegateTest, LaunchOpensTheCaptureBarAfterADelay) {
    auto& delegate = makeDelegate();
    delegate.applicationDidFinishLaunching();
    // Stops one millisecond short: after 119 ms there must be no bar, and the next 1 ms reaches
    // the 120 ms at which it opens. Settling in between lets a bar that came too early show up.
    ui.scheduler.advance(119ms);
    settle();
    EXPECT_TRUE(ui.captureBar.presentedTools.empty());
    ui.scheduler.advance(1ms);
    settle();
    EXPECT_EQ(ui.captureBar.presentedTools.size(), 1u);
    EXPECT_EQ(delegate.studioWindow(), nullptr);
    ASSERT_NE(delegate.statusItem(), nullptr);
}

TEST_F(GlimraAppDelegateTest, LaunchWithTheStudioBehaviourOpensTheWindowOnly) {
    auto& delegate = makeDelegate(AppLaunchBehavior::openStudioPanel);
    delegate.applicationDidFinishLaunching();
    // Far past the 120 ms after which the other behaviour opens the bar, so an empty list means
    // that none was due.
    ui.scheduler.advance(1s);
    settle();
    EXPECT_TRUE(ui.captureBar.presentedTools.empty());
    ASSERT_NE(delegate.studioWindow(), nullptr);
    EXPECT_TRUE(delegate.studioWindow()->isVisible());
}

// The desktop's start at login opens nothing whatever the behaviour; the
// user's own start later (a reopen) acts as usual.
TEST_F(GlimraAppDelegateTest, AStartAtLoginWaitsInTheTray) {
    for (const auto behavior : {AppLaunchBehavior::lastUsedCaptureTool, AppLaunchBehavior::openStudioPanel}) {
        SCOPED_TRACE(platform::rawValue(behavior));
        // The old delegate was built on the previous view model, so it goes before makeDelegate()
        // makes the next one.
        delegate.reset();
        auto& d = makeDelegate(behavior, GlimraAppDelegate::LaunchOrigin::login);
        d.applicationDidFinishLaunching();
        ui.scheduler.advance(1s);
        settle();
        EXPECT_TRUE(ui.captureBar.presentedTools.empty());
        EXPECT_EQ(d.studioWindow(), nullptr);
        EXPECT_NE(d.statusItem(), nullptr);
    }
    // The member still holds the loop's last delegate, the one with openStudioPanel, so the order
    // of the behaviours above matters to the checks below.
    EXPECT_TRUE(delegate->applicationShouldHandleReopen(false));
    settle();
    ASSERT_NE(delegate->studioWindow(), nullptr) << "the studio behaviour's reopen shows the window";
    EXPECT_TRUE(delegate->studioWindow()->isVisible());
}

// Reopen (a second start): the visible window comes forward; otherwise the
// behaviour, and whether the bar is already open, decide.
TEST_F(GlimraAppDelegateTest, ReopenRules) {
    struct Case {
        const char* name;
        AppLaunchBehavior behavior;
        bool windowVisible, barShowing;
        bool expectWindowVisible;
        std::size_t expectBars;
    };
    // Each row sets the state before the reopen and then the outcome. In the third, the bar is
    // already showing and the window is not, so the reopen still returns true but shows no window
    // and presents no further bar.
    const Case cases[] = {
        {"visible window comes forward", AppLaunchBehavior::lastUsedCaptureTool, true, false, true, 0},
        {"studio behaviour shows the hidden window", AppLaunchBehavior::openStudioPanel, false, false, true, 0},
        {"bar already open: nothing", AppLaunchBehavior::alwaysCaptureArea, false, true, false, 0},
        {"otherwise the bar opens", AppLaunchBehavior::lastUsedCaptureTool, false, false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate.reset();
        // The fake bar's list outlives the delegate, so it is emptied to make the count belong to
        // this case alone.
        ui.captureBar.presentedTools.clear();
        auto& d = makeDelegate(c.behavior);
        // The delegate asks for this flag through a callback, so setting it after construction
        // still takes effect.
        captureBarShowing = c.barShowing;
        if (c.windowVisible) d.showStudioWindow();
        // The counter runs on across the cases, and showing the window first may raise it too, so
        // only the growth from here on counts.
        const int raisesBefore = raises;
        // The scheduler is not advanced here: unlike at launch, the bar in the last case must open
        // without a delay.
        EXPECT_TRUE(d.applicationShouldHandleReopen(false));
        settle();
        // The window may never have been made, so a null pointer counts as not visible.
        EXPECT_EQ(d.studioWindow() && d.studioWindow()->isVisible(), c.expectWindowVisible);
        EXPECT_EQ(ui.captureBar.presentedTools.size(), c.expectBars);
        if (c.expectWindowVisible) {
            EXPECT_GT(raises, raisesBefore) << "the window was not raised";
        }
    }
}

TEST_F(GlimraAppDelegateTest, TheStudioWindowIsMadeOnceAndHiddenOnClose) {
    auto& delegate = makeDelegate();
    // Launch has not been run, so this relies on the delegate having set the callback when it was
    // constructed.
    viewModel->onRequestOpenStudioWindow();
    StudioWindow* window = delegate.studioWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Glimra"));
    EXPECT_EQ(window->minimumSize(), QSize(1120, 700));
    EXPECT_EQ(window->size(), QSize(1320, 820));
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor::fromRgbF(0.08f, 0.03f, 0.07f));
    ASSERT_NE(window->studioView(), nullptr);
    EXPECT_EQ(window->centralWidget(), window->studioView());

    // Differs from the initial 1320×820 and stays above the 1120×700 minimum, so finding this size
    // again after the reopening shows that it was kept.
    window->resize(1200, 760);
    EXPECT_FALSE(window->close()) << "the window refused to close, so it stays";
    EXPECT_FALSE(window->isVisible());
    delegate.showStudioWindow();
    EXPECT_EQ(delegate.studioWindow(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(1200, 760));
}

TEST_F(GlimraAppDelegateTest, TheIconFollowsTheRecordingState) {
    auto& delegate = makeDelegate();
    delegate.applicationDidFinishLaunching();
    using Icon = GlimraStatusItem::IconState;
    // Goes into a pause and out again before stopping, so the icon must return from paused to
    // recording as well as to idle.
    const struct {
        bool recording, paused;
        Icon icon;
    } steps[] = {{true, false, Icon::recording},
                 {true, true, Icon::paused},
                 {true, false, Icon::recording},
                 {false, false, Icon::idle}};
    for (const auto& step : steps) {
        viewModel->onRecordingStateChanged(step.recording, step.paused);
        EXPECT_EQ(delegate.statusItem()->iconState(), step.icon);
        EXPECT_FALSE(delegate.statusItem()->trayIcon()->icon().isNull());
    }
}

TEST_F(GlimraAppDelegateTest, TheTrayMenuIsBuiltAtEachOpening) {
    auto& delegate = makeDelegate();
    delegate.applicationDidFinishLaunching();
    auto& vm = *viewModel;
    QList<QAction*> actions = openStatusMenu();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.front()->text(), QStringLiteral("Capture Bar — Area (Ctrl+Alt+Space)"));

    // Changed state shows at the next opening, in the new language.
    vm.setIsRecording(true);
    vm.setLanguage(VeskLanguage::tr);
    actions = openStatusMenu();
    EXPECT_EQ(actions.front()->text(), QStringLiteral("⏹ Kaydı Bitir (00:00)"));
    // While a recording runs, the row that would start a full-screen video is missing, not just
    // renamed.
    EXPECT_EQ(action(actions, QStringLiteral("Tam Ekran Video Kaydet (Ctrl+Alt+4)")), nullptr);

    // A row runs its own command: the output action moves the check mark.
    QAction* save = action(actions, QStringLiteral("   Klasöre İndir (Kaydet)"));
    // The three leading spaces stand where the chosen action has its check mark, so this text
    // matches only while the row is not chosen.
    ASSERT_NE(save, nullptr);
    save->trigger();
    EXPECT_EQ(vm.preferences().captureOutputAction, CaptureOutputAction::downloadToFolder);
    // Opened again, because the check mark's move is looked for in freshly fetched rows.
    actions = openStatusMenu();
    EXPECT_NE(action(actions, QStringLiteral("✓ Klasöre İndir (Kaydet)")), nullptr);

    QAction* settings = action(actions, QStringLiteral("Ayarlar…"));
    ASSERT_NE(settings, nullptr);
    settings->trigger();
    EXPECT_EQ(vm.mode(), StudioMode::settings);
    ASSERT_NE(delegate.studioWindow(), nullptr);
    settle(); // once the recording has let our windows back
    EXPECT_TRUE(delegate.studioWindow()->isVisible());

    // Only the fixture's quit callback runs, which counts the request, so the test process goes
    // on.
    action(openStatusMenu(), QStringLiteral("Glimra'dan Çık"))->trigger();
    EXPECT_EQ(quitRequests, 1);
}

TEST_F(GlimraAppDelegateTest, HistoryTitlesAreShownAsStored) {
    auto& delegate = makeDelegate();
    delegate.applicationDidFinishLaunching();
    viewModel->setHistoryEntries({CaptureHistoryEntry(QUuid::createUuid(), {}, "Q&A", CaptureMediaKind::image, "qa.png",
                                                      30, 20, std::nullopt, 10)});
    const QList<QAction*> actions = openStatusMenu();
    QMenu* recent = nullptr;
    // Finds the recent captures by their submenu instead of by label. The last row with a submenu
    // wins, so another one further down would be taken instead.
    for (QAction* a : actions)
        if (a->menu()) recent = a->menu();
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->actions().size(), 1);
    // "&" is doubled so Qt shows it instead of taking it as a mnemonic.
    EXPECT_EQ(recent->actions()[0]->text(), QStringLiteral("🖼 Q&&A (30×20)"));
}

TEST_F(GlimraAppDelegateTest, TheCaptureBarRowOpensTheBar) {
    auto& delegate = makeDelegate();
    delegate.applicationDidFinishLaunching();
    // The bar that launch has scheduled never comes, as the scheduler stands still, so the single
    // bar counted below is the one this row opened.
    openStatusMenu().front()->trigger();
    settle();
    EXPECT_EQ(ui.captureBar.presentedTools.size(), 1u);
}

} // namespace
