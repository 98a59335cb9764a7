// The download folder (where it is, choosing it, writing screenshots and
// recording copies into it) and handing the focus back after a capture.

#include <cerrno>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QPointer>
#include <QStandardPaths>

#include "GlimraViewModel/Capture/DownloadNames.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Async/RunOnPool.hpp"
#include "Platform/AtomicFile.hpp"
#include "Platform/OutputFolder.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

constexpr unsigned kNewFileMode = 0644;
constexpr unsigned kPartFileMode = 0600;

std::filesystem::path homeFolder() { return QDir::homePath().toStdString(); }

// The failure without the folder's name, which the status gives already.
std::string reasonFor(const std::filesystem::path& folder, const std::exception& failure) {
    const std::string prefix = "Cannot write " + folder.string() + ": ";
    const std::string message = failure.what();
    return message.starts_with(prefix) ? message.substr(prefix.size()) : message;
}

} // namespace

std::filesystem::path GlimraStudioViewModel::resolvedDownloadDirectoryURL() const {
    if (preferences_.downloadDirectoryPath && !preferences_.downloadDirectoryPath->empty()) {
        const std::string& path = *preferences_.downloadDirectoryPath;
        if (path == "~") return homeFolder();
        if (path.starts_with("~/")) return homeFolder() / path.substr(2);
        return path;
    }
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!downloads.isEmpty()) return downloads.toStdString();
    return homeFolder() / "Downloads";
}

QCoro::Task<> GlimraStudioViewModel::chooseDownloadDirectory() {
    const QPointer<QObject> self(this);
    const auto folder = co_await ports_.fileChooser.chooseFolder(resolvedDownloadDirectoryURL());
    platform::ensureAlive(self);
    if (!folder || folder->empty()) co_return;
    try {
        services_.bookmarkStore.saveBookmark(*folder);
    } catch (const std::exception&) {
        // The choice stands without a bookmark.
    }
    GlimraPreferences preferences = preferences_;
    preferences.downloadDirectoryPath = folder->string();
    setPreferences(preferences);
    savePreferences();
    const std::string name =
        folder->filename().empty() ? folder->parent_path().filename().string() : folder->filename().string();
    showToast(QString::fromStdString(
                  vesk::veskText("Download folder set to " + name, "İndirme klasörü ayarlandı: " + name, language_)),
              false);
}

std::string GlimraStudioViewModel::downloadTimestamp() const {
    return glimra::capture::downloadTimestamp(ports_.clock.wallNow());
}

QCoro::Task<std::optional<std::filesystem::path>> GlimraStudioViewModel::saveImageToDownloadFolder(QImage image) {
    const std::filesystem::path folder = resolvedDownloadDirectoryURL();
    const VeskImageOutputFormat format = selectedExportFormat_;
    const double quality = exportQuality_;
    const std::string stem = "Glimra-" + downloadTimestamp();
    const std::string extension = glimra::capture::downloadExtension(format);

    // No save dialog when the folder fails: every hot-key capture would wait
    // on one. The failure is told in the capture's status instead.
    std::string reason;
    try {
        const platform::OutputFolder output(folder);
        // The name is taken by an empty file first, so an earlier capture of
        // the same second is never overwritten.
        auto reserved = glimra::capture::createExclusiveFile(output, stem, extension, kNewFileMode);
        if (!reserved) throw platform::FileError(std::generic_category().message(errno));
        const std::filesystem::path target = output.path() / reserved->name();
        try {
            services_.renderer.exportImage(image, target, format, quality);
        } catch (...) {
            output.remove(reserved->name());
            throw;
        }
        setLastExportedURL(target);
        downloadFailure_.reset();
        co_return target;
    } catch (const std::exception& failure) {
        reason = reasonFor(folder, failure);
    }
    if (!downloadFailure_ || downloadFailure_->folder != folder)
        downloadFailure_ = DownloadFailure{folder, reason, false};
    co_return std::nullopt;
}

std::string GlimraStudioViewModel::downloadFailureText() {
    const std::string plain = vesk::veskText("Save failed", "Kaydedilemedi", language_);
    if (!downloadFailure_ || downloadFailure_->told) return plain;
    // The folder and the reason once; later captures into the same folder
    // only say that it failed again.
    downloadFailure_->told = true;
    const std::string where = downloadFailure_->folder.string();
    return vesk::veskText("Save failed: ", "Kaydedilemedi: ", language_) + where + " (" + downloadFailure_->reason +
           ")";
}

QCoro::Task<std::optional<std::filesystem::path>>
GlimraStudioViewModel::copyRecordingToDownloadFolder(std::filesystem::path url) {
    const std::filesystem::path folder = resolvedDownloadDirectoryURL();
    const std::string stem = "VeskRec-" + downloadTimestamp();
    const std::string extension = glimra::capture::recordingExtension(url);
    // Written under a hidden name through the descriptor that created it,
    // and named only when complete.
    struct Copy {
        std::optional<std::filesystem::path> file;
        std::string reason;
    };
    auto work = [folder, stem, extension, url]() -> Copy {
        try {
            const platform::OutputFolder output(folder);
            const auto part =
                glimra::capture::createExclusiveFile(output, "." + stem, extension + ".part", kPartFileMode);
            if (!part) return {std::nullopt, std::generic_category().message(errno)};
            std::optional<std::filesystem::path> target;
            // The history's file is private; the copy takes the user's mode.
            if (platform::copyFileInto(url, part->fd()) &&
                ::fchmod(part->fd(), static_cast<mode_t>(platform::AtomicFile::newFileMode(kNewFileMode))) == 0 &&
                ::fsync(part->fd()) == 0)
                target = glimra::capture::publishExclusive(output, *part, stem, extension);
            if (target) return {target, {}};
            const int err = errno;
            output.remove(part->name());
            return {std::nullopt, std::generic_category().message(err)};
        } catch (const std::exception& failure) {
            return {std::nullopt, reasonFor(folder, failure)};
        }
    };
    const Copy copied = co_await platform::runOnPool(this, std::move(work));
    if (copied.file) {
        setLastExportedURL(*copied.file);
    } else if (!downloadFailure_ || downloadFailure_->folder != folder) {
        downloadFailure_ = DownloadFailure{folder, copied.reason, false};
    }
    co_return copied.file;
}

void GlimraStudioViewModel::restoreFocusToPreviousAppIfNeeded(bool allowAppHide) {
    // The user was working in our window: it keeps the focus, and another
    // application brought forward would cover it.
    if (ownWindowAtCommandStart_) {
        ports_.frontmostTracker.activate(*ownWindowAtCommandStart_);
        return;
    }
    std::optional<FrontmostApp> candidate = overlayFrontmostApp_;
    if (!candidate) candidate = lastExternalFrontmostApp_;
    if (!candidate) candidate = topmostVisibleExternalApp();
    if (candidate && !ports_.frontmostTracker.hasTerminated(*candidate)) {
        ports_.frontmostTracker.activate(*candidate);
        return;
    }
    if (allowAppHide) ports_.desktop.hideApplication();
}

std::optional<FrontmostApp> GlimraStudioViewModel::topmostVisibleExternalApp() {
    return ports_.frontmostTracker.topmostVisibleOtherApp();
}
