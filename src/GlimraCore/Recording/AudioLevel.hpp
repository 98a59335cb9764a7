#pragma once
// The loudness of one audio chunk as a meter value in 0...1: full scale is 1,
// -50 dBFS and quieter 0. About 128 samples of the chunk are looked at.
// Pure; any thread.

#include <cstddef>
#include <cstdint>

namespace glimra::recording {

// 32-bit float samples (channels not told apart).
float computeNormalizedAudioLevel(const float* samples, std::size_t count);
// Signed 16-bit samples scaled by 1/32768.
float computeNormalizedAudioLevel(const std::int16_t* samples, std::size_t count);

} // namespace glimra::recording
