#include "GlimraCore/Recording/RecordingWorkQueue.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <sys/mman.h>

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

void RecordingWorkQueue::pushControl(WorkItem item) {
    {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
    }
    ready_.notify_one();
}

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

struct Mapping {
    void* address;
    std::size_t bytes;
    std::shared_ptr<std::atomic<std::size_t>> poolBuffers; // may outlive the pool
};

void unmap(void* info) {
    auto* mapping = static_cast<Mapping*>(info);
    ::munmap(mapping->address, mapping->bytes);
    --*mapping->poolBuffers;
    delete mapping;
    --mappedBuffers;
}

} // namespace

RecordingFramePool::~RecordingFramePool() { stopWarming(); }

std::size_t RecordingFramePool::buffersAlive() { return mappedBuffers.load(); }

QImage RecordingFramePool::make(Pages pages) const {
    const qsizetype bytesPerLine = qsizetype(size_.width()) * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(std::max(0, size_.height()));
    if (bytes == 0) return {};
    void* address = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED) return QImage(size_, QImage::Format_RGBA8888_Premultiplied);
    // Huge pages make a fresh buffer's first write cost a fraction (a hint:
    // without them it still works).
    ::madvise(address, bytes, MADV_HUGEPAGE);
    // Mapped pages can still cost on their first write (a virtual machine's
    // host backs them only then): a buffer made ahead is written once here.
    if (pages == Pages::written)
        std::memset(address, 0, bytes);
    else
        ::madvise(address, bytes, MADV_POPULATE_WRITE);
    ++mappedBuffers;
    ++*alive_;
    auto* mapping = new Mapping{address, bytes, alive_};
    QImage image(static_cast<uchar*>(address), size_.width(), size_.height(), bytesPerLine,
                 QImage::Format_RGBA8888_Premultiplied, unmap, mapping);
    if (image.isNull()) unmap(mapping);
    return image;
}

void RecordingFramePool::prefill(std::size_t count) {
    count = std::min(count, keep_);
    while (!released_) {
        // Buffers out with frames count: the pool never holds more than it keeps.
        if (*alive_ >= count) return;
        QImage image = make(Pages::written);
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
    return make(Pages::mapped);
}

void RecordingFramePool::giveBack(QImage image) {
    if (image.isNull() || image.size() != size_ || !image.isDetached()) return;
    // The last other holder let go on another thread; see its writes first.
    std::atomic_thread_fence(std::memory_order_acquire);
    std::lock_guard lock(mutex_);
    if (!released_ && free_.size() < keep_) free_.push_back(std::move(image));
}

} // namespace glimra::recording
