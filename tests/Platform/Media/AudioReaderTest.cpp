// A decoded audio chunk cut at a time: the sound that stops at the player's
// end time keeps the samples before it and nothing from it on.

#include <cmath>

#include <gtest/gtest.h>

#include "Platform/Media/AudioReader.hpp"

using platform::media::AudioChunk;
using platform::media::AudioReader;

namespace {

// 480 frames (10 ms) from 2 s on, each sample carrying its frame's index.
AudioChunk numberedChunk() {
    AudioChunk chunk;
    chunk.timeSeconds = 2.0;
    for (int i = 0; i < 480; ++i) chunk.samples.insert(chunk.samples.end(), {float(i), float(i)});
    return chunk;
}

TEST(AudioChunkCut, KeepsTheFramesBeforeTheTimeOnly) {
    struct Case {
        const char* name;
        double at;
        std::size_t keptFrames;
    };
    const Case cases[] = {
        {"inside", 2.005, 240},
        {"at the first frame", 2.0, 0},
        {"before the chunk", 1.0, 0},
        {"between two frames, nearer the earlier", 2.0 + 100.4 / AudioReader::kSampleRate, 100},
        {"between two frames, nearer the later", 2.0 + 100.6 / AudioReader::kSampleRate, 101},
        {"at the chunk's end", 2.01, 480},
        {"after the chunk", 3.0, 480},
        {"never", INFINITY, 480},
    };
    for (const auto& c : cases) {
        AudioChunk chunk = numberedChunk();
        chunk.keepBefore(c.at);
        ASSERT_EQ(chunk.frameCount(), c.keptFrames) << c.name;
        ASSERT_EQ(chunk.samples.size(), 2 * c.keptFrames) << c.name << ": a frame split between channels";
        if (c.keptFrames > 0) {
            EXPECT_EQ(chunk.samples.back(), float(c.keptFrames - 1)) << c.name;
        }
        EXPECT_EQ(chunk.timeSeconds, 2.0) << c.name;
    }
}

} // namespace
