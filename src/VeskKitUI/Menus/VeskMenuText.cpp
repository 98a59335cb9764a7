/*
 * Doubles each ampersand so Qt draws it literally: "R&D" becomes "R&&D".
 */
#include "VeskKitUI/Menus/VeskMenuText.hpp"

namespace vesk {

QString plainMenuText(const std::string& title) {
    QString text = QString::fromStdString(title);
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

} // namespace vesk
