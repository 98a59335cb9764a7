/*
 * Records from PulseAudio on a threaded main loop, with all mutable state in one State object
 * shared between the caller's thread and the loop's thread under the loop's lock. The constructor
 * connects, creates a corked stream and blocks until the server accepts both. start() stores the
 * receiver and uncorks; from then on the server's read callback drains waiting fragments, has the
 * clock place them and hands them on. stop() clears the receiver and corks again under the same
 * lock, and destroying the object ends the loop thread.
 */
#include "Platform/Audio/PulseAudioCapture.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include "Platform/Audio/AudioChunkClock.hpp"
#include "Platform/MonotonicClock.hpp"

namespace platform {

namespace {

constexpr int kSampleRate = 48000;
constexpr int kFragmentFrames = kSampleRate / 100; // 10 ms
constexpr const char* kClientName = "Glimra";
// The default output's monitor: what the computer plays.
constexpr const char* kDefaultMonitor = "@DEFAULT_MONITOR@";

} // namespace

// PulseAudio runs its callbacks with the loop's lock held, so code on other threads must take that
// lock before touching the stream, the flags or the receiver. The channel count is fixed before
// the loop thread starts, which is why channels() reads it without locking.
struct PulseAudioCapture::State {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    int channels = 2;
    Deliver deliver; // read on the loop's thread
    bool running = false;
    bool stopped = false;
    AudioChunkClock clock{kSampleRate}; // read and placed on the loop's thread

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    // Also runs when the constructor fails part-way, so a refused stream
    // leaves no main-loop thread or server connection behind.
    ~State() {
        // The loop stops first: once its thread has ended, no callback can run, and the stream and
        // context can be released without the lock. The lock must not be held here, since stopping
        // waits for that thread.
        if (loop) pa_threaded_mainloop_stop(loop);
        if (stream) {
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
        }
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        // Freed last, because the context was built on this loop's API.
        if (loop) pa_threaded_mainloop_free(loop);
    }

    [[noreturn]] void fail(const std::string& what) {
        const int code = context ? pa_context_errno(context) : PA_ERR_CONNECTIONREFUSED;
        throw AudioCaptureError(what + ": " + pa_strerror(code));
    }

    // Runs on the loop's thread and empties the buffer in one call, as one callback may stand for
    // several fragments.
    void read() {
        const std::size_t frameBytes = sizeof(float) * std::size_t(channels);
        for (;;) {
            const std::size_t readable = pa_stream_readable_size(stream);
            // The maximum size_t value is the library's error result, not a length.
            if (readable == 0 || readable == static_cast<std::size_t>(-1)) return;
            const void* data = nullptr;
            std::size_t bytes = 0;
            // Zero bytes means an empty buffer, where nothing may be dropped. Null data with a
            // nonzero length is a hole and goes on to the code below.
            if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) return;
            const double arrival = monotonicSeconds();
            pa_usec_t latency = 0;
            int negative = 0;
            std::optional<double> measured;
            // Latency is in microseconds and can't be read until timing data has arrived. A failed
            // or negative reading leaves `measured` empty, so the clock falls back to the arrival
            // time.
            if (pa_stream_get_latency(stream, &latency, &negative) == 0 && !negative) measured = double(latency) * 1e-6;
            const std::size_t frames = bytes / frameBytes;
            if (deliver && running && frames > 0) {
                CapturedAudio chunk;
                chunk.channels = channels;
                // `readable` was taken before the peek, so it includes this chunk. In stereo a
                // frame is 8 bytes: a 3840-byte chunk with 11520 bytes readable is 480 frames out
                // of 1440, so it began at least 30 ms before `arrival`.
                chunk.monotonicTime = clock.place(arrival, measured, frames, std::max(bytes, readable) / frameBytes);
                chunk.samples.resize(frames * std::size_t(channels));
                // A hole in the stream (no data) is silence.
                if (data) std::memcpy(chunk.samples.data(), data, frames * frameBytes);
                deliver(std::move(chunk));
            }
            // Runs for undelivered fragments too, otherwise the next peek would return the same
            // one and the loop would not advance. `data` is invalid after this.
            pa_stream_drop(stream);
        }
    }
};

