#include "Platform/Audio/AudioChunkClock.hpp"

#include <algorithm>

namespace platform {

namespace {

// Latency readings wander by a tenth of a second while a source delivers in
// bursts; only a larger gap, or lost samples, places the stream afresh.
constexpr double kDriftLimitSeconds = 0.5;

} // namespace

double AudioChunkClock::place(double arrival, std::optional<double> latency, std::size_t frames,
                              std::size_t framesBuffered) {
    const double rate = sampleRate_;
    // Everything read so far was heard by the time it was read: the chunk
    // and the frames waiting behind it end no later than `arrival`.
    const double latest = arrival - double(std::max(frames, framesBuffered)) / rate;
    // A latency reading taken before a stall of the reading thread is too
    // small, which would place the chunk after it was read.
    const double heard = std::min(latency ? arrival - *latency : latest, latest);
    double at = origin_ ? *origin_ + double(framesPlaced_) / rate : heard;
    // Samples were lost, or the count is far behind the reading (a suspended
    // device delivered nothing): the stream goes on from the reading.
    if (lost_ || heard - at > kDriftLimitSeconds) at = std::max(at, heard);
    lost_ = false;
    // Never ahead of when it was read; the count goes on from here.
    at = std::min(at, latest);
    origin_ = at - double(framesPlaced_) / rate;
    framesPlaced_ += static_cast<std::int64_t>(frames);
    return at;
}

} // namespace platform
