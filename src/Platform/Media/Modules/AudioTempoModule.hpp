#pragma once
// The entries of the audio tempo module (glimra-audio-tempo.so in
// platform::SharedModule::directory()): libavfilter's "atempo" graph, kept out
// of the programs until a playback at another speed needs it. Errors come back
// as text; AudioTempo throws them as MediaError.

#include <cstddef>
#include <string>
#include <vector>

extern "C" {
// A graph for interleaved stereo float audio at 48 kHz; nullptr and `error` set when it can't be built.
using GlimraAudioTempoOpen = void* (*)(double rate, std::string* error);
// Appends what the graph has ready to `out`; false and `error` set on failure.
using GlimraAudioTempoProcess = bool (*)(void* tempo, const float* interleaved, std::size_t count,
                                         std::vector<float>* out, std::string* error);
using GlimraAudioTempoClose = void (*)(void* tempo);
}

namespace platform::media {

inline constexpr const char* kAudioTempoModuleFile = "glimra-audio-tempo.so";
inline constexpr const char* kAudioTempoOpenName = "glimra_audio_tempo_open";
inline constexpr const char* kAudioTempoProcessName = "glimra_audio_tempo_process";
inline constexpr const char* kAudioTempoCloseName = "glimra_audio_tempo_close";

} // namespace platform::media
