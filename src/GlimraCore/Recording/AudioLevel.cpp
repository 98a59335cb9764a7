/*
 * Samples a chunk at even steps, takes the root mean square and maps it linearly from decibels to
 * a meter position over a 50 dB range. The two overloads differ only in byte stride and scaling;
 * both leave the conversion to one shared function.
 */
#include "GlimraCore/Recording/AudioLevel.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t kFloatStrideBytes = 512;
constexpr std::size_t kInt16StrideBytes = 256;
constexpr double kSilenceRms = 0.00001;
constexpr double kRangeDecibels = 50;

float levelOf(double sumOfSquares, std::size_t counted) {
    if (counted == 0) return 0;
    const double rms = std::sqrt(sumOfSquares / double(counted));
    // An rms of 0.1 is -20 dB and gives (-20 + 50) / 50 = 0.6. The lower bound keeps log10 away
    // from zero: silence becomes -100 dB, a level of -1, which the clamp lifts to 0.
    const double level = (20 * std::log10(std::max(rms, kSilenceRms)) + kRangeDecibels) / kRangeDecibels;
    return static_cast<float>(std::clamp(level, 0.0, 1.0));
}

// Every step-th sample, the step chosen from the chunk's length in bytes.
std::size_t stepFor(std::size_t bytes, std::size_t strideBytes) {
    return bytes >= strideBytes ? bytes / strideBytes : 1;
}

} // namespace

namespace glimra::recording {

float computeNormalizedAudioLevel(const float* samples, std::size_t count) {
    const std::size_t bytes = count * sizeof(float);
    if (!samples || bytes < 4) return 0;
    // 1024 floats are 4096 bytes, so the step is 8 and 128 samples are read.
    const std::size_t step = stepFor(bytes, kFloatStrideBytes);
    double sum = 0;
    std::size_t counted = 0;
    for (std::size_t i = 0; i < count; i += step) {
        // A NaN or infinity would spoil the whole sum; skipped samples are left out of the mean's
        // divisor too.
        if (!std::isfinite(samples[i])) continue;
        sum += double(samples[i]) * samples[i];
        ++counted;
    }
    return levelOf(sum, counted);
}

float computeNormalizedAudioLevel(const std::int16_t* samples, std::size_t count) {
    const std::size_t bytes = count * sizeof(std::int16_t);
    if (!samples || bytes < 4) return 0;
    const std::size_t step = stepFor(bytes, kInt16StrideBytes);
    double sum = 0;
    std::size_t counted = 0;
    for (std::size_t i = 0; i < count; i += step) {
        const double value = samples[i] / 32768.0;
        sum += value * value;
        ++counted;
    }
    return levelOf(sum, counted);
}

} // namespace glimra::recording
