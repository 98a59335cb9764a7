// The composer sheet sending to a loopback feedback server.

#include "VeskKitUI/Feedback/VeskFeedbackSheet.hpp"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

#include "support/EventLoopWait.hpp"
#include "support/LoopbackHTTPServer.hpp"

namespace {

// Builds a sheet pointed at the loopback server, shows it and types a complete note through key
// events, so the sheet sees the same input a person would give. No screenshot is attached. The
// caller owns the sheet, and onClose may be left empty.
std::unique_ptr<VeskFeedbackSheet> filledSheet(const testsupport::LoopbackHTTPServer& server,
                                               std::function<void()> onClose = {}) {
    auto sheet =
        std::make_unique<VeskFeedbackSheet>("Glimra", VeskAppVersion{"1.2", "45"}, VeskProductPalette::deepCrimson,
                                            VeskLanguage::en, server.base() + "/", std::move(onClose));
    sheet->resize(VeskFeedbackSheet::kMinimumSize);
    sheet->show();
    // The line edits are told apart by their order among the sheet's children: 0 takes the
    // address, 1 the name, 2 the title. A line edit added ahead of them shifts these indexes here
    // and in the tests below.
    auto fields = sheet->findChildren<QLineEdit*>();
    QTest::keyClicks(fields.at(0), QStringLiteral("ana@example.org"));
    QTest::keyClicks(fields.at(1), QStringLiteral("Ana"));
    QTest::keyClicks(fields.at(2), QStringLiteral("Capture bar"));
    QTest::keyClicks(sheet->findChild<QPlainTextEdit*>(), QStringLiteral("The capture bar freezes after a drag."));
    return sheet;
}

// Runs pending events first so that label changes already queued are seen. The text must match a
// label's whole text, and isVisibleTo leaves out a label inside a section that is hidden within
// root.
bool showsText(const QWidget& root, const QString& text) {
    QCoreApplication::processEvents();
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (label->text() == text && label->isVisibleTo(&root)) return true;
    return false;
}

TEST(VeskFeedbackSheetNet, AReceiptShowsTheReferenceAndTheCameraLine) {
    testsupport::LoopbackHTTPServer server;
    server.setFallback(testsupport::ScriptedReply::json(
        200, R"({"reference_code":"FB-42","attachments_count":3,"message":"We read every note."})"));
    int closes = 0;
    auto sheet = filledSheet(server, [&] { ++closes; });
    QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
    // The reply is handled through the event loop, so the test has to pump events until the
    // receipt is there; the assertions after it read state that exists only then.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return sheet->state().receipt().has_value(); }));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_NE(server.requests()[0].body.find("The capture bar freezes after a drag."), std::string::npos);
    EXPECT_TRUE(showsText(*sheet, QStringLiteral("Reference: FB-42")));
    // The 3 comes from attachments_count in the reply, since the sheet itself sent no screenshots.
    EXPECT_TRUE(showsText(*sheet, QString::fromUtf8("\U0001F4F7 3")));
    EXPECT_TRUE(showsText(*sheet, QStringLiteral("We read every note.")));
    EXPECT_FALSE(sheet->sendButton()->isVisibleTo(sheet.get()));

    // Done just reports through onClose. The test still owns the sheet, so it can go on to press
    // the button for another note.
    QTest::mouseClick(sheet->doneButton(), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    QTest::mouseClick(sheet->anotherNoteButton(), Qt::LeftButton);
    EXPECT_TRUE(sheet->sendButton()->isVisibleTo(sheet.get()));
    // Starting another note keeps the address and empties the title.
    EXPECT_EQ(sheet->findChildren<QLineEdit*>().at(0)->text(), QStringLiteral("ana@example.org"));
    EXPECT_TRUE(sheet->findChildren<QLineEdit*>().at(2)->text().isEmpty());
}

TEST(VeskFeedbackSheetNet, ARejectionShowsTheServersMessageAndKeepsEveryValue) {
    testsupport::LoopbackHTTPServer server;
    // The message carries markup so that the test can compare it character for character, both in
    // shownError and in the label.
    server.setFallback(testsupport::ScriptedReply::json(422, R"({"message":"<b>Title</b> is too vague"})"));
    auto sheet = filledSheet(server);
    QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
    // Waiting for the submission to end also covers a refused note. It relies on the click having
    // marked the sheet as submitting before it returns; otherwise the condition would hold at
    // once.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !sheet->state().isSubmitting(); }));
    EXPECT_EQ(sheet->shownError(), QStringLiteral("<b>Title</b> is too vague"));
    EXPECT_TRUE(showsText(*sheet, QStringLiteral("<b>Title</b> is too vague")));
    EXPECT_TRUE(sheet->sendButton()->isEnabled());
    const auto fields = sheet->findChildren<QLineEdit*>();
    EXPECT_EQ(fields.at(0)->text(), QStringLiteral("ana@example.org"));
    EXPECT_EQ(fields.at(1)->text(), QStringLiteral("Ana"));
    EXPECT_EQ(fields.at(2)->text(), QStringLiteral("Capture bar"));
    EXPECT_EQ(sheet->findChild<QPlainTextEdit*>()->toPlainText(),
              QStringLiteral("The capture bar freezes after a drag."));
}

TEST(VeskFeedbackSheetNet, TwoQuickClicksSendOnceAndTheButtonSaysSending) {
    testsupport::LoopbackHTTPServer server;
    server.setFallback(testsupport::ScriptedReply::json(200, R"({"reference_code":"FB-1"})"));
    // Holding the replies keeps the first request in flight, so the disabled button and its text
    // can be checked without racing the answer.
    server.holdReplies();
    auto sheet = filledSheet(server);
    QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
    QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet->sendButton()->isEnabled());
    EXPECT_EQ(sheet->sendButton()->text(), QStringLiteral("Sending…"));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return server.requests().size() == 1; }));
    server.releaseReplies();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return sheet->state().receipt().has_value(); }));
    // Counted again after the receipt, which catches a second request that arrived later than the
    // first.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(VeskFeedbackSheetNet, ClosingWhileTheServerHoldsItsAnswerIsSafe) {
    testsupport::LoopbackHTTPServer server;
    server.setFallback(testsupport::ScriptedReply::json(200, R"({"reference_code":"FB-9"})"));
    server.holdReplies();
    auto sheet = filledSheet(server);
    QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return server.requests().size() == 1; }));
    // The sheet has to be destroyed after the server has the request and before the reply is
    // released, or no answer would be outstanding at that moment.
    sheet.reset();
    server.releaseReplies();
    // The request finishes on its worker; its outcome has nowhere to go.
    QThreadPool::globalInstance()->waitForDone();
    // Delivers whatever the finished worker posted to this thread, so an outcome still aimed at
    // the destroyed sheet would surface inside this test.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requests().size(), 1u);
}

} // namespace
