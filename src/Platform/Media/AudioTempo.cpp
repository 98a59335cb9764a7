#include "Platform/Media/AudioTempo.hpp"

#include <algorithm>
#include <cstring>
#include <string>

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

namespace platform::media {

namespace {

constexpr int kSampleRate = 48000;
constexpr int kChannels = 2;
constexpr double kMinRate = 0.5;
constexpr double kMaxRate = 4.0;

struct GraphDeleter {
    void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};

} // namespace

struct AudioTempo::Graph {
    std::unique_ptr<AVFilterGraph, GraphDeleter> graph;
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
};

AudioTempo::AudioTempo(double rate) : graph_(std::make_unique<Graph>()), rate_(std::clamp(rate, kMinRate, kMaxRate)) {
    graph_->graph.reset(avfilter_graph_alloc());
    if (!graph_->graph) throw MediaError("Could not allocate the audio filter graph.");
    const std::string sourceArguments = "sample_rate=" + std::to_string(kSampleRate) +
                                        ":sample_fmt=flt:channel_layout=stereo:time_base=1/" +
                                        std::to_string(kSampleRate);
    int result = avfilter_graph_create_filter(&graph_->source, avfilter_get_by_name("abuffer"), "in",
                                              sourceArguments.c_str(), nullptr, graph_->graph.get());
    if (result >= 0)
        result = avfilter_graph_create_filter(&graph_->sink, avfilter_get_by_name("abuffersink"), "out", nullptr,
                                              nullptr, graph_->graph.get());
    AVFilterContext* tempo = nullptr;
    if (result >= 0) {
        const std::string tempoArguments = "tempo=" + std::to_string(rate_);
        result = avfilter_graph_create_filter(&tempo, avfilter_get_by_name("atempo"), "tempo", tempoArguments.c_str(),
                                              nullptr, graph_->graph.get());
    }
    if (result >= 0) result = avfilter_link(graph_->source, 0, tempo, 0);
    if (result >= 0) result = avfilter_link(tempo, 0, graph_->sink, 0);
    if (result >= 0) result = avfilter_graph_config(graph_->graph.get(), nullptr);
    if (result < 0) throw MediaError("Could not build the audio tempo filter: " + detail::errorText(result));
}

AudioTempo::~AudioTempo() = default;

std::vector<float> AudioTempo::process(const std::vector<float>& interleaved) {
    const int frames = int(interleaved.size() / kChannels);
    std::vector<float> out;
    if (frames > 0) {
        detail::FramePtr frame = detail::makeFrame();
        frame->format = AV_SAMPLE_FMT_FLT;
        frame->sample_rate = kSampleRate;
        av_channel_layout_default(&frame->ch_layout, kChannels);
        frame->nb_samples = frames;
        frame->pts = nextPts_;
        nextPts_ += frames;
        if (av_frame_get_buffer(frame.get(), 0) < 0) throw MediaError("Could not allocate an audio frame.");
        std::memcpy(frame->data[0], interleaved.data(), std::size_t(frames) * kChannels * sizeof(float));
        const int result = av_buffersrc_add_frame(graph_->source, frame.get());
        if (result < 0) throw MediaError("Could not feed the audio tempo filter: " + detail::errorText(result));
    }
    detail::FramePtr filtered = detail::makeFrame();
    while (av_buffersink_get_frame(graph_->sink, filtered.get()) >= 0) {
        const auto* samples = reinterpret_cast<const float*>(filtered->data[0]);
        out.insert(out.end(), samples, samples + std::size_t(filtered->nb_samples) * kChannels);
        av_frame_unref(filtered.get());
    }
    return out;
}

} // namespace platform::media
