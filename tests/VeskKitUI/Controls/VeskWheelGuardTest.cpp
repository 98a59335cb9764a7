/*
 * Checks who gets the mouse wheel when a control sits in a scrolling column: without focus the
 * column scrolls and the value stays, with focus the value changes and the column stays. Both
 * tests run the same table of controls and build a fresh column for each, so neither scroll
 * position nor focus carries over.
 */
#include <functional>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "VeskKitUI/Controls/VeskSlider.hpp"
#include "VeskKitUI/Controls/VeskWheelGuard.hpp"

namespace {

// value reduces each control to an int, so one test body can compare before and after for
// different widget types.
struct GuardedControl {
    const char* name;
    std::function<QWidget*()> make;
    std::function<int(QWidget*)> value;
};

// A tall column in a short scroll area with the control near its top.
struct ScrolledColumn {
    // The area owns the column and, through its layout, the control, so the control pointer is
    // good only as long as this struct lives.
    QScrollArea area;
    QWidget* control = nullptr;

    explicit ScrolledColumn(QWidget* c) : control(c) {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->addWidget(control);
        // Far taller than the 200-point area, so there is always room to scroll down.
        layout->addSpacing(2000);
        area.setWidget(column);
        area.setWidgetResizable(true);
        area.resize(300, 200);
        area.show();
    }

    void wheelDown() {
        const QPointF at(control->width() / 2.0, control->height() / 2.0);
        // An angle delta of -120 is one notch of an ordinary wheel, turned downwards.
        QWheelEvent wheel(at, control->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // Sent through QApplication so that a wheel event the control ignores travels on to its
        // parents, which is how the area comes to scroll.
        QApplication::sendEvent(control, &wheel);
    }
};

// Start values leave room to move: the slider is at 5 of 10 and the combo box on the first of
// three items, so a downward notch can change either.
const GuardedControl kControls[] = {
    {"slider",
     [] {
         auto* s = new VeskSlider(0, 10, 1);
         s->setRealValue(5);
         return s;
     },
     [](QWidget* w) { return static_cast<QSlider*>(w)->value(); }},
    {"combo box",
     [] {
         auto* c = new QComboBox;
         c->addItems({QStringLiteral("PNG"), QStringLiteral("JPEG"), QStringLiteral("WebP")});
         vesk::guardWheel(c);
         return c;
     },
     [](QWidget* w) { return static_cast<QComboBox*>(w)->currentIndex(); }},
};

} // namespace

TEST(VeskWheelGuardTest, UnfocusedControlsLetTheColumnScroll) {
    for (const auto& c : kControls) {
        SCOPED_TRACE(c.name);
        ScrolledColumn column(c.make());
        const int before = c.value(column.control);
        column.wheelDown();
        EXPECT_EQ(c.value(column.control), before) << "the wheel changed an unfocused control";
        EXPECT_GT(column.area.verticalScrollBar()->value(), 0) << "the column did not scroll";
        // The wheel must not give focus either, or the next notch would change the value.
        EXPECT_FALSE(column.control->hasFocus());
    }
}

TEST(VeskWheelGuardTest, FocusedControlsTakeTheWheel) {
    for (const auto& c : kControls) {
        SCOPED_TRACE(c.name);
        ScrolledColumn column(c.make());
        column.area.activateWindow();
        // A widget has keyboard focus only in the active window, so the window must be active
        // before setFocus can be checked.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&column.area));
        column.control->setFocus();
        ASSERT_TRUE(column.control->hasFocus());
        const int before = c.value(column.control);
        column.wheelDown();
        EXPECT_NE(c.value(column.control), before);
        EXPECT_EQ(column.area.verticalScrollBar()->value(), 0);
    }
}
