#include "GlimraCore/Recording/RecordingWorkQueue.hpp"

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

void RecordingFramePool::prefill() {
    std::size_t missing = 0;
    {
        std::lock_guard lock(mutex_);
        missing = keep_ - std::min(keep_, free_.size());
    }
    std::vector<QImage> fresh;
    for (std::size_t i = 0; i < missing; ++i) {
        QImage image(size_, QImage::Format_RGBA8888_Premultiplied);
        if (image.isNull()) break;
        image.fill(Qt::transparent);
        fresh.push_back(std::move(image));
    }
    std::lock_guard lock(mutex_);
    for (auto& image : fresh)
        if (free_.size() < keep_) free_.push_back(std::move(image));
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
    return QImage(size_, QImage::Format_RGBA8888_Premultiplied);
}

void RecordingFramePool::giveBack(QImage image) {
    if (image.isNull() || image.size() != size_ || !image.isDetached()) return;
    // The last other holder let go on another thread; see its writes first.
    std::atomic_thread_fence(std::memory_order_acquire);
    std::lock_guard lock(mutex_);
    if (free_.size() < keep_) free_.push_back(std::move(image));
}

} // namespace glimra::recording
