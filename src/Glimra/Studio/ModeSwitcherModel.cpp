/*
 * Decides what the mode switcher's status says, from plain values and without touching a widget. A
 * recording comes first, then the last clipboard copy, then the shortcut hint.
 */
#include "Glimra/Studio/ModeSwitcherModel.hpp"

#include <string>

#include "VeskKit/Localization/VeskText.hpp"

namespace glimra::studio {

ModeStatus modeSwitcherStatus(bool isRecording, bool isPaused, std::int64_t fps,
                              const std::optional<QString>& clipboardSummary, VeskLanguage language) {
    // The pause flag counts only during a recording; on its own it changes nothing.
    if (isRecording) {
        if (isPaused) {
            return {ModeStatusKind::paused, QString::fromStdString(vesk::veskText("Paused", "Duraklatıldı", language))};
        }
        // A rate of 60 gives "Recording 60 fps" in English.
        const std::string rate = std::to_string(fps);
        return {ModeStatusKind::recording, QString::fromStdString(vesk::veskText(
                                               "Recording " + rate + " fps", "Kayıtta " + rate + " fps", language))};
    }
    // Being set is enough: even a blank summary is returned in place of the hint.
    if (clipboardSummary) return {ModeStatusKind::clipboard, *clipboardSummary};
    const std::string area = vesk::veskText("Area", "Alan", language);
    const std::string screen = vesk::veskText("Screen", "Ekran", language);
    const std::string recordArea = vesk::veskText("Rec Area", "Alan Kayıt", language);
    return {ModeStatusKind::hint,
            QString::fromStdString("Ctrl+Alt+2 " + area + " · Ctrl+Alt+1 " + screen +
                                   " · Ctrl+Alt+3 OCR · Ctrl+Alt+7 " + recordArea + " · Ctrl+Alt+8 HEX")};
}

} // namespace glimra::studio
