#include "Platform/Media/MediaPlayer.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include "Platform/Media/AudioReader.hpp"
#include "Platform/Media/AudioTempo.hpp"
#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/PulseAudioOutput.hpp"
#include "Platform/Media/VideoReader.hpp"

namespace platform::media {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kDecodeAheadFrames = 8;
constexpr std::size_t kComposeAheadFrames = 6;
constexpr unsigned kMaxComposeThreads = 3;
constexpr double kMinRate = 0.5;
constexpr double kMaxRate = 4.0;
constexpr const char* kStreamName = "Glimra studio playback";
// The sound leads the clock while what is heard lies this close to it.
constexpr double kAudioFollowWindowSeconds = 0.15;
// Frame times and an end time set from the same file's timestamps may differ
// by rounding; a frame this close to the end counts as at it.
constexpr double kEndMatchSeconds = 1e-6;
// The sound output moves the clock without waking anyone: the end watch
// looks again at least this often.
constexpr double kEndWatchMaxWaitSeconds = 0.01;

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// The newest composed frame on its way to the GUI thread; at most one post
// is pending.
struct FrameHandover {
    std::mutex mutex;
    std::optional<std::pair<QImage, double>> frame;
    bool posted = false;
};

} // namespace

struct MediaPlayer::Impl {
    MediaPlayer* owner = nullptr;
    std::filesystem::path file;
    Options options;
    VideoInfo info;
    bool fileHasAudio = false;

    mutable std::mutex mutex;
    std::condition_variable wake;
    bool quitting = false;
    bool playing = false;
    double rate = 1;

    // The clock: while playing, position = anchorMedia + (now - anchorTime) *
    // rate. While the sound output plays in step with it, each write moves
    // the anchor to what is being heard, so the sound leads.
    double anchorMedia = 0;
    Clock::time_point anchorTime = Clock::now();
    // Set by play and by a seek while playing: the clock stands until the
    // next frame is ready to show, so a decoder that opens or seeks late
    // starts the picture late instead of skipping it.
    bool awaitingFrame = false;
    bool audioClockValid = false;
    bool audioFailed = false;
    // Where playback stops; none at the end of the file.
    std::optional<double> endTime;
    // Raised by every play: an end reached before it is not reported.
    std::uint64_t playSerial = 0;
    // The sound stream stopped at the end time; a later end starts it again.
    bool audioCutAtEnd = false;
    // Stopped by the end time and not told anything since: a frame before
    // the end that was not shown yet still is (the one on screen at the end).
    bool stoppedAtEnd = false;

    // Raised by every seek: queued frames are stale.
    std::uint64_t seekEpoch = 0;
    double seekTarget = 0;
    bool seekExact = true;
    // Raised by every play, pause and seek: the sound stream starts again.
    std::uint64_t audioEpoch = 0;
    // The first frame after a seek (or at the start) is shown without waiting.
    bool prerollPending = true;

    // Decoded frames in order, numbered from 0 after each seek.
    struct Numbered {
        std::uint64_t number = 0;
        DecodedVideoFrame frame;
    };
    std::deque<Numbered> decoded;
    std::uint64_t nextDecodedNumber = 0;
    bool decodedToEnd = false;
    // Composed frames by number; none where a worker left the frame out.
    struct Composed {
        std::optional<QImage> image;
        double time = 0;
    };
    std::map<std::uint64_t, Composed> composed;
    std::size_t composing = 0;
    std::uint64_t nextShownNumber = 0;
    std::optional<std::uint64_t> prerollNumber;
    ComposeHook hook;
    Statistics stats;

    std::shared_ptr<FrameHandover> handover = std::make_shared<FrameHandover>();
    std::unique_ptr<QObject> context;
    std::unique_ptr<QTimer> ticker;

    std::thread decodeThread, presentThread, audioThread, endThread;
    std::vector<std::thread> composeThreads;

    double positionLocked(Clock::time_point now) const {
        double position = anchorMedia;
        if (playing && !awaitingFrame) {
            position += seconds(now - anchorTime) * rate;
            // The clock stands at the end (or where it stood when the end moved before it).
            if (endTime) position = std::min(position, std::max(anchorMedia, *endTime));
        }
        return std::clamp(position, 0.0, std::max(info.durationSeconds, 0.0));
    }
    bool atOrPastEnd(double time) const { return endTime && time >= *endTime - kEndMatchSeconds; }
    // False while a player without paused frames is paused: nothing is
    // decoded or drawn then.
    bool needsDecoder() const { return options.pausedFrames || playing || prerollPending || stoppedAtEnd; }
    // The decoder could not open the file.
    bool openFailed = false;

