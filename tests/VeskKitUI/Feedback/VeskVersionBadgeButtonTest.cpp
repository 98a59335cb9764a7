// The clickable version badge and the sheet it presents.

#include "VeskKitUI/Feedback/VeskVersionBadgeButton.hpp"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "VeskKitUI/Feedback/VeskFeedbackButton.hpp"
#include "VeskKitUI/Feedback/VeskVersionAndLogsView.hpp"
#include "support/EventLoopWait.hpp"

namespace {

class VersionBadgeButtonTest : public testing::Test {
protected:
    // The logger's folder comes from dir_, so dir_ must stay declared before logger_.
    VersionBadgeButtonTest() : logger_("Glimra", std::filesystem::path(dir_.path().toStdString())) {}
    QTemporaryDir dir_;
    VeskAppLogger logger_;
    const VeskAppVersion version_{"1.2", "45"};
};

TEST_F(VersionBadgeButtonTest, TheAccessiblePressOpensTheSheetWithoutTakingFocus) {
    QWidget window;
    // The window owns the badge. With both flags true it carries a feedback button; the tooltip
    // test below passes false for both and gets none.
    auto* badge = new VeskVersionBadgeButton("Glimra", version_, &logger_, VeskProductPalette::deepCrimson,
                                             VeskLanguage::en, true, true, &window);
    window.show();
    EXPECT_EQ(badge->badgeButton()->focusPolicy(), Qt::NoFocus);
    ASSERT_NE(badge->feedbackButton(), nullptr);

    // Presses the button the way assistive technology does, through its accessible interface,
    // which involves neither mouse nor focus.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(badge->badgeButton());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The sheet may appear after doAction has returned, so its arrival is awaited through the
    // event loop.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return badge->sheet() != nullptr; }));
    EXPECT_FALSE(badge->badgeButton()->hasFocus());
    EXPECT_GE(badge->sheet()->minimumWidth(), 720);
    EXPECT_GE(badge->sheet()->minimumHeight(), 560);
    EXPECT_EQ(badge->sheet()->windowModality(), Qt::WindowModal);
    // Kept to compare identity: a second click while the sheet is open must leave the same dialog
    // in place, not stack or replace it.
    QDialog* first = badge->sheet();
    QTest::mouseClick(badge->badgeButton(), Qt::LeftButton);
    EXPECT_EQ(badge->sheet(), first);

    // The sheet's own close ends it; the next press builds a new one.
    QTest::keyClick(first->findChild<VeskVersionAndLogsView*>(), Qt::Key_Escape);
    // Deferred deletions normally wait for control to return to an event loop, and a test body has
    // none running. This carries them out now, so sheet() can be checked for null; first must not
    // be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(badge->sheet(), nullptr);
}

TEST_F(VersionBadgeButtonTest, TheToolTipNamesTheBuildWhateverTheBadgeShows) {
    VeskVersionBadgeButton plain("Glimra", version_, &logger_, VeskProductPalette::deepCrimson, VeskLanguage::en, false,
                                 false);
    // The build number 45 is in the tooltip even with both flags false, so it can be read whatever
    // the badge displays.
    EXPECT_EQ(plain.badgeButton()->toolTip(),
              QString::fromUtf8("Version v1.2 (45) — Click to view Release History & Logs"));
    EXPECT_EQ(plain.feedbackButton(), nullptr);
    VeskVersionBadgeButton turkish("Glimra", version_, &logger_, VeskProductPalette::deepCrimson, VeskLanguage::tr,
                                   false, false);
    EXPECT_EQ(turkish.badgeButton()->toolTip(),
              QString::fromUtf8("Sürüm v1.2 (45) — Sürüm Geçmişi ve Logları görmek için tıklayın"));
}

TEST_F(VersionBadgeButtonTest, WithoutALoggerUsesTheSharedOneOfTheApplication) {
    VeskVersionBadgeButton badge("GlimraBadgeTest", version_, nullptr, VeskProductPalette::deepCrimson,
                                 VeskLanguage::en, true, false);
    // The addresses are compared, not the contents: without a logger the badge must use the very
    // instance that shared returns for the same application name.
    EXPECT_EQ(&badge.logger(), &VeskAppLogger::shared("GlimraBadgeTest"));
}

} // namespace
