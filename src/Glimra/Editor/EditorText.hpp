#pragma once
// The pages' one way to a user-visible text: English and Turkish side by
// side, other languages from the language packs. GUI thread only.

#include <QString>

#include "VeskKit/Localization/VeskLanguage.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace glimra::editor {

inline QString text(const char* english, const char* turkish, VeskLanguage language) {
    return QString::fromStdString(vesk::veskText(english, turkish, language));
}

} // namespace glimra::editor