    // The next decoded frame is on screen already by the clock.
    bool successorDue() const {
        if (decoded.empty()) return false;
        const double next = decoded.front().frame.timeSeconds();
        return !atOrPastEnd(next) && next <= positionLocked(Clock::now());
    }
    // No frame is left to show: the file ended or could not be opened.
    bool drained() const { return decodedToEnd && decoded.empty() && composing == 0 && composed.empty(); }
    void startClock() {
        awaitingFrame = false;
        anchorTime = Clock::now();
        wake.notify_all();
    }

    void runDecode();
    void runComposeWorker();
    void runPresenter();
    void runAudio();
    void playAudioFrom(std::uint64_t epoch, double start, double playRate);
    void runEndWatch();
    void stopAtEnd();
    void hand(QImage image, double time);
};

void MediaPlayer::Impl::hand(QImage image, double time) {
    std::lock_guard lock(handover->mutex);
    handover->frame.emplace(std::move(image), time);
    if (handover->posted) return;
    handover->posted = true;
    QMetaObject::invokeMethod(
        context.get(),
        [this, weak = std::weak_ptr<FrameHandover>(handover)] {
            const auto slot = weak.lock();
            if (!slot) return;
            std::optional<std::pair<QImage, double>> frame;
            {
                std::lock_guard lock(slot->mutex);
                slot->posted = false;
                frame.swap(slot->frame);
            }
            if (frame && owner->onFrame) owner->onFrame(frame->first, frame->second);
        },
        Qt::QueuedConnection);
}

void MediaPlayer::Impl::runDecode() {
    std::optional<VideoReader> reader;
    std::uint64_t seenEpoch = ~std::uint64_t(0);
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [&] {
            if (quitting) return true;
            if (!needsDecoder()) return reader.has_value();
            if (!reader) return !openFailed;
            return seekEpoch != seenEpoch || (!decodedToEnd && decoded.size() < kDecodeAheadFrames);
        });
        if (quitting) return;
        if (!needsDecoder()) {
            // Paused with nothing to show: the decoder and what it read ahead
            // go. Without a seek since, play goes on from where it paused.
            if (seekEpoch == seenEpoch) {
                seekTarget = anchorMedia;
                seekExact = false;
                ++seekEpoch;
                composed.clear();
                nextShownNumber = 0;
                prerollNumber.reset();
            }
            decoded.clear();
            nextDecodedNumber = 0;
            decodedToEnd = false;
            wake.notify_all();
            lock.unlock();
            reader.reset();
            lock.lock();
            continue;
        }
        if (!reader) {
            lock.unlock();
            try {
                reader.emplace(file);
            } catch (const MediaError&) {
            }
            lock.lock();
            if (!reader) {
                openFailed = true;
                decodedToEnd = true;
                wake.notify_all();
            }
            continue;
        }
        if (seekEpoch != seenEpoch) {
            seenEpoch = seekEpoch;
            const double target = seekTarget;
            const bool exact = seekExact;
            decoded.clear();
            nextDecodedNumber = 0;
            decodedToEnd = false;
            lock.unlock();
            try {
                if (exact)
                    reader->seekToShownFrame(target);
                else
                    reader->seek(target);
            } catch (const MediaError&) {
            }
            lock.lock();
            continue;
        }
        lock.unlock();
        std::optional<DecodedVideoFrame> frame;
        try {
            frame = reader->nextDecoded();
        } catch (const MediaError&) {
            // A damaged stretch ends the playable part.
        }
        lock.lock();
        if (seekEpoch != seenEpoch) continue;
        if (frame)
            decoded.push_back({nextDecodedNumber++, std::move(*frame)});
        else
            decodedToEnd = true;
        wake.notify_all();
    }
}

