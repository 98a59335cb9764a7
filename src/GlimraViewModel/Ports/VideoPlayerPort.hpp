#pragma once
// The player of the video studio as the view model drives it: one file, a
// per-frame composition, a rate, exact seeks, an end where it stops by itself
// and a playhead reported while it plays. GUI thread.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <QImage>

class RealtimePlaybackComposition;

class VideoPlayerPort {
public:
    virtual ~VideoPlayerPort() = default;
    // Frames shown from now on are composed with it; none shows them plain.
    virtual void setComposition(std::shared_ptr<const RealtimePlaybackComposition> composition) = 0;
    // Plays at `rate` (1 normal speed) from the current position.
    virtual void play(double rate) = 0;
    virtual void pause() = 0;
    // `exact` shows the frame at `seconds` itself; otherwise a nearby one may do.
    virtual void seek(double seconds, bool exact) = 0;
    virtual double currentTime() const = 0;
    // Playback pauses by itself at `seconds` (none: the end of the file),
    // showing and playing nothing after it, and then calls onEnded.
    virtual void setEndTime(std::optional<double> seconds) = 0;
    // The playhead every 0.05 s while playing, until replaced or cleared.
    std::function<void(double)> onTime;
    // Each frame due on screen, for the stage.
    std::function<void(const QImage&)> onFrame;
    // Playback stopped at the end time, until replaced or cleared.
    std::function<void()> onEnded;
};

// Makes a player for a file; throws what the media layer throws.
using VideoPlayerFactory = std::function<std::shared_ptr<VideoPlayerPort>(const std::filesystem::path&)>;
