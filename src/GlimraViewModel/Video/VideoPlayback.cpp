// The playback half of the video studio: loading a file, the still preview
// (rendered on the pool, debounced, newest wins), play and pause within the
// trim range, the end of the range, and seeking. Work started for an earlier
// load or an earlier play request is dropped when it comes back.

#include <algorithm>
#include <cmath>

#include <QPointer>

#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraCore/Video/SpringEasingEngine.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "GlimraViewModel/Video/VideoStudioState.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "Platform/Async/RunOnPool.hpp"

namespace {

using namespace std::chrono_literals;

// Stills have a fixed size, while playback follows the size of the stage.
constexpr int kStillPreviewDimension = 1200;
constexpr int kPlaybackMaxDimension = 1280;
constexpr int kPlaybackMinDimension = 160;
constexpr std::chrono::milliseconds kPreviewDebounce = 50ms;
// A scrub renders stills back to back; once they stop this long, the
// compositor's open reader and pipelines go.
constexpr std::chrono::milliseconds kKeptMediaQuiet = 2000ms;
// These two bound where play may resume; startVideoPlayback shows how they combine.
constexpr double kResumeMinimumAfterTrimStartSeconds = 0.1;
constexpr double kResumeLatestBeforeEndSeconds = 0.08;
constexpr double kEndDetectionMinimumSeconds = 0.2;
constexpr double kEndToleranceSeconds = 0.04;
constexpr double kGeneratedZoom = 2.0;
constexpr double kGeneratedDurationSeconds = 2.4;
constexpr double kGeneratedSpacingSeconds = 1.8;

std::string describe(const std::exception& error, VeskLanguage language) {
    if (const auto* engine = dynamic_cast<const GlimraError*>(&error)) return engine->description(language);
    return error.what();
}

// A finite time within 0...duration.
double clampedTime(double seconds, double duration) {
    // NaN and infinity become 0 first, since comparisons with NaN would let it slip through the
    // clamps.
    if (!std::isfinite(seconds)) seconds = 0;
    // With a duration of 10, 12 gives 10 and -1 gives 0. A negative duration counts as 0, and an
    // infinite one leaves just the lower bound.
    return std::min(std::max(duration, 0.0), std::max(seconds, 0.0));
}

} // namespace

std::shared_ptr<VideoStudioState> GlimraStudioViewModel::makeVideoStudioState() {
    return std::make_shared<VideoStudioState>();
}

// Resets the studio to the new file before anything is awaited, so the old video's data cannot mix
// with the new one. The first still then supplies the duration, and with it the end of the trim
// range.
QCoro::Task<> GlimraStudioViewModel::loadVideoIntoStudio(std::filesystem::path url, ClickList autoClicks,
                                                         KeystrokeList keystrokes) {
    const QPointer<QObject> self(this);
    // Works on the current player, so it must run before that player is replaced.
    detachVideoTimeObserver();
    // Renders and compositions still on the pool carry the old number and are dropped when they
    // return. The play ticket below does the same for pending starts and queued ticks.
    const std::uint64_t generation = ++videoStudio_->loadGeneration;
    ++videoStudio_->playTicket;
    videoStudio_->previewTimer.cancel();
    // What the stills of the previous video kept goes before this one opens.
    services_.compositor.releaseKept();

    setVideoURL(url);
    setLastExportedURL(std::nullopt);
    setLastVideoExportURL(std::nullopt);
    setIsPlayingVideo(false);
    if (videoPlayer_) videoPlayer_->pause();
    VideoPlayerPointer player;
    if (ports_.makeVideoPlayer) {
        try {
            player = ports_.makeVideoPlayer(url);
        } catch (const std::exception&) {
            // The preview render below tells what is wrong with the file.
        }
    }
    // May be null; startVideoPlayback then tries once more to make a player.
    setVideoPlayer(player);
    // No real composition has this size, as the smallest is 160, so 0 stands for none.
    videoStudio_->composedDimension = 0;
    // Nothing of the previous video survives, even when this one fails.
    setVideoDuration(0);
    setVideoNaturalSize(QSizeF(0, 0));
    setVideoPreviewImage(QImage());

    setPlayheadTime(0);
    setRecordedClicks(autoClicks);
    setRecordedKeystrokes(keystrokes);
    VideoEditConfig config = videoEditConfig_;
    config.trimStart = 0;
    // Left empty until the new file's duration is known; the old end could lie beyond it.
    config.trimEnd.reset();
    setVideoEditConfig(config);
    setMode(StudioMode::videoStudio);

    KeyframeList keyframes;
    if (!autoClicks.empty())
        keyframes = glimra::video::generateKeyframes(autoClicks, kGeneratedZoom, kGeneratedDurationSeconds,
                                                     kGeneratedSpacingSeconds);
    setZoomKeyframes(keyframes);
    // The first generated keyframe is selected; a video without clicks has neither keyframes nor a
    // selection.
    setSelectedKeyframeID(keyframes.empty() ? std::nullopt : OptionalUUID(keyframes.front().id));

    co_await refreshVideoPreviewFrame();
    platform::ensureAlive(self);
    // Another load may have begun during the render, and its trim range must not be overwritten.
    if (generation != videoStudio_->loadGeneration) co_return;
    // The duration is still 0 when the render failed, and the trim end then stays open.
    if (videoDuration_ > 0) {
        VideoEditConfig loaded = videoEditConfig_;
        loaded.trimEnd = videoDuration_;
        setVideoEditConfig(loaded);
    }
}

