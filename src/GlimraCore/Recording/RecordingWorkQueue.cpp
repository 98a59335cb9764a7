/*
 * Passes work between threads through one queue and recycles the image buffers that frames are
 * grabbed into. Frames, audio and control items share a single order, but frames and audio each
 * have their own limit, so a flood of one does not use up the other's room. The pool hands out a
 * free buffer or maps a new one, and keeps returned buffers up to its limit until it is released.
 */
#include "GlimraCore/Recording/RecordingWorkQueue.hpp"

#include <algorithm>
#include <atomic>

namespace glimra::recording {

bool RecordingWorkQueue::pushFrame(FrameItem item) {
    {
        std::lock_guard lock(mutex_);
        if (frames_ >= frameCapacity_) return false;
        ++frames_;
        items_.emplace_back(std::move(item));
    }
    ready_.notify_one();
    return true;
}

// Only a snapshot: another producer may take the room before the caller pushes, so pushFrame's
// result still decides.
bool RecordingWorkQueue::hasRoomForFrame() {
    std::lock_guard lock(mutex_);
    return frames_ < frameCapacity_;
}

bool RecordingWorkQueue::pushAudio(AudioItem item) {
    {
        std::lock_guard lock(mutex_);
        if (audio_ >= audioCapacity_) return false;
        ++audio_;
        items_.emplace_back(std::move(item));
    }
    ready_.notify_one();
    return true;
}

// Has no limit and cannot be refused, so a control item keeps its place behind the work queued
// before it.
void RecordingWorkQueue::pushControl(WorkItem item) {
    {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
    }
    ready_.notify_one();
}

// Waits without a timeout, so a consumer that should finish needs an item telling it so. The slot
// is free again as soon as the item is taken, not when its work is done.
WorkItem RecordingWorkQueue::pop() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return !items_.empty(); });
    WorkItem item = std::move(items_.front());
    items_.pop_front();
    if (std::holds_alternative<FrameItem>(item)) --frames_;
    if (std::holds_alternative<AudioItem>(item)) --audio_;
    return item;
}

namespace {

std::atomic<std::size_t> mappedBuffers{0};

} // namespace

RecordingFramePool::~RecordingFramePool() { stopWarming(); }

std::size_t RecordingFramePool::buffersAlive() { return mappedBuffers.load(); }

QImage RecordingFramePool::make(platform::MappedPages pages) const {
    constexpr auto format = QImage::Format_RGBA8888_Premultiplied;
    // The count may outlive the pool.
    const auto alive = alive_;
    QImage image = platform::mappedImage(size_, format, pages, [alive] {
        --*alive;
        --mappedBuffers;
    });
    // The fallback is an ordinary image without the cleanup callback, so it must not be counted;
    // nothing would ever count it down.
    if (image.isNull()) return QImage(size_, format);
    ++mappedBuffers;
    ++*alive_;
    return image;
}

void RecordingFramePool::prefill(std::size_t count) {
    count = std::min(count, keep_);
    while (!released_) {
        // Buffers out with frames count: the pool never holds more than it keeps.
        if (*alive_ >= count) return;
        // The buffer is made without the lock, so take and giveBack need not wait for its pages.
        // The pool may fill up or be released meanwhile, which is why both are checked again
        // before it is stored.
        QImage image = make(platform::MappedPages::written);
        if (image.isNull()) return;
        std::lock_guard lock(mutex_);
        if (released_ || free_.size() >= keep_) return;
        free_.push_back(std::move(image));
    }
}

void RecordingFramePool::warmInBackground(std::size_t count) {
    std::lock_guard lock(mutex_);
    if (warmer_.joinable() || released_) return;
    warmer_ = std::thread([this, count] { prefill(count); });
}

void RecordingFramePool::stopWarming() {
    // Set before the join so that the warming loop ends after the buffer in hand. The thread is
    // moved out under the lock but joined without it, because prefill takes the same mutex and
    // would deadlock. The flag stays set, so later returns are not kept.
    released_ = true;
    std::thread warmer;
    {
        std::lock_guard lock(mutex_);
        warmer = std::move(warmer_);
    }
    if (warmer.joinable()) warmer.join();
}

void RecordingFramePool::release() {
    stopWarming();
    // Declared before the lock and so destroyed after it: the buffers are unmapped once the mutex
    // is free again.
    std::vector<QImage> freed;
    std::lock_guard lock(mutex_);
    freed.swap(free_);
}

QImage RecordingFramePool::take() {
    {
        std::lock_guard lock(mutex_);
        if (!free_.empty()) {
            QImage image = std::move(free_.back());
            free_.pop_back();
            return image;
        }
    }
    return make(platform::MappedPages::populated);
}

void RecordingFramePool::giveBack(QImage image) {
    // The caller has to move in its last handle. If a copy is still held elsewhere the image is
    // not detached, and reusing its memory would overwrite pixels that holder may be reading.
    if (image.isNull() || image.size() != size_ || !image.isDetached()) return;
    // The last other holder let go on another thread; see its writes first.
    std::atomic_thread_fence(std::memory_order_acquire);
    std::lock_guard lock(mutex_);
    if (!released_ && free_.size() < keep_) free_.push_back(std::move(image));
}

} // namespace glimra::recording
