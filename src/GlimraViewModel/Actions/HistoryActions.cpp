// The history gallery's list and the actions on one entry or on the whole
// history. Every media file is reached through the store, which refuses an
// entry whose file name is not one plain name; such an entry does nothing.

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

#include "GlimraViewModel/Actions/ActionSupport.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "Platform/Async/RunOnPool.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

QString qtext(const std::string& text) { return QString::fromStdString(text); }

} // namespace

QCoro::Task<> GlimraStudioViewModel::loadHistoryOnPool() {
    // Two loads started in a row take, say, serials 4 and 5. When the first resumes it finds 5 in
    // historySerial_ and drops its list, whichever of the two finished reading first.
    const quint64 serial = ++historySerial_;
    // The pool job holds a reference to the store, not a copy, so the store has to outlive the
    // job.
    CaptureHistoryStore& history = services_.historyStore;
    auto load = [&history] { return history.loadEntries(); };
    HistoryList entries = co_await platform::runOnPool(this, std::move(load));
    // A save, a deletion or a reload since the load began knows more than it read.
    if (serial != historySerial_) co_return;
    setHistoryEntries(entries);
}

GlimraStudioViewModel::HistoryList GlimraStudioViewModel::filteredHistoryEntries() const {
    // QString's case mapping is the same in every locale.
    const QString query = historySearchQuery_.trimmed().toLower();
    HistoryList result;
    for (const CaptureHistoryEntry& entry : historyEntries_) {
        // An entry must pass the kind filter and then the search; any other filter value lets both
        // kinds through.
        if (historyKindFilter_ == HistoryKindFilter::images && entry.kind() != CaptureMediaKind::image) continue;
        if (historyKindFilter_ == HistoryKindFilter::videos && entry.kind() != CaptureMediaKind::video) continue;
        // A match in the title or in the file name is enough. The query " Shot " is trimmed and
        // lowered to "shot" and finds "Screenshot 3"; an empty query matches everything.
        if (!query.isEmpty() && !QString::fromStdString(entry.title()).toLower().contains(query) &&
            !QString::fromStdString(entry.fileName()).toLower().contains(query)) {
            continue;
        }
        result.push_back(entry);
    }
    return result;
}

std::int64_t GlimraStudioViewModel::totalHistorySizeBytes() const {
    std::int64_t total = 0;
    // A negative size counts as 0 so that it cannot lower the sum: sizes 500, -1 and 200 give 700.
    for (const CaptureHistoryEntry& entry : historyEntries_) total += std::max<std::int64_t>(entry.fileSizeBytes(), 0);
    return total;
}

// Takes the entry by value: the coroutine can suspend, and the history list may be replaced before
// it resumes.
QCoro::Task<> GlimraStudioViewModel::openHistoryEntry(CaptureHistoryEntry entry) {
    const auto file = services_.historyStore.fileURL(entry);
    if (!file) co_return;
    if (entry.kind() == CaptureMediaKind::video) {
        co_await loadVideoFile(*file, false);
        co_return;
    }
    // Passing no loaded text means a successful open shows no toast from openPictureFile; a file
    // that cannot be read is still reported by readPictureFile.
    co_await openPictureFile(*file, QString::fromStdString(entry.title()), std::nullopt);
}

QCoro::Task<> GlimraStudioViewModel::copyHistoryEntryToClipboard(CaptureHistoryEntry entry) {
    const auto file = services_.historyStore.fileURL(entry);
    if (!file) co_return;
    if (entry.kind() == CaptureMediaKind::video) {
        try {
            services_.clipboardService.copyMediaFile(*file, services_.pasteboard);
        } catch (const std::exception& error) {
            showToast(qtext(glimra::actions::errorText(error, language_)), true);
            co_return;
        }
        const auto said = [](VeskLanguage language) {
            return vesk::veskText("✓ Copied video file — Press Ctrl+V to attach",
                                  "✓ Video dosyası kopyalandı — Ctrl+V ile ekleyin", language);
        };
        const std::string text = said(language_);
        setLastClipboardSummary(said);
        showToast(qtext(text), false);
        co_return;
    }
    // Taken before the read starts. If card A takes 1 and card B takes 2 while A is still reading,
    // A resumes, sees 2 and leaves the clipboard to B. The counter is separate from
    // pictureOpenSerial_, so opening a picture does not cancel a copy.
    const quint64 serial = ++pictureCopySerial_;
    const QImage picture = co_await readPictureFile(*file);
    // A later copy from another card wins the clipboard.
    if (picture.isNull() || serial != pictureCopySerial_) co_return;
    // Names the mode outright, so a history picture is copied as nativeRetinaPNG whatever the
    // clipboard preference says.
    copyCGImageToClipboard(picture, ClipboardImageMode::nativeRetinaPNG, false);
}

void GlimraStudioViewModel::shareHistoryEntry(const CaptureHistoryEntry& entry) {
    const auto file = services_.historyStore.fileURL(entry);
    std::error_code error;
    // The error_code overload reports a missing or unreadable file as false instead of throwing,
    // and the share ends silently.
    if (!file || !std::filesystem::is_regular_file(*file, error)) return;
    ShareRequest request;
    request.file = file;
    request.anchor = ShareRequest::Anchor::pointer;
    ports_.desktop.share(request);
}

QCoro::Task<> GlimraStudioViewModel::pinHistoryEntry(CaptureHistoryEntry entry) {
    // Pinning takes still pictures, so a video entry is ignored without a message.
    if (entry.kind() != CaptureMediaKind::image) co_return;
    const auto file = services_.historyStore.fileURL(entry);
    if (!file) co_return;
    const QImage picture = co_await readPictureFile(*file);
    // readPictureFile has already shown the reason for a null picture, so a second message here
    // would repeat it.
    if (picture.isNull()) co_return;
    pinImage(picture, QString::fromStdString(entry.title()));
}

void GlimraStudioViewModel::revealHistoryEntry(const CaptureHistoryEntry& entry) {
    if (const auto file = services_.historyStore.fileURL(entry)) ports_.desktop.showInFolder(*file);
}

void GlimraStudioViewModel::clearAllHistory() {
    // Keeps the failure until the list has been reloaded. The reload runs after success and
    // failure alike, so if the store removed part of the history before it threw, the gallery
    // shows what the store still lists.
    std::optional<std::string> failure;
    try {
        services_.historyStore.clearAll();
    } catch (const std::exception& error) {
        failure = glimra::actions::errorText(error, language_);
    }
    setHistoryEntries(services_.historyStore.loadEntries());
    if (failure) {
        showToast(qtext(vesk::veskText(
                            "Could not clear the capture history: ", "Yakalama geçmişi temizlenemedi: ", language_) +
                        *failure),
                  true);
        return;
    }
    showToast(qtext(vesk::veskText("Capture history cleared", "Yakalama geçmişi temizlendi", language_)), false);
}
