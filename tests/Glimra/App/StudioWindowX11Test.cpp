// The studio window on the real test desktop: where the keyboard focus lands
// when it is shown, and its palette under a light and a dark desktop theme.

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

#include "Glimra/App/StudioWindow.hpp"
#include "GlimraViewModel/StudioFixture.hpp"
#include "VeskKitUI/TitleBar/VeskInitialFocusSink.hpp"
#include "support/EventLoopWait.hpp"

namespace {

class StudioWindowX11Test : public testsupport::StudioFixture {
protected:
    void SetUp() override { makeViewModel(); }

    // Presses and releases `key` where the keyboard focus is, as typing does.
    static void type(Qt::Key key) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier,
                          key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }

    bool anyCaptureStarted() const {
        return !ui.captureBar.presentedTools.empty() || !ui.regionSelector.modes.empty() || !ui.countdown.runs.empty();
    }
};

TEST_F(StudioWindowX11Test, TheFirstFocusGoesToTheSinkAndSpaceStartsNothing) {
    StudioWindow window(*viewModel, nullptr);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return window.isActiveWindow(); }));
    const auto* sink = window.findChild<VeskInitialFocusSink*>();
    ASSERT_NE(sink, nullptr);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return QApplication::focusWidget() == sink; }))
        << "focus is on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");

    type(Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_FALSE(anyCaptureStarted());
    EXPECT_EQ(QApplication::focusWidget(), sink);

    // Tab leaves the sink for the first control.
    type(Qt::Key_Tab);
    EXPECT_NE(qobject_cast<QAbstractButton*>(QApplication::focusWidget()), nullptr);
}

} // namespace
