#pragma once
// Turns SIGTERM and SIGINT into a call on the GUI thread: the handler only
// writes the signal number into a socket pair, which the event loop reads.
// One instance per process. GUI thread only (the handler runs anywhere).

#include <functional>
#include <initializer_list>
#include <memory>

#include <QObject>

class QSocketNotifier;

class UnixSignalNotifier final : public QObject {
    Q_OBJECT

public:
    explicit UnixSignalNotifier(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
    // Puts the previous handlers back.
    ~UnixSignalNotifier() override;

    std::function<void(int signalNumber)> onSignal;

private:
    void readSignals();

    std::vector<int> signals_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