void MediaPlayer::Impl::runComposeWorker() {
    const auto hasWork = [&] {
        if (decoded.empty() || composed.size() + composing >= kComposeAheadFrames) return false;
        return playing || prerollPending || (stoppedAtEnd && !atOrPastEnd(decoded.front().frame.timeSeconds()));
    };
    bool drew = false;
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [&] { return quitting || hasWork() || (drew && !needsDecoder()); });
        if (quitting) return;
        if (!hasWork()) {
            // Paused with nothing to show: this thread's drawing buffers go too.
            drew = false;
            lock.unlock();
            DecodedVideoFrame::releaseThreadScratch();
            lock.lock();
            continue;
        }
        const std::uint64_t epoch = seekEpoch;
        const bool preroll = prerollPending;
        prerollPending = false;
        Numbered next = decoded.front();
        decoded.pop_front();
        wake.notify_all();
        const double time = next.frame.timeSeconds();
        if (preroll) prerollNumber = next.number;
        // Its successor is due already: not worth composing.
        if (!preroll && successorDue()) {
            ++stats.dropped;
            composed[next.number] = Composed{std::nullopt, time};
            wake.notify_all();
            continue;
        }
        const ComposeHook compose = hook;
        ++composing;
        lock.unlock();
        QImage image = compose ? compose(next.frame, time) : next.frame.toImage();
        lock.lock();
        drew = true;
        --composing;
        if (epoch == seekEpoch) composed[next.number] = Composed{std::move(image), time};
        wake.notify_all();
    }
}

void MediaPlayer::Impl::runPresenter() {
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [&] {
            return quitting || composed.contains(nextShownNumber) || (playing && awaitingFrame && drained());
        });
        if (quitting) return;
        if (!composed.contains(nextShownNumber)) {
            startClock();
            continue;
        }
        const std::uint64_t epoch = seekEpoch;
        const std::uint64_t number = nextShownNumber;
        Composed& frame = composed.at(number);
        if (!frame.image) {
            composed.erase(number);
            ++nextShownNumber;
            wake.notify_all();
            continue;
        }
        const double time = frame.time;
        if (playing && awaitingFrame) startClock();
        if (prerollNumber != number) {
            // Its turn; a pause keeps it for later, a seek drops it.
            while (!quitting && epoch == seekEpoch && (playing || stoppedAtEnd)) {
                // A play while this frame waited holds the clock: it is ready.
                if (awaitingFrame) startClock();
                // Never shown while the end stands before it; a later end lets it through.
                if (atOrPastEnd(time)) {
                    wake.wait(lock);
                    continue;
                }
                const double ahead = time - positionLocked(Clock::now());
                if (ahead <= 0) break;
                wake.wait_for(lock, std::chrono::duration<double>(std::min(ahead / rate, 0.05)));
            }
            if (quitting) return;
            if (epoch != seekEpoch) continue;
            if (!playing && !stoppedAtEnd) {
                wake.wait(lock, [&] { return quitting || playing || epoch != seekEpoch; });
                continue;
            }
            // Late, and a newer frame is ready to take its place.
            const auto successor = composed.find(number + 1);
            if (successor != composed.end() && successor->second.image && !atOrPastEnd(successor->second.time) &&
                successor->second.time <= positionLocked(Clock::now())) {
                ++stats.dropped;
                composed.erase(number);
                ++nextShownNumber;
                wake.notify_all();
                continue;
            }
        }
        QImage image = std::move(*frame.image);
        composed.erase(number);
        ++nextShownNumber;
        ++stats.presented;
        hand(std::move(image), time);
        wake.notify_all();
    }
}

void MediaPlayer::Impl::runAudio() {
    std::uint64_t seenEpoch = 0;
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock,
                  [&] { return quitting || (playing && !awaitingFrame && audioEpoch != seenEpoch && !audioFailed); });
        if (quitting) return;
        seenEpoch = audioEpoch;
        audioCutAtEnd = false;
        const double start = anchorMedia;
        const double playRate = rate;
        lock.unlock();
        playAudioFrom(seenEpoch, start, playRate);
        lock.lock();
    }
}

