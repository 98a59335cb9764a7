// Where a sound stream's chunks are placed from when they were read, the
// server's latency readings and how much waited behind them: the times are
// injected, nothing sleeps.

#include "Platform/Audio/AudioChunkClock.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr int kRate = 48000;
constexpr std::size_t kChunkFrames = 480; // 10 ms
constexpr double kChunkSeconds = double(kChunkFrames) / kRate;
constexpr double kStart = 100.0;     // when the first sample was heard
constexpr double kTransport = 0.002; // from a chunk's last sample to its reading

struct Chunk {
    double heard;   // when its first sample really was heard
    double arrival; // when it was read
    std::optional<double> latency;
    std::size_t buffered = kChunkFrames; // frames readable from it on
    bool lostBefore = false;
    bool placedByTruth = true; // expected where it was heard (within the tolerance)
};

// Chunk `index` of a steady stream, read as it ends, with a true latency reading.
Chunk steady(int index, double offset = 0) {
    const double heard = kStart + offset + index * kChunkSeconds;
    const double arrival = heard + kChunkSeconds + kTransport;
    return {heard, arrival, arrival - heard};
}

struct Case {
    std::string name;
    std::vector<Chunk> chunks;
    double tolerance = 1e-6;
};

std::vector<Case> cases() {
    std::vector<Case> out;
    {
        Case c{"idle: one after the other by sample count, the readings wandering", {}};
        for (int i = 0; i < 200; ++i) {
            Chunk chunk = steady(i);
            *chunk.latency += ((i + 3) % 7 - 3) * 0.004; // a reading off by up to 12 ms either way
            chunk.arrival += (i % 5) * 0.001;            // read up to 4 ms late
            c.chunks.push_back(chunk);
        }
        out.push_back(c);
    }
    {
        // The reading thread held up for 0.6 s: the backlog is read at once
        // while the latency reading still says 12 ms.
        Case c{"a backlog read late with a stale reading keeps its place", {}};
        for (int i = 0; i < 20; ++i) c.chunks.push_back(steady(i));
        const double stallEnd = steady(79).arrival;
        for (int i = 20; i < 80; ++i) {
            Chunk chunk = steady(i);
            chunk.arrival = stallEnd;
            chunk.latency = 0.012;
            chunk.buffered = std::size_t(80 - i) * kChunkFrames;
            c.chunks.push_back(chunk);
        }
        for (int i = 80; i < 120; ++i) c.chunks.push_back(steady(i));
        out.push_back(c);
    }
    {
        // The same backlog handed over a chunk at a time: where it was heard
        // can't be told, but none of it is placed after it was read, and the
        // sound after it is in its place again.
        Case c{"a backlog read a chunk at a time never runs ahead of its reading", {}, 0.005};
        for (int i = 0; i < 20; ++i) c.chunks.push_back(steady(i));
        const double stallEnd = steady(79).arrival;
        for (int i = 20; i < 80; ++i) {
            Chunk chunk = steady(i);
            chunk.arrival = stallEnd;
            chunk.latency = 0.012;
            chunk.placedByTruth = false;
            c.chunks.push_back(chunk);
        }
        for (int i = 80; i < 120; ++i) c.chunks.push_back(steady(i));
        out.push_back(c);
    }
    {
        Case c{"a first chunk without a reading is placed by its reading time", {}, 0.005};
        for (int i = 0; i < 50; ++i) c.chunks.push_back(steady(i));
        c.chunks[0].latency.reset();
        out.push_back(c);
    }
    {
        Case c{"after an overrun the stream is placed afresh", {}};
        for (int i = 0; i < 20; ++i) c.chunks.push_back(steady(i));
        for (int i = 20; i < 60; ++i) c.chunks.push_back(steady(i, 0.3)); // 0.3 s lost
        c.chunks[20].lostBefore = true;
        out.push_back(c);
    }
    {
        Case c{"after a suspended device the stream is placed afresh", {}};
        for (int i = 0; i < 20; ++i) c.chunks.push_back(steady(i));
        for (int i = 20; i < 60; ++i) c.chunks.push_back(steady(i, 2.0)); // nothing for 2 s
        out.push_back(c);
    }
    return out;
}

TEST(AudioChunkClock, PlacesChunksWhereTheyWereHeardAndNeverAfterTheyWereRead) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        platform::AudioChunkClock clock(kRate);
        for (std::size_t i = 0; i < c.chunks.size(); ++i) {
            const Chunk& chunk = c.chunks[i];
            if (chunk.lostBefore) clock.markLost();
            const double at = clock.place(chunk.arrival, chunk.latency, kChunkFrames, chunk.buffered);
            ASSERT_LE(at + kChunkSeconds, chunk.arrival + 1e-9) << "chunk " << i << " ends after it was read";
            if (chunk.placedByTruth) {
                ASSERT_NEAR(at, chunk.heard, c.tolerance) << "chunk " << i;
            }
        }
    }
}

} // namespace
