/*
 * Tests a floating panel that is dragged by its content, the rule that places it, the controller
 * that shows and hides it, and a tear-off grip with its own drag. Mouse events with explicit
 * global positions are sent to child widgets, and the callbacks append to a list, so the tests can
 * check their exact order. Override cursors form one stack for the whole application, so the drag
 * tests also check that the cursor is back to what it was. A fake window system records how panels
 * are shown and activated.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "VeskKitUI/Panels/VeskDraggableFloatingPanel.hpp"
#include "VeskKitUI/Panels/VeskFloatingPanelController.hpp"
#include "VeskKitUI/Panels/VeskTearOffDragRegion.hpp"
#include "support/fakes/FakeWindowSystem.hpp"

namespace {

// A panel with a button, a text field and a slider, and a record of its callbacks.
class PanelFixture : public testing::Test {
protected:
    void SetUp() override {
        panel = std::make_unique<VeskDraggableFloatingPanel>(windowSystem);
        auto* column = new QVBoxLayout(panel.get());
        button = new QPushButton(QStringLiteral("Capture"));
        field = new QLineEdit;
        slider = new QSlider(Qt::Horizontal);
        column->addWidget(button);
        column->addWidget(field);
        column->addWidget(slider);
        panel->resize(240, 140);
        panel->move(100, 100);
        panel->showPanel();
        // The callbacks are installed after showPanel, so the list of events starts with what the
        // test itself does.
        panel->onDragBegan = [this](QRect) { events.push_back("began"); };
        panel->onDragMoved = [this](QRect frame) {
            events.push_back("moved");
            lastFrame = frame;
        };
        panel->onDragEnded = [this](QPoint origin) {
            events.push_back("ended");
            endOrigin = origin;
        };
        panel->onDragCancelled = [this] { events.push_back("cancelled"); };
        panel->onEscapePressed = [this] { events.push_back("escape"); };
        // Qt rounds event positions to whole pixels; the provider keeps fractions.
        panel->screenMouseLocationProvider = [this] { return pointer; };
        // The test's own cursor below whatever the panel pushes.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Empties the whole stack, including any cursor left behind by a failed test, so that the next
    // test starts without one.
    void TearDown() override {
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    }

    // Mouse events with explicit global positions, as the pointer moves on screen.
    void send(QWidget* target, QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
        // Set before the event is sent, because the panel may ask the provider for the location
        // while it handles the event.
        pointer = global;
        // Mapped anew for each event, since a drag moves the target under the pointer and an
        // earlier local position would be wrong.
        const QPointF local = target->mapFromGlobal(global);
        QMouseEvent event(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    // Gives the centre at the moment of the call. Once the panel has moved, a centre kept from
    // before no longer lies on the widget's middle.
    QPointF centreOf(QWidget* widget) { return QPointF(widget->mapToGlobal(widget->rect().center())); }
    Qt::CursorShape cursor() {
        return QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor;
    }

    // Declared before the panel, which is built on it: members are destroyed in reverse order, so
    // the panel goes first.
    testsupport::FakeWindowSystem windowSystem;
    std::unique_ptr<VeskDraggableFloatingPanel> panel;
    // The panel owns these three widgets through its layout, so they are not deleted here.
    QPushButton* button = nullptr;
    QLineEdit* field = nullptr;
    QSlider* slider = nullptr;
    std::vector<std::string> events;
    QRect lastFrame;
    QPoint endOrigin;
    QPointF pointer;
};

} // namespace

TEST_F(PanelFixture, ShowsWithoutActivatingThroughTheWindowSystem) {
    EXPECT_TRUE(windowSystem.shownWithoutActivating.count(panel->windowHandle()));
    // at() throws when no level was recorded for the window, so a missing entry fails the test
    // too.
    EXPECT_EQ(windowSystem.levels.at(panel->windowHandle()), platform::WindowLevel::floating);
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
}

TEST_F(PanelFixture, DragPastTheThresholdMovesThePanelAndSwallowsTheClick) {
    QSignalSpy clicks(button, &QPushButton::clicked);
    const QPointF start = centreOf(button);
    send(button, QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(button, QEvent::MouseMove, start + QPointF(2.8, 2.8), Qt::LeftButton); // 3.96 points
    EXPECT_EQ(panel->pos(), QPoint(100, 100));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(cursor(), Qt::WaitCursor);

    send(button, QEvent::MouseMove, start + QPointF(0, 4), Qt::LeftButton); // exactly 4 points
    // The full 4 points are applied as soon as the threshold is met; the distance covered before
    // it is not lost.
    EXPECT_EQ(panel->pos(), QPoint(100, 104));
    EXPECT_EQ(cursor(), Qt::ClosedHandCursor);
    send(button, QEvent::MouseMove, start + QPointF(30, 20), Qt::LeftButton);
    // Positions are measured from the press, not added up: 100 + 30 and 100 + 20, whatever the
    // earlier move did.
    EXPECT_EQ(panel->pos(), QPoint(130, 120));
    EXPECT_EQ(cursor(), Qt::ClosedHandCursor);
    send(button, QEvent::MouseButtonRelease, start + QPointF(30, 20), Qt::NoButton);

    // The move that crosses the threshold reports both "began" and the first "moved"; the move
    // after it adds the second.
    EXPECT_EQ(events, (std::vector<std::string>{"began", "moved", "moved", "ended"}));
    EXPECT_EQ(endOrigin, QPoint(130, 120));
    EXPECT_EQ(clicks.count(), 0) << "the release reached the button outside it";
    EXPECT_FALSE(button->isDown());
    EXPECT_EQ(cursor(), Qt::WaitCursor) << "the closed hand was popped exactly once";
}

TEST_F(PanelFixture, ClickBelowTheThresholdReachesTheContent) {
    QSignalSpy clicks(button, &QPushButton::clicked);
    const QPointF start = centreOf(button);
    send(button, QEvent::MouseButtonPress, start, Qt::LeftButton);
    // 3 points stay below the threshold of 4, so the panel stands still and the release still
    // lands on the button.
    send(button, QEvent::MouseMove, start + QPointF(3, 0), Qt::LeftButton);
    send(button, QEvent::MouseButtonRelease, start + QPointF(3, 0), Qt::NoButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(panel->pos(), QPoint(100, 100));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(cursor(), Qt::WaitCursor);
}

TEST_F(PanelFixture, TextFieldsSlidersAndSelfDraggingViewsKeepTheirDrags) {
    auto* grip = new VeskTearOffDragRegion([](bool) {}, [](QPointF) {});
    panel->layout()->addWidget(grip);
    // Lays out the new grip at once. Otherwise its position could still be unset when its centre
    // is taken.
    panel->layout()->activate();
    for (QWidget* target : {static_cast<QWidget*>(field), static_cast<QWidget*>(slider), static_cast<QWidget*>(grip)}) {
        const QPointF start = centreOf(target);
        send(target, QEvent::MouseButtonPress, start, Qt::LeftButton);
        // 40 points is ten times the threshold, so the panel stays only if it leaves this drag to
        // the widget.
        send(target, QEvent::MouseMove, start + QPointF(40, 0), Qt::LeftButton);
        send(target, QEvent::MouseButtonRelease, start + QPointF(40, 0), Qt::NoButton);
        EXPECT_EQ(panel->pos(), QPoint(100, 100)) << target->metaObject()->className();
    }
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(cursor(), Qt::WaitCursor);
}

TEST_F(PanelFixture, EscapeAndHidingCancelADragAndPopTheCursor) {
    const QPointF start = centreOf(button);
    send(button, QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(button, QEvent::MouseMove, start + QPointF(10, 0), Qt::LeftButton);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Escape);
    // The drag is cancelled before Escape is reported, so the owner's Escape handler runs with no
    // drag in progress.
    EXPECT_EQ(events, (std::vector<std::string>{"began", "moved", "cancelled", "escape"}));
    EXPECT_EQ(cursor(), Qt::WaitCursor);
    EXPECT_EQ(panel->pos(), QPoint(110, 100)) << "the position is not restored";

    events.clear();
    QTest::keyClick(button, Qt::Key_Escape);
    // With no drag running, Escape reports only itself, without another cancel.
    EXPECT_EQ(events, (std::vector<std::string>{"escape"}));

    events.clear();
    // The centre is taken again because the cancelled drag left the panel at x = 110.
    send(button, QEvent::MouseButtonPress, centreOf(button), Qt::LeftButton);
    send(button, QEvent::MouseMove, centreOf(button) + QPointF(0, 10), Qt::LeftButton);
    panel->hide();
    EXPECT_EQ(events, (std::vector<std::string>{"began", "moved", "cancelled"}));
    EXPECT_EQ(cursor(), Qt::WaitCursor);
}

TEST_F(PanelFixture, NewPressAfterAnUnseenReleasePopsTheCursorOnce) {
    const QPointF start = centreOf(button);
    send(button, QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(button, QEvent::MouseMove, start + QPointF(10, 0), Qt::LeftButton);
    ASSERT_EQ(cursor(), Qt::ClosedHandCursor);
    // The release went elsewhere; the next press starts afresh.
    send(button, QEvent::MouseButtonPress, centreOf(button), Qt::LeftButton);
    // The press itself has to end the stale drag and remove its closed hand, before any new
    // movement.
    EXPECT_EQ(cursor(), Qt::WaitCursor);
    send(button, QEvent::MouseMove, centreOf(button) + QPointF(10, 0), Qt::LeftButton);
    send(button, QEvent::MouseButtonRelease, centreOf(button), Qt::NoButton);
    // If the stale closed hand had stayed beneath the second one, the single pop at release would
    // still leave a closed hand here.
    EXPECT_EQ(cursor(), Qt::WaitCursor);
}

// Within the usable area, the origin is centred and then raised by 40. For 400 x 300 in 1440 x 875
// that gives x = (1440 - 400) / 2 = 520 and y = (875 - 300) / 2 - 40 = 247.5. On the second screen
// x also includes its left edge: 1440 + (1920 - 400) / 2 = 2200.
TEST(VeskFloatingPanelPlacementTest, CentresAboveTheMiddleAndKeepsClearOfTheBottom) {
    // A 1440 x 900 screen with a 25-point panel along its bottom edge.
    const std::vector<vesk::ScreenArea> screens = {
        {QRect(0, 0, 1440, 900), QRect(0, 0, 1440, 875)},
        {QRect(1440, 0, 1920, 1080), QRect(1440, 0, 1920, 1080)},
    };
    struct Case {
        const char* name;
        std::optional<QPointF> anchor;
        bool centred;
        QSizeF size;
        QPointF pointer;
        QPointF expected;
    };
    // For the tall panel, centring gives y = (875 - 1000) / 2 - 40 = -102.5, so its bottom would
    // be at 897.5. The limit is 875 - 24 = 851, so the origin becomes 851 - 1000 = -149: the
    // bottom edge is kept clear even though the top leaves the screen.
    const Case cases[] = {
        {"centred", std::nullopt, true, {400, 300}, {10, 10}, {520, 247.5}},
        {"too tall: 24 above the bottom", std::nullopt, true, {400, 1000}, {10, 10}, {520, -149}},
        {"screen under the pointer", std::nullopt, true, {400, 300}, {2000, 500}, {2200, 350}},
        {"pointer off every screen: primary", std::nullopt, true, {400, 300}, {-50, -50}, {520, 247.5}},
        {"anchor wins over centring", QPointF(33, 44), true, {400, 300}, {10, 10}, {33, 44}},
        {"neither: stays", std::nullopt, false, {400, 300}, {10, 10}, {7, 8}},
    };
    // The 0 after the screens is the index of the primary one, used when the pointer is on none.
    // QPointF(7, 8) is the current origin, returned when there is neither an anchor nor centring.
    for (const auto& c : cases)
        EXPECT_EQ(vesk::floatingPanelOrigin(c.anchor, c.centred, c.size, screens, 0, c.pointer, QPointF(7, 8)),
                  c.expected)
            << c.name;
    // With no screens there is nothing to centre in, so the panel stays where it is although
    // centring was asked for.
    EXPECT_EQ(vesk::floatingPanelOrigin(std::nullopt, true, {400, 300}, {}, std::nullopt, {}, QPointF(7, 8)),
              QPointF(7, 8));
}

TEST(VeskFloatingPanelControllerTest, ShowsFreshContentAndEveryHideDismisses) {
    testsupport::FakeWindowSystem windowSystem;
    int dismissed = 0;
    VeskFloatingPanelController controller(windowSystem, QSize(200, 120), false, [&] { ++dismissed; });
    controller.hide();
    EXPECT_EQ(dismissed, 1) << "hide before any show still dismisses";

    int built = 0;
    // Counts its calls and returns a new label each time; the label becomes a child of the panel,
    // so the test does not delete it.
    auto content = [&] {
        ++built;
        return new QLabel(QStringLiteral("content"));
    };
    controller.show(false, QRect(50, 60, 10, 10), content);
    EXPECT_TRUE(controller.isVisible());
    EXPECT_EQ(windowSystem.activations, std::vector<WId>{controller.panel()->winId()})
        << "a panel opened on purpose takes the keyboard, so Escape reaches it";
    // The anchor's top left corner becomes the panel's position; the anchor's own size of 10 x 10
    // has no effect.
    EXPECT_EQ(controller.panel()->pos(), QPoint(50, 60));
    EXPECT_EQ(controller.panel()->size(), QSize(200, 120));
    controller.toggle(false, std::nullopt, content);
    EXPECT_FALSE(controller.isVisible());
    EXPECT_EQ(dismissed, 2);
    controller.toggle(false, std::nullopt, content);
    // Three calls were given the builder but only two showed the panel, so a toggle that hides
    // must not build content.
    EXPECT_EQ(built, 2);
    // Children are counted without running the event loop, so the old label must already have left
    // the panel rather than be waiting there for deletion.
    EXPECT_EQ(controller.panel()->findChildren<QLabel*>().size(), 1) << "each show replaces the content";

    // Called directly to prove that the controller has connected the panel's Escape to its own
    // hide, which counts as a dismissal like the others.
    controller.panel()->onEscapePressed();
    EXPECT_FALSE(controller.isVisible());
    EXPECT_EQ(dismissed, 3);
}

// The grip reports only changes of side while the button is held, and a drop only when the release
// is outside the host window.
TEST(VeskTearOffDragRegionTest, ReportsLeavingReturningAndTheDrop) {
    QWidget host;
    host.setGeometry(100, 100, 200, 100);
    std::vector<std::string> log;
    auto* grip =
        new VeskTearOffDragRegion([&](bool outside) { log.push_back(outside ? "out" : "in"); },
                                  [&](QPointF at) { log.push_back("drop " + std::to_string(int(at.x()))); }, &host);
    grip->setGeometry(10, 10, 20, 20);
    host.show();
    auto send = [&](QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, grip->mapFromGlobal(global), global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(grip, &event);
    };
    const QPointF start = grip->mapToGlobal(QPointF(10, 10));
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    // right() is the last column inside the frame, so adding 3 lands just beyond the edge but
    // within the margin.
    send(QEvent::MouseMove, QPointF(host.frameGeometry().right() + 3, start.y()), Qt::LeftButton);
    EXPECT_TRUE(log.empty()) << "within the 4-point margin counts as inside";
    send(QEvent::MouseMove, QPointF(500, start.y()), Qt::LeftButton);
    send(QEvent::MouseMove, start + QPointF(20, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPointF(20, 0), Qt::NoButton);
    // The release happened back inside, so the log has no drop.
    EXPECT_EQ(log, (std::vector<std::string>{"out", "in"}));

    log.clear();
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, QPointF(600, 400), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPointF(600, 400), Qt::NoButton);
    // A release outside first reports the return and then the drop, so the owner has left the
    // outside state before it handles the position.
    EXPECT_EQ(log, (std::vector<std::string>{"out", "in", "drop 600"}));
    // This test sets no cursor of its own, so the stack must be completely empty after both drags.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
