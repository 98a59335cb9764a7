// Needs the test desktop's PulseAudio server (scripts/test-env.sh): a tone
// goes into each null sink that stands for a device. Null sinks render in
// blocks of 2 s, so their monitors deliver in bursts that far apart.

#include "Platform/Audio/PulseAudioCapture.hpp"

#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QProcess>
#include <gtest/gtest.h>

#include "Platform/MonotonicClock.hpp"

namespace {

struct Recorded {
    std::mutex mutex;
    std::vector<platform::CapturedAudio> chunks;
};

std::unique_ptr<QProcess> playTone(const char* sink) {
    auto tone = std::make_unique<QProcess>();
    tone->start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-re", "-f", "lavfi", "-i",
                           "sine=frequency=440:sample_rate=48000", "-t", "8", "-f", "pulse", "-device", sink,
                           "glimra-test-tone"});
    EXPECT_TRUE(tone->waitForStarted());
    return tone;
}

TEST(PulseAudioCapture, StampsChunksBySampleCountOnTheMonotonicClock) {
    const auto systemTone = playTone("glimra_null");
    const auto micTone = playTone("glimra_mic");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    platform::PulseAudioCapture system(platform::AudioCaptureDevice::systemOutput);
    platform::PulseAudioCapture microphone(platform::AudioCaptureDevice::microphone);
    EXPECT_EQ(system.channels(), 2);
    EXPECT_EQ(microphone.channels(), 1);
    Recorded fromSystem, fromMicrophone;
    const auto into = [](Recorded& recorded) {
        return [&recorded](platform::CapturedAudio audio) {
            std::lock_guard lock(recorded.mutex);
            recorded.chunks.push_back(std::move(audio));
        };
    };
    const double started = platform::monotonicSeconds();
    system.start(into(fromSystem));
    microphone.start(into(fromMicrophone));
    std::this_thread::sleep_for(std::chrono::milliseconds(4500));
    const double stopping = platform::monotonicSeconds();
    system.stop();
    microphone.stop();
    const double stopped = platform::monotonicSeconds();
    EXPECT_LT(stopped - stopping, 0.2) << "stop waits for no data";

    for (auto* recorded : {&fromSystem, &fromMicrophone}) {
        std::lock_guard lock(recorded->mutex);
        const auto& chunks = recorded->chunks;
        const int channels = recorded == &fromSystem ? 2 : 1;
        std::vector<float> samples;
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            EXPECT_EQ(chunks[i].channels, channels);
            EXPECT_GT(chunks[i].monotonicTime, started - 2.5);
            EXPECT_LT(chunks[i].monotonicTime, stopped);
            if (i > 0) {
                EXPECT_NEAR(chunks[i].monotonicTime - chunks[i - 1].monotonicTime,
                            chunks[i - 1].frameCount() / 48000.0, 1e-6) << i;
            }
            samples.insert(samples.end(), chunks[i].samples.begin(), chunks[i].samples.end());
        }
        const double seconds = double(samples.size()) / channels / 48000.0;
        EXPECT_GT(seconds, 1.5) << channels;
        double sum = 0;
        for (std::size_t i = samples.size() / 2; i < samples.size(); ++i) sum += double(samples[i]) * samples[i];
        EXPECT_GT(std::sqrt(sum / std::max<std::size_t>(1, samples.size() - samples.size() / 2)), 0.04)
            << channels << " channels: the tone";
    }
}

} // namespace
