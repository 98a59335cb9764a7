// Recordings a killed process or a failed writer left unfinished: filed into
// the history at start and after a failed stop.

#include <QPointer>

#include "GlimraCore/Recording/InterruptedRecordings.hpp"
#include "GlimraCore/Recording/RecordingWorkFile.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Async/RunOnPool.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

// A look at the folder's names only, so a start without leftovers sends no
// work to the pool.
bool anyWorkFile(const std::filesystem::path& folder) {
    // With the error_code forms a missing or unreadable folder throws nothing: the iterator equals
    // `end` or the error stops the loop, and the answer is false.
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (RecordingWorkFile::finalPathFor(it->path())) return true;
    return false;
}

} // namespace

// True only if at least one recording was recovered. False covers both a folder without work files
// and one where none could be salvaged.
QCoro::Task<bool> GlimraStudioViewModel::recoverInterruptedRecordings(bool announce) {
    const QPointer<QObject> self(this);
    CaptureHistoryStore& history = services_.historyStore;
    if (!anyWorkFile(history.baseDirectory())) co_return false;
    const std::string title = vesk::veskText("Screen Recording (recovered)", "Ekran Kaydı (kurtarıldı)", language_);
    auto salvage = [&history, title] {
        // Salvaging comes before loading in the same task, so the entries returned include what
        // was just recovered.
        const std::size_t count = glimra::recording::salvageInterruptedRecordings(history, title).size();
        return std::make_pair(count, history.loadEntries());
    };
    const auto [count, entries] = co_await platform::runOnPool(this, std::move(salvage));
    platform::ensureAlive(self);
    // Nothing was added, so the entries on show are left alone.
    if (count == 0) co_return false;
    setHistoryEntries(entries);
    // After a failed stop the caller words its own message and passes false.
    if (announce) {
        const std::string n = std::to_string(count);
        showToast(QString::fromStdString(
                      count == 1 ? vesk::veskText("An interrupted recording was recovered into the history",
                                                  "Yarıda kalan bir kayıt geçmişe kurtarıldı", language_)
                                 : vesk::veskText(n + " interrupted recordings were recovered into the history",
                                                  "Yarıda kalan " + n + " kayıt geçmişe kurtarıldı", language_)),
                  false);
    }
    co_return true;
}

// Drops the answer: the toast tells the user of a recovery, and without one there is nothing to
// say.
QCoro::Task<> GlimraStudioViewModel::recoverInterruptedRecordingsAtStart() {
    co_await recoverInterruptedRecordings(true);
}
