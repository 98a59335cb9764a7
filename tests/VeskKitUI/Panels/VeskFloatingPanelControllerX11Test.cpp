// The floating panel controller on the test desktop (Xvfb with openbox): a
// shown panel is the active window, so Escape typed with xdotool reaches it,
// and activating another window dismisses it when it is set to.

#include <memory>
#include <optional>

#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/WindowSystem/WindowSystem.hpp"
#include "VeskKitUI/Panels/VeskDraggableFloatingPanel.hpp"
#include "VeskKitUI/Panels/VeskFloatingPanelController.hpp"
#include "support/EventLoopWait.hpp"

namespace {

using testsupport::processEventsUntil;

QWidget* label() { return new QLabel(QStringLiteral("panel content")); }

class VeskFloatingPanelControllerX11 : public ::testing::Test {
protected:
    // The window the desktop's root names as active (_NET_ACTIVE_WINDOW).
    std::optional<WId> desktopActiveWindow() const {
        const auto active = windowSystem->frontmostApplication();
        if (!active) return std::nullopt;
        return active->window;
    }

    // The desktop made it active and Qt sends it the keys.
    bool becomesActive(QWidget& window) {
        return processEventsUntil([&] {
            return desktopActiveWindow() == window.winId() && QGuiApplication::focusWindow() == window.windowHandle();
        });
    }

    std::unique_ptr<platform::WindowSystem> windowSystem = platform::makeWindowSystem();
    int dismissed = 0;
};

TEST_F(VeskFloatingPanelControllerX11, AShownPanelIsActiveAndEscapeDismissesIt) {
    VeskFloatingPanelController controller(*windowSystem, QSize(240, 120), false, [&] { ++dismissed; });
    controller.show(true, std::nullopt, label);
    ASSERT_TRUE(becomesActive(*controller.panel())) << "the panel did not become the active window";

    ASSERT_EQ(QProcess::execute("xdotool", {"key", "Escape"}), 0);
    ASSERT_TRUE(processEventsUntil([&] { return !controller.isVisible(); })) << "Escape did not reach the panel";
    EXPECT_EQ(dismissed, 1);

    // Shown again once Qt has seen the keyboard go: active again, Escape again.
    ASSERT_TRUE(
        processEventsUntil([&] { return QGuiApplication::focusWindow() != controller.panel()->windowHandle(); }));
    controller.show(true, std::nullopt, label);
    EXPECT_TRUE(becomesActive(*controller.panel())) << "shown again, it takes the keyboard again";
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "Escape"}), 0);
    EXPECT_TRUE(processEventsUntil([&] { return !controller.isVisible(); }));
    EXPECT_EQ(dismissed, 2);
}

TEST_F(VeskFloatingPanelControllerX11, ActivatingAnotherWindowDismissesOnlyWhereSetTo) {
    QWidget other;
    other.setWindowTitle(QStringLiteral("other window"));
    other.resize(300, 200);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

    for (const bool dismissOnResignKey : {true, false}) {
        SCOPED_TRACE(dismissOnResignKey ? "dismisses on resign" : "stays");
        dismissed = 0;
        VeskFloatingPanelController controller(*windowSystem, QSize(240, 120), dismissOnResignKey,
                                               [&] { ++dismissed; });
        controller.show(true, std::nullopt, label);
        ASSERT_TRUE(becomesActive(*controller.panel()));

        windowSystem->activate(other.winId());
        ASSERT_TRUE(becomesActive(other)) << "the other window did not take over";
        if (dismissOnResignKey) {
            EXPECT_TRUE(processEventsUntil([&] { return !controller.isVisible(); }));
            EXPECT_EQ(dismissed, 1);
        } else {
            // The panel's loss of the keyboard was told when the other window became Qt's focus window.
            EXPECT_TRUE(controller.isVisible());
            EXPECT_EQ(dismissed, 0);
        }
    }
}

} // namespace