QCoro::Task<> GlimraStudioViewModel::refreshVideoPreviewFrame() {
    if (!videoURL_) co_return;
    // Generation and playhead are read when the refresh runs, not when it was scheduled, so a
    // debounced refresh draws the latest position.
    co_await renderVideoPreview(videoStudio_->loadGeneration, playheadTime_);
}

// The generation tells which load a render belongs to, the serial which render is the newest. Both
// must still match before a result or an error is shown, because pool work can finish out of
// order.
QCoro::Task<> GlimraStudioViewModel::renderVideoPreview(std::uint64_t generation, double at) {
    const std::uint64_t serial = ++videoStudio_->previewSerial;
    const AutoZoomVideoCompositor& compositor = services_.compositor;
    const AutoZoomEdit edit{zoomKeyframes_, beautifyStyle_, recordedClicks_, recordedKeystrokes_};
    const VideoEditConfig config = videoEditConfig_;
    // Source, edit and config go to the pool by value, since the user can go on editing meanwhile.
    // The compositor alone is held by reference.
    auto render = [&compositor, source = *videoURL_, at, edit, config] {
        return compositor.renderPreviewSnapshot(source, at, edit, config.showClickRipples, config.rippleColor,
                                                config.showKeystrokeHUD, kStillPreviewDimension);
    };
    std::optional<VideoPreviewSnapshot> snapshot;
    try {
        snapshot = co_await platform::runOnPool(this, std::move(render));
        releaseKeptMediaWhenQuiet();
    } catch (const std::exception& error) {
        // The quiet period starts after a failed render as well as after a good one.
        releaseKeptMediaWhenQuiet();
        // Keeps a fast scrub from raising errors for stills nobody is waiting for any more.
        if (generation == videoStudio_->loadGeneration && serial == videoStudio_->previewSerial)
            showToast(QString::fromStdString(describe(error, language_)), true);
        co_return;
    }
    // Only the newest render of the video still loaded is shown.
    if (generation != videoStudio_->loadGeneration || serial != videoStudio_->previewSerial) co_return;
    setVideoDuration(snapshot->duration);
    // Fills in a missing trim end only, so a range the user has set survives each new still. The
    // config is read afresh because it may have changed during the render; the older copy is
    // hidden here.
    if (!videoEditConfig_.trimEnd && snapshot->duration > 0) {
        VideoEditConfig config = videoEditConfig_;
        config.trimEnd = snapshot->duration;
        setVideoEditConfig(config);
    }
    setVideoNaturalSize(QSizeF(snapshot->naturalSize));
    setVideoPreviewImage(snapshot->previewImage);
}

void GlimraStudioViewModel::releaseKeptMediaWhenQuiet() {
    videoStudio_->keptMediaTimer.cancel();
    videoStudio_->keptMediaTimer =
        ports_.scheduler.after(kKeptMediaQuiet, this, [this] { services_.compositor.releaseKept(); });
}

// Each call starts the delay over, so calls at 0, 30 and 60 ms lead to one render at about 110 ms.
void GlimraStudioViewModel::scheduleVideoPreviewRefresh() {
    videoStudio_->previewTimer.cancel();
    videoStudio_->previewTimer = ports_.scheduler.after(
        kPreviewDebounce, this, [this] { platform::startDetached(refreshVideoPreviewFrame(), "video-preview"); });
}

