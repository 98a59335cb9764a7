// Both looks of the feedback button open the web feedback page; when no
// browser takes it, a notice by the button gives the link to copy.

#include "VeskKitUI/Feedback/VeskFeedbackButton.hpp"

#include <cmath>

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QTextEdit>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "VeskKitUI/Feedback/VeskUnopenedLinkNotice.hpp"
#include "support/EventLoopWait.hpp"
#include "support/fakes/ScopedDesktopOpener.hpp"

namespace {

// The notice is a window of its own, so it is looked for among the application's top-level
// windows. Hidden ones are skipped, as a closed notice may still exist for a while.
VeskUnopenedLinkNotice* shownNotice() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* notice = qobject_cast<VeskUnopenedLinkNotice*>(window); notice && notice->isVisible()) return notice;
    return nullptr;
}

// Finds a button by its exact text in the language under test, and returns null if there is none.
QAbstractButton* buttonNamed(const QWidget& widget, const QString& text) {
    for (QAbstractButton* button : widget.findChildren<QAbstractButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

QStringList labelTexts(const QWidget& widget) {
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
    return texts;
}

// A shown row holding one button of each look.
struct ButtonRow {
    QWidget row;
    VeskFeedbackButton* button;
    // The layout makes the row the button's parent, so the row owns it and the raw pointer is
    // valid only as long as this struct.
    ButtonRow(VeskFeedbackButtonStyle style, VeskLanguage language) {
        auto* layout = new QHBoxLayout(&row);
        button = new VeskFeedbackButton("Glimra", {"1.2", "45"}, VeskFeedbackKind::feature, language, style,
                                        std::string("https://example.org"));
        layout->addWidget(button);
        row.resize(500, 300);
        row.show();
    }
    void click() { QTest::mouseClick(button, Qt::LeftButton); }
};

struct OpenCase {
    VeskFeedbackButtonStyle style;
    VeskLanguage language;
    std::string appName;
    VeskAppVersion version;
    const char* path;
    bool hasAppAndVersion;
};

TEST(VeskFeedbackButton, OpensTheFeedbackPageForAFeatureInBothLooks) {
    // The name "!!" and the empty version leave nothing usable, so both query items must be
    // missing rather than empty. The Turkish case checks that the page's path is translated as
    // well.
    const OpenCase cases[] = {
        {VeskFeedbackButtonStyle::compactIcon, VeskLanguage::en, "Glimra", {"1.2", "45"}, "/en/feedback", true},
        {VeskFeedbackButtonStyle::labeledPill, VeskLanguage::en, "Glimra", {"1.2", "45"}, "/en/feedback", true},
        {VeskFeedbackButtonStyle::labeledPill, VeskLanguage::tr, "Glimra", {"1.2", "45"}, "/tr/geri-bildirim", true},
        {VeskFeedbackButtonStyle::compactIcon, VeskLanguage::de, "!!", {"", ""}, "/de/feedback", false},
    };
    for (const auto& c : cases) {
        // A new opener for each case, so its list of opened addresses starts empty.
        testsupport::ScopedDesktopOpener desktop;
        VeskFeedbackButton button(c.appName, c.version, VeskFeedbackKind::feature, c.language, c.style,
                                  std::string("https://example.org"));
        // The button is never shown or laid out, so it is given its size here; the simulated click
        // lands at the centre of that area.
        button.resize(button.sizeHint());
        QTest::mouseClick(&button, Qt::LeftButton);
        ASSERT_EQ(desktop.opened.size(), 1u) << c.path;
        const QUrl url = desktop.opened[0];
        const QUrlQuery query(url);
        EXPECT_EQ(url.path(), QString::fromLatin1(c.path));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("type")), QStringLiteral("feature"));
        EXPECT_EQ(query.hasQueryItem(QStringLiteral("app")), c.hasAppAndVersion) << c.path;
        EXPECT_EQ(query.hasQueryItem(QStringLiteral("version")), c.hasAppAndVersion) << c.path;
    }
}

