/*
 * Adapts the media layer's player to the studio's port. Commands pass straight down to the wrapped
 * player, while its frames, times and end signal come back up through the port's callbacks. A
 * composition is installed as the hook that draws each decoded frame.
 */
#include "GlimraViewModel/Video/MediaVideoPlayer.hpp"

#include "GlimraCore/Video/AutoZoomVideoCompositor.hpp"

namespace {

// The studio shows the still preview while paused, so a paused player keeps
// nothing: no decoder, no frames read ahead.
platform::media::MediaPlayer::Options studioOptions() {
    platform::media::MediaPlayer::Options options;
    options.pausedFrames = false;
    return options;
}

} // namespace

MediaVideoPlayer::MediaVideoPlayer(const std::filesystem::path& file) : player_(file, studioOptions()) {
    // The hooks look up the port's callbacks at the time of the call, so these can be set or
    // cleared later without wiring again. They hold this, so the object must stay at its address.
    player_.onFrame = [this](const QImage& frame, double) {
        if (onFrame) onFrame(frame);
    };
    player_.onTime = [this](double position) {
        if (onTime) onTime(position);
    };
    player_.onEnded = [this] {
        if (onEnded) onEnded();
    };
}

void MediaVideoPlayer::setComposition(std::shared_ptr<const RealtimePlaybackComposition> composition) {
    // No composition means no hook, and the frames play plain.
    if (!composition) {
        player_.setComposeHook({});
        return;
    }
    // The hook shares ownership, so the composition lives as long as the player may still call it.
    player_.setComposeHook([composition](const platform::media::DecodedVideoFrame& frame, double time) {
        return composition->compose(frame, time);
    });
}

void MediaVideoPlayer::play(double rate) { player_.play(rate); }
void MediaVideoPlayer::pause() { player_.pause(); }
void MediaVideoPlayer::seek(double seconds, bool exact) { player_.seek(seconds, exact); }
double MediaVideoPlayer::currentTime() const { return player_.position(); }
void MediaVideoPlayer::setEndTime(std::optional<double> seconds) { player_.setEndTime(seconds); }

VideoPlayerFactory MediaVideoPlayer::factory() {
    return [](const std::filesystem::path& file) -> std::shared_ptr<VideoPlayerPort> {
        return std::make_shared<MediaVideoPlayer>(file);
    };
}
