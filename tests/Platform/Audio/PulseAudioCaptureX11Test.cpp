// Needs the test desktop's PulseAudio server (scripts/test-env.sh): a tone
// goes into each null sink that stands for a device. Null sinks render in
// blocks of 2 s, so their monitors deliver in bursts that far apart.

#include "Platform/Audio/PulseAudioCapture.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QProcess>
#include <gtest/gtest.h>

#include "Platform/MonotonicClock.hpp"
#include "support/MediaTools.hpp"
#include "support/ScopedEnvironment.hpp"

namespace {

struct Recorded {
    std::mutex mutex;
    std::vector<platform::CapturedAudio> chunks;
    std::vector<double> arrivals; // when each was handed over
};

std::unique_ptr<QProcess> playTone(const char* sink) {
    auto tone = std::make_unique<QProcess>();
    tone->start("ffmpeg", testsupport::toneArguments(sink, 30));
    EXPECT_TRUE(tone->waitForStarted());
    return tone;
}

TEST(PulseAudioCapture, StampsChunksBySampleCountNeverAfterTheyArrive) {
    const auto systemTone = playTone("glimra_null");
    const auto micTone = playTone("glimra_mic");
    ASSERT_TRUE(testsupport::waitForPlayingStreamsOf({systemTone->processId(), micTone->processId()}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    platform::PulseAudioCapture system(platform::AudioCaptureDevice::systemOutput);
    platform::PulseAudioCapture microphone(platform::AudioCaptureDevice::microphone);
    EXPECT_EQ(system.channels(), 2);
    EXPECT_EQ(microphone.channels(), 1);
    Recorded fromSystem, fromMicrophone;
    const auto into = [](Recorded& recorded) {
        return [&recorded](platform::CapturedAudio audio) {
            const double arrival = platform::monotonicSeconds();
            std::lock_guard lock(recorded.mutex);
            recorded.chunks.push_back(std::move(audio));
            recorded.arrivals.push_back(arrival);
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
    // A blocking read would wait for the null sink's next 2 s block.
    EXPECT_LT(stopped - stopping, 1.0) << "stop waits for no data";

    for (auto* recorded : {&fromSystem, &fromMicrophone}) {
        std::lock_guard lock(recorded->mutex);
        const auto& chunks = recorded->chunks;
        const int channels = recorded == &fromSystem ? 2 : 1;
        std::vector<float> samples;
        std::size_t bySampleCount = 0;
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            EXPECT_EQ(chunks[i].channels, channels);
            EXPECT_GT(chunks[i].monotonicTime, started - 2.5);
            // Never stamped later than it was heard: a chunk ends before it is handed over.
            EXPECT_LE(chunks[i].monotonicTime + chunks[i].frameCount() / 48000.0, recorded->arrivals[i] + 1e-6) << i;
            if (i > 0) {
                // Chunks follow one another by sample count; a busy machine
                // may make the stream be placed afresh.
                const double end = chunks[i - 1].monotonicTime + chunks[i - 1].frameCount() / 48000.0;
                if (std::abs(chunks[i].monotonicTime - end) < 1e-6) ++bySampleCount;
            }
            samples.insert(samples.end(), chunks[i].samples.begin(), chunks[i].samples.end());
        }
        EXPECT_GT(bySampleCount, 0u) << channels << " channels: no chunk followed by sample count";
        const double seconds = double(samples.size()) / channels / 48000.0;
        EXPECT_GT(seconds, 1.5) << channels;
        // The tone was heard (a busy machine may leave gaps in it).
        const std::size_t window = 4800 * std::size_t(channels);
        double loudest = 0;
        for (std::size_t start = 0; start + window <= samples.size(); start += window) {
            double sum = 0;
            for (std::size_t i = start; i < start + window; ++i) sum += double(samples[i]) * samples[i];
            loudest = std::max(loudest, std::sqrt(sum / double(window)));
        }
        EXPECT_GT(loudest, 0.04) << channels << " channels: the tone";
    }
}

TEST(PulseAudioCapture, ARefusedStreamLeavesNoThreadOrConnection) {
    const auto count = [](const char* folder) {
        return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
    };
    // The client library takes the default source from PULSE_SOURCE.
    testsupport::ScopedEnvironment missing("PULSE_SOURCE", "glimra_no_such_source");
    {
        // The first open loads the client library's own state.
        EXPECT_THROW(platform::PulseAudioCapture(platform::AudioCaptureDevice::microphone),
                     platform::AudioCaptureError);
    }
    const auto threads = count("/proc/self/task");
    const auto descriptors = count("/proc/self/fd");
    for (int i = 0; i < 20; ++i)
        EXPECT_THROW(platform::PulseAudioCapture(platform::AudioCaptureDevice::microphone),
                     platform::AudioCaptureError);
    EXPECT_EQ(count("/proc/self/task"), threads);
    EXPECT_EQ(count("/proc/self/fd"), descriptors);
}

} // namespace
