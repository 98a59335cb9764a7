#pragma once
// Decides what a request to quit does, whatever asked (the tray, Ctrl+Q, the
// session manager, SIGTERM/SIGINT): a running recording is stopped and saved
// first, a running video export is cancelled, otherwise the application's
// floating windows and registrations are cleaned up. A person is asked first
// when one is there; the answer is checked against the state as it is after
// the alert, and a second request while one is under way is ignored.
// GUI thread only.

#include <string>

#include <QCoro/QCoroTask>

#include "GlimraViewModel/Ports/DesktopPorts.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

// What quitting reads and does; the application's view model and delegate
// behind it, a fake in tests.
class QuitTarget {
public:
    virtual ~QuitTarget() = default;
    virtual VeskLanguage language() const = 0;
    virtual bool isRecording() const = 0;
    virtual bool isStoppingRecording() const = 0;
    virtual bool isExportingVideo() const = 0;
    // True when the recording was stored; on false the user has been told why.
    virtual QCoro::Task<bool> stopRecording() = 0;
    // Resumes once a stop that is under way has ended.
    virtual QCoro::Task<> stopFinished() = 0;
    // Stops the export and removes its partial file.
    virtual void cancelVideoExportForQuit() = 0;
    // Hot keys, the capture bar, pins, the quick HUD, both pills, bookmarks.
    virtual void cleanUp() = 0;
    // Ends the event loop.
    virtual void terminate() = 0;
};

class QuitCoordinator {
public:
    enum class Outcome { quit, cancelled, ignored };

    QuitCoordinator(QuitTarget& target, AlertsPort& alerts);

    // `userPresent` false: nobody can answer (a signal, a logout that allows
    // no interaction): a recording is saved and an export cancelled unasked,
    // and the application ends even when the recording could not be saved.
    QCoro::Task<Outcome> requestQuit(bool userPresent);
    bool isQuitting() const { return running_; }

    static AlertsPort::Alert recordingAlert(VeskLanguage language);
    static AlertsPort::Alert exportAlert(VeskLanguage language);

private:
    QCoro::Task<Outcome> decide(bool userPresent);

    QuitTarget& target_;
    AlertsPort& alerts_;
    bool running_ = false;
};
