#pragma once
// Stands in for a sound server's capture: a steady level in 10 ms chunks of
// 48 kHz audio, stamped on the monotonic clock like real ones, delivered on
// a thread of its own. Chunks inside the loud stretch carry a higher level.

#include <atomic>
#include <thread>

#include "Platform/Audio/AudioCaptureSource.hpp"

namespace testsupport {

class ToneSource final : public platform::AudioCaptureSource {
public:
    static constexpr float kQuietLevel = 0.5f;
    static constexpr float kLoudLevel = 0.9f;

    explicit ToneSource(int channels) : channels_(channels) {}
    ~ToneSource() override { stop(); }

    int channels() const override { return channels_; }
    void start(Deliver deliver) override;
    void stop() override;

    // Monotonic seconds; chunks heard from `loudFrom` until `loudUntil` are loud.
    std::atomic<double> loudFrom{1e300};
    std::atomic<double> loudUntil{1e300};

private:
    int channels_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace testsupport
