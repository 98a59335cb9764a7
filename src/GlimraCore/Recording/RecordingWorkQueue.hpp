#pragma once
// The hand-over between a recording's producers (the capture thread, the
// audio threads, the controller) and its writer thread: one ordered queue of
// screen frames, audio chunks and control steps. Frames are bounded: when
// the writer falls behind, a new frame is refused (the capture thread counts
// it as dropped and never waits). Audio is bounded far higher, control steps
// never. Also the pool the frame buffers come from and go back to.
// Thread-safe.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <variant>
#include <vector>

#include <QImage>

#include "Platform/Audio/AudioCaptureSource.hpp"

namespace glimra::recording {

struct FrameItem {
    QImage image;        // null: a tick while paused, nothing grabbed
    double time = 0;     // monotonic seconds when the grab began
};
struct AudioItem {
    platform::CapturedAudio audio;
    bool microphone = false;
};
struct PauseItem {
    bool paused = false;
    double time = 0;     // monotonic seconds when it was asked for
};
struct StopItem {};

using WorkItem = std::variant<FrameItem, AudioItem, PauseItem, StopItem>;

class RecordingWorkQueue {
public:
    explicit RecordingWorkQueue(std::size_t frameCapacity, std::size_t audioCapacity)
        : frameCapacity_(frameCapacity), audioCapacity_(audioCapacity) {}

    // False when the queue already holds its limit of frames.
    bool pushFrame(FrameItem item);
    bool pushAudio(AudioItem item);
    void pushControl(WorkItem item);
    // Waits for the next item.
    WorkItem pop();

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<WorkItem> items_;
    std::size_t frameCapacity_;
    std::size_t audioCapacity_;
    std::size_t frames_ = 0;
    std::size_t audio_ = 0;
};

// Frame buffers used again instead of a fresh 8 MB allocation per frame. A
// buffer goes back only when nobody else holds it (a preview receiver may).
class RecordingFramePool {
public:
    RecordingFramePool(QSize size, std::size_t keep) : size_(size), keep_(keep) {}
    // Allocates and touches every buffer it keeps, so that no frame waits
    // for fresh memory.
    void prefill();
    QImage take();
    void giveBack(QImage image);

private:
    std::mutex mutex_;
    QSize size_;
    std::size_t keep_;
    std::vector<QImage> free_;
};

} // namespace glimra::recording