PulseAudioCapture::PulseAudioCapture(AudioCaptureDevice device) : state_(std::make_unique<State>()) {
    State& s = *state_;
    const bool system = device == AudioCaptureDevice::systemOutput;
    s.channels = system ? 2 : 1;
    s.loop = pa_threaded_mainloop_new();
    if (!s.loop) throw AudioCaptureError("Cannot create the PulseAudio main loop.");
    s.context = pa_context_new(pa_threaded_mainloop_get_api(s.loop), kClientName);
    if (!s.context) throw AudioCaptureError("Cannot create a PulseAudio context.");
    // The callback only wakes the waiting loop below, which reads the state itself. It is set
    // before connecting so that no change goes unnoticed.
    pa_context_set_state_callback(
        s.context,
        [](pa_context*, void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); },
        s.loop);
    // No server is launched when none is running; the connection fails instead.
    if (pa_context_connect(s.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        s.fail("Cannot connect to the sound server");
    if (pa_threaded_mainloop_start(s.loop) < 0) throw AudioCaptureError("Cannot start the PulseAudio main loop.");

    pa_threaded_mainloop_lock(s.loop);
    // As a local it is destroyed before state_ when a later step throws, so the lock is released
    // before State's destructor stops the loop. Holding it there would deadlock.
    struct Unlock {
        pa_threaded_mainloop* loop;
        ~Unlock() { pa_threaded_mainloop_unlock(loop); }
    } unlock{s.loop};
    // The state is tested before each wait, so a change made before the lock was taken still
    // counts. Waiting releases the lock, which lets the loop's thread make progress.
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(s.context);
        if (state == PA_CONTEXT_READY) break;
        if (!PA_CONTEXT_IS_GOOD(state)) s.fail("Cannot connect to the sound server");
        pa_threaded_mainloop_wait(s.loop);
    }

    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_FLOAT32LE;
    spec.rate = kSampleRate;
    spec.channels = static_cast<std::uint8_t>(s.channels);
    s.stream = pa_stream_new(s.context, system ? "System audio" : "Microphone", &spec, nullptr);
    if (!s.stream) s.fail("Cannot create the recording stream");
    pa_stream_set_state_callback(
        s.stream,
        [](pa_stream*, void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); },
        s.loop);
    // Overflow and read callbacks share the loop's thread, so the clock needs no lock of its own.
    pa_stream_set_overflow_callback(
        s.stream, [](pa_stream*, void* state) { static_cast<State*>(state)->clock.markLost(); }, &s);
    pa_stream_set_read_callback(
        s.stream, [](pa_stream*, std::size_t, void* state) { static_cast<State*>(state)->read(); }, &s);
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    // For stereo this is 480 * 2 * 4 = 3840 bytes, for mono 1920, both 10 ms.
    attributes.fragsize = static_cast<std::uint32_t>(kFragmentFrames * s.channels * sizeof(float));
    // Latency adjustment makes the device itself follow the fragment size; the timing flags keep
    // latency readings fresh without a round trip per chunk. Starting corked holds samples back
    // until start().
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                                      PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_START_CORKED);
    // A null device name selects the server's default input.
    if (pa_stream_connect_record(s.stream, system ? kDefaultMonitor : nullptr, &attributes, flags) < 0)
        s.fail(std::string("Cannot record ") + (system ? "system audio" : "the microphone"));
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(s.stream);
        if (state == PA_STREAM_READY) break;
        if (!PA_STREAM_IS_GOOD(state))
            s.fail(std::string("Cannot record ") + (system ? "system audio" : "the microphone"));
        pa_threaded_mainloop_wait(s.loop);
    }
}

PulseAudioCapture::~PulseAudioCapture() = default;

int PulseAudioCapture::channels() const { return state_->channels; }

void PulseAudioCapture::start(Deliver deliver) {
    State& s = *state_;
    pa_threaded_mainloop_lock(s.loop);
    // A second start keeps the first receiver, and a stopped source can't be started again.
    if (!s.running && !s.stopped) {
        s.deliver = std::move(deliver);
        s.running = true;
        if (pa_operation* op = pa_stream_cork(s.stream, 0, nullptr, nullptr)) pa_operation_unref(op);
    }
    pa_threaded_mainloop_unlock(s.loop);
}

// Taking the lock waits out a callback in progress. It can't be taken from the loop's own thread,
// so the receiver must not call stop().
void PulseAudioCapture::stop() {
    State& s = *state_;
    pa_threaded_mainloop_lock(s.loop);
    s.stopped = true;
    s.running = false;
    s.deliver = nullptr; // no chunk is delivered after stop() returns
    if (pa_operation* op = pa_stream_cork(s.stream, 1, nullptr, nullptr)) pa_operation_unref(op);
    pa_threaded_mainloop_unlock(s.loop);
}

std::unique_ptr<AudioCaptureSource> makeAudioCaptureSource(AudioCaptureDevice device) {
    return std::make_unique<PulseAudioCapture>(device);
}

} // namespace platform
