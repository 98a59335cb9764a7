// The version and logs sheet over a real logger in a temporary folder, and
// the texts it derives from entries and records.

#include "VeskKitUI/Feedback/VeskVersionAndLogsView.hpp"

#include <fstream>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "VeskKitUI/Controls/VeskSegmentedPicker.hpp"
#include "VeskKitUI/Feedback/VeskLogEntryList.hpp"
#include "VeskKitUI/Feedback/VeskVersionLogsText.hpp"
#include "support/EventLoopWait.hpp"

namespace {

TEST(VeskVersionLogsText, TakesTheClockTimeAfterTheFirstT) {
    // The result is at most eight characters, taken after the first T or from the start when there
    // is none. So "xT12" gives "12", the timestamp with a space gives its first eight characters,
    // "2024-05-", and a lone T leaves nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"2024-05-01T14:05:32.123Z", "14:05:32"}, {"abc", "abc"}, {"xT12", "12"},
        {"2024-05-01 14:05:32", "2024-05-"},      {"T", ""},      {"", ""},
    };
    for (const auto& [timestamp, clock] : cases)
        EXPECT_EQ(vesk::logClockTime(QString::fromLatin1(timestamp)), QString::fromLatin1(clock)) << timestamp;
}

TEST(VeskVersionLogsText, ShowsTheDateAndTheBuildLine) {
    // A full timestamp is cut down to its date, while a value shorter than a date comes back
    // unchanged.
    EXPECT_EQ(vesk::releaseDate(QStringLiteral("2024-05-01T10:00:00Z")), QStringLiteral("2024-05-01"));
    EXPECT_EQ(vesk::releaseDate(QStringLiteral("2024-05")), QStringLiteral("2024-05"));
    VeskReleaseLogRecord record;
    record.toBuild = 45;
    record.bumpKind = "minor";
    record.section = "feature";
    EXPECT_EQ(vesk::releaseBuildLine(record), QString::fromUtf8("Build 45 · minor/feature"));
}

// Gives each test its own logger and bundle inside one temporary folder. Tests write log lines
// first, then call view, which returns once the entries have loaded; after a change of filter or a
// reload they call settle again before reading entries.
class VersionAndLogsViewTest : public testing::Test {
protected:
    // Creates the resources folder but puts no release log in it, so a view has no bundled
    // releases unless a test writes the file.
    VersionAndLogsViewTest()
        : logger_("Glimra", std::filesystem::path(dir_.path().toStdString()) / "logs"),
          bundle_(std::filesystem::path(dir_.path().toStdString()) / "share") {
        std::filesystem::create_directories(bundle_.resourcesDir());
    }

    // Builds and shows a sheet on the fixture's logger and bundle, then waits for its first load.
    // The sheet refers to fixture state, so it should not outlive the test body.
    std::unique_ptr<VeskVersionAndLogsView> view(std::function<void()> onClose = {},
                                                 std::vector<VeskReleaseLogRecord> fallback = {}) {
        auto sheet = std::make_unique<VeskVersionAndLogsView>("Glimra", VeskAppVersion{"1.2", "45"}, logger_,
                                                              VeskProductPalette::deepCrimson, VeskLanguage::en,
                                                              std::move(fallback), std::move(onClose), bundle_);
        sheet->resize(720, 580);
        sheet->show();
        settle(*sheet);
        return sheet;
    }
    // Entries "line 0" ... oldest first; every tenth one an error.
    void writeLines(int count) {
        // With 30 lines the errors are 0, 10 and 20; the filter test counts on exactly these
        // three.
        for (int i = 0; i < count; ++i)
            logger_.log(i % 10 == 0 ? VeskLogLevel::error : VeskLogLevel::info, "capture", "line " + std::to_string(i));
    }
    // Entries load asynchronously, so reading them straight after a change could show the earlier
    // list. A timeout fails the test here, but the ASSERT returns from this helper alone and the
    // caller carries on.
    static void settle(const VeskVersionAndLogsView& sheet) {
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return !sheet.entriesPending(); }));
    }
    // The messages of the painted log rows, top to bottom.
    static QStringList shownMessages(const VeskVersionAndLogsView& sheet) {
        QStringList messages;
        // The list keeps its entries apart from its visibility, so a hidden list is reported as
        // showing no messages.
        if (!sheet.entryList()->isVisibleTo(&sheet)) return messages;
        for (std::size_t i = 0; i < sheet.entryList()->entries().size(); ++i)
            messages << sheet.entryList()->cellTexts(i).at(3);
        return messages;
    }
    // Pumps events first, then looks for a label whose whole text matches and which is not hidden
    // anywhere below root.
    static bool showsText(const QWidget& root, const QString& text) {
        QCoreApplication::processEvents();
        for (const QLabel* label : root.findChildren<QLabel*>())
            if (label->text() == text && label->isVisibleTo(&root)) return true;
        return false;
    }

    // The order of these members matters: logger_ and bundle_ take their paths from dir_ while
    // being constructed, and the folder is removed only after both are destroyed.
    QTemporaryDir dir_;
    VeskAppLogger logger_;
    platform::Bundle bundle_;
};

