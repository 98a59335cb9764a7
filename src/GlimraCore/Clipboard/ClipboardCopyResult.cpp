/*
 * Builds the localized line shown after an image copy from its pixel size and PNG byte count.
 */
#include "GlimraCore/Clipboard/ClipboardCopyResult.hpp"

#include "VeskKit/Foundation/VeskByteFormatter.hpp"
#include "VeskKit/Localization/VeskText.hpp"

std::string ClipboardCopyResult::summary(VeskLanguage language) const {
    // Closes the parenthesis that both translations below open.
    const std::string details = std::to_string(pixelWidth) + "\u00D7" + std::to_string(pixelHeight) + " \u00B7 " +
                                VeskByteFormatter::format(pngByteCount) + " PNG)";
    return vesk::veskText("Ready for Ctrl+V (" + details,
                          "Ctrl+V ile Yap\u0131\u015Ft\u0131rmaya Haz\u0131r (" + details, language);
}
