// Pictures and videos into and out of the studio: the open chooser, drops,
// export to a file, pinning and sharing.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <system_error>

#include <QPointer>

#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraCore/Render/PictureFileReader.hpp"
#include "GlimraViewModel/Actions/ActionSupport.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "Platform/Async/ReceiverGuard.hpp"
#include "Platform/Async/RunOnPool.hpp"
#include "VeskKit/Foundation/VeskByteFormatter.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

// What the open chooser offers: pictures, then videos.
const std::vector<std::string> kOpenableExtensions = {"png", "jpg", "jpeg", "tiff", "tif", "heic", "mp4", "mov", "m4v"};
// Written in lower case and without the dot, the form isVideoFile compares against. A new video
// type has to be added here and in the chooser's list above; listed there alone it would be opened
// as a picture.
const std::vector<std::string> kVideoExtensions = {"mp4", "mov", "m4v"};

QString qtext(const std::string& text) { return QString::fromStdString(text); }

bool isVideoFile(const std::filesystem::path& url) {
    // For "Clip.MP4" the extension is ".MP4", which loses its dot and becomes "mp4", a video. A
    // name without an extension gives an empty string, matches nothing and is handled as a
    // picture.
    std::string extension = url.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes outside ASCII.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kVideoExtensions.begin(), kVideoExtensions.end(), extension) != kVideoExtensions.end();
}

std::int64_t fileSizeOrZero(const std::filesystem::path& file) {
    // Uses the error_code overload so that a file that cannot be measured gives 0; a throw here
    // would escape the export after the file had been written.
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

} // namespace

QCoro::Task<> GlimraStudioViewModel::loadVideoFile(std::filesystem::path url, bool announce) {
    const QPointer<QObject> self(this);
    // The key of the preview before the load. When the same file is loaded again, the URL matches
    // and a preview is present even if the load failed; a changed key is what shows that a new
    // frame arrived.
    const qint64 previewBefore = videoPreviewImage_.cacheKey();
    co_await loadVideoIntoStudio(url, {}, {});
    // The view model may have been destroyed during the await, so this check has to come before
    // the members are read again.
    platform::ensureAlive(self);
    // A load that failed has reported its error; only a rendered first frame is announced.
    if (!announce || videoURL_ != url || videoPreviewImage_.isNull() || videoPreviewImage_.cacheKey() == previewBefore)
        co_return;
    const std::string name = url.filename().string();
    showToast(qtext(vesk::veskText("Loaded video " + name, "Video yüklendi: " + name, language_)), false);
}

QCoro::Task<QImage> GlimraStudioViewModel::readPictureFile(std::filesystem::path file) {
    // The history's own pictures include long stitched pages: they get the larger cap.
    const bool stored = file.parent_path() == services_.historyStore.baseDirectory();
    // The test above compares the parent path as written, so a file in a subfolder of the history
    // gets the ordinary cap.
    const std::int64_t maxPixels = stored ? glimra::kStoredPictureMaxPixels : glimra::kPictureFileMaxPixels;
    // A null decode is turned into an exception, so that an undecodable file and a refused one
    // meet in the same catch and produce the same kind of toast.
    auto read = [file, maxPixels] {
        QImage picture = glimra::decodePictureFile(file, maxPixels);
        if (picture.isNull()) throw GlimraError::invalidImage();
        return picture;
    };
    try {
        co_return co_await platform::runOnPool(this, std::move(read));
    } catch (const std::exception& error) {
        const std::string name = file.filename().string();
        const std::string cause = glimra::actions::errorText(error, language_);
        showToast(qtext(vesk::veskText("Cannot open " + name + ": " + cause, name + " açılamadı: " + cause, language_)),
                  true);
    }
    // Reached after the toast in the catch. Callers can take a null image as a failure already
    // reported and simply stop.
    co_return QImage();
}

QCoro::Task<> GlimraStudioViewModel::openPictureFile(std::filesystem::path file, QString title,
                                                     std::optional<std::string> loadedText) {
    // The newest open wins, not the quickest read. If a large file takes serial 1 and a small one
    // then takes 2, the large one finds 2 when it resumes and leaves the editor alone.
    const quint64 serial = ++pictureOpenSerial_;
    const QImage picture = co_await readPictureFile(file);
    // A newer open, drop or history edit has taken over the editor.
    if (picture.isNull() || serial != pictureOpenSerial_) co_return;
    loadCapturedImage(picture, title, false);
    if (loadedText) showToast(qtext(*loadedText), false);
}

