// The audio tempo module: libavfilter's "atempo" graph. libavfilter names some
// thirty libraries of its own (speech synthesis, Vulkan, LV2, LAPACK...), so
// only this module links it, loaded by AudioTempo on first use.

#include "Platform/Media/Modules/AudioTempoModule.hpp"

#include <cstring>
#include <memory>
#include <type_traits>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

#include "Platform/Media/FfmpegSupport.hpp"
#include "Platform/Media/MediaError.hpp"

namespace {

using platform::media::MediaError;
namespace detail = platform::media::detail;

// Changes the speed of interleaved stereo float audio through a libavfilter chain of source,
// atempo and sink, offered as three C entries around an opaque pointer. The open entry builds the
// chain for one fixed rate, so another rate needs another graph. Each process call copies its
// samples into a frame, feeds the source and appends whatever the sink then has ready. The chain
// and the running timestamp carry over between calls, so the chunks of one stream must come in
// order through the same pointer, which goes to the close entry last.
constexpr int kSampleRate = 48000;
constexpr int kChannels = 2;

struct GraphDeleter {
    // avfilter_graph_free wants a pointer to the pointer and nulls it; here that only touches the
    // parameter, as the unique_ptr has let go of it. The filters in the graph go with it.
    void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};

class TempoGraph {
public:
    // Every step runs only while `result` is not negative, so the first failure skips the rest and
    // its code reaches the single throw at the end. graph_ is a finished member by then, so the
    // throw also frees a half-built graph.
    explicit TempoGraph(double rate) {
        graph_.reset(avfilter_graph_alloc());
        if (!graph_) throw MediaError("Could not allocate the audio filter graph.");
        const std::string sourceArguments = "sample_rate=" + std::to_string(kSampleRate) +
                                            ":sample_fmt=flt:channel_layout=stereo:time_base=1/" +
                                            std::to_string(kSampleRate);
        int result = avfilter_graph_create_filter(&source_, avfilter_get_by_name("abuffer"), "in",
                                                  sourceArguments.c_str(), nullptr, graph_.get());
        if (result >= 0)
            result = avfilter_graph_create_filter(&sink_, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr,
                                                  graph_.get());
        // The rate is set as a number: option text goes through strtod, which
        // reads "1.5" as 1 under a decimal-comma locale.
        AVFilterContext* tempo = nullptr;
        if (result >= 0) {
            // Allocated without initialising, unlike the source and sink: atempo must get its rate
            // between the two steps.
            tempo = avfilter_graph_alloc_filter(graph_.get(), avfilter_get_by_name("atempo"), "tempo");
            if (!tempo) result = AVERROR(ENOMEM);
        }
        // The "tempo" option belongs to the filter's private data, not to the AVFilterContext
        // itself; without the child search it would not be found.
        if (result >= 0) result = av_opt_set_double(tempo, "tempo", rate, AV_OPT_SEARCH_CHILDREN);
        if (result >= 0) result = avfilter_init_str(tempo, nullptr);
        if (result >= 0) result = avfilter_link(source_, 0, tempo, 0);
        if (result >= 0) result = avfilter_link(tempo, 0, sink_, 0);
        if (result >= 0) result = avfilter_graph_config(graph_.get(), nullptr);
        if (result < 0) throw MediaError("Could not build the audio tempo filter: " + detail::errorText(result));
    }

    // `count` is in floats, not frames: 2048 floats are 1024 stereo frames. With a count of 0
    // nothing is fed and only waiting output is collected. `out` is appended to, so its earlier
    // contents stay.
    void process(const float* interleaved, std::size_t count, std::vector<float>& out) {
        const int frames = int(count / kChannels);
        if (frames > 0) {
            detail::FramePtr frame = detail::makeFrame();
            frame->format = AV_SAMPLE_FMT_FLT;
            frame->sample_rate = kSampleRate;
            av_channel_layout_default(&frame->ch_layout, kChannels);
            frame->nb_samples = frames;
            // Timestamps count frames in the source's 1/48000 time base: after a first chunk of
            // 1024 frames the second starts at 1024, and 48000 is one second.
            frame->pts = nextPts_;
            nextPts_ += frames;
            // Sizes the buffer from the format, channel layout and nb_samples, so those must be
            // set before.
            if (av_frame_get_buffer(frame.get(), 0) < 0) throw MediaError("Could not allocate an audio frame.");
            std::memcpy(frame->data[0], interleaved, std::size_t(frames) * kChannels * sizeof(float));
            const int result = av_buffersrc_add_frame(source_, frame.get());
            if (result < 0) throw MediaError("Could not feed the audio tempo filter: " + detail::errorText(result));
        }
        detail::FramePtr filtered = detail::makeFrame();
        // One input may yield no output or several frames, since atempo holds samples back until
        // it has enough to work on; those come out with later calls.
        while (av_buffersink_get_frame(sink_, filtered.get()) >= 0) {
            const auto* samples = reinterpret_cast<const float*>(filtered->data[0]);
            out.insert(out.end(), samples, samples + std::size_t(filtered->nb_samples) * kChannels);
            av_frame_unref(filtered.get());
        }
    }

private:
    // Owns all the filters; source_ and sink_ only point into it.
    std::unique_ptr<AVFilterGraph, GraphDeleter> graph_;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    std::int64_t nextPts_ = 0;
};

} // namespace

// Exceptions end here and become text, so `error` must point to a string. On success it is left
// untouched.
extern "C" __attribute__((visibility("default"))) void* glimra_audio_tempo_open(double rate, std::string* error) {
    try {
        return new TempoGraph(rate);
    } catch (const std::exception& failure) {
        *error = failure.what();
        return nullptr;
    }
}

extern "C" __attribute__((visibility("default"))) bool glimra_audio_tempo_process(void* tempo, const float* interleaved,
                                                                                  std::size_t count,
                                                                                  std::vector<float>* out,
                                                                                  std::string* error) {
    try {
        static_cast<TempoGraph*>(tempo)->process(interleaved, count, *out);
        return true;
    } catch (const std::exception& failure) {
        *error = failure.what();
        return false;
    }
}

extern "C" __attribute__((visibility("default"))) void glimra_audio_tempo_close(void* tempo) {
    delete static_cast<TempoGraph*>(tempo);
}

// The entries are found by name, where a differing signature would go unnoticed until the call;
// these checks make it a compile error instead.
static_assert(std::is_same_v<decltype(&glimra_audio_tempo_open), GlimraAudioTempoOpen>);
static_assert(std::is_same_v<decltype(&glimra_audio_tempo_process), GlimraAudioTempoProcess>);
static_assert(std::is_same_v<decltype(&glimra_audio_tempo_close), GlimraAudioTempoClose>);
