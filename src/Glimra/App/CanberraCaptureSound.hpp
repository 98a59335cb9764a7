#pragma once
// The capture sound: the sound theme's "screen-capture" event, played through
// the desktop's event-sound service (which honours the user's setting for
// event sounds). Silent when there is no theme or no sound server.
// Called on the GUI thread; the library's calls (its first one connects to
// the sound server and reads the sound file, a slow or stuck server blocks
// it) run on a worker thread of its own, so a capture never waits for them.

#include "GlimraViewModel/Ports/DesktopPorts.hpp"
#include "Platform/SerialQueue.hpp"

struct ca_context;

class CanberraCaptureSound final : public SoundPort {
public:
    CanberraCaptureSound();
    // Waits for a play still in progress.
    ~CanberraCaptureSound() override;
    CanberraCaptureSound(const CanberraCaptureSound&) = delete;
    CanberraCaptureSound& operator=(const CanberraCaptureSound&) = delete;

    // Returns at once; the sound starts on the worker.
    void playCaptureSound() override;
    // The result of the last play request (0 when it was accepted), once
    // the requests made so far have run.
    int lastResult();

private:
    // Worker thread only.
    ca_context* context_ = nullptr;
    int lastResult_ = 0;
    platform::SerialQueue worker_{"capture-sound"};
};
