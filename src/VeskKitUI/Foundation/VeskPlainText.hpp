#pragma once
// Shows text from outside (payloads, titles, file names, recognised text)
// as it is: Qt would otherwise read text that looks like markup as rich text
// in tooltips and labels. GUI thread only.

#include <QString>

namespace vesk {

// A tooltip that shows `text` literally, line breaks kept; empty stays empty
// (no tooltip).
QString plainToolTip(const QString& text);

} // namespace vesk
