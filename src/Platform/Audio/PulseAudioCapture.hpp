#pragma once
// Recording from PulseAudio through the asynchronous API on a threaded main
// loop of its own, asking the server for about 10 ms of latency (the default
// output's monitor would otherwise deliver in bursts of seconds while
// nothing plays). Chunks are placed on the monotonic clock by
// AudioChunkClock from when they were read, the stream's measured latency
// and what waits behind them: by sample count, placed again after an
// overrun or when the two clocks drift far apart (a suspended device), and
// never ending after they were read. Chunks are delivered on the main
// loop's thread.

#include <memory>

#include "Platform/Audio/AudioCaptureSource.hpp"

namespace platform {

class PulseAudioCapture final : public AudioCaptureSource {
public:
    // Connects and opens the stream, still corked. Throws AudioCaptureError
    // when the server or the device refuses.
    explicit PulseAudioCapture(AudioCaptureDevice device);
    ~PulseAudioCapture() override;

    int channels() const override;
    void start(Deliver deliver) override;
    void stop() override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform
