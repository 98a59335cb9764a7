#pragma once
// Places the chunks of a live sound stream on the monotonic clock: the
// first from the server's latency reading, the later ones by sample count,
// so the sound runs on without gaps or overlaps. A chunk is placed afresh
// after samples were lost (an overrun) or when the count falls far behind
// the latency reading (a suspended device). No chunk is ever placed to end
// after it was read, whatever the reading says: a thread held up on a busy
// machine reads a backlog with a latency reading from before, and the count
// is pulled back to the reading time when it would run ahead of it. A chunk
// read late keeps its place by count.
// Not thread-safe: one stream's reading thread owns it.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

class AudioChunkClock {
public:
    explicit AudioChunkClock(int sampleRate) : sampleRate_(sampleRate) {}

    // When the first of the chunk's `frames` sample frames was heard.
    // `arrival`: when the chunk was read; `latency`: the server's reading of
    // how long ago that first sample was heard, when it has one;
    // `framesBuffered`: the frames readable at `arrival` from the chunk's
    // first on (the chunk and what waits behind it).
    double place(double arrival, std::optional<double> latency, std::size_t frames, std::size_t framesBuffered);
    // Samples were lost: the next chunk is placed afresh.
    void markLost() { lost_ = true; }

private:
    int sampleRate_;
    std::optional<double> origin_; // when the first sample placed was heard
    std::int64_t framesPlaced_ = 0;
    bool lost_ = false;
};

} // namespace platform