TEST_F(VersionAndLogsViewTest, ListsTheNewest120AndCopiesThe250NewestOldestFirst) {
    writeLines(300);
    auto sheet = view();
    ASSERT_EQ(sheet->entries().size(), 120u);
    EXPECT_EQ(sheet->entries().front().message, "line 299");
    const QStringList shown = shownMessages(*sheet);
    ASSERT_EQ(shown.size(), 120);
    EXPECT_EQ(shown.first(), QStringLiteral("line 299"));
    EXPECT_EQ(shown.last(), QStringLiteral("line 180"));
    // Cells 1 and 2 are the level and the bracketed category; the message follows in cell 3, which
    // shownMessages reads.
    EXPECT_EQ(sheet->entryList()->cellTexts(0).mid(1, 2), (QStringList{"INFO", "[capture]"}));

    QTest::mouseClick(sheet->copyButton(), Qt::LeftButton);
    // Skipping empty parts keeps a line break at the end of the text from counting as one more
    // line.
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 250);
    // The copy runs oldest first, the reverse of the list. Just the end of each line is compared,
    // as what precedes it is not fixed by the test.
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("[capture] line 50"))) << lines.first().toStdString();
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("[capture] line 299"))) << lines.last().toStdString();
    EXPECT_EQ(sheet->copyButton()->text(), QStringLiteral("Copied"));
}

TEST_F(VersionAndLogsViewTest, TheFilterNarrowsAndAllBringsTheRestBackWhileCopiedStays) {
    writeLines(30);
    auto sheet = view();
    QTest::mouseClick(sheet->copyButton(), Qt::LeftButton);

    // Segment 3 sets the minimum level to error, and segment 0 below lifts the filter again.
    QTest::mouseClick(sheet->levelPicker()->segment(3), Qt::LeftButton);
    settle(*sheet);
    EXPECT_EQ(sheet->selectedMinLevel(), VeskLogLevel::error);
    ASSERT_EQ(sheet->entries().size(), 3u);
    for (const auto& entry : sheet->entries()) EXPECT_EQ(entry.level, VeskLogLevel::error);
    EXPECT_EQ(shownMessages(*sheet), (QStringList{"line 20", "line 10", "line 0"}));

    QTest::mouseClick(sheet->levelPicker()->segment(0), Qt::LeftButton);
    settle(*sheet);
    EXPECT_EQ(sheet->entries().size(), 30u);
    EXPECT_EQ(sheet->entries().front().message, "line 29");

    // The clear follows the reload without a wait in between, so entries from a reload still under
    // way must not reappear in the cleared list.
    sheet->reloadEntries();
    sheet->clearLogs();
    settle(*sheet);
    EXPECT_TRUE(sheet->entries().empty());
    EXPECT_TRUE(showsText(*sheet, QStringLiteral("No runtime log entries match the filter yet.")));
    // The copy was made at the start; filtering, reloading and clearing since then have not reset
    // the button's text.
    EXPECT_EQ(sheet->copyButton()->text(), QStringLiteral("Copied"));
}

