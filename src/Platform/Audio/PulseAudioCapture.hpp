#pragma once
// Recording from PulseAudio through the blocking simple API: one thread per
// stream reads chunks of 10 ms. The first chunk is placed on the monotonic
// clock from the server's reported latency; later chunks follow by sample
// count, placed again when the two clocks drift apart (an overrun, a
// suspended device).

#include <atomic>
#include <string>
#include <thread>

#include "Platform/Audio/AudioCaptureSource.hpp"

struct pa_simple;

namespace platform {

class PulseAudioCapture final : public AudioCaptureSource {
public:
    // Throws AudioCaptureError when the server or the device refuses.
    explicit PulseAudioCapture(AudioCaptureDevice device);
    ~PulseAudioCapture() override;

    int channels() const override { return channels_; }
    void start(Deliver deliver) override;
    void stop() override;

private:
    void run(Deliver deliver);

    pa_simple* stream_ = nullptr;
    int channels_ = 2;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace platform
