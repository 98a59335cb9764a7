/*
 * Changes the speed of audio through functions looked up in a separately loaded module. The
 * constructor loads the module if needed and opens a tempo in it, process() passes samples through
 * that tempo, and destroying the graph closes it. Failures to load, open or process reach the
 * caller as MediaError.
 */
#include "Platform/Media/AudioTempo.hpp"

#include <algorithm>

#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/Modules/AudioTempoModule.hpp"
#include "Platform/SharedModule.hpp"

namespace platform::media {

namespace {

// Rates outside these limits are clamped, not refused: 0.25 becomes 0.5 and 8 becomes 4.
constexpr double kMinRate = 0.5;
constexpr double kMaxRate = 4.0;

struct TempoEntries {
    GlimraAudioTempoOpen open;
    GlimraAudioTempoProcess process;
    GlimraAudioTempoClose close;
};

TempoEntries loadEntries() {
    const std::filesystem::path module = SharedModule::file(kAudioTempoModuleFile);
    try {
        // All three functions are looked up together, so a module lacking one fails here and not
        // in the middle of playback.
        return TempoEntries{
            reinterpret_cast<GlimraAudioTempoOpen>(SharedModule::symbol(module, kAudioTempoOpenName)),
            reinterpret_cast<GlimraAudioTempoProcess>(SharedModule::symbol(module, kAudioTempoProcessName)),
            reinterpret_cast<GlimraAudioTempoClose>(SharedModule::symbol(module, kAudioTempoCloseName)),
        };
    } catch (const SharedModuleError& error) {
        throw MediaError("Playback at another speed is unavailable: the module " + module.string() +
                         " cannot be loaded (" + error.what() + ").");
    }
}

// Loaded once, by the first tempo; a failed load is tried again next time.
const TempoEntries& entries() {
    static const TempoEntries loaded = loadEntries();
    return loaded;
}

} // namespace

// Owns the open tempo. The reference stays valid because the entries live in a function-local
// static.
struct AudioTempo::Graph {
    const TempoEntries& module;
    void* tempo;
    ~Graph() { module.close(tempo); }
};

AudioTempo::AudioTempo(double rate) : rate_(std::clamp(rate, kMinRate, kMaxRate)) {
    const TempoEntries& module = entries();
    std::string error;
    void* tempo = module.open(rate_, &error);
    // Checked before a Graph exists, so close is never called with a null tempo.
    if (!tempo) throw MediaError(error);
    graph_.reset(new Graph{module, tempo});
}

AudioTempo::~AudioTempo() = default;

std::vector<float> AudioTempo::process(const std::vector<float>& interleaved) {
    std::vector<float> out;
    std::string error;
    // The size passed counts single floats, not stereo frames. The module fills `out` and `error`
    // through the pointers.
    if (!graph_->module.process(graph_->tempo, interleaved.data(), interleaved.size(), &out, &error))
        throw MediaError(error);
    return out;
}

} // namespace platform::media
