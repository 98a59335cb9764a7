/*
 * A quit request runs as a coroutine that loops over the target's state until a pass finds nothing
 * left to wait for, save or ask. requestQuit guards the entry with running_; decide then handles a
 * stop under way, a recording and an export, in that order, reading the state anew after each
 * wait. The two alert builders supply the questions, and decide depends on their button order.
 */
#include "Glimra/App/QuitCoordinator.hpp"

#include "VeskKit/Localization/VeskText.hpp"

namespace {

// Index of the confirming button in both alerts; Cancel at 1 and the -1 of a box closed otherwise
// both count as a refusal.
constexpr int kConfirmButton = 0;

// Clears the running flag however the decision ends.
struct RunningFlag {
    explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningFlag() { flag_ = false; }
    bool& flag_;
};

} // namespace

QuitCoordinator::QuitCoordinator(QuitTarget& target, AlertsPort& alerts) : target_(target), alerts_(alerts) {}

AlertsPort::Alert QuitCoordinator::recordingAlert(VeskLanguage language) {
    return {vesk::veskText("Screen recording is currently in progress", "Aktif bir ekran kaydı devam ediyor", language),
            vesk::veskText("Stop and save the recording before quitting Glimra?",
                           "Glimra'dan çıkmadan önce kaydı güvenle durdurup kaydetmek ister misiniz?", language),
            {vesk::veskText("Save & Quit", "Kaydet ve Çık", language), vesk::veskText("Cancel", "Vazgeç", language)}};
}

AlertsPort::Alert QuitCoordinator::exportAlert(VeskLanguage language) {
    return {vesk::veskText("Video export is in progress", "Video dışa aktarma sürüyor", language),
            vesk::veskText("Quitting now will cancel the ongoing video render.",
                           "Şimdi çıkarsanız devam eden video aktarımı iptal edilecek.", language),
            {vesk::veskText("Quit Anyway", "Yine de Çık", language), vesk::veskText("Cancel", "Vazgeç", language)}};
}

QCoro::Task<QuitCoordinator::Outcome> QuitCoordinator::requestQuit(bool userPresent) {
    if (running_) co_return Outcome::ignored;
    // Lives in the coroutine frame, so running_ stays true while decide is suspended in an alert
    // or a stop.
    const RunningFlag flag(running_);
    co_return co_await decide(userPresent);
}

QCoro::Task<QuitCoordinator::Outcome> QuitCoordinator::decide(bool userPresent) {
    // Each question is asked once; after an answer the state is read again,
    // since a recording or an export may have ended while the alert was open.
    bool recordingConfirmed = !userPresent;
    bool exportConfirmed = !userPresent;
    for (;;) {
        // Tested before isRecording, so a stop already in progress is awaited without a question
        // and not started a second time.
        if (target_.isStoppingRecording()) {
            co_await target_.stopFinished();
            continue;
        }
        if (target_.isRecording()) {
            if (!recordingConfirmed) {
                if (co_await alerts_.present(recordingAlert(target_.language())) != kConfirmButton)
                    co_return Outcome::cancelled;
                recordingConfirmed = true;
                continue;
            }
            const bool stored = co_await target_.stopRecording();
            // With a user present, a failed save keeps the application open; with nobody there the
            // loop goes on towards quitting.
            if (!stored && userPresent) co_return Outcome::cancelled;
            // An export may still run; it gets its own question.
            continue;
        }
        if (target_.isExportingVideo()) {
            if (!exportConfirmed) {
                if (co_await alerts_.present(exportAlert(target_.language())) != kConfirmButton)
                    co_return Outcome::cancelled;
                exportConfirmed = true;
                continue;
            }
            // The cancel comes before terminate because it removes the partial file, which has to
            // happen before the event loop ends.
            target_.cancelVideoExportForQuit();
            target_.terminate();
            co_return Outcome::quit;
        }
        target_.cleanUp();
        target_.terminate();
        co_return Outcome::quit;
    }
}