void GlimraStudioViewModel::toggleVideoPlayback() {
    if (!videoURL_) return;
    // Taken for a pause as well as for a play, so whatever an earlier request still has under way
    // no longer matches.
    const std::uint64_t ticket = ++videoStudio_->playTicket;
    if (!isPlayingVideo_) {
        // A play still starting is replaced by this one.
        platform::startDetached(startVideoPlayback(ticket), "video-play");
        return;
    }
    if (videoPlayer_) videoPlayer_->pause();
    detachVideoTimeObserver();
    setIsPlayingVideo(false);
    // The player's own position is more recent than the last tick. Infinity as the limit means
    // only negative and non-finite values are corrected.
    if (videoPlayer_) setPlayheadTime(clampedTime(videoPlayer_->currentTime(), INFINITY));
    scheduleVideoPreviewRefresh();
}

// The longer side of the stage, within limits: 1920x1080 gives 1280, 800x450 gives 800 and 100x50
// gives 160. Before the stage has a size, the maximum is used.
int GlimraStudioViewModel::videoPlaybackDimension() const {
    const QSize stage = videoStudio_->stageSize;
    if (stage.isEmpty()) return kPlaybackMaxDimension;
    return std::clamp(std::max(stage.width(), stage.height()), kPlaybackMinDimension, kPlaybackMaxDimension);
}

void GlimraStudioViewModel::setVideoStageSize(QSize pixelSize) {
    if (videoStudio_->stageSize == pixelSize) return;
    videoStudio_->stageSize = pixelSize;
    // Compares the clamped size, so going from 1920 to 1600 wide changes nothing: both give 1280.
    // The current ticket is passed on without raising it, as playback goes on during the work.
    if (isPlayingVideo_ && videoPlaybackDimension() != videoStudio_->composedDimension)
        platform::startDetached(recomposeVideoPlayback(videoStudio_->playTicket, videoStudio_->loadGeneration),
                                "video-recompose");
}

// Builds the composition on the pool from copies of the edit. A failure gives a null pointer
// instead of an exception, which costs the effects but not the playback.
QCoro::Task<std::shared_ptr<const RealtimePlaybackComposition>>
GlimraStudioViewModel::makePlaybackComposition(int dimension) {
    const AutoZoomVideoCompositor& compositor = services_.compositor;
    const AutoZoomEdit edit{zoomKeyframes_, beautifyStyle_, recordedClicks_, recordedKeystrokes_};
    const VideoEditConfig config = videoEditConfig_;
    auto make = [&compositor, source = *videoURL_, edit, config, dimension] {
        return compositor.makeRealtimePlaybackComposition(source, edit, config.showClickRipples, config.rippleColor,
                                                          config.showKeystrokeHUD, dimension);
    };
    try {
        co_return co_await platform::runOnPool(this, std::move(make));
    } catch (const std::exception&) {
        // Plays the plain frames.
        co_return std::shared_ptr<const RealtimePlaybackComposition>();
    }
}

QCoro::Task<> GlimraStudioViewModel::recomposeVideoPlayback(std::uint64_t ticket, std::uint64_t generation) {
    const int dimension = videoPlaybackDimension();
    auto composition = co_await makePlaybackComposition(dimension);
    // Playback may have stopped, started again or moved to another file during the wait; this
    // composition would then belong to the wrong run.
    if (ticket != videoStudio_->playTicket || generation != videoStudio_->loadGeneration || !videoPlayer_) co_return;
    videoPlayer_->setComposition(std::move(composition));
    videoStudio_->composedDimension = dimension;
}

