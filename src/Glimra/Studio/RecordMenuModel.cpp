/*
 * Turns the list of capturable windows into the entries of the Record menu and formats the running
 * time for the Stop button. Both functions work from their arguments alone, so a caller asks again
 * whenever windows, time or language change.
 */
#include "Glimra/Studio/RecordMenuModel.hpp"

#include "VeskKit/Foundation/VeskByteFormatter.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace glimra::studio {

std::vector<RecordMenuItem> recordMenuItems(const std::vector<CaptureWindowInfo>& windows, VeskLanguage language) {
    using Kind = RecordMenuItem::Kind;
    std::vector<RecordMenuItem> items{
        {Kind::fullScreen, QString::fromStdString(vesk::veskText("Record Full Screen (Ctrl+Alt+4)",
                                                                 "Tam Ekran Video Kaydet (Ctrl+Alt+4)", language))},
        {Kind::area, QString::fromStdString(vesk::veskText("Record Custom Area / Window (Ctrl+Alt+7)",
                                                           "Seçili Alan / Pencere Kaydet (Ctrl+Alt+7)", language))},
    };
    // The separator belongs to the first window, so an empty list gives two entries and no stray
    // line. Three windows give 5 entries, twelve give 2 + 8 = 10.
    for (std::size_t i = 0; i < windows.size() && i < kRecordMenuWindowLimit; ++i) {
        const std::string& app = windows[i].appName;
        items.push_back({Kind::window,
                         QString::fromStdString(vesk::veskText("Window: " + app, "Pencere: " + app, language)),
                         windows[i].id, i == 0});
    }
    return items;
}

QString stopButtonText(double elapsedSeconds, VeskLanguage language) {
    return QString::fromStdString(vesk::veskText("Stop", "Bitir", language) + " " +
                                  VeskByteFormatter::formatDuration(elapsedSeconds));
}

} // namespace glimra::studio
