#pragma once
// The player of the video studio as the view model drives it. GUI thread.

#include <filesystem>
#include <functional>
#include <memory>

#include <QImage>
#include <QSize>

class VideoPlayerPort {
public:
    virtual ~VideoPlayerPort() = default;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(double seconds) = 0;
    virtual double currentTime() const = 0;
    // The pixel size the stage shows frames at; the player may compose at it.
    virtual void setFrameSize(QSize) {}
    // Called with the playhead while playing, until replaced.
    std::function<void(double)> onTime;
    // Called with each composed frame while playing, until replaced.
    std::function<void(const QImage&)> onFrame;
};

// Makes a player for a file; throws what the media layer throws.
using VideoPlayerFactory = std::function<std::shared_ptr<VideoPlayerPort>(const std::filesystem::path&)>;