QCoro::Task<> GlimraStudioViewModel::openMediaPanel() {
    const QPointer<QObject> self(this);
    const std::vector<std::filesystem::path> chosen =
        co_await ports_.fileChooser.chooseOpenFiles(kOpenableExtensions, false);
    platform::ensureAlive(self);
    // An empty choice means there is nothing to open, and the command ends without a message.
    if (chosen.empty()) co_return;
    const std::filesystem::path url = chosen.front();
    try {
        services_.bookmarkStore.saveBookmark(url.parent_path());
    } catch (const std::exception&) {
        // The file opens all the same; only its folder is not remembered.
    }
    if (isVideoFile(url)) {
        // Started on its own instead of awaited, so this command finishes while the video is still
        // loading. openDroppedMediaURL awaits the same load and asks for the toast.
        platform::startDetached(loadVideoFile(url, false), "open video");
        co_return;
    }
    const std::string name = url.filename().string();
    // The title leaves out the extension and the message keeps it: "shot.png" opens as "shot" and
    // reports "Loaded shot.png".
    co_await openPictureFile(url, qtext(url.stem().string()),
                             vesk::veskText("Loaded " + name, name + " yüklendi", language_));
}

QCoro::Task<> GlimraStudioViewModel::openDroppedMediaURL(QUrl url) {
    // A URL that is not a local file is ignored without a message; a local one continues in the
    // path overload below.
    if (!url.isLocalFile()) co_return;
    co_await openDroppedMediaURL(std::filesystem::path(url.toLocalFile().toStdString()));
}

QCoro::Task<> GlimraStudioViewModel::openDroppedMediaURL(std::filesystem::path url) {
    if (isVideoFile(url)) {
        co_await loadVideoFile(url, true);
        co_return;
    }
    const std::string name = url.filename().string();
    co_await openPictureFile(url, qtext(url.stem().string()),
                             vesk::veskText("Loaded image " + name, "Görsel yüklendi: " + name, language_));
}

// Exports in three waits: render on the pool, ask for a file, write on the pool. What a later
// stage needs is copied into locals first, so edits made while the save dialog is open do not
// change the exported picture.
QCoro::Task<> GlimraStudioViewModel::exportCurrentImage() {
    const QPointer<QObject> self(this);
    const AnnotationAndBeautifyRenderer& renderer = services_.renderer;

    QImage picture;
    if (mode_ == StudioMode::scrollingStitch) {
        picture = stitchedImage_;
    } else if (!sourceImage_.isNull()) {
        // Copies the source, annotations, crop and style into the job, since the editor may change
        // them on its own thread during the render. The renderer is shared by reference.
        auto render = [&renderer, source = sourceImage_, annotations = annotations_, crop = cropRect_,
                       style = editorBeautifyStyle(showBeautifyInEditor_)] {
            return renderEditorImage(renderer, source, annotations, crop, style);
        };
        try {
            picture = co_await platform::runOnPool(this, std::move(render));
        } catch (const std::exception&) {
            // A failed render joins the case of no picture, and the save dialog is not opened.
            picture = QImage();
        }
    }
    if (picture.isNull()) {
        showToast(qtext(vesk::veskText("No image to export", "Dışa aktarılacak görsel yok", language_)), true);
        co_return;
    }

    // Format and quality are read before the dialog opens. The proposed extension and the encoding
    // written later then agree even if the user picks another format meanwhile.
    const VeskImageOutputFormat format = selectedExportFormat_;
    const double quality = exportQuality_;
    const std::string extension(veskimage::fileExtension(format));
    const auto unixSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(ports_.clock.wallNow().time_since_epoch()).count();
    // Named: g++ 12 cannot keep a braced list alive across the await.
    std::vector<std::string> extensions{extension};
    // With the clock at 1700000000 seconds and the extension png this proposes
    // "Glimra-1700000000.png".
    std::string proposedName = "Glimra-" + std::to_string(unixSeconds) + "." + extension;
    const std::optional<std::filesystem::path> chosen =
        co_await ports_.fileChooser.chooseSaveFile(std::move(proposedName), std::move(extensions));
    platform::ensureAlive(self);
    // A cancelled dialog writes nothing and says nothing.
    if (!chosen) co_return;

    auto write = [&renderer, picture, url = *chosen, format, quality] {
        renderer.exportImage(picture, url, format, quality);
    };
    try {
        co_await platform::runOnPool(this, std::move(write));
    } catch (const std::exception& error) {
        showToast(qtext(glimra::actions::errorText(error, language_)), true);
        co_return;
    }
    // Set after the write has succeeded, so a failed export leaves the previous URL in place.
    setLastExportedURL(*chosen);

    const std::string formatName = veskimage::displayName(format);
    // The size is read back from the file on disk, so it is the encoded size and not that of the
    // picture in memory.
    const std::string details =
        chosen->filename().string() + " (" + VeskByteFormatter::format(fileSizeOrZero(*chosen)) + ")";
    const std::string text = vesk::veskText("✓ Exported " + formatName + ": " + details,
                                            "✓ " + formatName + " kaydedildi: " + details, language_);
    postActionBanner("export-image", false, true, text);
    showToast(qtext(text), false);
}

