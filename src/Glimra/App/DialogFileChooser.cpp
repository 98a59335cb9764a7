/*
 * Each chooser sets up a QFileDialog, runs it modally and converts the selection to filesystem
 * paths. The methods are coroutines by signature but never suspend: exec() blocks in a nested
 * event loop, so the answer is ready when the call returns.
 */
#include "Glimra/App/DialogFileChooser.hpp"

#include <QFileDialog>
#include <QStandardPaths>

namespace {

std::filesystem::path toPath(const QString& file) { return std::filesystem::path(file.toStdString()); }

// A dialog above every overlay of ours, so a chooser opened from the capture
// bar is not hidden behind it.
void prepare(QFileDialog& dialog) { dialog.setWindowFlag(Qt::WindowStaysOnTopHint); }

// Save and open dialogs start in the user's pictures folder.
QString documentsFolder() { return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation); }

} // namespace

namespace glimra {

// For "png" and "jpg" the result is "(*.png *.jpg)". Qt reads the space-separated patterns inside
// the parentheses.
QString nameFilter(const std::vector<std::string>& extensions) {
    if (extensions.empty()) return {};
    QStringList patterns;
    for (const std::string& extension : extensions)
        patterns << QStringLiteral("*.") + QString::fromStdString(extension);
    return QStringLiteral("(") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
}

} // namespace glimra

// Cancelling gives nullopt, which callers must tell apart from a chosen path.
QCoro::Task<std::optional<std::filesystem::path>> DialogFileChooser::chooseFolder(std::filesystem::path startFolder) {
    QFileDialog dialog(nullptr, QString(), QString::fromStdString(startFolder.string()));
    prepare(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) co_return std::nullopt;
    co_return toPath(dialog.selectedFiles().front());
}

QCoro::Task<std::optional<std::filesystem::path>>
DialogFileChooser::chooseSaveFile(std::string suggestedName, std::vector<std::string> extensions) {
    QFileDialog dialog(nullptr, QString(), documentsFolder());
    prepare(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!extensions.empty()) {
        dialog.setNameFilter(glimra::nameFilter(extensions));
        // The first extension is the default: with "png" first, a typed name "shot" is returned as
        // "shot.png".
        dialog.setDefaultSuffix(QString::fromStdString(extensions.front()));
    }
    dialog.selectFile(QString::fromStdString(suggestedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) co_return std::nullopt;
    co_return toPath(dialog.selectedFiles().front());
}

// Cancelling gives an empty list, and without `multiple` the list holds at most one file. An empty
// extension list leaves the dialog unfiltered.
QCoro::Task<std::vector<std::filesystem::path>> DialogFileChooser::chooseOpenFiles(std::vector<std::string> extensions,
                                                                                   bool multiple) {
    QFileDialog dialog(nullptr, QString(), documentsFolder());
    prepare(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!extensions.empty()) dialog.setNameFilter(glimra::nameFilter(extensions));
    std::vector<std::filesystem::path> chosen;
    if (dialog.exec() == QDialog::Accepted)
        for (const QString& file : dialog.selectedFiles()) chosen.push_back(toPath(file));
    co_return chosen;
}
