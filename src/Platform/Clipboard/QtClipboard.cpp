#include "Platform/Clipboard/QtClipboard.hpp"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QThread>

#include "Platform/Clipboard/ClipboardKeeperLauncher.hpp"

namespace platform {

namespace {

constexpr const char* kQtImageType = "application/x-qt-image";
constexpr const char* kPNGType = "image/png";

QClipboard* guiClipboard() {
    if (!qGuiApp || QThread::currentThread() != qGuiApp->thread()) return nullptr;
    return QGuiApplication::clipboard();
}

// What Qt code other than ours put on the clipboard (a text field's copy, an
// image), as formats with their bytes; an image is offered as PNG.
ClipboardContents contentsOf(const QMimeData& data) {
    ClipboardContents contents;
    bool hasPNG = false;
    for (const QString& format : data.formats()) {
        if (format == QLatin1String(kQtImageType)) continue;
        const QByteArray bytes = data.data(format);
        if (bytes.isEmpty()) continue;
        hasPNG = hasPNG || format == QLatin1String(kPNGType);
        contents.push_back({format.toStdString(), bytes});
    }
    if (!hasPNG && data.hasImage()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (qvariant_cast<QImage>(data.imageData()).save(&buffer, "PNG"))
            contents.insert(contents.begin(), {kPNGType, png});
    }
    return contents;
}

} // namespace

Clipboard& Clipboard::general() {
    static QtClipboard clipboard;
    return clipboard;
}

void QtClipboard::clear() {
    if (QClipboard* clipboard = guiClipboard()) clipboard->clear();
    lastWritten_.clear();
}

bool QtClipboard::write(const ClipboardContents& contents) {
    QClipboard* clipboard = guiClipboard();
    if (!clipboard || contents.empty()) return false;
    auto* data = new QMimeData;
    for (const auto& format : contents) data->setData(QString::fromStdString(format.mimeType), format.bytes);
    clipboard->setMimeData(data);
    // On X11 ownership can be refused; elsewhere Qt reports no such thing.
    if (clipboard->supportsSelection() && !clipboard->ownsClipboard()) return false;
    lastWritten_ = contents;
    lastData_ = data;
    return true;
}

std::vector<std::string> QtClipboard::formats() const {
    std::vector<std::string> result;
    QClipboard* clipboard = guiClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data) return result;
    for (const QString& format : data->formats()) result.push_back(format.toStdString());
    return result;
}

std::optional<QByteArray> QtClipboard::read(const std::string& mimeType) const {
    QClipboard* clipboard = guiClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    const QString type = QString::fromStdString(mimeType);
    if (!data || !data->hasFormat(type)) return std::nullopt;
    return data->data(type);
}

void QtClipboard::keepAfterExit() {
    QClipboard* clipboard = guiClipboard();
    if (!clipboard || !clipboard->ownsClipboard()) return;
    const QMimeData* current = clipboard->mimeData();
    if (!current) return;
    // Qt deletes the data it held when anything sets new data, which clears
    // the guarded pointer: then the clipboard holds what other code of this
    // process copied since.
    const ClipboardContents contents = current == lastData_ ? lastWritten_ : contentsOf(*current);
    if (contents.empty()) return;
    ClipboardKeeperLauncher::handOff(contents);
}

} // namespace platform
