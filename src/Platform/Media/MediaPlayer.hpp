#pragma once
// Plays one media file for the video studio. A decode thread reads frames
// ahead; a compose thread runs the per-frame hook on each and hands the frame
// that is due to the GUI thread (latest wins: one hand-over pending at most;
// a frame still unshown when its successor is due is dropped and counted).
// The sound server's output is the clock while the file's audio plays there;
// without audio or a sound server the monotonic clock is. Speed changes keep
// the pitch (libavfilter's atempo).
//
// An end time stops playback there on the player's own threads: the clock
// stands at it, no frame at or after it is shown and no sound after it is
// played, however late the GUI thread runs.
//
// Construct, control and destroy on the GUI thread; onFrame, onTime and
// onEnded are called there. The hook runs on the compose thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <QImage>
#include <QSize>

#include "Platform/Media/DecodedVideoFrame.hpp"

namespace platform::media {

class MediaPlayer {
public:
    // The frame to show for `frame` at `time` seconds of the file.
    using ComposeHook = std::function<QImage(const DecodedVideoFrame& frame, double time)>;

    struct Options {
        bool playAudio = true;   // false: silent, on the monotonic clock
        int timeIntervalMs = 50; // onTime's period while playing
        // false: a paused player shows no frame (neither the first nor one
        // sought) and holds no decoder, no frames read ahead and no drawing
        // buffers; play() opens the file again where the player stands.
        bool pausedFrames = true;
    };

    struct Statistics {
        std::int64_t presented = 0; // frames handed to the GUI thread
        std::int64_t dropped = 0;   // frames late for their turn
    };

    // Opens the file; throws MediaError when it holds no readable video. Shows
    // the first frame once it is composed, unless told to show no paused frames.
    explicit MediaPlayer(std::filesystem::path file);
    MediaPlayer(std::filesystem::path file, Options options);
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    double duration() const;
    QSize videoSize() const;
    double frameRate() const;
    bool hasAudio() const;

    // Frames composed from now on go through `hook`; none shows them plain.
    void setComposeHook(ComposeHook hook);
    // Plays from the current position at `rate` (0.5...4; 1 is normal speed).
    void play(double rate);
    void pause();
    // `exact` shows the frame on screen at `seconds`; otherwise the next
    // frame at or after it. A paused player shows it at once (with paused
    // frames), or first on play.
    void seek(double seconds, bool exact);
    // Playback stops at `seconds` (none: at the end of the file) and pauses
    // there; a play at or after it stops at once. May change while playing.
    void setEndTime(std::optional<double> seconds);

    bool isPlaying() const;
    // Seconds of the file now playing (or where it is paused), within 0...duration.
    double position() const;
    // True while the sound output drives the clock.
    bool usesAudioClock() const;
    Statistics statistics() const;

    std::function<void(const QImage& frame, double time)> onFrame;
    std::function<void(double position)> onTime;
    // Once each time playback stops at the end time, after it paused there.
    std::function<void()> onEnded;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::media
