#pragma once
// Hands values made on another thread (preview frames, audio levels) to the
// GUI thread, keeping only the newest: however many arrive before the GUI
// thread gets to them, it applies one, the last. store() from any thread;
// construction, close() and the applying on the GUI thread.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <QCoreApplication>
#include <QMetaObject>

template <typename T> class LatestValueSlot : public std::enable_shared_from_this<LatestValueSlot<T>> {
public:
    explicit LatestValueSlot(std::function<void(T)> apply) : apply_(std::move(apply)) {}

    void store(T value) {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        value_ = std::move(value);
        if (posted_) return;
        posted_ = true;
        // The application object lives as long as the event loop, so the post
        // never targets a half-destroyed receiver; the weak pointer and close()
        // cover the owner going away.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak = this->weak_from_this()] {
                if (auto self = weak.lock()) self->deliver();
            },
            Qt::QueuedConnection);
    }

    // Nothing stored or pending is applied after this returns.
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        value_.reset();
    }

private:
    void deliver() {
        std::optional<T> value;
        {
            std::lock_guard lock(mutex_);
            posted_ = false;
            if (closed_) return;
            value.swap(value_);
        }
        if (value) apply_(std::move(*value));
    }

    std::function<void(T)> apply_;
    std::mutex mutex_;
    std::optional<T> value_;
    bool posted_ = false;
    bool closed_ = false;
};
