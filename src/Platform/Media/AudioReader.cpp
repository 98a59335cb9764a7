/*
 * Pulls packets from the file, decodes those of one audio stream and converts each frame to the
 * output format. next() drives this on demand: it asks the decoder for a frame first and reads
 * more of the file only when the decoder wants input. Two flags carry the end across calls:
 * `flushing` once the file is used up, `finished` once the decoder is empty. seek() resets both
 * along with the decoder and resampler.
 */
#include "Platform/Media/AudioReader.hpp"

#include <cmath>

#include "Platform/Media/FfmpegSupport.hpp"
#include "Platform/Media/MediaError.hpp"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace platform::media {
using namespace detail;

struct AudioReader::Impl {
    // Members are destroyed in reverse order, so the resampler and decoder go before the input
    // they were set up from.
    InputPtr input;
    CodecPtr decoder;
    SwrPtr resampler;
    PacketPtr packet = makePacket();
    FramePtr frame = makeFrame();
    int streamIndex = -1;
    // Seconds per timestamp unit, taken from the stream once one is found.
    AVRational timeBase{1, 1};
    bool flushing = false;
    bool finished = false;

    // Builds a fresh converter from the decoder's format, so the decoder must be open. The old one
    // is replaced only after the new one is initialised.
    void openResampler() {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        SwrContext* raw = nullptr;
        if (swr_alloc_set_opts2(&raw, &stereo, AV_SAMPLE_FMT_FLT, kSampleRate, &decoder->ch_layout, decoder->sample_fmt,
                                decoder->sample_rate, 0, nullptr) < 0 ||
            swr_init(raw) < 0) {
            swr_free(&raw);
            throw MediaError("Cannot convert this audio format");
        }
        resampler.reset(raw);
    }
};

AudioReader::AudioReader(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()) {
    impl_->input = openInput(file.string());
    const int index = av_find_best_stream(impl_->input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // No audio stream: streamIndex stays -1, and seek() and next() return early without touching
    // the decoder, which is null then.
    if (index < 0) return;
    impl_->streamIndex = index;
    AVStream* stream = impl_->input->streams[index];
    impl_->timeBase = stream->time_base;
    impl_->decoder = openDecoder(stream);
    impl_->openResampler();
}

AudioReader::~AudioReader() = default;

bool AudioReader::hasAudio() const { return impl_->streamIndex >= 0; }

void AudioReader::seek(double seconds) {
    Impl& d = *impl_;
    if (d.streamIndex < 0) return;
    // Converts seconds to stream units: 1.5 s at a time base of 1/48000 is 72000. Negative times
    // become 0.
    const auto target = static_cast<int64_t>(std::floor(std::max(seconds, 0.0) / av_q2d(d.timeBase)));
    // Aims at or before the target, so the first chunk afterwards may start earlier than
    // `seconds`.
    av_seek_frame(d.input.get(), d.streamIndex, target, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(d.decoder.get());
    // The resampler can hold samples from before the jump; a new one keeps them out of the next
    // chunk.
    d.openResampler();
    d.flushing = false;
    d.finished = false;
}

std::optional<AudioChunk> AudioReader::next() {
    Impl& d = *impl_;
    if (d.streamIndex < 0) return std::nullopt;
    while (!d.finished) {
        const int rc = avcodec_receive_frame(d.decoder.get(), d.frame.get());
        if (rc == 0) {
            AudioChunk chunk;
            const int64_t pts =
                d.frame->best_effort_timestamp != AV_NOPTS_VALUE ? d.frame->best_effort_timestamp : d.frame->pts;
            chunk.timeSeconds = pts == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(pts) * av_q2d(d.timeBase);
            // An upper bound that includes samples still buffered. The vector is sized for it and
            // cut to the converted count afterwards.
            const int capacity = swr_get_out_samples(d.resampler.get(), d.frame->nb_samples);
            chunk.samples.resize(static_cast<std::size_t>(std::max(capacity, 0)) * kChannels);
            auto* out = reinterpret_cast<uint8_t*>(chunk.samples.data());
            const int converted = swr_convert(d.resampler.get(), &out, capacity,
                                              const_cast<const uint8_t**>(d.frame->extended_data), d.frame->nb_samples);
            av_frame_unref(d.frame.get());
            if (converted < 0) throw MediaError("Cannot convert the audio");
            chunk.samples.resize(static_cast<std::size_t>(converted) * kChannels);
            // The resampler may keep a short frame's samples for later; an empty chunk is not
            // returned, the next frame is tried.
            if (chunk.samples.empty()) continue;
            return chunk;
        }
        if (rc == AVERROR_EOF) {
            d.finished = true;
            break;
        }
        if (rc != AVERROR(EAGAIN)) throw MediaError("Cannot decode the audio: " + errorText(rc));
        // Nothing more can be sent after the flush, so a decoder still asking for input would keep
        // this loop running forever.
        if (d.flushing) {
            d.finished = true;
            break;
        }
        for (;;) {
            const int read = av_read_frame(d.input.get(), d.packet.get());
            if (read == AVERROR_EOF) {
                d.flushing = true;
                // A null packet tells the decoder to hand out the frames it still holds.
                avcodec_send_packet(d.decoder.get(), nullptr);
                break;
            }
            if (read < 0) throw MediaError("Cannot read the audio: " + errorText(read));
            if (d.packet->stream_index != d.streamIndex) {
                av_packet_unref(d.packet.get());
                continue;
            }
            const int sent = avcodec_send_packet(d.decoder.get(), d.packet.get());
            av_packet_unref(d.packet.get());
            // A damaged packet is skipped and decoding goes on with the next one.
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
                throw MediaError("Cannot decode the audio: " + errorText(sent));
            break;
        }
    }
    return std::nullopt;
}

} // namespace platform::media