TEST(VeskFeedbackButton, WhenNoBrowserTakesThePageANoticeByTheButtonGivesTheLink) {
    struct Case {
        VeskFeedbackButtonStyle style;
        VeskLanguage language;
    };
    for (const Case c : {Case{VeskFeedbackButtonStyle::compactIcon, VeskLanguage::en},
                         Case{VeskFeedbackButtonStyle::labeledPill, VeskLanguage::tr}}) {
        testsupport::ScopedDesktopOpener desktop;
        ButtonRow row(c.style, c.language);
        row.click();
        // Lets a notice that was wrongly queued appear before the check that there is none.
        QApplication::processEvents();
        EXPECT_EQ(shownNotice(), nullptr) << "the browser took it: nothing more is shown";

        // From here on the opener reports that no browser took the page.
        desktop.opens = false;
        row.click();
        ASSERT_TRUE(testsupport::processEventsUntil([] { return shownNotice() != nullptr; }));
        VeskUnopenedLinkNotice* notice = shownNotice();
        // The first, successful click is recorded too, so the failed one is at index 1.
        ASSERT_EQ(desktop.opened.size(), 2u);
        const QString link = desktop.opened[1].toString(QUrl::FullyEncoded);
        EXPECT_EQ(notice->link(), link);
        const QStringList texts = labelTexts(*notice);
        EXPECT_TRUE(texts.contains(VeskUnopenedLinkNotice::titleText(c.language))) << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains(VeskUnopenedLinkNotice::messageText(c.language, true)));
        auto* box = notice->findChild<QTextEdit*>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isReadOnly());
        EXPECT_TRUE(box->textInteractionFlags() & Qt::TextSelectableByMouse);
        // The text height is rounded up and must fit in the box, so a long link is never cut off
        // or left to scrolling.
        EXPECT_LE(std::ceil(box->document()->size().height()), box->height()) << "the whole link is shown";

        // Under the button that was clicked.
        const QRect buttonRect(row.button->mapToGlobal(QPoint(0, 0)), row.button->size());
        EXPECT_GE(notice->geometry().top(), buttonRect.bottom());

        QAbstractButton* copy = buttonNamed(*notice, VeskUnopenedLinkNotice::copyText(c.language));
        ASSERT_NE(copy, nullptr);
        // Empties the clipboard, so neither the previous round's link nor older contents can make
        // the next check pass.
        QApplication::clipboard()->clear();
        copy->click();
        EXPECT_EQ(QApplication::clipboard()->text(), link);
        EXPECT_EQ(copy->text(), VeskUnopenedLinkNotice::copiedText(c.language));

        // A second failure replaces the notice rather than stacking another.
        row.click();
        // The old notice may already be deleted by now, so its pointer is only compared and never
        // read.
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return shownNotice() && shownNotice() != notice; }));
        int shown = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            shown += qobject_cast<VeskUnopenedLinkNotice*>(window) && window->isVisible() ? 1 : 0;
        EXPECT_EQ(shown, 1);

        // Close and Escape each take it away.
        QAbstractButton* close = buttonNamed(*shownNotice(), VeskUnopenedLinkNotice::closeText(c.language));
        ASSERT_NE(close, nullptr);
        close->click();
        ASSERT_TRUE(testsupport::processEventsUntil([] { return shownNotice() == nullptr; }));
        // The notice is brought back by another failed click, so that Escape is tested on a fresh
        // one.
        row.click();
        ASSERT_TRUE(testsupport::processEventsUntil([] { return shownNotice() != nullptr; }));
        QTest::keyClick(shownNotice(), Qt::Key_Escape);
        ASSERT_TRUE(testsupport::processEventsUntil([] { return shownNotice() == nullptr; }));
    }
}

TEST(VeskFeedbackButton, AnAnswerThatComesAfterTheButtonIsGoneIsStillTold) {
    platform::Desktop::Outcome pending;
    // This opener keeps the callback instead of answering, so the test decides when the answer
    // comes. It stores it in a local variable by reference and must therefore not stay installed
    // after the test.
    const auto previous = platform::Desktop::shared().setOpener(
        [&](const QUrl&, platform::Desktop::Outcome outcome) { pending = std::move(outcome); });
    QWidget window;
    window.resize(600, 400);
    window.show();
    // With the button gone, the active window is what the notice is placed over, so one has to be
    // set.
    QApplication::setActiveWindow(&window);
    {
        // The row and its button are destroyed at the end of this scope, while the answer is still
        // outstanding.
        ButtonRow row(VeskFeedbackButtonStyle::compactIcon, VeskLanguage::en);
        row.click();
    }
    ASSERT_TRUE(pending);
    // Reports that no browser took the page. The callback runs after the button's destruction, so
    // it has to work without using the button.
    pending(false);
    ASSERT_TRUE(testsupport::processEventsUntil([] { return shownNotice() != nullptr; }));
    EXPECT_FALSE(shownNotice()->link().isEmpty());
    EXPECT_EQ(shownNotice()->parentWidget(), &window) << "over the active window";
    shownNotice()->close();
    // Puts back the opener that setOpener returned, since the desktop object is shared by all
    // tests.
    platform::Desktop::shared().setOpener(previous);
}

TEST(VeskFeedbackButton, TheIconIsAnUnfocusedButtonThatKeepsItsSize) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* icon = new VeskFeedbackButton("Glimra", {"1.2", "45"}, VeskFeedbackKind::feature, VeskLanguage::tr,
                                        VeskFeedbackButtonStyle::compactIcon);
    layout->addWidget(icon);
    row.resize(600, 80);
    row.show();
    EXPECT_EQ(icon->focusPolicy(), Qt::NoFocus);
    // The row is 600 pixels wide, so a button that could stretch would grow here; the icon has to
    // stay at its size hint.
    EXPECT_EQ(icon->size(), icon->sizeHint());
    // The icon has no visible text, so the accessible name carries the meaning and the tooltip
    // repeats it.
    EXPECT_EQ(icon->accessibleName(), QString::fromUtf8("Sizi dinliyoruz — Hata bildir veya fikir paylaş"));
    EXPECT_EQ(icon->toolTip(), icon->accessibleName());
}

} // namespace
