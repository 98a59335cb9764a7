/*
 * Turns paths into percent-encoded file URLs for two file-list encodings, and reads such lists
 * back into paths.
 */
#include "Platform/Clipboard/ClipboardFormats.hpp"

#include <QString>
#include <QUrl>

namespace platform::clipboardformats {
namespace fs = std::filesystem;

namespace {

QByteArray fileURL(const fs::path& file) {
    return QUrl::fromLocalFile(QString::fromStdString(fs::absolute(file).lexically_normal().string())).toEncoded();
}

} // namespace

QByteArray uriList(const std::vector<fs::path>& files) {
    QByteArray out;
    for (const auto& file : files) out += fileURL(file) + "\r\n";
    return out;
}

QByteArray gnomeCopiedFiles(const std::vector<fs::path>& files) {
    QByteArray out = "copy";
    for (const auto& file : files) out += "\n" + fileURL(file);
    return out;
}

std::vector<fs::path> localFiles(const QByteArray& list) {
    std::vector<fs::path> files;
    for (QByteArray line : list.split('\n')) {
        // Splitting at LF leaves the CR of a URI list on the line, and trimming removes it.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        // This also drops the leading "copy" of the GNOME form.
        if (!url.isValid() || !url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (!path.isEmpty()) files.emplace_back(path.toStdString());
    }
    return files;
}

} // namespace platform::clipboardformats
