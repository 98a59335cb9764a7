/*
 * Turns Unix signals into event-loop callbacks: the handler writes the signal number as one byte
 * into a socket pair, and a socket notifier on the other end leads to readSignals and onSignal.
 * The pair is global to the process, so only one instance may exist at a time.
 */
#include "Glimra/App/UnixSignalNotifier.hpp"

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace {

// The write end is non-blocking: a flood of signals drops extra bytes rather
// than blocking inside the handler.
int gSignalSockets[2] = {-1, -1};

// May interrupt any code, so it makes only an async-signal-safe call and restores the errno that
// code may be about to read.
extern "C" void writeSignalNumber(int signalNumber) {
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(gSignalSockets[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

UnixSignalNotifier::UnixSignalNotifier(std::initializer_list<int> signalNumbers, QObject* parent)
    : QObject(parent), signals_(signalNumbers) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gSignalSockets) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(gSignalSockets[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &UnixSignalNotifier::readSignals);
    struct sigaction action = {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Handlers go in last, when the sockets they write to exist.
    for (const int number : signals_) ::sigaction(number, &action, nullptr);
}

UnixSignalNotifier::~UnixSignalNotifier() {
    if (!notifier_) return;
    // Handlers are removed before the sockets close, so no late signal writes to a closed
    // descriptor.
    for (const int number : signals_) ::signal(number, SIG_DFL);
    notifier_.reset();
    ::close(gSignalSockets[0]);
    ::close(gSignalSockets[1]);
    gSignalSockets[0] = gSignalSockets[1] = -1;
}

void UnixSignalNotifier::readSignals() {
    char bytes[16];
    for (;;) {
        // Drains the socket: 20 waiting bytes arrive as 16 and 4, then the empty non-blocking read
        // returns -1.
        const ssize_t count = ::read(gSignalSockets[0], bytes, sizeof bytes);
        if (count <= 0) return;
        for (ssize_t i = 0; i < count; ++i)
            if (onSignal) onSignal(bytes[i]);
    }
}
