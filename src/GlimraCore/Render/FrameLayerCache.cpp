/*
 * Keeps copies of painted layers so that a repeated key costs a row copy instead of a repaint. The
 * calls come in pairs: restore first, then, when it returns false, offer with the freshly painted
 * canvas. The two share lastMissed_ and keepNext_, through which restore marks the key whose next
 * offer is stored. One mutex guards that state and the entries, and copies are made while it is
 * held.
 */
#include "GlimraCore/Render/FrameLayerCache.hpp"

#include <algorithm>
#include <cstring>

namespace {

// At most this many layers and bytes: a 4K canvas and a few previews.
constexpr std::size_t kMaxEntries = 4;
constexpr qsizetype kMaxBytes = 64 * 1024 * 1024;

void copyRows(const QImage& from, QImage& to) {
    const qsizetype row = std::min(from.bytesPerLine(), to.bytesPerLine());
    for (int y = 0; y < from.height(); ++y) std::memcpy(to.scanLine(y), from.constScanLine(y), row);
}

} // namespace

namespace glimra::render {

FrameLayerCache& FrameLayerCache::shared() {
    static FrameLayerCache cache;
    return cache;
}

bool FrameLayerCache::restore(const FrameLayerKey& key, QImage& canvas) {
    const std::lock_guard lock(mutex_);
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
    if (it == entries_.end() || it->layer.size() != canvas.size() || it->layer.format() != canvas.format()) {
        // Missed twice in a row: the layer about to be painted is kept.
        if (lastMissed_ == key) keepNext_ = key;
        lastMissed_ = key;
        return false;
    }
    copyRows(it->layer, canvas);
    // A hit moves to the front and the others keep their order, so trimming from the back drops
    // the least recently used. The copy comes first, because after the rotation `it` points at
    // another entry.
    std::rotate(entries_.begin(), it, it + 1);
    return true;
}

void FrameLayerCache::offer(const FrameLayerKey& key, const QImage& canvas) {
    const std::lock_guard lock(mutex_);
    // Misses of A, A, B leave keepNext_ at A, so an offer of B is dropped here.
    if (keepNext_ != key) return;
    keepNext_.reset();
    if (std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; })) return;
    if (canvas.sizeInBytes() > kMaxBytes) return;
    QImage layer(canvas.size(), canvas.format());
    if (layer.isNull()) return;
    copyRows(canvas, layer);
    entries_.push_front({key, std::move(layer)});
    qsizetype bytes = 0;
    std::size_t kept = 0;
    // The new layer passed the size check above, so it is kept. With three layers of 25 MB, the
    // sums 25 and 50 fit and 75 does not, so the third goes.
    for (const Entry& e : entries_) {
        if (kept == kMaxEntries || bytes + e.layer.sizeInBytes() > kMaxBytes) break;
        bytes += e.layer.sizeInBytes();
        ++kept;
    }
    entries_.resize(kept);
}

void FrameLayerCache::clear() {
    const std::lock_guard lock(mutex_);
    entries_.clear();
    lastMissed_.reset();
    keepNext_.reset();
}

std::size_t FrameLayerCache::size() const {
    const std::lock_guard lock(mutex_);
    return entries_.size();
}

} // namespace glimra::render
