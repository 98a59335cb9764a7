#include "VeskKitUI/Foundation/VeskPlainText.hpp"

#include <QTextDocument>

namespace vesk {

QString plainToolTip(const QString& text) {
    if (text.isEmpty()) return {};
    // Escaped and wrapped in a paragraph, so the tooltip reads it as rich text
    // that holds nothing but the literal characters.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

} // namespace vesk