void MediaPlayer::Impl::playAudioFrom(std::uint64_t epoch, double start, double playRate) {
    const auto stillWanted = [&] { return !quitting && playing && audioEpoch == epoch; };
    try {
        AudioReader reader(file);
        reader.seek(start);
        PulseAudioOutput output(kStreamName);
        std::optional<AudioTempo> tempo;
        if (std::abs(playRate - 1) > 1e-6) tempo.emplace(playRate);
        double latency = 0;
        bool reachedEnd = false;
        while (!reachedEnd) {
            std::optional<AudioChunk> chunk = reader.next();
            if (!chunk) break;
            double chunkEnd = chunk->timeSeconds + double(chunk->frameCount()) / AudioReader::kSampleRate;
            {
                std::lock_guard lock(mutex);
                if (!stillWanted()) return;
                // Behind the clock (a sound server slow to start, an
                // underrun): what would be heard late is left out.
                if (chunkEnd < std::max(start, positionLocked(Clock::now()) + latency * playRate)) continue;
                // The end is read for every chunk: it may move while playing.
                if (endTime && chunkEnd >= *endTime) {
                    chunk->keepBefore(*endTime);
                    chunkEnd = std::min(chunkEnd, std::max(*endTime, chunk->timeSeconds));
                    reachedEnd = true;
                    audioCutAtEnd = true;
                }
            }
            // The seek lands on a packet boundary: drop what lies before the start.
            std::vector<float>& samples = chunk->samples;
            if (chunk->timeSeconds < start) {
                const auto skip = std::min<std::size_t>(
                    std::size_t(std::llround((start - chunk->timeSeconds) * AudioReader::kSampleRate)) *
                        AudioReader::kChannels,
                    samples.size());
                samples.erase(samples.begin(), samples.begin() + std::ptrdiff_t(skip));
            }
            std::vector<float> out = tempo ? tempo->process(samples) : std::move(samples);
            const std::size_t frames = out.size() / AudioReader::kChannels;
            if (frames == 0) continue;
            output.write(out.data(), frames);
            latency = output.latencySeconds();
            std::lock_guard lock(mutex);
            if (!stillWanted()) return;
            const auto now = Clock::now();
            const double heard = chunkEnd - latency * playRate;
            const double clock = positionLocked(now);
            audioClockValid = std::abs(heard - clock) < kAudioFollowWindowSeconds;
            if (audioClockValid) {
                anchorMedia = heard;
                anchorTime = now;
            }
        }
        // Past the end of the sound: the rest plays on the monotonic clock.
        std::unique_lock lock(mutex);
        if (!stillWanted()) return;
        audioClockValid = false;
        // What was written plays out; a pause, a seek or the end flushes what is left.
        wake.wait(lock, [&] { return !stillWanted(); });
    } catch (const MediaError&) {
        std::lock_guard lock(mutex);
        // No sound server (or no sound): the monotonic clock goes on.
        audioClockValid = false;
        audioFailed = true;
    }
}

void MediaPlayer::Impl::runEndWatch() {
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [&] { return quitting || (playing && !awaitingFrame && endTime); });
        if (quitting) return;
        const double position = positionLocked(Clock::now());
        if (atOrPastEnd(position)) {
            stopAtEnd();
            continue;
        }
        const double left = (*endTime - position) / rate;
        wake.wait_for(lock, std::chrono::duration<double>(std::clamp(left, 0.0, kEndWatchMaxWaitSeconds)));
    }
}

void MediaPlayer::Impl::stopAtEnd() {
    anchorMedia = positionLocked(Clock::now());
    anchorTime = Clock::now();
    playing = false;
    stoppedAtEnd = true;
    awaitingFrame = false;
    audioClockValid = false;
    ++audioEpoch;
    wake.notify_all();
    QMetaObject::invokeMethod(
        context.get(),
        [this, serial = playSerial] {
            {
                std::lock_guard lock(mutex);
                if (serial != playSerial || playing) return;
            }
            ticker->stop();
            if (owner->onEnded) owner->onEnded();
        },
        Qt::QueuedConnection);
}

MediaPlayer::MediaPlayer(std::filesystem::path file) : MediaPlayer(std::move(file), Options{}) {}

MediaPlayer::MediaPlayer(std::filesystem::path file, Options options) : impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
    impl_->file = std::move(file);
    impl_->options = options;
    {
        VideoReader probe(impl_->file);
        impl_->info = probe.info();
    }
    impl_->fileHasAudio = impl_->info.hasAudio;
    impl_->audioFailed = !options.playAudio || !impl_->fileHasAudio;
    impl_->prerollPending = options.pausedFrames;
    impl_->context = std::make_unique<QObject>();
    impl_->ticker = std::make_unique<QTimer>();
    impl_->ticker->setInterval(std::max(options.timeIntervalMs, 1));
    QObject::connect(impl_->ticker.get(), &QTimer::timeout, impl_->context.get(), [this] {
        if (onTime) onTime(position());
    });
    impl_->decodeThread = std::thread([impl = impl_.get()] { impl->runDecode(); });
    const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 1u, kMaxComposeThreads);
    for (unsigned i = 0; i < workers; ++i)
        impl_->composeThreads.emplace_back([impl = impl_.get()] { impl->runComposeWorker(); });
    impl_->presentThread = std::thread([impl = impl_.get()] { impl->runPresenter(); });
    impl_->audioThread = std::thread([impl = impl_.get()] { impl->runAudio(); });
    impl_->endThread = std::thread([impl = impl_.get()] { impl->runEndWatch(); });
}

