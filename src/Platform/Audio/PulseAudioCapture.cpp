#include "Platform/Audio/PulseAudioCapture.hpp"

#include <cmath>
#include <optional>

#include <pulse/error.h>
#include <pulse/simple.h>

#include "Platform/MonotonicClock.hpp"

namespace platform {

namespace {

constexpr int kSampleRate = 48000;
constexpr int kChunkFrames = kSampleRate / 100;        // 10 ms
constexpr double kDriftLimitSeconds = 0.1;
constexpr const char* kClientName = "Glimra";
// The default output's monitor: what the computer plays.
constexpr const char* kDefaultMonitor = "@DEFAULT_MONITOR@";

} // namespace

PulseAudioCapture::PulseAudioCapture(AudioCaptureDevice device) {
    const bool system = device == AudioCaptureDevice::systemOutput;
    channels_ = system ? 2 : 1;
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_FLOAT32LE;
    spec.rate = kSampleRate;
    spec.channels = static_cast<std::uint8_t>(channels_);
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.fragsize = static_cast<std::uint32_t>(kChunkFrames * channels_ * sizeof(float));
    int error = 0;
    stream_ = pa_simple_new(nullptr, kClientName, PA_STREAM_RECORD, system ? kDefaultMonitor : nullptr,
                            system ? "System audio" : "Microphone", &spec, nullptr, &attributes, &error);
    if (!stream_)
        throw AudioCaptureError(std::string("Cannot record ") + (system ? "system audio" : "the microphone") +
                                ": " + pa_strerror(error));
}

PulseAudioCapture::~PulseAudioCapture() {
    stop();
    if (stream_) pa_simple_free(stream_);
}

void PulseAudioCapture::start(Deliver deliver) {
    if (thread_.joinable() || stopping_) return;
    thread_ = std::thread([this, deliver = std::move(deliver)] { run(deliver); });
}

void PulseAudioCapture::stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
}

void PulseAudioCapture::run(Deliver deliver) {
    std::optional<double> origin;   // monotonic time of the first sample read
    std::int64_t framesRead = 0;
    while (!stopping_) {
        CapturedAudio chunk;
        chunk.channels = channels_;
        chunk.samples.resize(std::size_t(kChunkFrames) * channels_);
        int error = 0;
        if (pa_simple_read(stream_, chunk.samples.data(), chunk.samples.size() * sizeof(float), &error) < 0)
            return;
        // The chunk ended `latency` ago; its first sample a chunk before that.
        const pa_usec_t latency = pa_simple_get_latency(stream_, &error);
        const double heard = monotonicSeconds() - (latency == static_cast<pa_usec_t>(-1) ? 0.0 : latency * 1e-6) -
                             double(kChunkFrames) / kSampleRate;
        double expected = origin ? *origin + double(framesRead) / kSampleRate : heard;
        if (!origin || std::abs(expected - heard) > kDriftLimitSeconds) {
            origin = heard - double(framesRead) / kSampleRate;
            expected = heard;
        }
        framesRead += kChunkFrames;
        chunk.monotonicTime = expected;
        deliver(std::move(chunk));
    }
}

std::unique_ptr<AudioCaptureSource> makeAudioCaptureSource(AudioCaptureDevice device) {
    return std::make_unique<PulseAudioCapture>(device);
}

} // namespace platform
