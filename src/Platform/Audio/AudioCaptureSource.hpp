#pragma once
// Live audio for a recording: the sound the computer plays (the default
// output's monitor) or the microphone (the default input), as float samples
// at 48 kHz stamped on the monotonic clock by their sample count. One backend
// per sound server behind this interface.

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace platform {

class AudioCaptureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class AudioCaptureDevice { systemOutput, microphone };

struct CapturedAudio {
    std::vector<float> samples; // interleaved
    int channels = 2;
    double monotonicTime = 0; // when the first sample was heard
    std::size_t frameCount() const { return channels > 0 ? samples.size() / channels : 0; }
};

class AudioCaptureSource {
public:
    using Deliver = std::function<void(CapturedAudio)>;

    virtual ~AudioCaptureSource() = default;
    virtual int channels() const = 0;
    // Starts a thread of its own that hands every chunk to `deliver`.
    virtual void start(Deliver deliver) = 0;
    // Stops delivering and joins that thread; a second call does nothing.
    virtual void stop() = 0;
};

// Connects to the sound server now: stereo for the system output, mono for
// the microphone. Throws AudioCaptureError when it can't.
std::unique_ptr<AudioCaptureSource> makeAudioCaptureSource(AudioCaptureDevice device);

} // namespace platform
