// The download folder needs Qt's reading of user-dirs.dirs; kept apart from
// the other XDG paths so a program that uses only those loads no Qt.

#include <QStandardPaths>

#include "Platform/XdgPaths.hpp"

namespace platform {

std::filesystem::path XdgPaths::downloadsDir() {
    const QString location = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!location.isEmpty()) return std::filesystem::path(location.toStdString());
    return home() / "Downloads";
}

} // namespace platform
