#pragma once
// The capture sound: the sound theme's "screen-capture" event, played through
// the desktop's event-sound service (which honours the user's setting for
// event sounds). Silent when there is no theme or no sound server.
// GUI thread only.

#include "GlimraViewModel/Ports/DesktopPorts.hpp"

struct ca_context;

class CanberraCaptureSound final : public SoundPort {
public:
    CanberraCaptureSound();
    ~CanberraCaptureSound() override;
    CanberraCaptureSound(const CanberraCaptureSound&) = delete;
    CanberraCaptureSound& operator=(const CanberraCaptureSound&) = delete;

    void playCaptureSound() override;
    // The result of the last play request (0 when it was accepted).
    int lastResult() const { return lastResult_; }

private:
    ca_context* context_ = nullptr;
    int lastResult_ = 0;
};
