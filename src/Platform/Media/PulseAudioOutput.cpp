/*
 * Wraps one PulseAudio simple-API stream whose handle is opened in the constructor, used by writes
 * and latency queries, and freed in the destructor; a failure to open or write throws MediaError,
 * while a failed latency query does not.
 */
#include "Platform/Media/PulseAudioOutput.hpp"

#include <pulse/error.h>
#include <pulse/simple.h>

#include "Platform/Media/MediaError.hpp"

namespace platform::media {

namespace {

constexpr std::uint32_t kSampleRate = 48000;
constexpr std::uint8_t kChannels = 2;
constexpr double kBufferSeconds = 0.1;

} // namespace

struct PulseAudioOutput::Stream {
    pa_simple* handle = nullptr;
};

PulseAudioOutput::PulseAudioOutput(const std::string& streamName) : stream_(std::make_unique<Stream>()) {
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_FLOAT32LE;
    spec.rate = kSampleRate;
    spec.channels = kChannels;
    pa_buffer_attr attributes{};
    const auto bytesPerSecond = std::uint32_t(pa_bytes_per_second(&spec));
    attributes.maxlength = std::uint32_t(-1);
    // 48000 frames of two four-byte floats make 384000 bytes a second, so the target is 38400
    // bytes, or 4800 frames.
    attributes.tlength = std::uint32_t(bytesPerSecond * kBufferSeconds);
    attributes.prebuf = std::uint32_t(-1);
    attributes.minreq = std::uint32_t(-1);
    attributes.fragsize = std::uint32_t(-1);
    int error = 0;
    stream_->handle = pa_simple_new(nullptr, "Glimra", PA_STREAM_PLAYBACK, nullptr, streamName.c_str(), &spec, nullptr,
                                    &attributes, &error);
    if (!stream_->handle) throw MediaError(std::string("No sound output: ") + pa_strerror(error));
}

PulseAudioOutput::~PulseAudioOutput() {
    if (!stream_->handle) return;
    int error = 0;
    // Drops audio still queued, so destruction does not wait for it to be heard.
    pa_simple_flush(stream_->handle, &error);
    pa_simple_free(stream_->handle);
}

void PulseAudioOutput::write(const float* interleaved, std::size_t frameCount) {
    int error = 0;
    // The length is in bytes, not frames: 480 frames are 3840 bytes.
    if (pa_simple_write(stream_->handle, interleaved, frameCount * kChannels * sizeof(float), &error) < 0)
        throw MediaError(std::string("Sound output failed: ") + pa_strerror(error));
}

double PulseAudioOutput::latencySeconds() {
    int error = 0;
    const pa_usec_t latency = pa_simple_get_latency(stream_->handle, &error);
    // A failed query counts as no delay; otherwise microseconds become seconds, 100000 giving 0.1.
    if (latency == pa_usec_t(-1)) return 0;
    return double(latency) / 1e6;
}

} // namespace platform::media