// Composes first and changes the player only after the checks, so a request overtaken by a pause,
// a seek or another load leaves no trace.
QCoro::Task<> GlimraStudioViewModel::startVideoPlayback(std::uint64_t ticket) {
    const std::uint64_t generation = videoStudio_->loadGeneration;
    const int dimension = videoPlaybackDimension();
    auto composition = co_await makePlaybackComposition(dimension);
    if (ticket != videoStudio_->playTicket || generation != videoStudio_->loadGeneration || !videoURL_) co_return;

    detachVideoTimeObserver();
    VideoPlayerPointer player = videoPlayer_;
    // Normally the player made on loading is used again; this is the second try when that one
    // failed, and now the error is shown.
    if (!player && ports_.makeVideoPlayer) {
        try {
            player = ports_.makeVideoPlayer(*videoURL_);
        } catch (const std::exception& error) {
            showToast(QString::fromStdString(describe(error, language_)), true);
            co_return;
        }
    }
    if (!player) co_return;
    setVideoPlayer(player);
    player->setComposition(std::move(composition));
    videoStudio_->composedDimension = dimension;

    const double trimStart = videoEditConfig_.trimStart;
    const double end = videoEditConfig_.trimEnd.value_or(videoDuration_);
    // For a range of 0 to 10 seconds this is 9.92: a playhead at 4 resumes there, one at 9.95
    // starts over at 0. For 0 to 0.15 the first term wins and gives 0.1.
    const double resumeBefore =
        std::max(trimStart + kResumeMinimumAfterTrimStartSeconds, end - kResumeLatestBeforeEndSeconds);
    const double start = trimStart <= playheadTime_ && playheadTime_ < resumeBefore ? playheadTime_ : trimStart;
    // An exact seek, so playback starts on the chosen position; scrubbing uses the inexact one.
    player->seek(start, true);
    player->setEndTime(videoPlaybackEnd());

    // A queued call can outlive the view model, so the callbacks hold a pointer that turns null
    // with it.
    const QPointer<GlimraStudioViewModel> self(this);
    // Both are handled after the player's call returns: they may end playback
    // and clear these very callbacks.
    player->onTime = [self, ticket](double seconds) {
        QMetaObject::invokeMethod(
            self,
            [self, ticket, seconds] {
                // The ticket drops ticks that were queued before a pause, a seek or a newer play.
                if (self && ticket == self->videoStudio_->playTicket) self->handleVideoPlayerTick(seconds);
            },
            Qt::QueuedConnection);
    };
    player->onEnded = [self, ticket] {
        QMetaObject::invokeMethod(
            self,
            [self, ticket] {
                // The end can be noticed by a tick or by the player. Whichever is handled first
                // raises the ticket, so the other does nothing.
                if (self && ticket == self->videoStudio_->playTicket && self->isPlayingVideo_)
                    self->stopVideoPlaybackAt(self->videoEditConfig_.trimStart);
            },
            Qt::QueuedConnection);
    };
    // Comes after the seek, the end time and the callbacks, so that no early tick or end is
    // missed.
    player->play(videoEditConfig_.playbackSpeed);
    setIsPlayingVideo(true);
}

void GlimraStudioViewModel::handleVideoPlayerTick(double seconds) {
    if (!isPlayingVideo_ || !std::isfinite(seconds)) return;
    setPlayheadTime(clampedTime(seconds, videoDuration_));
    const double end = videoEditConfig_.trimEnd.value_or(videoDuration_);
    // Ticks come at intervals and may not land on the end itself: with an end at 10, a tick at
    // 9.97 stops playback and one at 9.9 does not. The playhead then returns to the start of the
    // range.
    if (end > kEndDetectionMinimumSeconds && seconds >= end - kEndToleranceSeconds)
        stopVideoPlaybackAt(videoEditConfig_.trimStart);
}

std::optional<double> GlimraStudioViewModel::videoPlaybackEnd() const {
    const double end = videoEditConfig_.trimEnd.value_or(videoDuration_);
    // A range this short never stops by itself, on the tick or on the player.
    if (!(end > kEndDetectionMinimumSeconds)) return std::nullopt;
    return end;
}

void GlimraStudioViewModel::followVideoPlaybackEnd() {
    // Nothing to do while paused, because startVideoPlayback sets the end on each play.
    if (isPlayingVideo_ && videoPlayer_) videoPlayer_->setEndTime(videoPlaybackEnd());
}

void GlimraStudioViewModel::stopVideoPlaybackAt(double playhead) {
    // Raised first, so ticks and end signals already queued for this run are ignored and cannot
    // move the playhead afterwards.
    ++videoStudio_->playTicket;
    if (videoPlayer_) videoPlayer_->pause();
    detachVideoTimeObserver();
    setIsPlayingVideo(false);
    setPlayheadTime(playhead);
    scheduleVideoPreviewRefresh();
}

void GlimraStudioViewModel::seekVideo(double seconds) {
    // Set before the player's seek below, which uses the clamped value.
    setPlayheadTime(clampedTime(seconds, videoDuration_));
    // Outside the player check, so that a start still composing is dropped even when there is no
    // player yet.
    ++videoStudio_->playTicket;
    if (videoPlayer_) {
        videoPlayer_->pause();
        detachVideoTimeObserver();
        setIsPlayingVideo(false);
        // An inexact seek is enough here: the still scheduled below is rendered at the playhead,
        // and the next play seeks exactly.
        videoPlayer_->seek(playheadTime_, false);
    }
    scheduleVideoPreviewRefresh();
}

// Stops new callbacks only. Calls already queued still arrive, and it is the play ticket that
// turns them away, so callers ending a run raise it too.
void GlimraStudioViewModel::detachVideoTimeObserver() {
    if (!videoPlayer_) return;
    videoPlayer_->onTime = nullptr;
    videoPlayer_->onEnded = nullptr;
}
