#pragma once
// A studio for the export, clipboard, AI, stitch and history commands: the
// capture fixture's fake screen plus what these tests read back (the
// clipboard's picture and files, files written into a temporary folder).

#include <fstream>
#include <string>

#include <QByteArray>
#include <QImage>
#include <QUrl>

#include "../Capture/CaptureFixture.hpp"
#include "Platform/Clipboard/ClipboardFormats.hpp"
#include "support/EventLoopWait.hpp"

namespace testsupport {

class ActionsFixture : public CaptureFixture {
protected:
    // Starts a command and returns at its first wait, with pool work it
    // started still under way; finish() runs it to its end.
    void launch(QCoro::Task<> task) {
        done = false;
        auto watched = [](QCoro::Task<> inner, bool& finished) -> QCoro::Task<> {
            co_await std::move(inner);
            finished = true;
        };
        platform::startDetached(watched(std::move(task), done), "test command");
    }
    // The PNG on the clipboard, decoded; null when there is none.
    QImage clipboardPicture() const {
        const auto png = engines.clipboard.read(platform::clipboardformats::kPNG);
        return png ? QImage::fromData(*png, "PNG") : QImage();
    }
    std::string clipboardText() const {
        const auto text = engines.clipboard.read(platform::clipboardformats::kPlainText);
        return text ? text->toStdString() : std::string();
    }
    // The local files of the clipboard's URI list.
    std::vector<std::filesystem::path> clipboardFiles() const {
        std::vector<std::filesystem::path> files;
        const auto list = engines.clipboard.read(platform::clipboardformats::kURIList);
        if (!list) return files;
        for (const QByteArray& line : list->split('\n')) {
            const QUrl url(QString::fromUtf8(line.trimmed()));
            if (url.isLocalFile()) files.emplace_back(url.toLocalFile().toStdString());
        }
        return files;
    }
    std::filesystem::path writeFile(const std::string& name, const std::string& bytes) {
        const auto path = files / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::filesystem::path writePicture(const std::string& name, const QImage& image) {
        const auto path = files / name;
        image.save(QString::fromStdString(path.string()));
        return path;
    }
    std::string toast() const {
        return current().toastMessage() ? current().toastMessage()->toStdString() : std::string();
    }
    std::string headline() const {
        return current().actionBanner() ? current().actionBanner()->headline() : std::string();
    }
    const GlimraStudioViewModel& current() const { return *viewModel; }

    TempDir files;
};

} // namespace testsupport
