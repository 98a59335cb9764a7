#pragma once
// Plays interleaved stereo float audio at 48 kHz on the sound server's
// default output, with about 100 ms of buffering. Writes block while the
// buffer is full. One thread at a time.

#include <cstddef>
#include <memory>
#include <string>

namespace platform::media {

class PulseAudioOutput {
public:
    // Throws MediaError when there is no sound server or it refuses the stream.
    explicit PulseAudioOutput(const std::string& streamName);
    ~PulseAudioOutput();
    PulseAudioOutput(const PulseAudioOutput&) = delete;
    PulseAudioOutput& operator=(const PulseAudioOutput&) = delete;

    void write(const float* interleaved, std::size_t frameCount);
    // Seconds of written audio not yet heard.
    double latencySeconds();

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
};

} // namespace platform::media