TEST_F(VersionAndLogsViewTest, EscapeClosesOnlyWithOnClose) {
    int closes = 0;
    auto withClose = view([&] { ++closes; });
    QTest::keyClick(withClose.get(), Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    // The title line appears when the sheet has a close callback; the sheet without one, below,
    // must not show it.
    EXPECT_TRUE(showsText(*withClose, QString::fromUtf8("Glimra · Version & Logs")));

    auto without = view();
    QTest::keyClick(without.get(), Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(showsText(*without, QString::fromUtf8("Glimra · Version & Logs")));
}

TEST_F(VersionAndLogsViewTest, ShowsTheFallbackReleasesWhenTheBundleHasNone) {
    // Neither a bundled log nor a fallback is given here, which is the case that shows the
    // placeholder text.
    auto empty = view();
    EXPECT_TRUE(showsText(*empty, QStringLiteral("No release log records found for this build.")));

    VeskReleaseLogRecord record;
    record.timestamp = "2024-05-01T10:00:00Z";
    record.toVersion = "1.2";
    record.toBuild = 45;
    record.summary = "Faster capture";
    record.details = {"<b>bold</b> stays text"};
    auto filled = view({}, {record});
    ASSERT_EQ(filled->releases().size(), 1u);
    EXPECT_TRUE(showsText(*filled, QStringLiteral("Faster capture")));
    EXPECT_TRUE(showsText(*filled, QString::fromUtf8("• <b>bold</b> stays text")));
    // A QLabel left on its automatic format would take the tags in the detail for rich text and
    // draw bold letters. Each label in the sheet is checked, so a new one must set plain text too.
    for (const QLabel* label : filled->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();

    // A bundled release log wins over the fallback; Refresh leaves it alone.
    std::ofstream(bundle_.resourcesDir() / "release-log.jsonl")
        << R"({"app":"Glimra","timestamp":"2024-06","summary":"Bundled one"})" << '\n'
        << R"({"app":"Other","summary":"Not ours"})" << '\n';
    // The fallback is passed again so that both sources compete. One release remains: the line for
    // the other app is dropped, and the fallback is not appended.
    auto bundled = view({}, {record});
    ASSERT_EQ(bundled->releases().size(), 1u);
    EXPECT_EQ(bundled->releases()[0].summary, "Bundled one");
    EXPECT_TRUE(showsText(*bundled, QStringLiteral("2024-06")));
    // With the file gone, a reload that read the releases again would lose the bundled one or fall
    // back to the record.
    std::filesystem::remove(bundle_.resourcesDir() / "release-log.jsonl");
    bundled->reloadEntries();
    settle(*bundled);
    EXPECT_EQ(bundled->releases()[0].summary, "Bundled one");
}

} // namespace

namespace {

// Sends one mouse event straight to the widget, with no window system involved. A move carries no
// button of its own, just those held; for a release the caller passes NoButton as held, since the
// button is up by then.
void mouseAt(QWidget& widget, QEvent::Type type, QPoint local, Qt::MouseButtons held = Qt::LeftButton) {
    QMouseEvent event(type, QPointF(local), QPointF(widget.mapToGlobal(local)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Delivers Ctrl+C directly to the widget, so the test does not depend on keyboard focus.
void copyKeys(QWidget& widget) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    QApplication::sendEvent(&widget, &press);
}

} // namespace

// A message's text is selected with the mouse, within its row, and Ctrl+C
// copies just that; a press outside a message selects nothing.
TEST(VeskLogEntryList, SelectsMessageTextWithTheMouseAndCopiesIt) {
    const std::string longMessage = "Export finished after the encoder flushed every pending frame to the file "
                                    "on the second attempt, with the audio track muxed last";
    std::vector<VeskLogEntry> entries{
        {"A", "2026-01-02T10:11:12.000Z", VeskLogLevel::info, "export", "first row", "1.0", "1"},
        {"B", "2026-01-02T10:11:13.000Z", VeskLogLevel::error, "export", longMessage, "1.0", "1"}};
    // Each direction gets a fresh list, so no selection carries over from the previous pass.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        VeskLogEntryList list(Qt::cyan);
        list.setLayoutDirection(direction);
        list.setEntries(entries);
        // Taking the height from heightForWidth gives the wrapped message room, so the points used
        // below fall inside the list.
        list.resize(420, list.heightForWidth(420));
        list.show();
        // A known text in the clipboard makes a copy that did nothing show up as a failure.
        QApplication::clipboard()->setText(QStringLiteral("before"));

        const QRect cell = list.messageRect(1);
        ASSERT_GT(cell.height(), QFontMetrics(list.font()).height()) << "the long message wraps";
        // Latin text runs left to right in both directions: its start is at the cell's left.
        // From there to below the last line: the whole message, across its wrapped lines.
        mouseAt(list, QEvent::MouseButtonPress, cell.topLeft() + QPoint(1, 2));
        // One pixel below the cell and halfway across it: past the last line the selection runs to
        // the end of the message, whatever the horizontal position.
        mouseAt(list, QEvent::MouseMove, QPoint(cell.center().x(), cell.bottom() + 1));
        mouseAt(list, QEvent::MouseButtonRelease, QPoint(cell.center().x(), cell.bottom() + 1), Qt::NoButton);
        EXPECT_EQ(list.selectedText(), QString::fromStdString(longMessage));
        copyKeys(list);
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromStdString(longMessage));

        // Dragging into the next row's cell keeps the selection in the first row.
        const QRect first = list.messageRect(0);
        // Pressing in the other row starts a new selection in place of the long message.
        mouseAt(list, QEvent::MouseButtonPress, first.topLeft() + QPoint(1, 2));
        mouseAt(list, QEvent::MouseMove, cell.center());
        // The pointer is now in the second row, yet the selection stops at the end of the row
        // where the press began.
        EXPECT_EQ(list.selectedText(), QStringLiteral("first row"));
        mouseAt(list, QEvent::MouseButtonRelease, cell.center(), Qt::NoButton);

        // A press on the time cell drops the selection; Ctrl+C then leaves the clipboard alone.
        mouseAt(list, QEvent::MouseButtonPress,
                direction == Qt::LeftToRight ? QPoint(8, first.center().y())
                                             : QPoint(list.width() - 8, first.center().y()));
        EXPECT_TRUE(list.selectedText().isEmpty());
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        copyKeys(list);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));

        // A double click takes the word under the pointer.
        mouseAt(list, QEvent::MouseButtonDblClick, first.topLeft() + QPoint(2, 4));
        // The point lies on the first word of "first row", so the space and the second word stay
        // out.
        EXPECT_EQ(list.selectedText(), QStringLiteral("first"));
    }
}
