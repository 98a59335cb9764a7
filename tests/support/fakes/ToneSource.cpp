/*
 * A worker thread paces constant-level chunks against the monotonic clock and hands each to the
 * callback once its 10 ms have passed, until stopped.
 */
#include "support/fakes/ToneSource.hpp"

#include <chrono>

#include "Platform/MonotonicClock.hpp"

namespace testsupport {

namespace {

constexpr double kChunkSeconds = 0.01;
constexpr int kChunkFrames = 480; // 10 ms at 48 kHz

} // namespace

void ToneSource::start(Deliver deliver) {
    stopping_ = false;
    thread_ = std::thread([this, deliver] {
        const double origin = platform::monotonicSeconds();
        for (int chunk = 0; !stopping_; ++chunk) {
            // Multiplied from the origin, so late wake-ups don't add up: chunk 250 starts at
            // origin + 2.5 s.
            const double at = origin + chunk * kChunkSeconds;
            while (platform::monotonicSeconds() < at + kChunkSeconds)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            platform::CapturedAudio audio;
            audio.channels = channels_;
            audio.monotonicTime = at;
            // The start time decides for the whole chunk; one beginning just before loudFrom stays
            // quiet.
            const bool loud = at >= loudFrom.load() && at < loudUntil.load();
            audio.samples.assign(std::size_t(kChunkFrames) * channels_, loud ? kLoudLevel : kQuietLevel);
            deliver(std::move(audio));
        }
    });
}

void ToneSource::stop() {
    stopping_ = true;
    // No delivery runs after this join; joinable() lets a repeated or never-started stop pass.
    if (thread_.joinable()) thread_.join();
}

} // namespace testsupport
