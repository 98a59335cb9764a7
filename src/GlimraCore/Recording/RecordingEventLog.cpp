/*
 * Keeps a pausable clock and stamps input events with it. Pauses that ended are summed up, while
 * an open one is subtracted on the fly, so the reading stands still during a pause. One mutex
 * guards the clock and both lists, so an event's pause check and its time belong together.
 */
#include "GlimraCore/Recording/RecordingEventLog.hpp"

#include <algorithm>

#include "Platform/Text.hpp"

void RecordingEventLog::markFirstFrame(double now) {
    std::lock_guard lock(mutex_);
    if (origin_) return;
    origin_ = now;
    // Time paused before the first frame is not recording time either way.
    pausedTotal_ = 0;
    // A pause already open is counted from the origin on, so the clock stays at 0 until the
    // resume.
    if (pauseBegan_) pauseBegan_ = now;
}

void RecordingEventLog::setPaused(bool paused, double now) {
    std::lock_guard lock(mutex_);
    // Repeated calls with the same state change nothing; a second pause does not move the start of
    // the first.
    if (paused && !pauseBegan_) {
        pauseBegan_ = now;
    } else if (!paused && pauseBegan_) {
        if (origin_) pausedTotal_ += std::max(0.0, now - *pauseBegan_);
        pauseBegan_.reset();
    }
}

double RecordingEventLog::elapsedLocked(double now) const {
    if (!origin_) return 0;
    double elapsed = now - *origin_ - pausedTotal_;
    // With origin 10 and a pause from 14, a reading at 16 gives 16 - 10 - 2 = 4. A `now` from
    // before the pause began must not add time, hence the check.
    if (pauseBegan_ && now - *pauseBegan_ > 0) elapsed -= now - *pauseBegan_;
    return std::max(0.0, elapsed);
}

double RecordingEventLog::elapsed(double now) const {
    std::lock_guard lock(mutex_);
    return elapsedLocked(now);
}

void RecordingEventLog::recordClick(GlimraPoint normalizedPoint, double now) {
    std::lock_guard lock(mutex_);
    if (pauseBegan_) return;
    // The mutex is already held and not recursive, so the public elapsed() would deadlock here.
    // Events before the first frame get time 0.
    clicks_.emplace_back(QUuid::createUuid(), elapsedLocked(now), normalizedPoint);
}

void RecordingEventLog::recordKeystroke(const std::string& label, double now) {
    const std::string trimmed = platform::text::trimmed(label);
    if (trimmed.empty()) return;
    std::lock_guard lock(mutex_);
    if (pauseBegan_) return;
    keystrokes_.emplace_back(QUuid::createUuid(), elapsedLocked(now), trimmed, kKeystrokeDisplaySeconds);
}

std::vector<RecordedClickEvent> RecordingEventLog::clicks() const {
    std::lock_guard lock(mutex_);
    return clicks_;
}

std::vector<RecordedKeystrokeEvent> RecordingEventLog::keystrokes() const {
    std::lock_guard lock(mutex_);
    return keystrokes_;
}
