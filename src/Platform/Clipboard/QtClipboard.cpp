#include "Platform/Clipboard/QtClipboard.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

#include "Platform/Clipboard/ClipboardKeeperLauncher.hpp"

namespace platform {

namespace {

QClipboard* guiClipboard() {
    if (!qGuiApp || QThread::currentThread() != qGuiApp->thread()) return nullptr;
    return QGuiApplication::clipboard();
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
    if (!clipboard || lastWritten_.empty() || !clipboard->ownsClipboard()) return;
    ClipboardKeeperLauncher::handOff(lastWritten_);
}

} // namespace platform
