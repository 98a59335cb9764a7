// The tray menu's rows for each state: recording and paused, an empty or a
// long history, the output action and both languages.

#include <gtest/gtest.h>

#include "Glimra/App/StatusMenuModel.hpp"

namespace {

using Kind = StatusMenuRow::Kind;

// Builds menu states, turns them into rows with glimra::statusMenuRows and checks titles, order
// and commands. Entries made here carry their index in title and size, so a row can be traced to
// its source: index 1 gives "Shot 1", 101×51. Whole menus are compared as flat lines, while single
// rows are looked up by command or by kind. The rows are plain values, so no tray or running
// application is needed.
CaptureHistoryEntry entry(int index, CaptureMediaKind kind = CaptureMediaKind::image) {
    return CaptureHistoryEntry(QUuid::createUuid(), CaptureHistoryEntry::Date{}, "Shot " + std::to_string(index), kind,
                               "shot" + std::to_string(index) + ".png", 100 + index, 50 + index, std::nullopt, 1000);
}

// Entry 0 comes first and the order is kept. Entry 1 is the only video, so a history of two or
// more covers both media kinds; a count of 0 gives an empty history.
std::vector<CaptureHistoryEntry> history(int count) {
    std::vector<CaptureHistoryEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(entry(i, i == 1 ? CaptureMediaKind::video : CaptureMediaKind::image));
    return entries;
}

// The rows as one line each: titles, "--" for separators, "> title" for the submenu.
std::vector<std::string> layout(const std::vector<StatusMenuRow>& rows) {
    // One line for each top-level row, so line and row indexes agree. A submenu's children are
    // left out.
    std::vector<std::string> lines;
    for (const auto& row : rows) {
        if (row.kind == Kind::separator)
            lines.push_back("--");
        else if (row.kind == Kind::submenu)
            lines.push_back("> " + row.title);
        else
            lines.push_back(row.title);
    }
    return lines;
}

// Returns the first top-level match, or null when there is none; submenu children are not
// searched. The pointer goes into `rows`, so the caller must keep that vector alive.
const StatusMenuRow* find(const std::vector<StatusMenuRow>& rows, StatusMenuCommand command) {
    for (const auto& row : rows)
        if (row.command == command) return &row;
    return nullptr;
}

TEST(StatusMenuModel, IdleEnglishMenuInOrder) {
    StatusMenuState state;
    // Gives "Screen" in the first title; states that leave the tool at its default get "Area"
    // there, as in the next test.
    state.lastUsedCaptureTool = QuickCaptureTool::captureFullScreen;
    state.defaultDelaySeconds = 5;
    // Comparing the full list also fixes the separators and shows that an empty history adds no
    // submenu row.
    const std::vector<std::string> expected = {
        "Capture Bar — Screen (Ctrl+Alt+Space)",
        "--",
        "Capture Area / Window (Ctrl+Alt+2)  ·  Ctrl+V",
        "Capture Full Screen (Ctrl+Alt+1)  ·  Ctrl+V",
        "Capture Window (Hover Snap)",
        "Capture Last Region (Ctrl+Alt+6)",
        "Timed Capture — 5s (Ctrl+Alt+5)",
        "--",
        "Quick OCR Text Copy (Ctrl+Alt+3)",
        "Live Scrolling Capture…",
        "Pixel Color Picker HEX (Ctrl+Alt+8)",
        "--",
        "Record Full Screen (Ctrl+Alt+4)",
        "Record Area / Window (Ctrl+Alt+7)",
        "--",
        "✓ Copy to Clipboard (Ctrl+V)",
        "   Download to Folder",
        "   Both (Ctrl+V Copy + Download)",
        "--",
        "Open Glimra Studio",
        "Settings…",
        "--",
        "Quit Glimra",
    };
    EXPECT_EQ(layout(glimra::statusMenuRows(state)), expected);
}

// recording × paused × history 0/9 × language: which rows are there and what
// the first rows and the submenu say.
TEST(StatusMenuModel, RowsFollowTheState) {
    struct Case {
        bool recording, paused;
        int historyCount;
        VeskLanguage language;
        std::vector<std::string> head; // the first rows
        // Whether the two rows that start a recording are there; the cases expect them only when
        // nothing is being recorded.
        bool recordRows;
        // Nine stored entries give 6 rows and three give 3, so the submenu stops at six.
        std::size_t recentRows; // 0: no submenu
    };
    const Case cases[] = {
        {false, false, 0, VeskLanguage::en, {"Capture Bar — Area (Ctrl+Alt+Space)"}, true, 0},
        {false, false, 9, VeskLanguage::en, {"Capture Bar — Area (Ctrl+Alt+Space)"}, true, 6},
        {true, false, 0, VeskLanguage::en, {"⏹ Stop Recording (01:05)", "⏸ Pause Recording", "--"}, false, 0},
        {true, true, 9, VeskLanguage::en, {"⏹ Stop Recording (01:05)", "▶ Resume Recording", "--"}, false, 6},
        {true, false, 9, VeskLanguage::tr, {"⏹ Kaydı Bitir (01:05)", "⏸ Kaydı Duraklat", "--"}, false, 6},
        {true, true, 0, VeskLanguage::tr, {"⏹ Kaydı Bitir (01:05)", "▶ Kaydı Sürdür", "--"}, false, 0},
        {false, false, 3, VeskLanguage::tr, {"Yakalama Çubuğu — Alan (Ctrl+Alt+Space)"}, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "recording " << c.recording << " paused " << c.paused << " history "
                                        << c.historyCount << " " << c.language.code());
        StatusMenuState state;
        state.language = c.language;
        state.isRecording = c.recording;
        state.isRecordingPaused = c.paused;
        // Shown as 01:05: one minute and five seconds, without the fraction. It is set in the idle
        // cases too, whose expected first row has no time.
        state.recordingElapsedSeconds = 65.4;
        state.historyEntries = history(c.historyCount);
        const auto rows = glimra::statusMenuRows(state);
        const auto lines = layout(rows);
        // Must stop the test here when there are too few lines, since the next line forms an
        // iterator `head.size()` places in.
        ASSERT_GE(lines.size(), c.head.size());
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + c.head.size()), c.head);
        EXPECT_EQ(find(rows, StatusMenuCommand::startFullScreenRecording) != nullptr, c.recordRows);
        EXPECT_EQ(find(rows, StatusMenuCommand::startRegionRecording) != nullptr, c.recordRows);

