#pragma once
// A picture on memory mapped from the system, for frame buffers: it goes
// back to the system the moment its last holder lets go (the allocator would
// keep a block this size), and asks for huge pages, whose first writes cost
// a fraction of small pages' (a hint: without them it still works).

#include <functional>

#include <QImage>

namespace platform {

enum class MappedPages {
    populated, // in place, for the caller to write
    written,   // each written once now: a virtual machine's host may back a page only at its first write
};

// Null when the system refuses the memory or the size is empty. `onRelease`
// runs when the memory goes back.
QImage mappedImage(QSize size, QImage::Format format, MappedPages pages, std::function<void()> onRelease = {});

} // namespace platform
