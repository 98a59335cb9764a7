#pragma once
// The hand-over between a recording's producers (the capture thread, the
// audio threads, the controller) and its writer thread: one ordered queue of
// screen frames, audio chunks and control steps. Frames are bounded: when
// the writer falls behind, a new frame is refused (the capture thread counts
// it as dropped and never waits). Audio is bounded far higher, control steps
// never. Also the pool the frame buffers come from and go back to.
// Thread-safe.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

#include <QImage>

#include "Platform/Audio/AudioCaptureSource.hpp"
#include "Platform/Capture/MappedImage.hpp"

namespace glimra::recording {

struct FrameItem {
    QImage image;    // null: a tick while paused, nothing grabbed
    double time = 0; // monotonic seconds when the grab began
};
struct AudioItem {
    platform::CapturedAudio audio;
    bool microphone = false;
};
struct PauseItem {
    bool paused = false;
    double time = 0; // monotonic seconds when it was asked for
};
struct StopItem {};

using WorkItem = std::variant<FrameItem, AudioItem, PauseItem, StopItem>;

class RecordingWorkQueue {
public:
    explicit RecordingWorkQueue(std::size_t frameCapacity, std::size_t audioCapacity)
        : frameCapacity_(frameCapacity), audioCapacity_(audioCapacity) {}

    // False when the queue already holds its limit of frames.
    bool pushFrame(FrameItem item);
    // Whether a frame pushed now would be taken (the one producer of frames
    // can ask before it grabs).
    bool hasRoomForFrame();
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

// Frame buffers used again instead of a fresh 8 MB allocation per frame: a
// buffer is made when none is free and kept when it comes back, up to the
// pool's size (a busy writer's deeper queue keeps what it needed). A buffer goes back only when nobody else holds it (a
// preview receiver may). Buffers are mapped from the system with their pages in place (no first-touch faults while a
// frame is grabbed into one) and go back to it the moment the last holder lets go, not into the allocator's free lists.
// Thread-safe.
class RecordingFramePool {
public:
    RecordingFramePool(QSize size, std::size_t keep) : size_(size), keep_(keep) {}
    // Ends the warm-up and frees what it keeps.
    ~RecordingFramePool();
    RecordingFramePool(const RecordingFramePool&) = delete;
    RecordingFramePool& operator=(const RecordingFramePool&) = delete;

    // Makes buffers now, on the calling thread, until `count` are alive
    // (free or out with a frame), never more than it keeps.
    void prefill(std::size_t count);
    // The same on a thread of its own, while the first frames are grabbed
    // into the buffers already there.
    void warmInBackground(std::size_t count);
    QImage take();
    void giveBack(QImage image);
    // Ends the warm-up, frees the buffers it keeps and keeps none from now
    // on; buffers still held elsewhere go when their holders let go.
    void release();

    // Buffers made by any pool and not yet freed.
    static std::size_t buffersAlive();

private:
    // `written` for buffers made ahead of need.
    QImage make(platform::MappedPages pages) const;
    void stopWarming();

    std::mutex mutex_;
    QSize size_;
    std::size_t keep_;
    std::vector<QImage> free_;
    std::atomic<bool> released_{false};
    std::thread warmer_;
    // Mapped buffers of this pool alive anywhere (free, with a frame, with a holder).
    std::shared_ptr<std::atomic<std::size_t>> alive_ = std::make_shared<std::atomic<std::size_t>>(0);
};

} // namespace glimra::recording
