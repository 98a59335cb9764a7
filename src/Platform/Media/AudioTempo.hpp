#pragma once
// Changes the speed of interleaved stereo float audio at 48 kHz without
// changing its pitch, through libavfilter's "atempo" in the audio tempo module
// (Media/Modules/AudioTempoModule.hpp), loaded on the first use. One thread at
// a time.

#include <memory>
#include <vector>

namespace platform::media {

class AudioTempo {
public:
    // `rate` 0.5...4 (clamped); throws MediaError when the filter can't be
    // built or its module can't be loaded.
    explicit AudioTempo(double rate);
    ~AudioTempo();
    AudioTempo(const AudioTempo&) = delete;
    AudioTempo& operator=(const AudioTempo&) = delete;

    double rate() const { return rate_; }
    // Feeds samples in and returns what the filter has ready; it keeps a little
    // back until more arrives.
    std::vector<float> process(const std::vector<float>& interleaved);

private:
    struct Graph;
    std::unique_ptr<Graph> graph_;
    double rate_;
};

} // namespace platform::media