MediaPlayer::~MediaPlayer() {
    impl_->ticker->stop();
    {
        std::lock_guard lock(impl_->mutex);
        impl_->quitting = true;
        impl_->playing = false;
        impl_->wake.notify_all();
    }
    // The sound thread may be inside a blocking write of about 0.1 s.
    impl_->decodeThread.join();
    for (auto& worker : impl_->composeThreads) worker.join();
    impl_->presentThread.join();
    impl_->audioThread.join();
    impl_->endThread.join();
    impl_->handover.reset();
}

double MediaPlayer::duration() const { return impl_->info.durationSeconds; }
QSize MediaPlayer::videoSize() const { return impl_->info.size; }
double MediaPlayer::frameRate() const { return impl_->info.frameRate; }
bool MediaPlayer::hasAudio() const { return impl_->fileHasAudio; }

void MediaPlayer::setComposeHook(ComposeHook hook) {
    std::lock_guard lock(impl_->mutex);
    impl_->hook = std::move(hook);
}

void MediaPlayer::play(double rate) {
    {
        std::lock_guard lock(impl_->mutex);
        const auto now = Clock::now();
        impl_->anchorMedia = impl_->positionLocked(now);
        impl_->anchorTime = now;
        impl_->rate = std::clamp(std::isfinite(rate) ? rate : 1.0, kMinRate, kMaxRate);
        impl_->playing = true;
        impl_->stoppedAtEnd = false;
        ++impl_->playSerial;
        // At the end already: nothing is waited for, the end watch stops it.
        impl_->awaitingFrame = !impl_->atOrPastEnd(impl_->anchorMedia);
        impl_->audioClockValid = false;
        ++impl_->audioEpoch;
        impl_->wake.notify_all();
    }
    impl_->ticker->start();
}

void MediaPlayer::pause() {
    impl_->ticker->stop();
    std::lock_guard lock(impl_->mutex);
    impl_->anchorMedia = impl_->positionLocked(Clock::now());
    impl_->playing = false;
    impl_->stoppedAtEnd = false;
    impl_->awaitingFrame = false;
    impl_->audioClockValid = false;
    ++impl_->audioEpoch;
    impl_->wake.notify_all();
}

void MediaPlayer::seek(double target, bool exact) {
    std::lock_guard lock(impl_->mutex);
    const double clamped = std::clamp(std::isfinite(target) ? target : 0.0, 0.0, std::max(duration(), 0.0));
    impl_->anchorMedia = clamped;
    impl_->anchorTime = Clock::now();
    impl_->seekTarget = clamped;
    impl_->seekExact = exact;
    impl_->stoppedAtEnd = false;
    ++impl_->seekEpoch;
    ++impl_->audioEpoch;
    impl_->audioClockValid = false;
    impl_->awaitingFrame = impl_->playing;
    impl_->decoded.clear();
    impl_->nextDecodedNumber = 0;
    // Until the decoder has sought, only a file it could not open is known to end.
    impl_->decodedToEnd = impl_->openFailed;
    impl_->composed.clear();
    impl_->nextShownNumber = 0;
    impl_->prerollNumber.reset();
    impl_->prerollPending = !impl_->playing && impl_->options.pausedFrames;
    impl_->wake.notify_all();
}

void MediaPlayer::setEndTime(std::optional<double> seconds) {
    if (seconds && !std::isfinite(*seconds)) seconds.reset();
    std::lock_guard lock(impl_->mutex);
    const bool later = !seconds || (impl_->endTime && *seconds > *impl_->endTime);
    if (impl_->playing) {
        // Where the clock stands under the old end is where it goes on from.
        const auto now = Clock::now();
        impl_->anchorMedia = impl_->positionLocked(now);
        impl_->anchorTime = now;
    }
    impl_->endTime = seconds;
    if (impl_->playing && later && impl_->audioCutAtEnd) {
        impl_->audioClockValid = false;
        ++impl_->audioEpoch;
    }
    impl_->wake.notify_all();
}

bool MediaPlayer::isPlaying() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->playing;
}

double MediaPlayer::position() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->positionLocked(Clock::now());
}

bool MediaPlayer::usesAudioClock() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->playing && impl_->audioClockValid;
}

MediaPlayer::Statistics MediaPlayer::statistics() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->stats;
}

} // namespace platform::media