        const StatusMenuRow* recent = nullptr;
        std::size_t recentIndex = 0;
        // Keeps both the row and its index; the index is needed below to look at the row that
        // follows the submenu.
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].kind == Kind::submenu) recent = &rows[(recentIndex = i)];
        if (c.recentRows == 0) {
            EXPECT_EQ(recent, nullptr);
            // Without a submenu there is nothing more to check, and the lines below would
            // dereference null.
            continue;
        }
        ASSERT_NE(recent, nullptr);
        EXPECT_EQ(recent->title,
                  c.language == VeskLanguage::tr ? "Son Yakalamayı Kopyala (Ctrl+V)" : "Copy Recent Capture (Ctrl+V)");
        EXPECT_EQ(rows[recentIndex + 1].kind, Kind::separator);
        // Stops on a wrong count before the children are indexed. Cases that get here expect at
        // least three, so children 0 and 1 exist.
        ASSERT_EQ(recent->children.size(), c.recentRows);
        // Newest first, as stored; titles are never translated.
        EXPECT_EQ(recent->children[0].title, "🖼 Shot 0 (100×50)");
        EXPECT_EQ(recent->children[1].title, "🎬 Shot 1 (101×51)");
        // The last child shows which entries were kept: of nine, Shot 0 to Shot 5 stay and the
        // later ones are dropped; of three, the last is Shot 2.
        EXPECT_EQ(recent->children.back().historyEntry->title(), "Shot " + std::to_string(c.recentRows - 1));
    }
}

TEST(StatusMenuModel, CheckMarkFollowsTheOutputAction) {
    // Goes through the enum's values, so the mark is checked on the chosen row and its absence on
    // the other two.
    for (const CaptureOutputAction chosen : platform::allCases<CaptureOutputAction>()) {
        StatusMenuState state;
        state.captureOutputAction = chosen;
        // Holds pointers into `rows`, which must stay unchanged while they are used.
        std::vector<const StatusMenuRow*> outputRows;
        const auto rows = glimra::statusMenuRows(state);
        for (const auto& row : rows)
            if (row.command == StatusMenuCommand::setCaptureOutputAction) outputRows.push_back(&row);
        ASSERT_EQ(outputRows.size(), 3u);
        for (const StatusMenuRow* row : outputRows) {
            // With a start position of 0, rfind can match only at the front, so this is a prefix
            // test.
            const bool checked = row->title.rfind("✓ ", 0) == 0;
            EXPECT_EQ(checked, row->outputAction == chosen) << row->title;
            // An unmarked title starts with three spaces in place of the mark. The tray tests look
            // up "   Download to Folder" with them, so a change here breaks that lookup.
            if (!checked) {
                EXPECT_EQ(row->title.rfind("   ", 0), 0u) << row->title;
            }
        }
    }
}

// Checks that the titles are present, not where they stand. The delay of 3 appears as "3sn".
TEST(StatusMenuModel, TurkishFixedTitles) {
    StatusMenuState state;
    state.language = VeskLanguage::tr;
    state.defaultDelaySeconds = 3;
    const auto lines = layout(glimra::statusMenuRows(state));
    for (const char* title : {"Zamanlı Yakalama — 3sn (Ctrl+Alt+5)", "Glimra Stüdyosunu Aç", "Ayarlar…",
                              "Glimra'dan Çık", "Hızlı OCR Metin Kopyala (Ctrl+Alt+3)"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), title), lines.end()) << title;
}

TEST(StatusMenuModel, LongRecordingsShowHours) {
    StatusMenuState state;
    state.isRecording = true;
    // 3725 is 3600 + 2 × 60 + 5, hence 1:02:05. The hour has no leading zero, while times under an
    // hour, such as 01:05, pad the minutes.
    state.recordingElapsedSeconds = 3725;
    EXPECT_EQ(glimra::statusMenuRows(state).front().title, "⏹ Stop Recording (1:02:05)");
}

} // namespace
