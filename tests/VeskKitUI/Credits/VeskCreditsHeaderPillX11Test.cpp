// The credits pill on the test desktop, clicked with xdotool like a person
// would: the wallet opens as a popup just under the pill and closes when the
// user clicks elsewhere.

#include <QHBoxLayout>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include "VeskKitUI/Credits/CreditsViewFixture.hpp"
#include "VeskKitUI/Credits/VeskCreditsHeaderPill.hpp"
#include "VeskKitUI/Credits/VeskCreditsWalletPopover.hpp"
#include "support/EventLoopWait.hpp"

namespace {

using testsupport::processEventsUntil;

// Moves the real pointer to a global desktop position and presses button 1, so the click goes
// through the X server rather than straight to a widget. QProcess::execute blocks until xdotool
// exits and returns a negative value when it cannot be started, so a missing tool fails here too.
void clickAt(const QPoint& global) {
    ASSERT_EQ(QProcess::execute("xdotool",
                                {"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"}),
              0);
}

TEST(VeskCreditsHeaderPillX11, WalletOpensUnderThePillAndClosesOnAnOutsideClick) {
    testsupport::CreditsViewFixture fixture;
    fixture.signIn();
    QWidget host;
    auto* row = new QHBoxLayout(&host);
    row->setContentsMargins(40, 40, 40, 40);
    auto* pill = new VeskCreditsHeaderPill(fixture.store, Qt::cyan, VeskLanguage::en, fixture.opener);
    row->addWidget(pill);
    row->addStretch();
    host.resize(700, 640);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    const QRect pillRect(pill->mapToGlobal(QPoint(0, 0)), pill->size());
    clickAt(pillRect.center());
    ASSERT_TRUE(processEventsUntil([&] { return pill->popoverWindow() && pill->popoverWindow()->isVisible(); }));
    EXPECT_TRUE(pill->isPopoverPresented());
    // The popup can be visible before it has reached its final position, so the frame is read only
    // once its top lies below the pill's top.
    ASSERT_TRUE(processEventsUntil([&] { return pill->popoverWindow()->geometry().top() > pillRect.top(); }));
    const QRect frame = pill->popoverWindow()->frameGeometry();
    // QRect::bottom() is top + height - 1, so a popup starting on the pill's last pixel row still
    // passes.
    EXPECT_GE(frame.top(), pillRect.bottom()) << "under the pill";
    EXPECT_LE(frame.top(), pillRect.bottom() + 12) << "just under it";
    EXPECT_TRUE(frame.left() <= pillRect.center().x() && pillRect.center().x() <= frame.right());
    EXPECT_EQ(pill->popover()->width(), VeskCreditsWalletPopover::kWidthPoints);

    // Ten pixels in from the corner is still inside the 700 by 640 host; the assertion below
    // checks that the popup does not cover it.
    const QPoint outside(host.mapToGlobal(QPoint(host.width() - 10, host.height() - 10)));
    ASSERT_FALSE(frame.contains(outside));
    clickAt(outside);
    ASSERT_TRUE(processEventsUntil([&] { return !pill->popoverWindow(); }));
    EXPECT_FALSE(pill->isPopoverPresented());
}

} // namespace
