#pragma once
// The frame's lower layers (backdrop, card shadow, card fill) of the latest
// beautify canvases, reused when the same picture size, style and opacity
// come again, as in every step of a drag. A layer is kept from its second
// use on, so a style that changes with every render (a slider being dragged)
// copies nothing. Any thread.

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include <QImage>
#include <QSize>

#include "GlimraCore/Model/BeautifyStyle.hpp"

namespace glimra::render {

struct FrameLayerKey {
    QSize pictureSize;
    BeautifyStyle style;
    bool opaque = true;
    bool operator==(const FrameLayerKey&) const = default;
};

class FrameLayerCache {
public:
    static FrameLayerCache& shared();

    // Copies the layer kept for `key` into `canvas` (of its size and
    // format); false when none is kept.
    bool restore(const FrameLayerKey& key, QImage& canvas);
    // Offers the layer just painted for `key`; kept when the key was asked
    // for before.
    void offer(const FrameLayerKey& key, const QImage& canvas);
    void clear();
    std::size_t size() const;

private:
    struct Entry {
        FrameLayerKey key;
        QImage layer;
    };
    mutable std::mutex mutex_;
    std::deque<Entry> entries_; // newest first
    std::optional<FrameLayerKey> lastMissed_;
    std::optional<FrameLayerKey> keepNext_;
};

} // namespace glimra::render