void GlimraStudioViewModel::pinImage(const QImage& image, const QString& title) {
    // The pin keeps the two callbacks below and may call them after the view model is gone. The
    // QPointer turns null at that point, and both test it before use.
    const QPointer<GlimraStudioViewModel> self(this);
    ports_.pins.pin(
        image, title.toStdString(), language_,
        [self, image] {
            // Uses the image captured when it was pinned, whatever the editor shows by now.
            if (self) self->copyCGImageToClipboard(image, ClipboardImageMode::nativeRetinaPNG, false);
        },
        [self, image, title] {
            if (!self) return;
            self->loadCapturedImage(image, title, false);
            // The hook is optional; without one the image still loads and no window is asked for.
            if (self->onRequestOpenStudioWindow) self->onRequestOpenStudioWindow();
        });
}

void GlimraStudioViewModel::pinCurrentImageToScreen() {
    QImage picture;
    // In stitch mode without a stitched page this falls back to the editor image, unlike copy and
    // export, which stop there.
    if (mode_ == StudioMode::scrollingStitch && !stitchedImage_.isNull()) {
        picture = stitchedImage_;
    } else {
        if (sourceImage_.isNull()) {
            showToast(qtext(vesk::veskText("Capture or load an image to pin",
                                           "Sabitlemek için önce bir görsel yakalayın", language_)),
                      true);
            return;
        }
        try {
            picture = renderEditorImage(services_.renderer, sourceImage_, annotations_, cropRect_,
                                        editorBeautifyStyle(showBeautifyInEditor_));
        } catch (const std::exception&) {
            picture = sourceImage_;
        }
    }
    // An untitled picture is pinned under the name "Glimra".
    pinImage(picture, currentTitle_.isEmpty() ? QStringLiteral("Glimra") : currentTitle_);
    postActionBanner("pin", false, true,
                     vesk::veskText("✓ Pinned floating on top of all windows",
                                    "✓ Tüm pencerelerin üstünde yüzen olarak sabitlendi", language_));
}

void GlimraStudioViewModel::shareCurrentStudioMedia() {
    ShareRequest request;
    request.anchor = ShareRequest::Anchor::studioShareButton;
    if (mode_ == StudioMode::videoStudio) {
        std::error_code error;
        // The file goes into the request just when it is a regular file on disk. A video that was
        // moved or deleted leaves request.file empty, and the share falls back to a picture below.
        if (const OptionalPath file = videoStudioMediaFile(); file && std::filesystem::is_regular_file(*file, error))
            request.file = file;
    }
    if (!request.file) {
        // Comes before the next line because that line reads renderedPreviewImage_; in the other
        // order the share could pick up an outdated preview.
        settleEditorPreview();
        // The stitched preview is used when there is no rendered one, and it may be null as well.
        request.image = !renderedPreviewImage_.isNull() ? renderedPreviewImage_ : stitchedPreview_;
    }
    // The desktop is not asked when there is neither file nor image. A share it declines by
    // returning false ends in the same message.
    if ((request.file || !request.image.isNull()) && ports_.desktop.share(request)) return;
    showToast(qtext(vesk::veskText("Nothing ready to share yet", "Paylaşılacak görsel veya video yok", language_)),
              true);
}
