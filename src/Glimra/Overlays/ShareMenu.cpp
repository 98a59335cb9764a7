/*
 * Offers share actions for a saved file or an unsaved image and carries out the chosen one.
 * popUp() takes its entries from items() and binds each to perform() with copies of the file and
 * image, since the menu outlives the call.
 */
#include "Glimra/Overlays/ShareMenu.hpp"

#include <QBuffer>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "VeskKit/Localization/VeskText.hpp"

ShareMenu::ShareMenu(platform::Clipboard& clipboard, DesktopOpenerPort& desktop)
    : clipboard_(clipboard), desktop_(desktop) {}

// Looks the program up on the search path at each call, so popUp() notices when it is installed or
// removed.
bool ShareMenu::isEmailAvailable() { return !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty(); }

std::vector<ShareMenu::Item> ShareMenu::items(const std::optional<std::filesystem::path>& file, bool hasImage,
                                              bool emailAvailable, VeskLanguage l) {
    std::error_code error;
    // With an error code a failed check yields false instead of throwing, and the menu falls back
    // to the image. An existing file takes precedence, so Copy Image is not offered beside it.
    if (file && std::filesystem::is_regular_file(*file, error)) {
        std::vector<Item> list{{Action::copyFile, vesk::veskText("Copy File", "Dosyayı Kopyala", l)},
                               {Action::open, vesk::veskText("Open", "Aç", l)},
                               {Action::showInFolder, vesk::veskText("Show in Folder", "Klasörde Göster", l)}};
        if (emailAvailable) list.push_back({Action::email, vesk::veskText("Send by E-mail…", "E-postayla Gönder…", l)});
        return list;
    }
    if (hasImage) return {{Action::copyImage, vesk::veskText("Copy Image", "Görüntüyü Kopyala", l)}};
    return {};
}

void ShareMenu::perform(Action action, const std::optional<std::filesystem::path>& file, const QImage& image) {
    const QUrl url = file ? QUrl::fromLocalFile(QString::fromStdString(file->string())) : QUrl();
    switch (action) {
    case Action::copyFile:
        // Two formats for different readers: the URI list ends its line with CR LF, while the
        // second starts with the verb "copy" on a line of its own.
        if (file)
            clipboard_.write({{"text/uri-list", url.toEncoded() + "\r\n"},
                              {"x-special/gnome-copied-files", "copy\n" + url.toEncoded()}});
        break;
    case Action::open:
        if (file) desktop_.openURL(file->string());
        break;
    case Action::showInFolder:
        if (file) desktop_.showInFolder(*file);
        break;
    case Action::email:
        // An argument vector: the path is never read by a shell.
        if (file) QProcess::startDetached(QStringLiteral("xdg-email"), {QStringLiteral("--attach"), url.toLocalFile()});
        break;
    case Action::copyImage: {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // A null image or a failed encoding leaves the clipboard as it was.
        if (!image.isNull() && image.save(&buffer, "PNG")) clipboard_.write({{"image/png", png}});
        break;
    }
    }
}

QMenu* ShareMenu::popUp(QWidget* parent, QPoint globalAnchor, const std::optional<std::filesystem::path>& file,
                        const QImage& image, VeskLanguage language) {
    const auto list = items(file, !image.isNull(), isEmailAvailable(), language);
    if (list.empty()) return nullptr;
    auto* menu = new QMenu(parent);
    // The menu deletes itself on closing, so the returned pointer is good only until then.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto& item : list) {
        const Action action = item.action;
        // The entry holds this object by pointer, so the ShareMenu must outlive the menu. Copying
        // the image shares its pixels.
        menu->addAction(QString::fromStdString(item.title),
                        [this, action, file, image] { perform(action, file, image); });
    }
    // Returns at once, without waiting for a choice.
    menu->popup(globalAnchor);
    return menu;
}
