/*
 * Checks the unified title bar from its arithmetic up to its live widgets. The metrics tests feed
 * in numbers and rectangles, while the observer, focus and drag tests use real windows and
 * simulated input. A shared window fixture supplies three named buttons and a text field, which
 * the tests find again by object name. Most widget tests depend on the order of attaching, showing
 * and focusing, and run the event loop before looking at results. The settings test changes the
 * process environment and leaves it changed.
 */
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "VeskKitUI/TitleBar/VeskDesktopTitlebarSetting.hpp"
#include "VeskKitUI/TitleBar/VeskInitialFocusSink.hpp"
#include "VeskKitUI/TitleBar/VeskTitlebarObserver.hpp"
#include "VeskKitUI/TitleBar/VeskUnifiedTitlebar.hpp"
#include "VeskKitUI/TitleBar/VeskUnifiedTitlebarMetrics.hpp"
#include "VeskKitUI/TitleBar/VeskWindowDragArea.hpp"

using Metrics = VeskUnifiedTitlebarMetrics;

TEST(VeskUnifiedTitlebarMetricsTest, CalculatesFromTheButtonsWithFallbacks) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double maxX, centre, bottom;
        bool fullScreen;
        Metrics expected;
    };
    // Clearances are the edge plus 14, rounded up: 78.2 + 14 = 92.2 gives 93, and 26.4 + 14 = 40.4
    // gives 41. Full screen puts 16 in both, zeroes the bottom and keeps the centre. Zero,
    // negative and non-finite inputs must all land on the values of the standard row.
    const Case cases[] = {
        {"standard buttons", 78.2, 26, 33, false, {93, 26, 33, 47, false}},
        {"rounded up to a whole point", 70.0, 19.5, 26.4, false, {84, 19.5, 26.4, 41, false}},
        {"full screen", 78, 26, 33, true, {16, 26, 0, 16, true}},
        {"no buttons", 0, 0, 0, false, {93, 26, 33, 47, false}},
        {"negative values fall back", -3, -1, -2, false, {93, 26, 33, 47, false}},
        {"non-finite values fall back",
         nan,
         nan,
         std::numeric_limits<double>::infinity(),
         false,
         {93, 26, 33, 47, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Metrics::calculate(c.maxX, c.centre, c.bottom, c.fullScreen, 16, 14, 14), c.expected) << c.name;
}

TEST(VeskUnifiedTitlebarMetricsTest, DefaultAgreesWithTheFallbackOfAWindowWithoutButtons) {
    // The stored default and the measurement of an empty button list must not drift apart, since
    // either may be in use before buttons exist.
    EXPECT_EQ(Metrics::defaultValue(), Metrics::measure({}, false, 16, 14));
    EXPECT_GT(Metrics::defaultValue().trafficLightBottomY, Metrics::defaultValue().trafficLightCenterY)
        << "the buttons' bottom lies below their centre";
}

TEST(VeskUnifiedTitlebarMetricsTest, MeasuresTheButtonsSkippingEmptyOnes) {
    // Three 14-point buttons 20 points apart, 19 points from the top.
    const std::vector<QRectF> buttons = {{12, 19, 14, 14}, {32, 19, 14, 14}, {52, 19, 14, 14}, {200, 0, 0, 14}};
    // The last real button ends at 52 + 14 = 66, so the clearance is 66 + 14 = 80; the centre is
    // 19 + 7 = 26 and the bottom 19 + 14 = 33. The fourth rectangle has no width; counted, it
    // would push the clearance to 214.
    EXPECT_EQ(Metrics::measure(buttons, false, 16, 14), (Metrics{80, 26, 33, 47, false}));
    EXPECT_EQ(Metrics::measure(buttons, true, 16, 14), (Metrics{16, 26, 0, 16, true}));
}

namespace {

// A window with three buttons in its title row and a text field.
struct TitledWindow {
    // The layouts hand the heap-made widgets to the window, which deletes them, so the field
    // pointer is valid only as long as the window.
    TitledWindow() {
        auto* column = new QVBoxLayout(&window);
        auto* row = new QHBoxLayout;
        for (const char* name : {"closeButton", "minimizeButton", "zoomButton"}) {
            auto* button = new QPushButton;
            button->setObjectName(QString::fromLatin1(name));
            button->setFixedSize(14, 14);
            row->addWidget(button);
        }
        // The stretch takes up spare width, so the buttons keep their place when the window is
        // resized; the observer test relies on this.
        row->addStretch();
        column->addLayout(row);
        field = new QLineEdit;
        column->addWidget(field);
        column->addStretch();
        window.resize(300, 200);
    }
    QWidget window;
    QLineEdit* field;
};

} // namespace

TEST(VeskTitlebarObserverTest, ReportsOnlyRealChanges) {
    TitledWindow titled;
    titled.window.show();
    VeskTitlebarObserver observer;
    std::vector<Metrics> reports;
    // Set before attaching, because attaching to a shown window must deliver the first report at
    // once.
    observer.onMetricsChange = [&](const Metrics& m) { reports.push_back(m); };
    observer.attach(&titled.window);
    ASSERT_EQ(reports.size(), 1u);
    const auto zoom = titled.window.findChild<QWidget*>("zoomButton");
    // Point 14 of a 14-point button is its right edge, and the other 14 is the padding after it.
    EXPECT_EQ(reports[0].leadingClearance, std::ceil(zoom->mapTo(&titled.window, QPoint(14, 0)).x() + 14.0));

    titled.window.resize(500, 300);
    QApplication::processEvents();
    observer.reportCurrentMetrics();
    EXPECT_EQ(reports.size(), 1u) << "a resize that leaves the buttons in place reports nothing";

    titled.window.layout()->setContentsMargins(40, 30, 10, 10);
    // Applies the new margins now instead of at the next layout request, so the buttons have moved
    // before the events run.
    titled.window.layout()->activate();
    QApplication::processEvents();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_GT(reports[1].leadingClearance, reports[0].leadingClearance);

    // With every button hidden, nothing is left to measure and the report must equal the default
    // metrics.
    for (const char* name : {"closeButton", "minimizeButton", "zoomButton"})
        titled.window.findChild<QWidget*>(name)->hide();
    observer.reportCurrentMetrics();
    EXPECT_EQ(reports.back(), Metrics::defaultValue());
}

TEST(VeskInitialFocusSinkTest, TakesTheInitialFocusAndTabMovesOn) {
    TitledWindow titled;
    VeskTitlebarObserver observer;
    observer.attach(&titled.window);
    titled.window.show();
    titled.window.activateWindow();
    QApplication::setActiveWindow(&titled.window);
    // Attaching is what creates the sink as a descendant of the window; the test never makes one
    // itself.
    auto* sink = titled.window.findChild<VeskInitialFocusSink*>();
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(titled.window.findChildren<VeskInitialFocusSink*>().size(), 1);
    titled.window.findChild<QWidget*>("closeButton")->setFocus();
    // Focus given to a title button must end up on the sink. The macro keeps running events until
    // it does or times out, so the move need not be immediate.
    QTRY_COMPARE(QApplication::focusWidget(), sink);

    QTest::keyClick(sink, Qt::Key_Tab);
    // Tab must leave the sink for another widget, not merely clear the focus.
    EXPECT_NE(QApplication::focusWidget(), sink);
    EXPECT_NE(QApplication::focusWidget(), nullptr);
}

TEST(VeskInitialFocusSinkTest, ATextFieldKeepsTheFocus) {
    TitledWindow titled;
    titled.window.show();
    QApplication::setActiveWindow(&titled.window);
    // The field has the focus before the observer attaches, which is the case where the sink must
    // not take it.
    titled.field->setFocus();
    VeskTitlebarObserver observer;
    observer.attach(&titled.window);
    QApplication::processEvents();
    // The second round runs whatever the first one posted, so a delayed focus grab would show up
    // here.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), titled.field);
    // Without the tab flag in its policy, the sink is not a stop when the user tabs through the
    // window.
    EXPECT_FALSE(titled.window.findChild<VeskInitialFocusSink*>()->focusPolicy() & Qt::TabFocus);
}

TEST(VeskWindowDragAreaTest, DoubleClickFollowsTheSettingAndDragsStartASystemMove) {
    using Action = VeskWindowDragArea::DoubleClickAction;
    struct Case {
        std::optional<std::string> setting;
        Action expected;
    };
    // An unset value means maximize, but a set value without a matching action means none. The
    // horizontal variant counts as a full maximize.
    const Case cases[] = {
        {"minimize", Action::minimize},
        {"none", Action::none},
        {"toggle-maximize", Action::maximize},
        {"toggle-maximize-horizontally", Action::maximize},
        {std::nullopt, Action::maximize},
        {"lower", Action::none},
        {"menu", Action::none},
        {"toggle-shade", Action::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VeskWindowDragArea::doubleClickAction(c.setting), c.expected) << c.setting.value_or("(none)");

    QWidget window;
    window.resize(300, 100);
    auto* area = new VeskWindowDragArea(&window);
    area->setGeometry(0, 0, 300, 52);
    int moves = 0;
    // Stands in for the real system move and reports success, so the test can count attempts
    // without a window manager taking the pointer.
    area->startSystemMove = [&] {
        ++moves;
        return true;
    };
    area->doubleClickSetting = [] { return std::optional<std::string>("none"); };
    window.show();

    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(moves, 0) << "a click does not start a move";
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(50, 20));
    // The move is built by hand with the left button held, as a real drag reports it. It lies 30
    // across and 5 down from the press, well past Qt's usual drag distance of 10.
    QMouseEvent drag(QEvent::MouseMove, QPointF(80, 25), area->mapToGlobal(QPointF(80, 25)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &drag);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(80, 25));
    EXPECT_EQ(moves, 1);

    QTest::mouseDClick(area, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_FALSE(window.isMaximized());
    // The setting is swapped on the same area after it has already handled a double click, so it
    // has to be asked for again on each one.
    area->doubleClickSetting = [] { return std::optional<std::string>(); };
    QTest::mouseDClick(area, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_TRUE(window.isMaximized() || window.windowState() & Qt::WindowMaximized);
}

TEST(VeskWindowDragAreaTest, ReadsTheDesktopsOwnDoubleClickSetting) {
    if (!std::filesystem::exists("/usr/share/glib-2.0/schemas/org.gnome.desktop.wm.preferences.gschema.xml"))
        GTEST_SKIP() << "the desktop's schema is not installed";
    // GSettings' key-file store, in this process's own config folder: the
    // value a user would have set in the desktop's settings.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Stops the test here, as building a path from a null pointer is undefined.
    ASSERT_NE(config, nullptr);
    const std::filesystem::path folder = std::filesystem::path(config) / "glib-2.0" / "settings";
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the setting is read.
    std::ofstream(folder / "keyfile")
        << "[org/gnome/desktop/wm/preferences]\naction-double-click-titlebar='minimize'\n";
    // Has to come before the settings are read, since GSettings takes its backend from the
    // environment.
    setenv("GSETTINGS_BACKEND", "keyfile", 1);
    EXPECT_EQ(vesk::desktopTitlebarDoubleClickSetting(), std::optional<std::string>("minimize"));
    // A new area with no override must read the same desktop setting by itself.
    EXPECT_EQ(VeskWindowDragArea().doubleClickSetting(), std::optional<std::string>("minimize"));
}

TEST(VeskUnifiedTitlebarTest, ConfiguringTwiceKeepsOneSinkAndOneObserver) {
    QWidget window;
    // Both modes are installed on one window, so the counts after the loop also show that changing
    // the mode leaves no second sink or observer behind.
    for (const auto mode : {VeskUnifiedTitlebarMode::unifiedHeader, VeskUnifiedTitlebarMode::fullHeightSidebar}) {
        VeskTitlebarObserver* first = vesk::installUnifiedTitlebar(window, mode);
        EXPECT_EQ(vesk::installUnifiedTitlebar(window, mode), first);
        EXPECT_EQ(first->observedWindow(), &window);
    }
    EXPECT_EQ(window.findChildren<VeskInitialFocusSink*>().size(), 1);
    EXPECT_EQ(window.findChildren<VeskTitlebarObserver*>().size(), 1);
}
