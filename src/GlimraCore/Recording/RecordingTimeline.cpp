/*
 * Maps monotonic times to file times by subtracting the first frame's time and the cuts made so
 * far. A pause request stays open across the resume until the next placed frame turns it into a
 * cut; audio and the end time treat an open request as the point where the kept material stops.
 * Frames build the list of cuts, and audio only reads it, so the order in which both are placed
 * matters.
 */
#include "GlimraCore/Recording/RecordingTimeline.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

void RecordingTimeline::pause(double requestedAt) {
    paused_ = true;
    // The earliest open request wins: pausing again before a frame has arrived extends the same
    // cut instead of starting a later one.
    if (!pauseRequested_) pauseRequested_ = requestedAt;
}

void RecordingTimeline::resume() { paused_ = false; }

void RecordingTimeline::end(double stopTime) {
    // Only an earlier stop replaces one already set.
    if (!end_ || stopTime < *end_) end_ = stopTime;
}

std::optional<double> RecordingTimeline::endTime() const {
    if (!firstFrame_ || !end_) return std::nullopt;
    // With the first frame at 100, a pause open since 104 and a stop at 110, the file ends at 4,
    // not 10.
    const double at = pauseRequested_ ? std::min(*end_, *pauseRequested_) : *end_;
    return std::max(0.0, at - *firstFrame_ - cutBefore(at));
}

double RecordingTimeline::cutBefore(double time) const {
    double total = 0;
    // The comparison includes equality because a frame that closes a cut is placed at exactly the
    // cut's end and must already have it subtracted.
    for (const Cut& cut : cuts_)
        if (cut.end <= time) total += cut.end - cut.begin;
    return total;
}

double RecordingTimeline::cutSeconds() const { return cutBefore(std::numeric_limits<double>::infinity()); }

std::optional<double> RecordingTimeline::placeFrame(double grabTime) {
    if (paused_) return std::nullopt;
    if (!firstFrame_) {
        // Paused before anything was written: nothing to cut.
        firstFrame_ = grabTime;
        pauseRequested_.reset();
    }
    // First frame 100, pause asked for at 104, next frame 107: the cut is 3 s long and the frame
    // lands at 107 - 100 - 3 = 4. A frame no later than the request closes it without a cut, so no
    // cut has a negative length.
    if (pauseRequested_ && grabTime > *pauseRequested_) cuts_.push_back({*pauseRequested_, grabTime});
    pauseRequested_.reset();
    return grabTime - *firstFrame_ - cutBefore(grabTime);
}

std::vector<RecordingTimeline::AudioPiece> RecordingTimeline::placeAudio(double heardAt, std::size_t frames,
                                                                         int sampleRate) const {
    std::vector<AudioPiece> pieces;
    if (!firstFrame_ || frames == 0 || sampleRate <= 0) return pieces;
    const double rate = sampleRate;
    const double end = heardAt + double(frames) / rate;
    // Kept stretches: from the first frame to the first cut, between cuts, and
    // after the last cut up to where an open pause may begin; none after the end.
    double keptFrom = *firstFrame_;
    double cutSoFar = 0;
    const double openFrom = pauseRequested_ ? *pauseRequested_ : std::numeric_limits<double>::infinity();
    const double until = end_ ? *end_ : std::numeric_limits<double>::infinity();
    const auto keep = [&](double from, double to, double offset) {
        const double a = std::max(from, heardAt);
        const double b = std::min({to, end, until});
        if (b <= a) return;
        // Rounding inward keeps samples outside the stretch out, and the small tolerance saves a
        // sample whose position is off by floating-point error. At 48000 Hz, 960 samples heard
        // from 103.99 with a cut at 104 keep the first 480, placed at 3.99 when the first frame
        // was at 100.
        const auto skip = static_cast<std::size_t>(std::ceil((a - heardAt) * rate - 1e-9));
        const auto stop = std::min(frames, static_cast<std::size_t>(std::floor((b - heardAt) * rate + 1e-9)));
        if (stop <= skip) return;
        pieces.push_back({skip, stop - skip, heardAt + double(skip) / rate - *firstFrame_ - offset});
    };
    for (const Cut& cut : cuts_) {
        keep(keptFrom, cut.begin, cutSoFar);
        cutSoFar += cut.end - cut.begin;
        keptFrom = cut.end;
    }
    keep(keptFrom, openFrom, cutSoFar);
    return pieces;
}
