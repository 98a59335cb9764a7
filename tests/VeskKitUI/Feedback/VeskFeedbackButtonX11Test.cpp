// The feedback button on the test desktop with the real opener and a
// stand-in xdg-open, clicked with xdotool like a person would: when no
// browser takes the page, a notice under the button gives its link.

#include <QApplication>
#include <QHBoxLayout>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include "VeskKitUI/Feedback/VeskFeedbackButton.hpp"
#include "VeskKitUI/Feedback/VeskUnopenedLinkNotice.hpp"
#include "support/EventLoopWait.hpp"
#include "support/fakes/FakeXdgOpen.hpp"

namespace {

using testsupport::processEventsUntil;

VeskUnopenedLinkNotice* shownNotice() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* notice = qobject_cast<VeskUnopenedLinkNotice*>(window); notice && notice->isVisible()) return notice;
    return nullptr;
}

// Found before a test puts its own folder alone on PATH.
const QString& xdotool() {
    static const QString path = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    return path;
}

void clickAt(const QPoint& global) {
    ASSERT_EQ(QProcess::execute(xdotool(),
                                {"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"}),
              0);
}

class VeskFeedbackButtonX11 : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(xdotool().isEmpty());
        auto* row = new QHBoxLayout(&host);
        row->setContentsMargins(40, 40, 40, 40);
        button = new VeskFeedbackButton("Glimra", {"1.2", "45"}, VeskFeedbackKind::feature, VeskLanguage::tr,
                                        VeskFeedbackButtonStyle::labeledPill, std::string("https://example.org"));
        row->addWidget(button);
        row->addStretch();
        host.resize(700, 420);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    void TearDown() override {
        if (VeskUnopenedLinkNotice* notice = shownNotice()) notice->close();
    }
    QRect buttonRect() const { return {button->mapToGlobal(QPoint(0, 0)), button->size()}; }

    QWidget host;
    VeskFeedbackButton* button = nullptr;
};

TEST_F(VeskFeedbackButtonX11, AFailedXdgOpenIsToldWithTheLinkUnderTheButton) {
    testsupport::FakeXdgOpen handler(std::string("exit 1"));
    clickAt(buttonRect().center());
    ASSERT_TRUE(processEventsUntil([] { return shownNotice() != nullptr; }));
    ASSERT_TRUE(handler.receivedURL().has_value());
    VeskUnopenedLinkNotice* notice = shownNotice();
    EXPECT_EQ(notice->link().toStdString(), *handler.receivedURL());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(notice));
    const QRect frame = notice->frameGeometry();
    EXPECT_GE(frame.top(), buttonRect().bottom()) << "under the button";
    EXPECT_LE(frame.top(), buttonRect().bottom() + 12) << "just under it";

    // It has the keyboard: Escape typed on the desktop takes it away.
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == notice; }));
    ASSERT_EQ(QProcess::execute(xdotool(), {"key", "Escape"}), 0);
    EXPECT_TRUE(processEventsUntil([] { return shownNotice() == nullptr; }));
}

TEST_F(VeskFeedbackButtonX11, NoXdgOpenAndNoBrowserIsToldToo) {
    testsupport::FakeXdgOpen nothing(std::nullopt);
    clickAt(buttonRect().center());
    ASSERT_TRUE(processEventsUntil([] { return shownNotice() != nullptr; }));
    EXPECT_TRUE(shownNotice()->link().startsWith(QStringLiteral("https://example.org/tr/geri-bildirim?")));
}

TEST_F(VeskFeedbackButtonX11, ABrowserThatTookThePageShowsNothingMore) {
    testsupport::FakeXdgOpen handler(std::string("exit 0"));
    clickAt(buttonRect().center());
    ASSERT_TRUE(testsupport::waitFor([&] { return handler.receivedURL().has_value(); }));
    EXPECT_TRUE(handler.receivedURL()->starts_with("https://example.org/tr/geri-bildirim?"));
    // The handler's answer comes within a few polls of its exit.
    EXPECT_FALSE(processEventsUntil([] { return shownNotice() != nullptr; }, std::chrono::milliseconds(800)));
}

} // namespace
