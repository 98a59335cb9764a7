// The studio window on the real test desktop: where the keyboard focus lands
// when it is shown, and its palette under a light and a dark desktop theme.

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include "Glimra/App/StudioWindow.hpp"
#include "GlimraViewModel/StudioFixture.hpp"
#include "VeskKitUI/TitleBar/VeskInitialFocusSink.hpp"

namespace {

class StudioWindowX11Test : public testsupport::StudioFixture {
protected:
    void SetUp() override { makeViewModel(); }

    bool anyCaptureStarted() const {
        return !ui.captureBar.presentedTools.empty() || !ui.regionSelector.modes.empty() || !ui.countdown.runs.empty();
    }
};

TEST_F(StudioWindowX11Test, TheFirstFocusGoesToTheSinkAndSpaceStartsNothing) {
    StudioWindow window(*viewModel, nullptr);
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing == 0 ? "first showing" : "after closing");
        window.show();
        window.activateWindow();
        QTRY_VERIFY(window.isActiveWindow());
        const auto* sink = window.findChild<VeskInitialFocusSink*>();
        ASSERT_NE(sink, nullptr);
        QTRY_COMPARE(QApplication::focusWidget(), sink);

        QTest::keyClick(&window, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_FALSE(anyCaptureStarted());
        EXPECT_EQ(QApplication::focusWidget(), sink);
        window.close();
    }

    // Tab leaves the sink for the first control.
    window.show();
    window.activateWindow();
    QTRY_COMPARE(QApplication::focusWidget(), window.findChild<VeskInitialFocusSink*>());
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_NE(qobject_cast<QAbstractButton*>(QApplication::focusWidget()), nullptr);
}

} // namespace
