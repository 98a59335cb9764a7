#pragma once
// Decodes the first audio stream of a media file to interleaved stereo float
// samples at 48 kHz. One reader per thread; not thread-safe.

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace platform::media {

struct AudioChunk {
    std::vector<float> samples; // interleaved L R L R ...
    double timeSeconds = 0;     // presentation time of the first sample
    std::size_t frameCount() const { return samples.size() / 2; }
    // Drops the samples at and after `seconds` (all of them when the chunk
    // starts there or later).
    void keepBefore(double seconds);
};

class AudioReader {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    // Throws MediaError when the file can't be opened; a file without audio is fine.
    explicit AudioReader(const std::filesystem::path& file);
    ~AudioReader();
    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;

    bool hasAudio() const;
    void seek(double seconds);
    // The next decoded chunk, or nothing at the end. Throws MediaError part-way.
    std::optional<AudioChunk> next();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Inline: the application links the reader from its module, not this library.
inline void AudioChunk::keepBefore(double seconds) {
    const double kept = std::round((seconds - timeSeconds) * AudioReader::kSampleRate);
    if (!(kept < double(frameCount()))) return;
    const std::size_t frames = kept > 0 ? std::size_t(kept) : 0;
    samples.resize(frames * AudioReader::kChannels);
}

} // namespace platform::media
