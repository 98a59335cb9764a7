/*
 * Builds the tray menu as a list of value rows in display order, with one nested level for recent
 * captures. The sections that depend on recording or history bring their own trailing separator,
 * so no doubled separator remains when one is left out. Rows carry a command and, where it needs
 * one, its argument, so running a row does not depend on its caption. Nothing is kept between
 * calls: a changed state shows only when the rows are built again.
 */
#include "Glimra/App/StatusMenuModel.hpp"

#include "Platform/EnumTable.hpp"
#include "VeskKit/Foundation/VeskByteFormatter.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

using Command = StatusMenuCommand;
using Kind = StatusMenuRow::Kind;

// Leaves historyEntry and outputAction empty; the history and output-action rows fill theirs in
// afterwards.
StatusMenuRow item(std::string title, Command command) {
    StatusMenuRow row;
    row.kind = Kind::item;
    row.title = std::move(title);
    row.command = command;
    return row;
}

// A default row already is a separator: its kind starts as separator and its command as none.
StatusMenuRow separator() { return StatusMenuRow{}; }

// A 1920 by 1080 picture titled "Shot" gives "🖼 Shot (1920×1080)"; every kind other than video
// gets the picture icon.
std::string recentCaptureTitle(const CaptureHistoryEntry& entry) {
    const char* icon = entry.kind() == CaptureMediaKind::video ? "🎬 " : "🖼 ";
    return icon + entry.title() + " (" + std::to_string(entry.width()) + "×" + std::to_string(entry.height()) + ")";
}

} // namespace

namespace glimra {

std::vector<StatusMenuRow> statusMenuRows(const StatusMenuState& state) {
    const VeskLanguage language = state.language;
    // Both captions are composed before the language picks one, so values such as the elapsed time
    // must be spliced into each.
    const auto text = [language](const std::string& en, const std::string& tr) {
        return vesk::veskText(en, tr, language);
    };
    std::vector<StatusMenuRow> rows;

    // Stop and pause head the menu while recording, and the rows that start a recording are left
    // out further down, so the two sets never appear together.
    if (state.isRecording) {
        const std::string elapsed = VeskByteFormatter::formatDuration(state.recordingElapsedSeconds);
        rows.push_back(item(text("⏹ Stop Recording (" + elapsed + ")", "⏹ Kaydı Bitir (" + elapsed + ")"),
                            Command::stopRecording));
        // One toggle command serves both captions; the paused flag changes only the wording and
        // counts only while isRecording is true.
        rows.push_back(item(state.isRecordingPaused ? text("▶ Resume Recording", "▶ Kaydı Sürdür")
                                                    : text("⏸ Pause Recording", "⏸ Kaydı Duraklat"),
                            Command::togglePauseRecording));
        rows.push_back(separator());
    }

    // The name is already in the chosen language, so it can go into both captions: only the
    // matching caption is used.
    const std::string tool = shortTitle(state.lastUsedCaptureTool, language);
    rows.push_back(
        item(text("Capture Bar — " + tool + " (Ctrl+Alt+Space)", "Yakalama Çubuğu — " + tool + " (Ctrl+Alt+Space)"),
             Command::openCaptureBar));
    rows.push_back(separator());
    rows.push_back(
        item(text("Capture Area / Window (Ctrl+Alt+2)  ·  Ctrl+V", "Alan / Pencere Yakala (Ctrl+Alt+2)  ·  Ctrl+V"),
             Command::captureRegionInteractive));
    rows.push_back(item(text("Capture Full Screen (Ctrl+Alt+1)  ·  Ctrl+V", "Tam Ekran Yakala (Ctrl+Alt+1)  ·  Ctrl+V"),
                        Command::captureFullScreen));
    rows.push_back(
        item(text("Capture Window (Hover Snap)", "Pencere Yakala (Üzerine Gel)"), Command::captureWindowInteractive));
    rows.push_back(
        item(text("Capture Last Region (Ctrl+Alt+6)", "Son Alanı Yakala (Ctrl+Alt+6)"), Command::captureLastRegion));
    // A delay of 3 gives "Timed Capture — 3s (Ctrl+Alt+5)"; the number is in the caption only, the
    // row does not carry it to the command.
    const std::string delay = std::to_string(state.defaultDelaySeconds);
    rows.push_back(
        item(text("Timed Capture — " + delay + "s (Ctrl+Alt+5)", "Zamanlı Yakalama — " + delay + "sn (Ctrl+Alt+5)"),
             Command::captureDelayedFullScreen));
    rows.push_back(separator());
    rows.push_back(item(text("Quick OCR Text Copy (Ctrl+Alt+3)", "Hızlı OCR Metin Kopyala (Ctrl+Alt+3)"),
                        Command::quickOCRCapture));
    rows.push_back(
        item(text("Live Scrolling Capture…", "Canlı Uzun Ekran Görüntüsü…"), Command::startLiveScrollingCapture));
    rows.push_back(item(text("Pixel Color Picker HEX (Ctrl+Alt+8)", "Piksel Renk Seçici HEX (Ctrl+Alt+8)"),
                        Command::pickScreenColor));
    rows.push_back(separator());

    if (!state.isRecording) {
        rows.push_back(item(text("Record Full Screen (Ctrl+Alt+4)", "Tam Ekran Video Kaydet (Ctrl+Alt+4)"),
                            Command::startFullScreenRecording));
        rows.push_back(item(text("Record Area / Window (Ctrl+Alt+7)", "Seçili Alan / Pencere Kaydet (Ctrl+Alt+7)"),
                            Command::startRegionRecording));
        rows.push_back(separator());
    }

    // Without history the submenu is dropped together with its separator, so the menu never shows
    // an empty submenu.
    if (!state.historyEntries.empty()) {
        StatusMenuRow recent;
        recent.kind = Kind::submenu;
        recent.title = text("Copy Recent Capture (Ctrl+V)", "Son Yakalamayı Kopyala (Ctrl+V)");
        // Ten entries give six rows, two entries give two; as the list is newest first, the oldest
        // are the ones cut.
        const std::size_t count = std::min(state.historyEntries.size(), kStatusMenuRecentCaptures);
        for (std::size_t i = 0; i < count; ++i) {
            const CaptureHistoryEntry& entry = state.historyEntries[i];
            StatusMenuRow row = item(recentCaptureTitle(entry), Command::copyHistoryEntry);
            // The row holds its own copy of the entry instead of an index, so it still names the
            // same capture if the history changes while the menu is open.
            row.historyEntry = entry;
            recent.children.push_back(std::move(row));
        }
        rows.push_back(std::move(recent));
        rows.push_back(separator());
    }

    // The rows come from the enum's cases, so there is no list to maintain here. The unselected
    // ones get three spaces in place of the check mark.
    for (const CaptureOutputAction action : platform::allCases<CaptureOutputAction>()) {
        const std::string mark = action == state.captureOutputAction ? "✓ " : "   ";
        StatusMenuRow row = item(mark + title(action, language), Command::setCaptureOutputAction);
        row.outputAction = action;
        rows.push_back(std::move(row));
    }
    rows.push_back(separator());
    rows.push_back(item(text("Open Glimra Studio", "Glimra Stüdyosunu Aç"), Command::openStudio));
    rows.push_back(item(text("Settings…", "Ayarlar…"), Command::openSettings));
    rows.push_back(separator());
    rows.push_back(item(text("Quit Glimra", "Glimra'dan Çık"), Command::quit));
    return rows;
}

} // namespace glimra
