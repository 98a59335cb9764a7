#pragma once
// The clicks and shortcuts of one recording on its wall clock: seconds since
// the first recorded frame, paused time left out. Nothing is logged while a
// pause is in progress. Times are monotonic seconds passed in by the caller.
// Thread-safe: clicks and keys come from the input monitor's side, pauses
// from the controller, the first frame from the writer thread.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "GlimraCore/Model/RecordedInputEvents.hpp"

class RecordingEventLog {
public:
    static constexpr double kKeystrokeDisplaySeconds = 1.35;

    // The clock's zero; later calls change nothing.
    void markFirstFrame(double now);
    void setPaused(bool paused, double now);

    // Seconds recorded by `now`, never below 0; 0 before the first frame.
    double elapsed(double now) const;

    void recordClick(GlimraPoint normalizedPoint, double now);
    // The label trimmed; an empty one is not logged.
    void recordKeystroke(const std::string& label, double now);

    std::vector<RecordedClickEvent> clicks() const;
    std::vector<RecordedKeystrokeEvent> keystrokes() const;

private:
    double elapsedLocked(double now) const;

    mutable std::mutex mutex_;
    std::optional<double> origin_;
    double pausedTotal_ = 0;
    std::optional<double> pauseBegan_;
    std::vector<RecordedClickEvent> clicks_;
    std::vector<RecordedKeystrokeEvent> keystrokes_;
};
