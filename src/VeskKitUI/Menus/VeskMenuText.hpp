#pragma once
// Texts in menus and buttons that come from elsewhere (titles, file and
// application names) are shown as they are written.

#include <string>

#include <QString>

namespace vesk {

// "&" stays a character, never a mnemonic.
QString plainMenuText(const std::string& title);

} // namespace vesk
