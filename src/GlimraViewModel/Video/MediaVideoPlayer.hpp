#pragma once
// The studio's player on the media layer's player: the realtime composition
// becomes its per-frame hook. GUI thread, as every VideoPlayerPort.

#include <filesystem>

#include "GlimraViewModel/Ports/VideoPlayerPort.hpp"
#include "Platform/Media/MediaPlayer.hpp"

class MediaVideoPlayer final : public VideoPlayerPort {
public:
    // Throws platform::media::MediaError for a file without readable video.
    explicit MediaVideoPlayer(const std::filesystem::path& file);

    void setComposition(std::shared_ptr<const RealtimePlaybackComposition> composition) override;
    void play(double rate) override;
    void pause() override;
    void seek(double seconds, bool exact) override;
    double currentTime() const override;
    void setEndTime(std::optional<double> seconds) override;

    platform::media::MediaPlayer& player() { return player_; }

    // The factory the application hands the view model.
    static VideoPlayerFactory factory();

private:
    platform::media::MediaPlayer player_;
};
