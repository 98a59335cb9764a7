// The tempo filter, loaded from its module on first use: the speed changes,
// the pitch does not.

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "Platform/Media/AudioTempo.hpp"

using platform::media::AudioTempo;

namespace {

constexpr int kSampleRate = 48000;
constexpr double kToneHz = 440;

// Interleaved stereo samples of a sine, both channels alike.
std::vector<float> tone(double seconds) {
    std::vector<float> samples;
    const int frames = int(seconds * kSampleRate);
    for (int i = 0; i < frames; ++i) {
        const float value = float(0.5 * std::sin(2 * std::numbers::pi * kToneHz * i / kSampleRate));
        samples.push_back(value);
        samples.push_back(value);
    }
    return samples;
}

// Upward zero crossings per second of the left channel.
double frequencyOf(const std::vector<float>& interleaved) {
    int crossings = 0;
    for (std::size_t i = 2; i < interleaved.size(); i += 2)
        if (interleaved[i - 2] < 0 && interleaved[i] >= 0) ++crossings;
    return crossings / (double(interleaved.size() / 2) / kSampleRate);
}

} // namespace

TEST(AudioTempo, ChangesTheDurationAndKeepsThePitch) {
    struct Case {
        double rate;
        double expectedRate; // after clamping to 0.5...4
    };
    for (const Case c : {Case{2.0, 2.0}, Case{0.5, 0.5}, Case{10.0, 4.0}}) {
        AudioTempo tempo(c.rate);
        EXPECT_DOUBLE_EQ(tempo.rate(), c.expectedRate);
        const std::vector<float> input = tone(4);
        std::vector<float> output;
        // Fed in chunks of 1024 frames, as the player does.
        for (std::size_t at = 0; at < input.size(); at += 2048) {
            const std::vector<float> chunk(input.begin() + std::ptrdiff_t(at),
                                           input.begin() + std::ptrdiff_t(std::min(input.size(), at + 2048)));
            const std::vector<float> ready = tempo.process(chunk);
            output.insert(output.end(), ready.begin(), ready.end());
        }
        ASSERT_EQ(output.size() % 2, 0u);
        // The filter keeps a little back until more arrives.
        const double seconds = double(output.size() / 2) / kSampleRate;
        EXPECT_NEAR(seconds, 4 / c.expectedRate, 0.1) << "rate " << c.rate;
        EXPECT_NEAR(frequencyOf(output), kToneHz, 10) << "rate " << c.rate;
    }
}
